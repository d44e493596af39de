#pragma once
// A level driven headless on the null devices: the engine core, a data
// folder of the test's own (level files written with WriteLevel), the kind
// tables and weapons the level reads, and frames driven as the screen
// controller drives them (input, the one-click flag set, update, render).
//
//   WriteLevel("L.xml", "<Level StartMoney='50'>...</Level>");
//   CBaseLevel& level = Enter(L"L.xml", 3);   // Init (8), Load (11), Restart
//   RunUntilRunning();                         // the goals window lets go
//   Frame();
#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/MarketMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "Left/Contracts.h"
#include "Container.h"
#include "Levels/BaseLevel.h"
#include "Support/TempDir.h"
#include "Weapon/Weapon.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>(mData.WPath());
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        mCursor = std::make_unique<qelgame::CMouseCursor>(mCore.get());
        InitBuildings();
        InitProducts();
        InitWeapons();
        g_CreatureInfo = {{eCrTykva, {50, 0, 0, 20.0f, 30.0f}}, {eCrKamen, {80, 0, 0, 20.0f, 30.0f}}, {eCrChesnok, {70, 0, 0, 20.0f, 30.0f}},
                          {eCrProtector, {100}}, {eCrHelper, {120}}};
        CopyGameFile("Data/Interface/GamePanel.xml"); // a level needs its HUD
        qelcore::ClearDebugJournal();
    }

    void TearDown() override
    {
        mLevel.reset();
        CMarketMenu::ReleaseStatics(); // the first level's Init made the market window's forms
        // The forms shared by every level live on this test's engine core.
        for (CContainer** form : {&g_WellGribnikForm, &g_WellAptekaForm, &g_WellBolotoForm, &g_WellFuelForm}) {
            delete *form;
            *form = nullptr;
        }
        CWareMenu::ReleaseStatic();
        FreeWinForms(); // the goals and results forms, the market form and the goal icons too
        delete g_MarketForm;
        g_MarketForm = nullptr;
        FreeGoalIcons();
        FreeContracts();
        ReleaseWeapons();
        g_CreatureInfo.clear();
        mCursor.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    // A file of the game's data set into the test's folder.
    void CopyGameFile(const std::string& relative) const
    {
        std::ifstream in(std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / relative, std::ios::binary);
        mData.Write(relative, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Models of the game's Data/Models into the top of the test's folder.
    void CopyModels(std::initializer_list<const char*> models) const
    {
        for (const char* model : models) {
            std::ifstream in(std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / "Data/Models" / model,
                             std::ios::binary);
            mData.Write(model, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

    // A level file under Data\Levels of the test's folder.
    void WriteLevel(const std::string& name, const std::string& xml) const { mData.Write("Data/Levels/" + name, xml); }

    // Constructs, initialises, loads and starts a level as the campaign
    // controller does when the level is entered; null when Init failed.
    CBaseLevel* Enter(const wchar_t* file, int levelNumber = 0)
    {
        mLevel = std::make_unique<CBaseLevel>(file);
        mLevel->mLevelNumber = levelNumber;
        if (!mLevel->Init(8)) {
            mLevel.reset();
            return nullptr;
        }
        mLevel->Load(11);
        mLevel->Restart();
        KeepRunning();
        return mLevel.get();
    }

    // A level without goals would show its results as soon as it runs: an
    // unreachable goal keeps the field going for the tests of the field.
    void KeepRunning()
    {
        if (!mLevel->mWin || !mLevel->mWin->mGoals.empty()) return;
        CWin::SGoal never;
        never.keyIndex = 6;
        never.kind = -1;
        never.need = 1;
        mLevel->mWin->mGoals.push_back(never);
    }

    // One frame: the cursor at interface point (x, z), the left button down or up.
    void Frame(float dt = 1.0f / 60.0f, float x = 0.0f, float z = 0.0f, bool down = false)
    {
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        g_ClickPending = 1;
        mLevel->Update(dt, mCursor.get());
        mLevel->Render();
    }
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt) Frame(dt);
    }
    // Frames until the goals window has resumed the level (at most 5 s),
    // then its first running frame.
    void RunUntilRunning()
    {
        for (int i = 0; i < 300 && mLevel->IsPaused(); ++i) Frame();
        ASSERT_FALSE(mLevel->IsPaused());
        Frame();
    }
    // A key pressed for one frame and released in the next.
    void PressKey(int scanCode, int virtualKey)
    {
        mCore->GetInput()->InjectKey(scanCode, virtualKey, true);
        Frame();
        mCore->GetInput()->InjectKey(scanCode, virtualKey, false);
        Frame();
    }

    bool Logged(const std::wstring& text, qelcore::ELogLevel level) const { return qelcore::JournalContains(text, level); }

    CTempDir mData;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CMouseCursor> mCursor;
    std::unique_ptr<CBaseLevel> mLevel;
    bool mDown = false;
};
