#pragma once
// A campaign on the null devices: the engine core, the game's data set (or a
// folder of the test's own), the video texts, a profile store in a temp
// folder with a current player, and frames driven like the main loop does
// (input, video player, campaign controller).
#include "EngineGlobals.h"
#include "Interface/NewMap.h"
#include "Interface/NewTalker.h"
#include "Left/LoadManager.h"
#include "Left/Win.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Meta/Meta_Cabinet.h"
#include "ProfileStore.h"
#include "Support/TempDir.h"
#include "UserProfile.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelvideo/QelVideo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Makes the level's goals object report the result at the next poll.
inline void ForceResult(CBaseLevel& level, int result)
{
    ASSERT_NE(level.mWin, nullptr);
    CWin& win = *level.mWin;
    if (result == eResultLeft) {
        win.mLeft = true;
        win.mProgress = 1.0f;
        return;
    }
    if (result == eResultRunning) return;
    win.mState = 6;
    win.mProgress = 1.0f;
    win.mGoldTime = 100;
    win.mSilverTime = 200;
    win.mLevelTime = result == eResultGold ? 50.0f : result == eResultSilver ? 150.0f : 300.0f;
}

class LogicFixture : public ::testing::Test {
protected:
    // The game's own data set.
    static std::wstring GameDataFolder()
    {
        return (std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring();
    }

    void SetUp() override { StartEngine(GameDataFolder()); }

    void StartEngine(const std::wstring& dataFolder)
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>(dataFolder);
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        g_TextManager->Load(L"DataLoc\\Texts\\Videos.xml");
        mCursor = std::make_unique<qelgame::CMouseCursor>(mCore.get());
        mStore = std::make_unique<CProfileStore>(mUsers.WPath());
        g_ProfileStore = mStore.get();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name = L"Mirela";
        g_MenuMusicOn = false;
        g_CabinetTalkArmed = false;
        qelcore::ClearDebugJournal();
    }

    void TearDown() override
    {
        mLogic.reset();
        // The prototypes were made on this test's engine core.
        if (g_LoadManager) g_LoadManager->Clear();
        g_ProfileStore = nullptr;
        mStore.reset();
        mCursor.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
        g_CurrentProfile = SUserProfile();
    }

    // A loaded campaign controller in its main-menu state.
    CLogic& Logic()
    {
        if (!mLogic) {
            mLogic = std::make_unique<CLogic>();
            EXPECT_TRUE(mLogic->Load());
        }
        return *mLogic;
    }

    // One frame of the game screen: the cursor at interface point (x, z), the
    // left button down or up.
    void Frame(float dt = 1.0f / 60.0f, float x = 0.0f, float z = 0.0f, bool down = false)
    {
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        mCore->GetVideoPlayer()->Update(dt);
        mLogic->Update(dt, mCursor.get());
        mLogic->Render();
    }
    // Frames until `seconds` have passed.
    // A story talk that is up ends, as when the player has clicked it through.
    void EndTalk()
    {
        if (g_NewTalker && g_NewTalker->IsActive()) {
            g_NewTalker->mActive = false;
            Frame();
        }
    }
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt) Frame(dt);
    }
    void Click(float x, float z)
    {
        Frame(1.0f / 60.0f, x, z, true);
        Frame(1.0f / 60.0f, x, z, false);
    }

    bool Played(const wchar_t* sound) const { return g_SoundSystem->WasPlayed(sound); }
    bool Logged(const std::wstring& text, qelcore::ELogLevel level = qelcore::ELogLevel::Error) const
    {
        return qelcore::JournalContains(text, level);
    }

    CTempDir mUsers;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CMouseCursor> mCursor;
    std::unique_ptr<CProfileStore> mStore;
    std::unique_ptr<CLogic> mLogic;
    bool mDown = false;
};
