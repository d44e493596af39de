/*
 * Runs the game core and the systems it owns on null devices: tests queue window and input events,
 * call the system under test, then compare return codes, recorded messages and journals exactly.
 * The active core and the installed file system are process-wide, as are the null device queues
 * and the recording variables, so each test has to leave them as the next one expects. Messages
 * travel from the null queue through PeekMessageWindow to a recording procedure, while input goes
 * on to the input system and becomes visible after its Update. Group paths and the dialog manager
 * are checked with small XML snippets and known times.
 */
#include "qelcore/Core.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/AnimModels.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GameCore.h"
#include "qelgame/GroupPathObject.h"
#include "qelgame/ParticleStateManager.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelvideo/QelVideo.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <utility>
#include <vector>

using namespace qelcore;

namespace {

// Every pointer a core hands out, in one row, to compare runs and cores.
std::vector<const void*> Subsystems(const qelgame::CGameCore& c)
{
    // The order is fixed, so comparing two rows compares each subsystem with its own counterpart.
    return {c.GetWindow(), c.GetInput(), c.GetRender(), c.GetSound(), c.GetTextManager(), c.GetFileSystem(),
            c.GetVideoPlayer(), c.GetAnimModelManager(), c.GetParticleStateManager(), c.GetScript(), c.GetCore()};
}

} // namespace

TEST(CoreGameCore, OwnsStableSubsystemsOnItsDevicesAndInstallsItsFileSystem)
{
    auto core = std::make_unique<qelgame::CGameCore>();
    auto first = Subsystems(*core);
    for (const void* p : first) EXPECT_NE(p, nullptr);
    // Asking again must give the same pointers: the getters return what the core holds and create
    // nothing new.
    EXPECT_EQ(Subsystems(*core), first);
    EXPECT_EQ(core->GetWindow()->Device(), core->GetCore()->GetWindowDevice());
    EXPECT_EQ(core->GetRender()->Device(), core->GetCore()->GetRenderDevice());
    EXPECT_EQ(qelfile::GetFileSystem(), core->GetFileSystem());
    EXPECT_EQ(qelgame::GetActiveCore(), core.get());

    {
        // A second core made from a partial device set runs the rest on null devices
        // and is the active one while it lives.
        qeldevice::SDevices partial;
        // Only the window leaves the temporary set; the other null devices are destroyed with it
        // at the end of this statement, so render and sound are null in partial.
        partial.window = std::move(qeldevice::CreateNullDevices().window);
        qelgame::CGameCore second(std::move(partial));
        EXPECT_NE(second.GetCore()->GetRenderDevice(), nullptr);
        EXPECT_NE(second.GetCore()->GetSound(), nullptr);
        EXPECT_EQ(qelgame::GetActiveCore(), &second);
        // Constructing a core replaces the installed file system, even when another core had put
        // its own there.
        EXPECT_EQ(qelfile::GetFileSystem(), second.GetFileSystem());
    }
    // Destroying the second core makes the first active again, but the file system is not handed
    // back in the same way: it becomes null.
    EXPECT_EQ(qelgame::GetActiveCore(), core.get());
    // The second core removed its own file system, not someone else's.
    EXPECT_EQ(qelfile::GetFileSystem(), nullptr);

    // The slot is null by now, so the first core's file system is put back by hand; otherwise the
    // null check after reset would prove nothing.
    qelfile::SetFileSystem(core->GetFileSystem());
    core.reset();
    EXPECT_EQ(qelfile::GetFileSystem(), nullptr);
    EXPECT_EQ(qelgame::GetActiveCore(), nullptr);
}

// ---------------------------------------------------------------------------
// Window system

