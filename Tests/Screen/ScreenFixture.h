#pragma once
// The whole game on the null devices and the shipped data set, started as
// WinMain does (application, engine, screen controller, forms, campaign
// controller) with a per-user folder of its own and a scripted clock; frames
// are driven like the main loop drives them.
#include "App/AppTestSupport.h"
#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "platform/Signals.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelTimer.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"

#include <gtest/gtest.h>

#include <memory>

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHere = std::make_unique<CCurrentFolder>(GameDataFolder());
        g_UserFolder = mUser.WPath();
        ASSERT_TRUE(g_ConfigApp.Load(L"DataLoc\\config.xml"));
        g_StartingUp = 1;
        g_Closing = 0;
        g_ReInitRequest = 0;
        g_ReInitResult = 0;
        g_QuitRequested = 0;
        g_ExitMenuShown = 0;
        g_GameSpeed = 1.0f;
        g_OptionsOrigin = 0;
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        qelcore::ClearDebugJournal();
        qelcore::SetTimeSource([this] { return mNow; });
    }

    void TearDown() override
    {
        if (mApp) mApp->ReleaseGame();
        mApp.reset();
        qelcore::SetTimeSource({});
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        g_FramePacer.Stop();
        g_UserFolder.clear();
        g_ConfigApp.mCheatOn = 0;
        g_GameSpeed = 1.0f;
        RestorePrototypeRegistry();
    }

    // The application up to its main loop (the loading screen is current).
    CGameApp& StartApp()
    {
        mApp = std::make_unique<CGameApp>(qeldevice::CreateNullDevices());
        g_FramePacer.Start(500);
        EXPECT_EQ(mApp->Init(L"game.ini"), 1);
        EXPECT_EQ(mApp->InitGame(), 1);
        g_StartingUp = 0;
        return *mApp;
    }

    // Loaded: forms, sounds and the campaign controller; the loading screen
    // still current, its bar full.
    CGame& StartGame()
    {
        StartApp();
        EXPECT_EQ(Game().Start(), 1);
        return Game();
    }

    CGame& Game() { return *mApp->GetGame(); }
    qelcore::CInputSystem& Input() { return *mApp->GetCore()->GetInput(); }
    qelgame::CGameSoundSystem& Sound() { return *mApp->GetCore()->GetSound(); }

    // One turn of the main loop without its re-initialisation step: the
    // clock moves on, the input is polled, the game updates and draws.
    bool Frame(float dt = 1.0f / 60.0f)
    {
        mNow += dt;
        Input().Update();
        if (!mApp->Update(dt)) return false;
        return mApp->Render(dt) != 0;
    }
    // Frames until the screen is current; false when it never came.
    bool RunUntilScreen(int screen, int maxFrames = 2000)
    {
        for (int i = 0; i < maxFrames && g_CurrentScreen != screen; ++i)
            if (!Frame()) return g_CurrentScreen == screen;
        return g_CurrentScreen == screen;
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
    }

    CTempDir mUser;
    std::unique_ptr<CCurrentFolder> mHere;
    std::unique_ptr<CGameApp> mApp;
    double mNow = 1000.0;
};
