#pragma once
// The menu windows on the null devices over the game's own data set: the
// engine core, the menus' texts and sounds, the shared dimmer, a campaign
// controller (for the rewards flag), a cursor, and frames driven with
// injected mouse and keys like the main loop does.
#include "EngineGlobals.h"
#include "Game.h"
#include "Logic.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

class MenusFixture : public ::testing::Test {
protected:
    static constexpr int kVkEscape = 27;
    static constexpr int kScanEscape = 1;

    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>(
            (std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        qelcore::ClearDebugJournal();
        g_SoundSystem->Init(4);
        g_TextManager->Load(L"DataLoc\\Texts\\Menus.xml");
        g_SoundSystem->Load(L"DataLoc\\Sounds\\Sounds.xml");
        mCursor = std::make_unique<qelgame::CMouseCursor>(mCore.get());
        // The campaign controller clears the dimmer when made and deletes it when gone.
        mLogic = std::make_unique<CLogic>();
        g_Dimmer = LoadModel(L"iL_zatemnyalka_01.QELM", L"zatemnyalka_01", 11);

        g_CurrentScreen = eScreenMainMenu;
        g_NextScreen = eScreenMainMenu;
        g_PendingScreen = -1;
        g_OptionsOrigin = -1;
        g_QuitRequested = 0;
        g_ExitMenuShown = 0;
        g_UserDestroyMenu = nullptr;
        g_ProfileStore = nullptr;
        g_CurrentProfile = SUserProfile();
        g_MenuMusicOn = false;
        mSetupErrors = Errors();
        qelcore::ClearDebugJournal();
    }

    void TearDown() override
    {
        g_UserDestroyMenu = nullptr;
        g_ProfileStore = nullptr;
        mLogic.reset();
        mCursor.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
        g_CurrentProfile = SUserProfile();
    }

    // One frame: the cursor at interface point (x, z), the left button down
    // or up, Escape pressed in this frame or not; then the control's update.
    void Frame(qelgame::CGUIBaseObject& form, float dt = 1.0f / 60.0f, float x = 0.0f, float z = 0.0f,
               bool down = false, bool escape = false)
    {
        Input(x, z, down, escape);
        form.Update(dt, mCursor.get());
    }
    void Input(float x, float z, bool down, bool escape)
    {
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        // A tap: pressed in this frame, released in the next.
        if (escape) {
            mCore->GetInput()->InjectKey(kScanEscape, kVkEscape, true);
            mCore->GetInput()->InjectKey(kScanEscape, kVkEscape, false);
        }
        mCore->GetInput()->Update();
    }
    // Frames until the window's animation is over (at most `limit` frames).
    template <class T>
    void Settle(T& window, int limit = 200)
    {
        for (int i = 0; i < limit && window.mAnimState != 0; ++i) Frame(window);
    }
    // Press on a point, then release there (the click completes on the release).
    void Click(qelgame::CGUIBaseObject& form, float x, float z, bool escapeWithRelease = false)
    {
        Frame(form, 1.0f / 60.0f, x, z, true);
        Frame(form, 1.0f / 60.0f, x, z, false, escapeWithRelease);
    }

    bool Run(const wchar_t* command) { return mCore->GetScript()->Execute(command); }
    int CountSounds(const wchar_t* name) const
    {
        const auto& j = g_SoundSystem->Journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.name == name && e.action == qelgame::SSoundJournalEntry::Play;
        }));
    }
    static std::wstring Errors()
    {
        std::wstring all;
        for (const qelcore::SLogEntry& e : qelcore::DebugJournal())
            if (e.level == qelcore::ELogLevel::Error) all += e.message + L"\n";
        return all;
    }

    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CMouseCursor> mCursor;
    std::unique_ptr<CLogic> mLogic;
    bool mDown = false;
    std::wstring mSetupErrors; // logged while the texts, sounds and dimmer loaded
};
