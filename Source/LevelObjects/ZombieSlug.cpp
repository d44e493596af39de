/*
 * Runs a slug from its crawl in at the side of the field to its removal. SetTarget picks an entry
 * point and starts the first leg; from then on DoUpdate moves the slug along mRoam and changes
 * state when a leg or a timer ends. mState says what it does now, while mPhase (0 approaching, 1
 * eating, 2 leaving) survives a stun and tells how to go on. Init must run before SetTarget, which
 * uses the entry points and animations loaded there.
 */
#include "LevelObjects/ZombieSlug.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "LevelObjects/Creature.h"
#include "Left/AnimUni.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cmath>
#include <cwchar>
#include <string>

qelmath::Vec3<float> g_SlugEntryPoints[4];
bool g_SlugEntryPointsRead = false;

namespace {

const wchar_t* const kModel = L"dhw_pers_zomb_slizen_01.QELM";
const wchar_t* const kPicks = L"dhw_pers_zomb_slizen_01.QELT";
// The order must match the numbers GetDirectionSector(8) returns: the index of a suffix is also
// the index of its animation and its click model.
const wchar_t* const kSectorSuffix[8] = {L"l", L"bl", L"b", L"br", L"r", L"fr", L"f", L"fl"};
const wchar_t* const kCrawlSound = L"Slizen_polzet_k_sgnivshei_tykve";
const wchar_t* const kEatSound = L"Slizen_pojiraet_gniluyu_tykvu";
const wchar_t* const kLeaveSound = L"Slizen_bystro_upolzaet";
constexpr float kSideX = 300.0f;
constexpr float kFadeDistance = 150.0f;

void StopSound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Stop(name, 0.0f);
}

} // namespace

CZombieSlug::CZombieSlug()
{
    mKind = eZombieSlug;
    const SZombieInfo& info = g_ZombieInfo[eZombieSlug];
    mHealth = mMaxHealth = info.HP;
    mWalkSpeed = info.Speed;
    mRoam.SetSpeed(mWalkSpeed);
    mRegenPeriod = 1.0f;
    // Far past the 0.2 seconds of the hit flash in DoRender, so a fresh slug does not flash.
    mSinceHit = 1000.0f;
    // The addresses of the pointers are registered while these are still null; Init fills them
    // later.
    mOwned.Register(&mExplosion);
    mOwned.Register(&mAnim);
    for (auto*& p : mWalkPicks) mOwned.Register(&p);
    for (auto*& p : mEatPicks) mOwned.Register(&p);
}

bool CZombieSlug::Init(int loadParam)
{
    const auto flags = static_cast<unsigned>(loadParam);
    mExplosion = CreateParticleEffect(L"Data\\Particles\\dhw_fireball_fx_01", flags);
    mAnim = new CAnimManagerKt();
    mEatAnims[0] = mAnim->AddAnimRange(kModel, L"zomb_slizen_est_fl_%.2d", 1, 16, 0.06f, flags, L"slugConsumes1");
    mEatAnims[1] = mAnim->AddAnimRange(kModel, L"zomb_slizen_est_fr_%.2d", 1, 16, 0.06f, flags, L"slugConsumes2");
    for (int s = 0; s < 8; ++s) {
        wchar_t name[64];
        // The doubled percent sign survives as a frame pattern for AddAnimRange: s = 1 gives
        // zomb_slizen_hod_bl_%.2d.
        std::swprintf(name, 64, L"zomb_slizen_hod_%ls_%%.2d", kSectorSuffix[s]);
        mWalkAnims[s] = mAnim->AddAnimRange(kModel, name, 1, 16, 0.03f, flags);
        std::swprintf(name, 64, L"zomb_slizen_hod_%ls_T", kSectorSuffix[s]);
        mWalkPicks[s] = LoadTModel(kPicks, name, flags);
    }
    // Invisible at first; Fade raises the alpha as the slug gets away from its entry point.
    mAnim->SetAlpha(0.0f);
    mEatPicks[0] = LoadTModel(kPicks, L"zomb_slizen_est_fl_T", flags);
    mEatPicks[1] = LoadTModel(kPicks, L"zomb_slizen_est_fr_T", flags);
    mPick = mWalkPicks[0];
    mState = eZsAppearing;
    if (!g_SlugEntryPointsRead) {
        g_SlugEntryPointsRead = true;
        const wchar_t* const names[4] = {L"slizen_respawn_02_T", L"slizen_respawn_03_T", L"slizen_respawn_05_T",
                                         L"slizen_respawn_06_T"};
        for (int i = 0; i < 4; ++i) g_SlugEntryPoints[i] = GetPosFromT(L"dhw_pole_dom_01.QELT", names[i]);
    }
    PlayZombieSound(kCrawlSound, 1);
    return true;
}