namespace {

// The LPARAM is not kept, so expected lists state only the message and its WPARAM.
struct SMsg {
    unsigned msg;
    WPARAM w;
    bool operator==(const SMsg&) const = default;
};
// Globals, because the window procedure is a plain function with no place for test state. SetUp
// resets them before every window test.
std::vector<SMsg> g_Msgs;
bool g_QuitOnClose = false;
bool g_DefaultOnClose = false;

// Records the message before reacting to it. With g_DefaultOnClose the default handling sends
// WM_DESTROY back in here while WM_CLOSE is still being handled, so recording first keeps the two
// in the order they were sent.
LRESULT RecordingProc(HWND hwnd, unsigned msg, WPARAM w, LPARAM l)
{
    g_Msgs.push_back({msg, w});
    // The system is found again from its handle, and WM_QUIT is posted rather than sent, so it is
    // picked up from the queue after this call returns.
    if (msg == WM_CLOSE && g_QuitOnClose) CWindowSystem::FromHandle(hwnd)->PostMessageWindow(WM_QUIT);
    if (msg == WM_CLOSE && g_DefaultOnClose) return DefWindowProcW(hwnd, msg, w, l);
    return 0;
}

// Gives each test a fresh core with a 1024 x 768 window whose messages go to RecordingProc. The
// null event queues are shared by all cores, so they are emptied on both sides of a test.
class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qeldevice::ClearNullEventQueues();
        // Cleared before Init, so a message delivered during Init would show up in the tests that
        // compare the whole list.
        g_Msgs.clear();
        g_QuitOnClose = g_DefaultOnClose = false;
        int full = 0;
        ASSERT_GE(Window().Init(L"Qel Class name", L"Test", 101, 1024, 768, full, RecordingProc), 0);
        ASSERT_NE(Window().GetHWnd(), nullptr);
    }
    void TearDown() override { qeldevice::ClearNullEventQueues(); }
    CWindowSystem& Window() { return *core.GetWindow(); }

    qelgame::CGameCore core;
};

} // namespace

// One queued event must give exactly the listed messages in one PeekMessageWindow call. The result
// is 1 when something was handled and 0 when nothing was waiting; Expose shows that a single call
// may deliver two messages.
TEST_F(WindowSystemTest, EachDeviceEventReachesTheProcedureAsItsMessage)
{
    using E = qeldevice::EWindowEvent;
    struct {
        E event;
        std::vector<SMsg> messages;
    } cases[] = {
        {E::Activate, {{WM_ACTIVATEAPP, 1}}},
        {E::Deactivate, {{WM_ACTIVATEAPP, 0}}},
        {E::Minimize, {{WM_SIZE, SIZE_MINIMIZED}}},
        {E::Restore, {{WM_SIZE, SIZE_RESTORED}}},
        {E::Close, {{WM_CLOSE, 0}}},
        {E::Expose, {{WM_NCPAINT, 0}, {WM_PAINT, 0}}},
        {E::SettingsChange, {{WM_SETTINGCHANGE, 0}}},
    };
    EXPECT_EQ(Window().PeekMessageWindow(), 0);
    for (const auto& c : cases) {
        g_Msgs.clear();
        qeldevice::QueueNullWindowEvent(c.event);
        EXPECT_EQ(Window().PeekMessageWindow(), 1) << static_cast<int>(c.event);
        EXPECT_EQ(g_Msgs, c.messages) << static_cast<int>(c.event);
        // A second look finds nothing, so the event was consumed and cannot leak into the next
        // case.
        EXPECT_EQ(Window().PeekMessageWindow(), 0) << static_cast<int>(c.event);
    }
}

TEST_F(WindowSystemTest, DeviceEventsGoFirstAndInputReachesTheInputSystem)
{
    // Posted before the device event is queued, yet expected after it: the order comes from the
    // source, not from the time of arrival.
    Window().PostMessageWindow(WM_ENTERSIZEMOVE);
    qeldevice::QueueNullWindowEvent(qeldevice::EWindowEvent::Activate);
    qeldevice::SInputEvent key;
    key.kind = qeldevice::SInputEvent::KeyDown;
    key.scanCode = 0x1F;
    key.virtualKey = 'S';
    qeldevice::QueueNullInputEvent(key);

    EXPECT_EQ(Window().PeekMessageWindow(), 1);
    EXPECT_EQ(g_Msgs, (std::vector<SMsg>{{WM_ACTIVATEAPP, 1}, {WM_ENTERSIZEMOVE, 0}}));
    // The peek only passes the key on; the key state changes in Update. After this first Update
    // the key is found both by scan code and by virtual key.
    core.GetInput()->Update();
    EXPECT_TRUE(core.GetInput()->IsKey(0x1F, eKeyPressed));
    EXPECT_TRUE(core.GetInput()->IsVKey('S', eKeyHeld));
}

