// The cinema (the film, its sounds and its subtitle timeline) and the trophy
// room (the places shown by the awards, their hints, sparkles and door).
#include "AwardsTracker.h"
#include "Game.h"
#include "HintMenu.h"
#include "Meta/HubFixture.h"
#include "Meta/Meta_Movies.h"
#include "Meta/Meta_Trophies.h"
#include "Support/TempDir.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/VideoObject3D.h"

#include <algorithm>
#include <filesystem>

namespace {
using A = qelgame::SSoundJournalEntry;
}

TEST(CinemaSubtitles, EachStaysUntilTheNextAtMostTwelveSecondsAndFadesInAndOut)
{
    struct SRow {
        int k;
        float start, duration;
    };
    const SRow rows[] = {{0, 0.0f, 8.3f},    {1, 8.3f, 3.2f},    {4, 16.0f, 12.0f},
                         {7, 40.5f, 12.0f},  {18, 121.7f, 5.2f}, {19, 126.9f, 6.1f}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.k);
        EXPECT_FLOAT_EQ(CinemaSubtitleStart(r.k), r.start);
        EXPECT_NEAR(CinemaSubtitleDuration(r.k), r.duration, 1e-4f);
    }
    // A 12 s subtitle: in over 0.3 s, out over the last 0.3 s; between the
    // fades it keeps the alpha the label has.
    EXPECT_NEAR(CinemaSubtitleAlpha(12.0f - 0.15f, 12.0f, 0.9f), 0.5f, 1e-4f);
    EXPECT_EQ(CinemaSubtitleAlpha(12.0f - 0.31f, 12.0f, 1.0f), 1.0f);
    EXPECT_EQ(CinemaSubtitleAlpha(12.0f - 0.31f, 12.0f, 0.6f), 0.6f);
    EXPECT_EQ(CinemaSubtitleAlpha(0.31f, 12.0f, 0.6f), 0.6f);
    EXPECT_NEAR(CinemaSubtitleAlpha(0.15f, 12.0f, 1.0f), 0.5f, 1e-4f);
    EXPECT_EQ(CinemaSubtitleAlpha(-0.2f, 12.0f, 1.0f), 0.0f);
}

