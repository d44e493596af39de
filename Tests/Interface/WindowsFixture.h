#pragma once
// The player, options and credits windows on the null devices, loaded from
// the shipped form files, with a profile store and "game.ini" in a temp folder.
#include "App/AppTestSupport.h"
#include "Game.h"
#include "GameApp.h"
#include "IniFile.h"
#include "ProfileStore.h"
#include "Support/TempDir.h"
#include "qelcore/InputSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/TextManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        files = std::make_unique<qelfile::CFileSystem>(GameDataFolder().wstring());
        files->InsertPath(L"Data\\Models", qelfile::eFileModel);
        files->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(files.get());
        core->GetTextManager()->Load(L"DataLoc\\Texts\\Windows.xml");
        cursor = std::make_unique<qelgame::CMouseCursor>(core.get());

        mSavedUserFolder = g_UserFolder;
        mSavedIniName = g_IniFileName;
        g_UserFolder = user.WPath();
        g_IniFileName = L"game.ini";
        store = std::make_unique<CProfileStore>(user.WPath());
        g_ProfileStore = store.get();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name.clear();
        g_CurrentScreen = g_NextScreen = eScreenMainMenu;
        g_PendingScreen = -1;
        g_OptionsOrigin = 0;
        g_SoundVolume = g_MusicVolume = g_EffectVolume = 1.0f;
    }

    void TearDown() override
    {
        g_UserMenu = nullptr;
        g_UserNameMenu = nullptr;
        g_UserDeleteMenu = nullptr;
        g_UserExistMenu = nullptr;
        g_OptionsMenu = nullptr;
        g_SaveOptionsMenu = nullptr;
        g_CreditsMenu = nullptr;
        g_InfoMenu = nullptr;
        g_ProfileStore = nullptr;
        store.reset();
        cursor.reset();
        core.reset();
        qelfile::SetFileSystem(nullptr);
        g_UserFolder = mSavedUserFolder;
        g_IniFileName = mSavedIniName;
    }

    // A window of the shipped data set, loaded as the screen controller does.
    template <class T>
    std::unique_ptr<T> LoadWindow(const wchar_t* file)
    {
        auto form = std::make_unique<T>(core.get());
        EXPECT_GE(form->Load(file, 1), 0) << "form file";
        return form;
    }

    // A window from form text of a test.
    template <class T>
    std::unique_ptr<T> LoadWindowText(const std::string& xml)
    {
        auto form = std::make_unique<T>(core.get());
        TiXmlDocument doc;
        EXPECT_TRUE(qelxml::ParseDocument(doc, xml));
        EXPECT_GE(form->Load(doc.RootElement(), 1), 0) << "form text";
        return form;
    }

    // Runs the window's animation to its end (no input reaches it meanwhile).
    template <class T>
    void Settle(T& form)
    {
        for (int i = 0; i < 20 && form.mAnimState != 0; ++i) form.Update(0.1f, cursor.get());
    }

    // Runs a command as a control of the window would.
    void Command(qelgame::CGUIBaseObject& form, const wchar_t* name, int param = 0)
    {
        ASSERT_TRUE(core->GetScript()->Execute(name, &form, param)) << "command registered";
    }

    // One frame of input: Escape or typed characters, then the window's update.
    void PressEscape()
    {
        core->GetInput()->InjectKey(1, 27, true);
        core->GetInput()->Update();
    }
    void ReleaseKeys()
    {
        core->GetInput()->InjectKey(1, 27, false);
        core->GetInput()->Update();
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) core->GetInput()->InjectChar(c);
        core->GetInput()->Update();
    }

    // Adds players "Player 1" .. "Player n" to the store (and their files).
    void AddPlayers(int n)
    {
        for (int i = 1; i <= n; ++i) {
            SUserProfile p;
            p.Name = L"Player " + std::to_wstring(i);
            store->SaveProfile(p);
        }
    }

    std::wstring IniString(const wchar_t* section, const wchar_t* key) const
    {
        std::wstring out;
        CIniFile(user.WPath() + L"/game.ini").ReadString(section, key, out, L"<none>");
        return out;
    }

    CTempDir user;
    std::unique_ptr<qelgame::CGameCore> core;
    std::unique_ptr<qelfile::CFileSystem> files;
    std::unique_ptr<qelgame::CMouseCursor> cursor;
    std::unique_ptr<CProfileStore> store;

private:
    std::wstring mSavedUserFolder, mSavedIniName;
};