TEST_F(WindowSystemTest, QuitPostedByTheProcedureEndsTheLoop)
{
    g_QuitOnClose = true;
    qeldevice::QueueNullWindowEvent(qeldevice::EWindowEvent::Close);
    // WM_CLOSE makes the procedure post WM_QUIT, and the same call goes on to find it and returns
    // 3. The result stays 3 on later calls, although the window itself has not been destroyed.
    EXPECT_EQ(Window().PeekMessageWindow(), 3);
    EXPECT_EQ(Window().PeekMessageWindow(), 3);
    EXPECT_EQ(Window().IsDelete(), 0);
}

TEST_F(WindowSystemTest, DefaultCloseDestroysTheWindowOnce)
{
    g_DefaultOnClose = true;
    // Sending runs the procedure at once, without a peek: WM_CLOSE falls to the default handling,
    // which destroys the window and sends WM_DESTROY before this call returns.
    EXPECT_EQ(Window().SendMessageWindow(WM_CLOSE), 0);
    EXPECT_EQ(g_Msgs, (std::vector<SMsg>{{WM_CLOSE, 0}, {WM_DESTROY, 0}}));
    EXPECT_EQ(Window().IsDelete(), 1);
    EXPECT_FALSE(Window().Device()->Exists());
    Window().DestroyWnd(); // as the game does again from its WM_DESTROY handling
    // Destroying a window that is already gone sends no second WM_DESTROY.
    EXPECT_EQ(g_Msgs.size(), 2u);
    EXPECT_EQ(Window().PeekMessageWindow(), 3);

    int full = 0;
    // ReInit brings the window back after destruction and clears both the deleted mark and the
    // quit result, so the loop can run again.
    ASSERT_GE(Window().ReInit(800, 600, full), 0);
    EXPECT_EQ(Window().IsDelete(), 0);
    EXPECT_EQ(Window().PeekMessageWindow(), 0);
}

TEST_F(WindowSystemTest, SizesTheDeviceCannotShowWindowedGoFullScreen)
{
    // The null device shows windows below its 1920 x 1080 desktop only.
    EXPECT_EQ(Window().IsModeFullScreen(1024, 768), 0);
    // A size equal to the desktop is already too large for a window; it has to be smaller.
    EXPECT_NE(Window().IsModeFullScreen(1920, 1080), 0);
    Window().UpdateSizeDesktop(0);
    EXPECT_EQ(Window().GetDesktopWidth(), 1920);
    EXPECT_EQ(Window().GetDesktopHeight(), 1080);

    int full = 0;
    ASSERT_GE(Window().Init(L"Qel Class name", L"Test", 101, 1920, 1080, full, RecordingProc), 0);
    // The last size argument works both ways: 0 went in, and Init wrote 1 because 1920 x 1080
    // cannot be windowed. It is set back to 0 before the next Init, which leaves it alone for 800
    // x 600.
    EXPECT_EQ(full, 1);
    EXPECT_TRUE(Window().Device()->IsFullScreen());
    full = 0;
    ASSERT_GE(Window().Init(L"Qel Class name", L"Test", 101, 800, 600, full, RecordingProc), 0);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(Window().Device()->Width(), 800);
}

namespace {

// A window device that never creates a window.
class CRefusingWindow final : public qeldevice::IWindowDevice {
public:
    bool Create(const std::wstring&, int, int, bool) override { return false; }
    bool Recreate(int, int, bool) override { return false; }
    void Destroy() override {}
    bool Exists() const override { return false; }
    bool Pump(std::vector<qeldevice::EWindowEvent>&, std::vector<qeldevice::SInputEvent>&) override { return false; }
    void DesktopSize(int& w, int& h) const override { w = 1024; h = 768; }
    std::vector<qeldevice::SDisplayModeInfo> DisplayModes() const override { return {}; }
    // Accepts any windowed size, so the size gives no reason to fail and the refusal comes from
    // Create.
    bool CanShowWindowed(int, int) const override { return true; }
    void ShowSystemCursor(bool) override {}
    void RaiseWindow() override {}
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    bool IsFullScreen() const override { return false; }
};

} // namespace