// Takes the animation and the click model from the same sector, so the clickable shape fits the
// drawn one. Call it after each MoveTo, since the new leg may point another way.
void CZombieSlug::PlayCrawl()
{
    const int s = mRoam.GetDirectionSector(8);
    if (mAnim) mAnim->PlayLoop(mWalkAnims[s]);
    mPick = mWalkPicks[s];
}

// Starts the way out. From x = -120 the leg goes to x = -300 with the entry's y and z; from |x| of
// 300 or more it goes straight to the entry point. x = 0 counts as the left side.
void CZombieSlug::HeadAway()
{
    const Vec3 at = mRoam.mPos;
    if (std::fabs(at.x) >= kSideX)
        mRoam.MoveTo(at.x, at.y, at.z, mEntry.x, mEntry.y, mEntry.z);
    else
        mRoam.MoveTo(at.x, at.y, at.z, at.x > 0.0f ? kSideX : -kSideX, mEntry.y, mEntry.z);
    PlayCrawl();
}

// Puts the slug on its entry point and sends it first to x = -300 or 300, keeping the entry's y
// and z; DoUpdate adds the leg to the pumpkin when this one ends.
void CZombieSlug::SetTarget(CPrBadTykva* pumpkin)
{
    mPumpkin = pumpkin;
    if (pumpkin) {
        mState = eZsWalking;
        mPhaseTimer = 0.0f;
        mPhase = 0;
        Vec3 p;
        pumpkin->GetPosition(&p);
        // The z of the left pair decides for both sides, and a tie takes the second point. A
        // pumpkin at x = 120 that is nearer to point 1 in z gets index 2 + 1 = 3.
        const bool second = std::fabs(p.z - g_SlugEntryPoints[1].z) <= std::fabs(p.z - g_SlugEntryPoints[0].z);
        const int side = p.x <= 0.0f ? 0 : 2;
        mEntry = g_SlugEntryPoints[side + (second ? 1 : 0)];
        mRoam.mPos = mEntry;
        mRoam.MoveTo(mEntry.x, mEntry.y, mEntry.z, side == 0 ? -kSideX : kSideX, mEntry.y, mEntry.z);
        PlayCrawl();
        return;
    }
    if (mPhase == 1) return; // it finishes its meal
    mPhaseTimer = 0.0f;
    mState = eZsLeaving;
    mPhase = 2;
    HeadAway();
}

// Alpha grows linearly with the distance from the entry point: 75 units give 0.5, 150 or more give
// 1. The same formula fades the slug out on its way back.
void CZombieSlug::Fade()
{
    if (!mAnim) return;
    const Vec3 d = mRoam.mPos - mEntry;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    mAnim->SetAlpha(d2 > kFadeDistance * kFadeDistance ? 1.0f : std::sqrt(d2) / kFadeDistance);
}

// Stunning a stunned slug restarts the timer. An appearing or dying slug is left as it is.
bool CZombieSlug::Stun()
{
    if (mState == eZsCatching || mState == eZsWalking || mState == eZsLeaving || mState == eZsStunned) {
        mState = eZsStunned;
        mStunTimer = 0.0f;
    }
    return false;
}

void CZombieSlug::TakeDamage(float damage)
{
    CZombie::TakeDamage(damage);
    if (mState != eZsDying) {
        PlayZombieSound(L"Klik_po_sliznyu_on_ostalsya_jiv", 1);
        return;
    }
    CPrBadTykva* pumpkin = mPumpkin;
    // Cleared before the call, so that whatever ReleaseSlug triggers no longer finds a pumpkin
    // here.
    mPumpkin = nullptr;
    if (pumpkin) pumpkin->ReleaseSlug();
    if (mExplosion) mExplosion->Start(1);
    // SetTarget(nullptr) would have switched the state to leaving, and the dying slug would crawl
    // off.
    mState = eZsDying; // again, after the pumpkin's call-back
    PlayZombieSound(L"Klik_po_sliznyu_on_pogib", 1);
    StopSound(kCrawlSound);
    StopSound(kLeaveSound);
}

