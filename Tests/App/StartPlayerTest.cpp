// A start of the game on the null devices over a per-user folder that an
// earlier run left behind: the last player is found again.
#include "App/AppTestSupport.h"
#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "ProfileStore.h"
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "platform/Signals.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class StartPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHere = std::make_unique<CCurrentFolder>(GameDataFolder());
        g_UserFolder = mUser.WPath();
        ASSERT_TRUE(g_ConfigApp.Load(L"DataLoc\\config.xml"));
        g_StartingUp = 1;
        g_Closing = 0;
        g_ReInitRequest = 0;
        g_QuitRequested = 0;
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        Stop();
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        g_FramePacer.Stop();
        g_UserFolder.clear();
        RestorePrototypeRegistry();
    }
    // The players' files as an earlier run wrote them.
    void SavePlayers(std::initializer_list<const wchar_t*> names)
    {
        CProfileStore store(mUser.WPath());
        int stars = 0;
        for (const wchar_t* name : names) {
            SUserProfile p;
            p.Name = name;
            p.Stars = ++stars;
            store.SaveProfile(p);
        }
    }
    // Init, the game's init and its start, as WinMain and Run do.
    void Start()
    {
        Stop();
        mApp = std::make_unique<CGameApp>(qeldevice::CreateNullDevices());
        g_FramePacer.Start(500);
        EXPECT_EQ(mApp->Init(L"game.ini"), 1);
        EXPECT_EQ(mApp->InitGame(), 1);
        g_StartingUp = 0;
        EXPECT_EQ(mApp->GetGame()->Start(), 1);
    }
    // The game's release path, then the shell's.
    void Stop()
    {
        if (!mApp) return;
        mApp->ReleaseGame();
        mApp.reset();
    }

    CTempDir mUser;
    std::unique_ptr<CGameApp> mApp;
    std::unique_ptr<CCurrentFolder> mHere;
};

// "Mina " comes back from the settings file as "Mina": she is still the
// player, not the first profile ("Anna").
TEST_F(StartPlayer, ThePlayerWithBlanksAroundTheNameIsFoundAgain)
{
    SavePlayers({L"Anna", L"Mina "});
    mUser.Write("game.ini", "[Game]\nPlayerName=Mina \n");
    Start();
    EXPECT_EQ(g_CurrentProfile.Name, L"Mina ");
    EXPECT_EQ(g_CurrentProfile.Stars, 2);

    // A name no profile answers to still falls back to the first one.
    Stop();
    mUser.Write("game.ini", "[Game]\nPlayerName=Nobody\n");
    Start();
    EXPECT_EQ(g_CurrentProfile.Name, L"Anna");
}

} // namespace