TEST(WindowSystemFailure, InitIsNegativeWithoutADeviceOrWhenTheDeviceRefuses)
{
    // Emptied first, so the error looked for at the end must come from this test.
    ClearDebugJournal();
    int full = 0;
    CWindowSystem noDevice;
    EXPECT_LT(noDevice.Init(L"Qel Class name", L"NoDevice", 101, 1024, 768, full, RecordingProc), 0);
    EXPECT_EQ(noDevice.GetHWnd(), nullptr);
    // A window that was never created reports 0, nothing to do, and not the 3 of a destroyed one.
    EXPECT_EQ(noDevice.PeekMessageWindow(), 0);

    // Declared before the system that keeps its address, so it is destroyed after it.
    CRefusingWindow device;
    CWindowSystem refused;
    refused.AttachDevice(&device);
    EXPECT_LT(refused.Init(L"Qel Class name", L"Refused", 101, 1024, 768, full, RecordingProc), 0);
    EXPECT_EQ(refused.GetHWnd(), nullptr);
    EXPECT_TRUE(JournalContains(L"Refused", ELogLevel::Error));
}

// ---------------------------------------------------------------------------
// Stand-ins: group path and dialog manager

namespace {

// The returned element belongs to doc and is valid only as long as doc lives. It is null when the
// text has no root element.
TiXmlElement* ParseElement(TiXmlDocument& doc, const char* xml)
{
    doc.Parse(xml);
    return doc.RootElement();
}

} // namespace

TEST(CoreGroupPath, MovesEachObjectAlongItsPathAndStopsAtTheEnd)
{
    TiXmlDocument doc;
    // The points of "walk" are written with the later time first, so Load has to put them in time
    // order before positions can be worked out.
    TiXmlElement* group = ParseElement(doc, R"(<GroupPath Name="g">
        <Path Name="walk"><Point Time="2" X="100" Y="10" Z="-50"/><Point Time="0" X="0" Y="0" Z="0"/></Path>
        <Path Name="long"><Point Time="0" X="0"/><Point Time="4" X="40"/></Path>
        <Path Name="empty"/>
      </GroupPath>)");
    qelgame::CGroupPathObject prototype;
    // A path without points does not fail the group; it is left out, as the next check shows.
    ASSERT_NE(prototype.Load(group), 0);
    EXPECT_FALSE(prototype.HasPath(L"empty"));

    qelgame::CGroupPathObject paths(prototype); // scenes keep copies of a loaded group
    qelgame::CBaseGeometryObject walker, other;
    EXPECT_TRUE(paths.AddObject(L"walk", &walker));
    EXPECT_FALSE(paths.AddObject(L"nowhere", &other));

    paths.Start();
    EXPECT_NE(paths.IsPlaying(), 0);
    // One second of the two is half the way: from (0, 0, 0) to (100, 10, -50) that gives (50, 5,
    // -25).
    paths.Update(1.0f);
    EXPECT_EQ(walker.GetPosition3D(), qelmath::Vec3<float>(50, 5, -25));
    // The total is now 2.5 seconds, past the last point at 2, so the object is held at that point
    // and not carried beyond it.
    paths.Update(1.5f);
    EXPECT_EQ(walker.GetPosition3D(), qelmath::Vec3<float>(100, 10, -50));
    // "long" lasts 4 seconds, but no object follows it, so it does not keep the group playing.
    EXPECT_EQ(paths.IsPlaying(), 0); // its only object reached the end of its path

    // Sample takes its own time and needs no Start: 1 of 4 seconds towards X 40 gives 10.
    EXPECT_NEAR(prototype.Sample(L"long", 1.0f).x, 10.0f, 1e-5f);

    TiXmlDocument bad;
    qelgame::CGroupPathObject none;
    // With its only path empty nothing is left to play, so the load fails with 0, as it does for a
    // null element.
    EXPECT_EQ(none.Load(ParseElement(bad, R"(<GroupPath Name="g"><Path Name="p"/></GroupPath>)")), 0);
    EXPECT_EQ(none.Load(nullptr), 0);
}