// The hub on a copy of the data set whose film is as long as the subtitles.
class Cinema : public HubFixture {
protected:
    void SetUp() override
    {
        std::filesystem::copy(GameDataFolder(), mData.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(std::filesystem::path(DUSK_SOURCE_DIR) / "Tests/Logic/Data/Rolik_long.ogv",
                                   mData.Path() / "DataLoc/Video/Rolik_Gloamrise.ogv",
                                   std::filesystem::copy_options::overwrite_existing);
        HubFixture::SetUp();
        mFs = std::make_unique<qelfile::CFileSystem>(mData.WPath());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        g_TextManager->Load(L"DataLoc\\Texts\\Rooms.xml");
    }
    CMeta_Movies& Room() { return dynamic_cast<CMeta_Movies&>(*Hub().mRoom); }
    void Press(qelgame::CGUIBaseObject* c)
    {
        Frame(1.0f / 60.0f, At(c).x, At(c).z, true);
        Frame(1.0f / 60.0f, At(c).x, At(c).z, false);
    }
    // Frames of 50 ms until the film has reached t.
    void RunTo(float t)
    {
        for (int i = 0; i < 100000 && Room().mFilm->GetTimePosition() < t; ++i) Frame(0.05f);
    }
    std::wstring Shown() { return Room().mText->GetText(); }
    const wchar_t* Line(int n)
    {
        return g_TextManager->GetText(L"k_roliki", qelcore::FormatW(L"t_rolik_1_%.2d", n).c_str());
    }

    CTempDir mData;
};

TEST_F(Cinema, PlayStartsTheFilmInSilenceOfTheHubAndBackStopsItWithTheSubtitlesGoingOn)
{
    Enter(4);
    CMeta_Movies& room = Room();
    ASSERT_NE(room.mFilm, nullptr);
    ASSERT_NE(room.mText, nullptr);
    EXPECT_FALSE(room.mBack->GetVisible());
    g_SoundSystem->ClearJournal();
    Press(RoomButton(L"BPlay"));
    ASSERT_TRUE(room.mPlaying);
    EXPECT_TRUE(Requested(A::PlayLoop, L"Rolik_Gloamrise_XVID"));
    EXPECT_TRUE(Requested(A::Stop, L"AS_Metagameplay", 1.0f));
    EXPECT_TRUE(Requested(A::Stop, L"AS_Kinozal", 1.0f));
    EXPECT_TRUE(Requested(A::Stop, L"Music_Menu"));
    EXPECT_EQ(Shown(), Line(1));

    RunTo(38.5f + 0.15f); // the seventh subtitle is fading in
    EXPECT_EQ(g_SubtitleIndex, 7);
    EXPECT_EQ(Shown(), Line(7));
    EXPECT_NEAR(room.mText->GetAlpha(), 0.5f, 0.2f);
    RunTo(39.5f); // faded in: it keeps what its last fade-in frame gave
    EXPECT_NEAR(room.mText->GetAlpha(), 1.0f, 1e-3f);

    g_SoundSystem->ClearJournal();
    Press(room.mBack);
    EXPECT_FALSE(room.mPlaying);
    EXPECT_TRUE(room.mFilm->IsStopped());
    EXPECT_TRUE(Requested(A::Stop, L"Rolik_Gloamrise_XVID"));
    EXPECT_TRUE(Requested(A::Play, L"AS_Metagameplay"));
    EXPECT_TRUE(Requested(A::Play, L"AS_Kinozal"));

    // Played again in the same visit: from the film's start, but the
    // subtitles go on after the last one shown.
    Press(RoomButton(L"BPlay"));
    ASSERT_TRUE(room.mPlaying);
    Run(1.0f);
    EXPECT_EQ(g_SubtitleIndex, 7);
    RunTo(40.6f);
    EXPECT_EQ(g_SubtitleIndex, 8);
    EXPECT_EQ(Shown(), Line(8));

    // Through the whole film and into its second pass: no subtitle comes again.
    RunTo(134.0f);
    EXPECT_EQ(g_SubtitleIndex, 20);
    for (int i = 0; i < 400 && room.mFilm->GetTimePosition() > 1.0f; ++i) Frame(0.05f);
    ASSERT_LT(room.mFilm->GetTimePosition(), 1.0f); // looped
    Run(10.0f, 0.05f);
    EXPECT_EQ(g_SubtitleIndex, 20);
    EXPECT_EQ(Shown(), Line(20));
    EXPECT_EQ(room.mText->GetAlpha(), 0.0f);
}

TEST_F(Cinema, TheDoorStopsARunningFilmWithoutTheCinemasLoopAndElseLeadsToTheLeftHall)
{
    Enter(4);
    Press(RoomButton(L"BPlay"));
    ASSERT_TRUE(Room().mPlaying);
    g_SoundSystem->ClearJournal();
    Frame(1.0f / 60.0f, -440.0f, 0.0f); // over the door
    Click(-440.0f, 0.0f);
    EXPECT_FALSE(Room().mPlaying);
    EXPECT_TRUE(Requested(A::Play, L"AS_Metagameplay"));
    EXPECT_FALSE(Requested(A::Play, L"AS_Kinozal"));
    EXPECT_EQ(Room().mState, CMetaScreen::eIdle);
    Click(-440.0f, 0.0f);
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 1);
}

