// The loading screen: the progress tracker with and without an earlier
// start's times, steps too close together, where "progressInfo" is read and
// written; the bar after the logo and the states the screen controller
// waits for; the bounded correction of a turned display.
#include "LoadProgress.h"
#include "Logo.h"
#include "Screen/LoadingFixture.h"
#include "platform/Platform.h"
#include "qelgame/Models.h"

#include <cmath>

namespace {

std::vector<float> ReadTimes(const std::wstring& path)
{
    std::vector<std::uint8_t> bytes;
    platform::ReadFileBytes(path, bytes);
    return DecodeProgressTimes(bytes);
}

void WriteTimes(const std::filesystem::path& path, const std::vector<float>& times)
{
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = EncodeProgressTimes(times);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

} // namespace

class ScreenProgress : public LoadingFixture {
protected:
    // Steps of one tracker at the given seconds after its start.
    std::vector<float> StepsAt(CProgressTracker& tracker, const std::vector<double>& at)
    {
        const double start = mNow;
        std::vector<float> out;
        for (double t : at) {
            mNow = start + t;
            out.push_back(tracker.Step());
        }
        return out;
    }
};

TEST_F(ScreenProgress, TheFirstStartFollowsTheCurveAndTheNextOneItsTimes)
{
    CProgressTracker first;
    first.Load();
    EXPECT_FALSE(first.mHaveFile);
    const std::vector<float> curve = StepsAt(first, {0.0, 0.5, 1.0, 5.0});
    const float expected[] = {0.0f, 100.0f / 11.0f, 100.0f / 6.0f, 50.0f}; // 1 - 1 / (t / 5 + 1)
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(curve[i], expected[i], 1e-3f) << i;
    first.Save();
    const std::vector<float> written = ReadTimes(CProgressTracker::UserFile());
    ASSERT_EQ(written.size(), 4u);
    EXPECT_FLOAT_EQ(written[3], 5.0f);

    // The second start moves the bar by those times and keeps it at 99 %
    // past them; it writes its own times.
    CProgressTracker second;
    second.Load();
    EXPECT_TRUE(second.mHaveFile);
    EXPECT_FLOAT_EQ(second.mTotal, 5.0f);
    const std::vector<float> bar = StepsAt(second, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5});
    const float byTimes[] = {0.0f, 10.0f, 20.0f, 100.0f, 99.0f, 99.0f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(bar[i], byTimes[i], 1e-3f) << i;
    EXPECT_TRUE(qelcore::JournalContains(L"more load progress points detected!", qelcore::ELogLevel::Info));
    second.Save();
    EXPECT_EQ(ReadTimes(CProgressTracker::UserFile()).size(), 6u);

    // A start with fewer steps leaves only its own times (the file is
    // written over, not appended to).
    CProgressTracker third;
    third.Load();
    StepsAt(third, {0.0, 0.25});
    third.Save();
    const std::vector<float> shorter = ReadTimes(CProgressTracker::UserFile());
    ASSERT_EQ(shorter.size(), 2u);
    EXPECT_NEAR(shorter[1], 0.25f, 1e-4f);
}

TEST_F(ScreenProgress, StepsCloserThanTenMillisecondsDrawNothing)
{
    CProgressTracker tracker;
    tracker.Load();
    const std::vector<float> p = StepsAt(tracker, {0.0, 0.005, 0.012, 0.02, 0.03});
    EXPECT_GE(p[0], 0.0f);
    EXPECT_EQ(p[1], -100.0f);
    EXPECT_GE(p[2], 0.0f);
    EXPECT_EQ(p[3], -100.0f); // 8 ms after the last drawn step
    EXPECT_GE(p[4], 0.0f);
    EXPECT_EQ(tracker.mRecorded.size(), 5u); // every step is timed all the same
}

TEST_F(ScreenProgress, ThePlayersFileComesFirstElseTheGamesCopy)
{
    WriteTimes(mGame.Path() / "Data" / "progressInfo", {2.0f, 4.0f});
    CProgressTracker shipped;
    shipped.Load();
    EXPECT_EQ(shipped.mTimes, (std::vector<float>{2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(shipped.Step(), 50.0f);

    WriteTimes(mUser.Path() / "progressInfo", {1.0f, 10.0f});
    CProgressTracker own;
    own.Load();
    EXPECT_FLOAT_EQ(own.Step(), 10.0f);

    // A short last value is dropped; a file without values counts as none.
    EXPECT_EQ(DecodeProgressTimes({0, 0, 0x80, 0x3F, 1, 2}), std::vector<float>{1.0f});
    WriteTimes(mUser.Path() / "progressInfo", {});
    CProgressTracker empty;
    empty.Load();
    EXPECT_FALSE(empty.mHaveFile);
    EXPECT_FLOAT_EQ(empty.mTotal, 5.0f);
}

TEST_F(ScreenProgress, AFileThatCannotBeWrittenIsOnlyAWarning)
{
    g_UserFolder = (mUser.Path() / "missing" / "folder").wstring();
    CProgressTracker tracker;
    tracker.Load();
    tracker.Save(); // no step yet: nothing to write, nothing said
    EXPECT_FALSE(qelcore::JournalContains(L"for save load progress"));
    tracker.Step();
    tracker.Save();
    EXPECT_TRUE(qelcore::JournalContains(L"for save load progress", qelcore::ELogLevel::Warning));
}

class ScreenLoading : public LoadingFixture {
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        UseFolder(DataSet());
    }
    // A logo of the data set's two images with these times.
    CLogo* Logo(float each)
    {
        auto* logo = new CLogo(each / 4, each / 2, each / 4, 1);
        EXPECT_EQ(logo->Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
        return logo;
    }
    float CoverScale(const CLoadProgress& lp) const { return lp.mModels[1]->GetScale().x; }
};

TEST_F(ScreenLoading, TheBarFillsOverWhatIsLeftAfterTheLogo)
{
    CLoadProgress lp;
    ASSERT_EQ(lp.Init(mCore.get()), 1);
    for (int i = 0; i < CLoadProgress::kModelCount; ++i) EXPECT_TRUE(lp.mModelLoaded[i]) << i;

    // Without a logo the first step ends the slideshow part.
    mNow += 1.0;
    EXPECT_EQ(lp.Step(), 0);
    EXPECT_EQ(lp.mLogoEnded, 1);
    const float p0 = lp.mProgressAtLogoEnd;
    EXPECT_GT(p0, 0.0f);
    EXPECT_EQ(lp.GetState(), 0);

    mNow += 4.0;
    EXPECT_EQ(lp.Step(), 1);
    EXPECT_NEAR(CoverScale(lp), 1.0f - (lp.mProgress - p0) / (100.0f - p0), 1e-5f);
    EXPECT_GT(Render().FramesPresented(), 0); // a standalone step draws a frame of its own

    lp.Finish();
    EXPECT_TRUE(std::filesystem::exists(mUser.Path() / "progressInfo"));
    EXPECT_EQ(lp.mTracker, nullptr);
    EXPECT_EQ(lp.GetState(), 1);
    EXPECT_EQ(lp.Step(1, nullptr), 0); // done: the bar is full
    EXPECT_EQ(CoverScale(lp), 0.0f);
    EXPECT_EQ(lp.mDone, 1);
}

TEST_F(ScreenLoading, ALogoEndingAfterTheBarIsFullGivesStateTwoAtOnce)
{
    for (bool logoOutlastsLoading : {false, true}) {
        SCOPED_TRACE(logoOutlastsLoading);
        CLoadProgress lp;
        ASSERT_EQ(lp.Init(mCore.get()), 1);
        lp.SetLogo(Logo(1.0f)); // two images of one second each
        mNow += 0.5;
        EXPECT_EQ(lp.Step(), 1); // the logo shows
        if (!logoOutlastsLoading) {
            for (int i = 0; i < 40 && !lp.mLogoEnded; ++i) {
                mNow += 0.1;
                lp.Step();
            }
            ASSERT_EQ(lp.mLogoEnded, 1);
        }
        lp.Finish();
        int state = 0, frames = 0;
        while ((state = lp.GetState()) == 0 && frames++ < 100) {
            mNow += 0.05;
            lp.Update(0.05f);
            lp.Step(1, nullptr);
        }
        EXPECT_EQ(state, logoOutlastsLoading ? 2 : 1);
        if (logoOutlastsLoading) {
            EXPECT_GE(lp.mProgressAtLogoEnd, 100.0f);
        }
    }
}

TEST_F(ScreenLoading, AMissingLoadingModelFailsTheInit)
{
    UseFolder(mGame.Path());
    CLoadProgress lp;
    EXPECT_EQ(lp.Init(mCore.get()), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"Load objects load progress. Object = Main_menu_back",
                                         qelcore::ELogLevel::Error));
}

TEST(ScreenDisplayCorrection, ATurnedDisplayIsCorrectedAFewTimesAtMost)
{
    struct SCase {
        const char* what;
        long test;            // what the render system answers
        int desktopW, desktopH;
        int succeedAt;        // the try that succeeds (0: none)
        int tries;
    };
    const SCase cases[] = {
        {"display fine", 0, 768, 1024, 0, 0},
        {"same orientation", static_cast<long>(qelcore::kD3DERR_INVALIDCALL), 1280, 1024, 0, 0},
        {"turned, first try works", static_cast<long>(qelcore::kD3DERR_INVALIDCALL), 768, 1024, 1, 1},
        {"turned, third try works", static_cast<long>(qelcore::kD3DERR_INVALIDCALL), 768, 1024, 3, 3},
        {"turned, never works", static_cast<long>(qelcore::kD3DERR_INVALIDCALL), 768, 1024, 0,
         SDisplayCorrection::kMaxTries},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        int storedW = 1024, storedH = 768, corrections = 0, sleeps = 0;
        SDisplayCorrection ops;
        ops.testCooperativeLevel = [&] { return c.test; };
        ops.desktopSize = [&](int& w, int& h) { w = c.desktopW; h = c.desktopH; };
        ops.storedSize = [&](int& w, int& h) { w = storedW; h = storedH; };
        ops.swapStored = [&] { std::swap(storedW, storedH); };
        ops.correct = [&] { return ++corrections == c.succeedAt; };
        ops.sleep = [&](unsigned) { ++sleeps; };
        EXPECT_EQ(CorrectTurnedDisplay(ops), c.tries);
        EXPECT_EQ(corrections, c.tries);
        if (c.tries && c.succeedAt) {
            EXPECT_EQ(storedW, 768); // the stored size took the turn
            EXPECT_EQ(sleeps, c.tries - 1);
        }
        if (c.tries && !c.succeedAt) {
            EXPECT_EQ(storedW, 1024); // put back after each failure
        }
    }
}

namespace {

// A window device on a desktop that the test can turn.
class CTurningWindow final : public qeldevice::IWindowDevice {
public:
    bool Create(const std::wstring&, int, int, bool) override { return mExists = true; }
    bool Recreate(int, int, bool) override { return true; }
    void Destroy() override { mExists = false; }
    bool Exists() const override { return mExists; }
    bool Pump(std::vector<qeldevice::EWindowEvent>&, std::vector<qeldevice::SInputEvent>&) override { return false; }
    void DesktopSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    std::vector<qeldevice::SDisplayModeInfo> DisplayModes() const override { return {{1024, 768, {60}}}; }
    bool CanShowWindowed(int, int) const override { return true; }
    void ShowSystemCursor(bool) override {}
    void RaiseWindow() override {}
    int Width() const override { return 1024; }
    int Height() const override { return 768; }
    bool IsFullScreen() const override { return false; }

    int width = 1920, height = 1080;

private:
    bool mExists = false;
};

} // namespace

// On the shell itself: a failed correction turns the stored desktop size
// back to what it was, so the next test sees the display still turned and
// tries again; a correction that works keeps the turned size.
TEST(ScreenDisplayCorrection, TheShellsStoredSizeIsTurnedForTheCorrectionAndBackAfterAFailure)
{
    qeldevice::SDevices devices = qeldevice::CreateNullDevices();
    auto owned = std::make_unique<CTurningWindow>();
    CTurningWindow* display = owned.get();
    devices.window = std::move(owned);
    CGameApp app(std::move(devices));
    ASSERT_EQ(app.GetDesktopWidth(), 1920);

    display->width = 1080;
    display->height = 1920;
    SDisplayCorrection ops = ShellDisplayCorrection(app, app.GetCore()->GetWindow(), app.GetCore()->GetRender());
    ops.testCooperativeLevel = [] { return static_cast<long>(qelcore::kD3DERR_INVALIDCALL); };
    std::vector<std::pair<int, int>> corrected;
    bool works = false;
    ops.correct = [&] {
        corrected.emplace_back(app.GetDesktopWidth(), app.GetDesktopHeight());
        return works;
    };
    ops.sleep = [](unsigned) {};

    EXPECT_EQ(CorrectTurnedDisplay(ops), SDisplayCorrection::kMaxTries);
    EXPECT_EQ(corrected, (std::vector<std::pair<int, int>>(SDisplayCorrection::kMaxTries, {1080, 1920})));
    EXPECT_EQ(app.GetDesktopWidth(), 1920);
    EXPECT_EQ(app.GetDesktopHeight(), 1080);

    works = true;
    EXPECT_EQ(CorrectTurnedDisplay(ops), 1);
    EXPECT_EQ(app.GetDesktopWidth(), 1080);
    EXPECT_EQ(app.GetDesktopHeight(), 1920);
}
