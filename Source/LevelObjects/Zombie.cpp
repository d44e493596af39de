/*
 * Handles what the zombie kinds have in common: health, the one vampire fighting them, sounds and
 * mouse picking. TakeDamage lowers the health and at zero turns the state to dying; the object
 * lives on until Remove marks it, so a kind's own update can play its death in between.
 * SetAttacker links one vampire at a time, and both death and removal report to it through
 * TellAttacker. The level must be set before Init, or no start sound is played.
 */
#include "LevelObjects/Zombie.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "GameRandom.h"
#include "LevelObjects/Creature.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cwchar>

float g_ZombieDeathSoundTimer = 100.0f;
int g_ZombieStartSoundCounter = 0;

namespace {
// A zombie's voice is the index here. The result picks the entry of kHitSamples and, plus one, the
// number in the sample's name: voice 0 gives 1, so the names are Voice_zomb_02_Udar_1 to _4.
const int kVoiceOfIndex[7] = {1, 5, 2, 3, 0, 4, 6};
const int kHitSamples[7] = {9, 4, 5, 4, 6, 3, 8};
} // namespace

const wchar_t* ZombieNameByKind(int kind)
{
    switch (kind) {
    case eZombieDohl: return L"dohl";
    case eZombieZdorov: return L"zdorov";
    case eZombieLet: return L"let";
    case eZombieSlug: return L"slug";
    default: return L"noZombie";
    }
}

int ZombieVoiceNumber(int voice) { return voice >= 0 && voice < 7 ? kVoiceOfIndex[voice] : -1; }

void PlayZombieSound(const wchar_t* name, int flag)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, flag);
}

void PlayZombieClickVoice()
{
    wchar_t name[24];
    std::swprintf(name, 24, L"Zombie_click_%i", GameRand() % 4 + 1);
    PlayZombieSound(name, 1);
}

CZombie::CZombie()
{
    mOwned.Register(&mShadow);
    mOwned.Register(&mHitEffect);
}

CZombie::~CZombie() { CZombie::Release(); }

bool CZombie::Init(int loadParam)
{
    if (mLevel) {
        wchar_t name[32];
        std::swprintf(name, 32, L"Zombie_start_%i", g_ZombieStartSoundCounter % 7 + 1);
        PlayZombieSound(name, 1);
        ++g_ZombieStartSoundCounter;
    }
    const auto flags = static_cast<unsigned>(loadParam);
    mShadow = LoadModel(L"dhw_pers_shadow_01.QELM", L"all_pers_shadow_01", flags);
    mHitEffect = CreateParticleEffect(L"Data\\Particles\\dhw_zomb_hit_01", flags);
    return true;
}

bool CZombie::ReInit() { return mOwned.ReInit() == 0; }
void CZombie::Release() { mOwned.Release(); }

void CZombie::RenderShadow()
{
    if (mShadow) mShadow->Render();
}

void CZombie::TellAttacker()
{
    if (mAttacker) mAttacker->OnTargetLost();
}

void CZombie::Remove()
{
    if (mRemoved) return;
    TellAttacker();
    mAttacker = nullptr;
    mRemoved = true;
}

bool CZombie::SetAttacker(CCreature* attacker)
{
    if (mAttacker || mRemoved) return false;
    const bool fightable =
        mState == eZsCatching || mState == eZsWalking || (mState == eZsLeaving && !mOutside);
    if (!fightable) return false;
    mAttacker = attacker;
    return true;
}

void CZombie::ReleaseAttacker()
{
    mAttacker = nullptr;
    mEngaged = false;
}

void CZombie::WalkTo(float, float, float) { mEngaged = true; }

void CZombie::PlayHitVoice() const
{
    const int n = ZombieVoiceNumber(mVoice);
    if (n < 0) return;
    wchar_t name[40];
    std::swprintf(name, 40, L"Voice_zomb_%.2d_Udar_%i", n + 1, GameRand() % kHitSamples[n] + 1);
    PlayZombieSound(name, 1);
}

void CZombie::TakeDamage(float damage)
{
    mHealth -= damage;
    // Tested before mSinceHit is zeroed. Each hit restarts the 0.6 seconds, so a quick series of
    // hits gives one cry.
    if (mSinceHit > 0.6f && mKind != eZombieSlug) PlayHitVoice();
    mSinceHit = 0.0f;
    mRegenTimer = 0.0f;
    if (mHealth > 0.0f) return;
    mState = eZsDying;
    // The timer is shared by all zombies, so several dying together make one sound. A silent death
    // restarts it too.
    if (g_ZombieDeathSoundTimer > 0.3f) PlayZombieSound(L"Zombie_dies", 1);
    g_ZombieDeathSoundTimer = 0.0f;
    TellAttacker();
}

CZombie::Vec3 CZombie::PredictPosition(float speed, float x, float y, float z) const
{
    return mRoam.PredictPosition(speed, x, y, z);
}

void CZombie::Regenerate(float dt)
{
    if (mHealth >= mMaxHealth) return;
    mRegenTimer += dt;
    mSinceHit += dt;
    if (mRegenTimer >= mRegenPeriod) {
        // Subtracting keeps the overshoot: with a period of 1, a timer of 1.02 goes on from 0.02,
        // so the rate does not depend on the frame length.
        mRegenTimer -= mRegenPeriod;
        mHealth += 1.0f;
    }
}

bool CZombie::CursorOn(qelgame::CMouseCursor* cursor, qelgame::CTriangleObject3D* pick)
{
    return cursor && pick && pick->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
}

bool CZombie::ClickHits(qelgame::CMouseCursor* cursor, qelgame::CTriangleObject3D* pick)
{
    return cursor && g_ClickPending && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed) &&
           CursorOn(cursor, pick);
}