TEST_F(Cinema, WithoutItsClipTheCinemaHasNoFilmNorDoorAndIsLeftThroughTheHubButtons)
{
    std::filesystem::remove(mData.Path() / "DataLoc/Video/Rolik_Gloamrise.ogv");
    Enter(4);
    EXPECT_TRUE(Logged(L"cinema create clip failed!"));
    EXPECT_EQ(Room().mFilm, nullptr);
    EXPECT_FALSE(Room().mHasDoor);
    EXPECT_EQ(Room().mFilmForm, nullptr);
    Press(RoomButton(L"BPlay"));
    EXPECT_FALSE(Room().mPlaying);
    Click(-440.0f, 0.0f);
    Run(0.5f);
    EXPECT_EQ(Hub().mCurrentRoom, 4);
    ClickOn(HubButton(L"BLab"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 6);
}

// --- the trophy room ---------------------------------------------------------------

class Trophies : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Rooms.xml");
        g_TextManager->Load(L"DataLoc\\Texts\\Map.xml"); // the awards' names
        ASSERT_NE(g_AwardsTracker, nullptr);
        std::fill(std::begin(g_AwardsTracker->mAwards), std::end(g_AwardsTracker->mAwards), 0);
        mHints = std::make_unique<CHintMenu>(mCore.get());
        ASSERT_TRUE(mHints->Load(L"Data\\Interface\\HintMenu.xml"));
        g_HintMenu = mHints.get();
    }
    void TearDown() override
    {
        if (mLogic) Hub().Release();
        g_HintMenu = nullptr;
        mHints.reset();
        HubFixture::TearDown();
    }
    CMeta_Trophies& Room()
    {
        auto* room = dynamic_cast<CMeta_Trophies*>(&Enter(7));
        EXPECT_NE(room, nullptr);
        return *room;
    }
    // The centre of a place's trophy.
    static qelmath::Vec3<float> Place(int i)
    {
        return {-375.0f + 150.0f * static_cast<float>(i % 6), 0.0f, 188.0f - 170.0f * static_cast<float>(i / 6)};
    }
    std::vector<qelcore::SDrawRecord> Draws()
    {
        qelcore::CRenderSystem& r = *mCore->GetRender();
        r.Begin();
        Hub().mRoom->Render();
        return r.FrameJournal();
    }

    std::unique_ptr<CHintMenu> mHints;
};

TEST(TrophySparkle, APulseRisesInAThirdOfASecondHoldsAndFadesOverTheLast)
{
    const std::pair<float, float> rows[] = {{0.0f, 0.0f}, {0.15f, 0.5f}, {0.3f, 1.0f}, {0.5f, 1.0f},
                                            {0.7f, 1.0f}, {0.85f, 0.5f}, {1.0f, 0.0f}};
    for (auto [t, v] : rows) EXPECT_NEAR(ShinePulse(t), v, 1e-5f) << t;
}

TEST_F(Trophies, OnlyEarnedTrophiesShowAndSparkleButEveryPlaceTellsItsAward)
{
    g_AwardsTracker->mAwards[3] = 1;
    CMeta_Trophies& room = Room();
    for (int i = 0; i < kTrophyPlaces; ++i) {
        ASSERT_NE(room.mEntries[static_cast<std::size_t>(i)], nullptr);
        EXPECT_EQ(room.mEntries[static_cast<std::size_t>(i)]->visible != 0, i == 3) << i;
        EXPECT_GT(room.mShines[static_cast<std::size_t>(i)].count, 0) << i;
    }

    // A sparkle point of the earned place flashing half way: 0.8 and an
    // additive pass of 0.2 at the pulse, 2.5 units up; none for the others.
    SShineSet& shine = room.mShines[3];
    for (float& t : shine.timers) t = 5.0f;
    for (float& t : room.mShines[4].timers) t = 0.5f; // not earned: never drawn
    shine.timers[0] = 0.5f;
    const auto draws = Draws();
    std::vector<qelcore::SDrawRecord> sparks;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(sparks),
                 [](const qelcore::SDrawRecord& d) { return d.name == L"part_zvezda_06"; });
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_FALSE(sparks[0].overlay);
    EXPECT_NEAR(sparks[0].alpha, 0.8f, 1e-5f);
    EXPECT_TRUE(sparks[1].overlay);
    EXPECT_NEAR(sparks[0].position.z, shine.points[0].z + 2.5f, 1e-3f);
    EXPECT_NEAR(sparks[0].position.x, shine.points[0].x, 1e-3f);

    // A timer that runs out starts a new wait of 6 to 22 seconds.
    shine.timers[1] = 0.01f;
    Frame(1.0f / 60.0f, 480.0f, 300.0f);
    EXPECT_GE(shine.timers[1], 6.0f);
    EXPECT_LE(shine.timers[1], 22.0f);

    // Hovering a place not earned still shows its hint, at its hint point.
    g_HintMenu->Close(1, 0.0f);
    const auto p5 = Place(5);
    Frame(1.0f / 60.0f, p5.x, p5.z);
    ASSERT_FALSE(g_HintMenu->GetQueue().empty());
    EXPECT_EQ(g_HintMenu->GetQueue().back().name, L"award_06");
    // Beside the trophy, towards the middle, so that the box leaves it in sight.
    EXPECT_NEAR(g_HintMenu->GetQueue().back().anchor.z, p5.z, 1e-3f);
    EXPECT_NEAR(g_HintMenu->GetQueue().back().anchor.x, p5.x - 210.0f, 1e-3f);
    Frame(1.0f / 60.0f, p5.x, p5.z);
    ASSERT_TRUE(g_HintMenu->IsShown());
    const qelgame::CGUIMessageBox* box = g_HintMenu->GetBox();
    EXPECT_LT(box->GetPosition3D().x + box->GetBoxWidth() / 2, p5.x - 50.0f); // the trophy stays in sight
    EXPECT_EQ(g_HintMenu->GetQueue().size(), 1u); // shown once while the cursor stays
    EXPECT_EQ(room.mShownHint, 5);
    Frame(1.0f / 60.0f, 480.0f, 300.0f);
    EXPECT_EQ(room.mShownHint, -1);
}

