#pragma once
// The catapult game's objects on the null devices: the engine core, a data
// folder of the test's own (a shell model, a short effect, the frame
// animations of the catapult and the drum machine), the game's globals
// emptied before and after each test, and helpers that put objects in play.
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "LevelObjects/Creature.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelCollider.h"
#include "Meta/SpecialLevelDrops.h"
#include "Meta/SpecialLevelEnemy.h"
#include "Meta/SpecialLevelMissile.h"
#include "Support/TempDir.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class SpecialLevelFixture : public ::testing::Test {
protected:
    using Vec3 = CMeta_SpecialLevel::Vec3;
    using CEnemy = CMeta_SpecialLevel::CEnemy;
    using CEnemy2 = CMeta_SpecialLevel::CEnemy2;
    using CMissile = CMeta_SpecialLevel::CMissile;
    using CCollider = CMeta_SpecialLevel::CCollider;

    void SetUp() override
    {
        // A flat 40 x 40 shell, the shell box the hit tests use.
        mData.Write("Data/Models/test_sp.qelm", "o shell\nv -20 0 -20\nv 20 0 -20\nv 20 0 20\nv -20 0 20\nf 1 2 3\nf 1 3 4\n"
                                                "o frame_01\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nf 1 2 3\n");
        // Half a second of emission; particles live 0.2 s.
        mData.Write("Data/Particles/test_fx.xml",
                    "<Effect Duration='0.5'><Emitter Rate='20' Burst='2' Life='0.2' Speed='1' Size='2'/></Effect>");
        const std::string frames =
            "<Animation><Frames FileName='Data\\Models\\test_sp.qelm'><Frame ModelName='frame_01'/></Frames></Animation>";
        for (const char* f : {"a_catapult_spec_level", "a_collider_spec_level", "a_collider_off_spec_level"})
            mData.Write(std::string("Data/Animation/") + f + ".xml", frames);
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>(mData.WPath());
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        mCursor = std::make_unique<qelgame::CMouseCursor>(mCore.get());
        mShellModel = std::make_unique<qelgame::CStaticObject3D>(mCore.get());
        ASSERT_GT(mShellModel->LoadModel(L"Data\\Models\\test_sp.qelm", L"shell", 11), 0);
        ResetGame();
        GameSrand(7);
        qelcore::ClearDebugJournal();
        g_SoundSystem->ClearJournal();
    }

    void TearDown() override
    {
        ResetGame();
        mOwned.clear();
        mShellModel.reset();
        mCursor.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    // The globals as a new game finds them; the objects belong to the tests.
    static void ResetGame()
    {
        for (auto& pool : g_EnemyPools) pool.clear();
        for (auto& pool : g_ShellPools) pool.clear();
        g_Enemy2Pool.clear();
        g_DropStarPool.clear();
        g_DropItemPool.clear();
        g_VampirePool.clear();
        g_MissEffectPool.clear();
        g_ActiveEnemies.clear();
        g_ActiveEnemies2.clear();
        g_Colliders.clear();
        g_FallingItems.clear();
        g_ActiveVampires.clear();
        g_ActiveMissEffects.clear();
        g_ShellModels.fill(nullptr);
        g_ShellBoxModels.fill(nullptr);
        g_Catapult = nullptr;
        g_MetaScreen = nullptr;
        g_KilledCount = g_RoundStars = g_CaughtStars = 0;
        g_DangerGlow = 0.0f;
        g_ShotAllowed = 0;
        g_FinalZoomProgress = 0.0f;
        g_CatapultWeapon = 0;
        g_HelperDropCount = 0;
        g_WeaponAmmo = {};
    }

    template <class T>
    T* Own(T* object)
    {
        mOwned.emplace_back(std::shared_ptr<void>(object, [](void* p) { delete static_cast<T*>(p); }));
        return object;
    }

    Sparvex::CParticleEffect* Effect()
    {
        auto* e = new Sparvex::CParticleEffect(mCore.get());
        EXPECT_NE(e->LoadEffect(L"Data\\Particles\\test_fx", 0, nullptr, 11), 0);
        return e;
    }

    // A walking zombie of the common looks at (x, z), in play.
    CEnemy* Walker(float x, float z, int type = 0)
    {
        auto* e = Own(new CEnemy());
        e->InitVariant(11, type + 1);
        e->SetType(type);
        e->mRoam.mFrom = e->mRoam.mTo = e->mRoam.mPos = {x, 120.0f, z};
        e->mState = 2;
        g_ActiveEnemies.push_back(e);
        return e;
    }
    CEnemy2* BigWalker(float x, float z)
    {
        auto* e = Own(new CEnemy2());
        e->Init(11);
        e->mRoam.mFrom = e->mRoam.mTo = e->mRoam.mPos = {x, 120.0f, z};
        e->mState = 2;
        g_ActiveEnemies2.push_back(e);
        return e;
    }
    CCollider* Collider(float x, float z, float health)
    {
        auto* c = Own(new CCollider());
        c->Init();
        c->SetHealth(health);
        c->SetPosition(x, 200.0f, z);
        g_Colliders.push_back(c);
        return c;
    }
    // A shell of the kind with the test's shell box, lying at (x, z) as if it had just landed there.
    template <class T = CMissile>
    T* Shell()
    {
        auto* s = Own(new T());
        s->SetModel(mShellModel.get());
        return s;
    }

    // One frame of input: the left button down or up, the cursor at interface point (x, z).
    void Input(bool down, float x = 0.0f, float z = 0.0f)
    {
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        mCore->GetInput()->InjectButton(0, down);
        mCore->GetInput()->Update();
    }

    int Played(const wchar_t* name) const
    {
        const auto& j = g_SoundSystem->Journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.action == qelgame::SSoundJournalEntry::Play && e.name == name;
        }));
    }

    CTempDir mData;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CMouseCursor> mCursor;
    std::unique_ptr<qelgame::CStaticObject3D> mShellModel;
    std::vector<std::shared_ptr<void>> mOwned;
};
