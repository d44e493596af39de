#include "EndGame.h"
#include "Left/StartRolik.h"
#include "Logic/LogicFixture.h"
#include "Meta/MetaManager.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/VideoObject3D.h"

#include <filesystem>

namespace {

constexpr float kSkipX = 450.0f, kSkipZ = -335.0f; // on the skip button

// The data set copied to a temp folder, so a test can change its clips.
class LogicVideoScreens : public LogicFixture {
protected:
    void SetUp() override
    {
        std::filesystem::copy(GameDataFolder(), mData.Path(), std::filesystem::copy_options::recursive);
        StartEngine(mData.WPath());
    }
    void UseLongIntro()
    {
        std::filesystem::copy_file(std::filesystem::path(DUSK_SOURCE_DIR) / "Tests/Logic/Data/Rolik_long.ogv",
                                   mData.Path() / "DataLoc/Video/Rolik_Gloamrise.ogv",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The intro running for a fresh player.
    CStartRolik& Intro()
    {
        CLogic& logic = Logic();
        logic.StartGame(1.0f);
        EXPECT_NE(logic.mIntro, nullptr);
        return *logic.mIntro;
    }
    // Frames of 50 ms until the clip position reaches t (or the intro ends).
    void RunTo(float t)
    {
        while (mLogic->mIntro && g_IntroTime < t) Frame(0.05f);
    }
    std::wstring Subtitle() const { return mLogic->mIntro->mText->GetText(); }
    float SubtitleAlpha() const { return mLogic->mIntro->mText->GetAlpha(); }
    const wchar_t* Text(int n) const
    {
        return g_TextManager->GetText(L"k_roliki", qelcore::FormatW(L"t_rolik_1_%.2d", n).c_str());
    }

    CTempDir mData;
};

} // namespace

TEST_F(LogicVideoScreens, IntroSubtitlesFollowTheClipAndFade)
{
    UseLongIntro();
    CStartRolik& intro = Intro();
    ASSERT_NE(intro.mText, nullptr);
    ASSERT_EQ(intro.mSubtitles.size(), 20u);
    EXPECT_FLOAT_EQ(g_IntroDuration, 135.0f);
    EXPECT_FLOAT_EQ(intro.mSubtitles[3].length, 2.0f);  // 14.0, next at 16.0
    EXPECT_FLOAT_EQ(intro.mSubtitles[7].length, 12.0f); // 40.5, next at 62.3
    EXPECT_NEAR(intro.mSubtitles[19].length, 135.0f - 126.9f, 1e-4f); // until the clip's end
    EXPECT_STRNE(Text(1), L""); // the data set's texts
    EXPECT_STREQ(intro.mSubtitles[0].text, Text(1));
    EXPECT_FALSE(g_MenuMusicOn);

    Frame(0.05f);
    EXPECT_EQ(Subtitle(), Text(1));
    EXPECT_GT(SubtitleAlpha(), 0.1f); // fading in
    EXPECT_LT(SubtitleAlpha(), 0.4f);
    RunTo(14.1f);
    EXPECT_EQ(Subtitle(), Text(4));
    RunTo(15.85f);
    EXPECT_EQ(Subtitle(), Text(4));
    EXPECT_LT(SubtitleAlpha(), 0.6f); // fading out before the next one
    RunTo(16.05f);
    EXPECT_EQ(Subtitle(), Text(5));
    RunTo(50.0f);
    EXPECT_EQ(Subtitle(), Text(8));
    EXPECT_GT(SubtitleAlpha(), 0.8f); // faded in (the last fade step leaves it where it got)
    RunTo(53.0f); // 12 s after its start: gone, though the next starts only at 62.3
    EXPECT_EQ(Subtitle(), Text(8));
    EXPECT_FLOAT_EQ(SubtitleAlpha(), 0.0f);
    RunTo(62.4f);
    EXPECT_EQ(Subtitle(), Text(9));

    // The clip ends by itself: the cabinet, with the menu music back.
    RunTo(200.0f);
    EXPECT_EQ(mLogic->mIntro, nullptr);
    EXPECT_EQ(mLogic->mState, eStateHub);
    EXPECT_EQ(mLogic->mMetaManager->mCurrentRoom, 9);
    EXPECT_TRUE(g_MenuMusicOn);
}

TEST_F(LogicVideoScreens, SkipWorksOnlyPastTheFirstAndBeforeTheLastHalfSecond)
{
    // A click in the first half second ends the intro once the clip passes 0.5 s.
    CStartRolik& intro = Intro();
    Frame(0.05f);
    Frame(0.05f, kSkipX, kSkipZ, true);
    EXPECT_TRUE(intro.mSkipping);
    EXPECT_TRUE(intro.mSkipDown->GetVisible()); // pressed look while held
    EXPECT_FALSE(intro.mSkipDef->GetVisible());
    Frame(0.05f, kSkipX, kSkipZ, false);
    EXPECT_TRUE(intro.mSkipSel->GetVisible()); // hovered look
    RunTo(0.45f);
    ASSERT_NE(mLogic->mIntro, nullptr);
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(mLogic->mIntro, nullptr);
    EXPECT_EQ(mLogic->mState, eStateHub);
    EXPECT_TRUE(Played(L"Rolik_Gloamrise_XVID"));

    // A click in the last half second is ignored: the clip ends by itself.
    mLogic.reset();
    g_CurrentProfile.IntroSeen = 0;
    CStartRolik& again = Intro();
    RunTo(g_IntroDuration - 0.3f);
    Frame(0.05f, kSkipX, kSkipZ, true);
    ASSERT_NE(mLogic->mIntro, nullptr);
    EXPECT_FALSE(again.mSkipping);
    Frame(0.05f, kSkipX, kSkipZ, false);
    RunTo(g_IntroDuration + 1.0f);
    EXPECT_EQ(mLogic->mIntro, nullptr);
    EXPECT_EQ(mLogic->mState, eStateHub);
}

TEST_F(LogicVideoScreens, AnIntroWhoseClipFailsGoesStraightToTheCabinet)
{
    std::filesystem::remove(mData.Path() / "DataLoc/Video/Rolik_Gloamrise.ogv");
    CStartRolik& intro = Intro();
    EXPECT_EQ(intro.mVideo, nullptr);
    EXPECT_TRUE(Logged(L"start create clip failed!"));
    EXPECT_EQ(g_CurrentProfile.IntroSeen, 1); // not tried again for this player
    Frame();
    EXPECT_EQ(mLogic->mIntro, nullptr);
    EXPECT_EQ(mLogic->mState, eStateHub);
    EXPECT_EQ(mLogic->mMetaManager->mCurrentRoom, 9);
    EXPECT_TRUE(g_MenuMusicOn);
}

// --- end screen --------------------------------------------------------------

namespace {

class LogicEndScreen : public LogicVideoScreens {
protected:
    void Step(CEndGame& end, float dt, bool down = false)
    {
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        mCore->GetVideoPlayer()->Update(dt);
        end.Update(dt, mCursor.get());
        end.Render();
    }
    void ClickOn(CEndGame& end)
    {
        Step(end, 0.0f, true);
        Step(end, 0.0f, false);
    }
    static int Plays(const wchar_t* name)
    {
        int n = 0;
        for (const auto& e : g_SoundSystem->Journal())
            if (e.action == qelgame::SSoundJournalEntry::Play && e.name == name) ++n;
        return n;
    }
};

} // namespace

TEST_F(LogicEndScreen, ClipThenScrollingLinesThenAClickEndsIt)
{
    CEndGame end;
    end.Init();
    ASSERT_NE(end.mVideo, nullptr);
    ASSERT_NE(end.mThanksModel, nullptr);
    for (int i = 0; i < kEndGameLineCount; ++i) {
        ASSERT_NE(end.mLabels[i], nullptr) << i;
        EXPECT_FLOAT_EQ(end.mLabels[i]->GetPosition3D().z, -384.0f - 200.0f * static_cast<float>(i));
    }
    EXPECT_STREQ(end.mLabels[10]->GetText(), g_TextManager->GetText(L"k_end", L"t_rolik_2_11"));

    for (int k = 0; k < 10; ++k) Step(end, 0.1f);
    EXPECT_EQ(Plays(L"dhw_R02"), 1); // the music starts once, with the clip
    EXPECT_EQ(end.mState, 0);
    while (end.mState == 0) Step(end, 0.1f);

    ClickOn(end); // the scroll has not passed 1 yet
    EXPECT_FALSE(end.mDone);
    Step(end, 5.0f); // scroll 2: line 2 at the first line's place
    EXPECT_FLOAT_EQ(end.mScroll, 2.0f);
    EXPECT_FLOAT_EQ(end.mLabels[2]->GetPosition3D().z, -384.0f);
    EXPECT_FLOAT_EQ(end.mLabels[0]->GetPosition3D().z, 16.0f);

    Step(end, (11.7f - 2.0f) / 0.4f);
    EXPECT_NEAR(end.mThanksModel->GetAlpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(end.mThanksModel->GetScale().x, 0.5f, 1e-4f);
    Step(end, 0.2f / 0.4f);
    EXPECT_NEAR(end.mThanksModel->GetAlpha(), 1.0f, 1e-4f);
    Step(end, 1000.0f);
    EXPECT_LT(end.mThanksModel->GetScale().x, 1.0f);
    EXPECT_GT(end.mThanksModel->GetScale().x, 0.99f);

    ClickOn(end);
    EXPECT_TRUE(end.mDone);
    EXPECT_EQ(g_SoundSystem->Journal().back().action, qelgame::SSoundJournalEntry::Stop);
    EXPECT_EQ(g_SoundSystem->Journal().back().name, L"dhw_R02");
}

TEST_F(LogicEndScreen, WithoutItsClipTheScreenStillLeadsToTheLinesAndEnds)
{
    std::filesystem::remove(mData.Path() / "DataLoc/Video/dhw_R02.ogv");
    CEndGame end;
    end.Init();
    EXPECT_EQ(end.mVideo, nullptr);
    EXPECT_TRUE(Logged(L"endgame create clip failed!"));
    Step(end, 0.1f);
    EXPECT_EQ(end.mState, 1);
    EXPECT_EQ(Plays(L"dhw_R02"), 0);
    Step(end, 3.0f);
    ClickOn(end);
    EXPECT_TRUE(end.mDone);
    end.Release();
    end.Release(); // only what exists is deleted
}