void CZombieSlug::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mRemoved) return;
    auto animUpdate = [this](float seconds) {
        if (mAnim) mAnim->Update(seconds, nullptr);
    };
    switch (mState) {
    case eZsWalking:
        if (mPhase == 0) {
            mWalkTime += dt;
            mOutside = !IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
            animUpdate(dt);
            mRoam.Update(dt);
            Fade();
            if (mRoam.mSegmentEnded) {
                Vec3 p{};
                if (mPumpkin) mPumpkin->GetPosition(&p);
                const Vec3 at = mRoam.mPos;
                // The first leg ends beside the field, not on the pumpkin, so a second leg starts
                // here. The meal begins once a leg ends exactly at the pumpkin, or on the spot if
                // there is none.
                if (mPumpkin && (at.x != p.x || at.y != p.y || at.z != p.z)) {
                    mRoam.MoveTo(at.x, at.y, at.z, p.x, p.y, p.z);
                    PlayCrawl();
                } else {
                    const int right = at.x >= 0.0f ? 1 : 0;
                    if (mAnim) mAnim->PlayLoop(mEatAnims[right]);
                    mPick = mEatPicks[right];
                    mPhase = 1;
                    PlayZombieSound(kEatSound, 1);
                    StopSound(kCrawlSound);
                    if (CPrBadTykva* pumpkin = mPumpkin) pumpkin->Vanish();
                    mPhaseTimer = 0.0f;
                }
            }
        } else if (mPhase == 1) {
            animUpdate(dt);
            mPhaseTimer += dt;
            if (mPhaseTimer > 1.0f) {
                PlayZombieSound(kLeaveSound, 1);
                mState = eZsLeaving;
                mPhase = 2;
                HeadAway();
            }
        } else {
            mState = eZsLeaving;
        }
        break;
    case eZsLeaving:
        animUpdate(dt * mLeaveSpeed);
        // The speed grows twice per frame, before and after the move: with dt = 0.1 it becomes 1.1
        // * 1.1 = 1.21 times as high.
        mLeaveSpeed *= 1.0f + dt;
        mRoam.Update(mLeaveSpeed * dt);
        Fade();
        mLeaveSpeed *= 1.0f + dt;
        mOutside = !IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
        // The attacker is dropped after being told, so it hears of the escape once.
        if (mOutside && mAttacker) {
            TellAttacker();
            mAttacker = nullptr;
        }
        if (mRoam.mSegmentEnded) {
            if (std::fabs(mRoam.mPos.x) < kSideX) {
                const Vec3 at = mRoam.mPos;
                mRoam.MoveTo(at.x, at.y, at.z, mEntry.x, mEntry.y, mEntry.z);
                PlayCrawl();
            } else {
                Remove();
                return;
            }
        }
        break;
    case eZsStunned:
        mStunTimer += dt;
        if (mStunTimer >= g_ZombieInfo[eZombieSlug].StunTime) {
            // An interrupted meal is not resumed: a slug stunned while eating leaves. Only one
            // still approaching walks on.
            mState = mPhase == 1 || mPhase == 2 ? eZsLeaving : eZsWalking;
            mPhaseTimer = 1.0f;
        }
        animUpdate(dt);
        break;
    case eZsDying: {
        const float before = mSinceHit;
        mSinceHit += dt;
        // True in the single frame that crosses 0.2 seconds, so there is one coin: 0.19 to 0.21
        // passes, and the next frame starts above the limit.
        if (before <= 0.2f && mSinceHit > 0.2f && mLevel) {
            const Vec3 at = mRoam.mPos;
            if (CProduct* coin = mLevel->CreateProduct(ePrMonetka, at.x, at.y, at.z)) coin->Launch(0.0f, 0.0f, 0.0f, 0);
        }
        if (mExplosion) {
            mExplosion->SetPosition3D(mRoam.mPos);
            mExplosion->Update(dt);
        }
        if (mSinceHit > 1.5f) {
            Remove();
            return;
        }
        break;
    }
    default: break;
    }

    // A leaving slug can be hit only while it is inside the field, a dying one not at all.
    const bool clickable = mState == eZsCatching || mState == eZsWalking || mState == eZsStunned ||
                           (mState == eZsLeaving && IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z));
    if (clickable && ClickHits(cursor, mPick)) {
        // The click is used up here, so that later code testing the flag does not take it again.
        g_ClickPending = 0;
        TakeDamage(g_CurrentWeapon ? g_CurrentWeapon->GetDamage(this, cursor) : 0.0f);
    }
    if (mState != eZsDying) Regenerate(dt);
    const Vec3& at = mRoam.mPos;
    if (mAnim) {
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
    if (mPick) mPick->SetPosition3D(at);
}

void CZombieSlug::DoRender()
{
    if (mState == eZsDying) {
        if (mExplosion) mExplosion->Render();
        return;
    }
    if (mAnim) {
        mAnim->Render();
        // The flash fades linearly: full at the moment of the hit, 0.5 after 0.1 seconds, gone at
        // 0.2.
        if (mSinceHit < 0.2f) mAnim->RenderSpecial(1.0f - 5.0f * mSinceHit);
    }
}