TEST(CoreDialogManager, LoadsItsListAndShowsABubbleForItsTime)
{
    CTempDir dir;
    dir.Write("Data/Dialogi/GPDialogs.xml", R"(<Dialogs><Dialog Name="tips2_gp" Time="2"/></Dialogs>)");
    dir.Write("Data/Dialogi/Broken.xml", "<Dialogs><Dialog");
    qelgame::CGameCore core;
    qelfile::CFileSystem fs(dir.WPath());
    // Must come after the core is built, since its constructor installs its own file system. Only
    // the address is handed over, so it is taken out again before fs goes out of scope.
    qelfile::SetFileSystem(&fs);

    qelgame::CDialogManager dialogs(&core);
    // A missing file and a malformed one both give a negative result, and the same manager can
    // still load a good list afterwards.
    EXPECT_LT(dialogs.Load(L"Data\\Dialogi\\Missing.xml", 3), 0);
    EXPECT_LT(dialogs.Load(L"Data\\Dialogi\\Broken.xml", 3), 0);
    ASSERT_GE(dialogs.Load(L"Data\\Dialogi\\GPDialogs.xml", 3), 0);
    EXPECT_TRUE(dialogs.HasDialog(L"tips2_gp"));

    dialogs.StartDialog(L"tips2_gp", L"Hello");
    EXPECT_TRUE(dialogs.IsActive());
    int full = 0;
    // The renderer needs the window's handle, so the window comes first, and Begin has to open a
    // frame before the dialog draws into it.
    ASSERT_GE(core.GetWindow()->Init(L"Qel Class name", L"Dialogs", 101, 1024, 768, full, nullptr), 0);
    ASSERT_GE(core.GetRender()->Init(core.GetWindow()->GetHWnd(), SDevInitParams{}), 0);
    ASSERT_GE(core.GetRender()->Begin(), 0);
    dialogs.Render();
    // The bubble's record, then its text drawn in its shadow and over it.
    ASSERT_EQ(core.GetRender()->FrameJournal().size(), 3u);
    EXPECT_EQ(core.GetRender()->FrameJournal()[0].name, L"dialog:tips2_gp");
    EXPECT_EQ(core.GetRender()->FrameJournal()[0].text, L"Hello");
    EXPECT_EQ(core.GetRender()->FrameJournal()[2].kind, SDrawRecord::Text);
    EXPECT_EQ(core.GetRender()->FrameJournal()[2].name, L"Font_interface");
    EXPECT_EQ(core.GetRender()->FrameJournal()[2].text, L"Hello");
    core.GetRender()->End();
    dialogs.Update(1.5f, nullptr);
    EXPECT_TRUE(dialogs.IsActive());
    // 1.5 + 0.6 = 2.1 seconds, past the dialog's Time of 2; after 1.5 it was still showing.
    dialogs.Update(0.6f, nullptr);
    EXPECT_FALSE(dialogs.IsActive());

    // A left click closes it, but not the click of the frame it started in.
    core.GetInput()->InjectButton(0, true);
    core.GetInput()->Update();
    dialogs.StartDialog(L"tips2_gp", L"Again");
    dialogs.Update(0.01f, nullptr);
    EXPECT_TRUE(dialogs.IsActive());
    // Both changes are queued together, but one Update applies only the first change of a button,
    // so a quick release and press are not lost.
    core.GetInput()->InjectButton(0, false);
    core.GetInput()->InjectButton(0, true);
    core.GetInput()->Update(); // the release; the new press comes a frame later
    dialogs.Update(0.01f, nullptr);
    EXPECT_TRUE(dialogs.IsActive());
    core.GetInput()->Update();
    dialogs.Update(0.01f, nullptr);
    // Only 0.03 seconds have passed since the start, so it was the click that closed it and not
    // its time.
    EXPECT_FALSE(dialogs.IsActive());

    qelfile::SetFileSystem(nullptr);
}