TEST_F(Trophies, TheLastPlaceTellsTheBestTimeReserveBesideItsPoint)
{
    Room();
    const auto p = Place(17);
    Frame(1.0f / 60.0f, p.x, p.z);
    ASSERT_FALSE(g_HintMenu->GetQueue().empty());
    const SHintQueueEntry& shown = g_HintMenu->GetQueue().back();
    EXPECT_EQ(shown.name, L"award_18");
    EXPECT_NEAR(shown.anchor.x, p.x - 210.0f - 50.0f, 1e-3f);
    std::wstring best;
    FormatTime(g_AwardsTracker->CheckTimeReserve(), best);
    ASSERT_NE(g_HintMenu->FindHint(L"award_18"), nullptr);
    EXPECT_EQ(g_HintMenu->FindHint(L"award_18")->text,
              std::wstring(L"Time to Spare\n\nKeep ten minutes of gold time in hand.\nYour best: ") + best);
}

TEST_F(Trophies, TheDoorAndTheButtonLeadToTheRightHallOrDuringARewardsVisitToTheMainMenu)
{
    for (int rewards : {0, 1}) {
        SCOPED_TRACE(rewards);
        Logic().mRewardsMode = rewards;
        Hub().Release();
        Room();
        const bool hubButtons = std::ranges::any_of(Draws(), [](const qelcore::SDrawRecord& d) {
            return d.name == L"meta_plashka_wide";
        });
        EXPECT_EQ(hubButtons, rewards == 0);
        // The room's button is always there to show the way out, saying where it leads.
        ASSERT_TRUE(RoomButton(L"BBack")->IsLive());
        EXPECT_EQ(std::wstring(RoomButton(L"BBack")->GetText()),
                  rewards ? std::wstring(L"Main menu") : std::wstring(g_TextManager->GetText(L"k_meta", L"t_to_hall")));
        Frame(1.0f / 60.0f, 0.0f, -330.0f);
        EXPECT_TRUE(dynamic_cast<CMeta_Trophies&>(*Hub().mRoom).mArrow.visible);
        Click(0.0f, -330.0f);
        EXPECT_EQ(Hub().mRoom->mTargetRoom, rewards ? 13 : 2);

        Hub().Release();
        Room();
        ClickOn(RoomButton(L"BBack"));
        if (rewards) {
            EXPECT_EQ(Hub().mRoom->mTargetRoom, 13);
        } else {
            Run(0.8f);
            EXPECT_EQ(Hub().mCurrentRoom, 2);
        }
        Logic().mRewardsMode = 0;
    }
}
