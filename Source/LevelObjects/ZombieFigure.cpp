/*
 * Keeps the animated figure, its picks and its shadow at mRoam.mPos and turns leaps and clicks
 * into blows. A leap begins when a subclass sets mLeapProgress to 0 and gives mRoam a segment;
 * LeapAndStrike then runs once per update. StrikeByClick belongs after a TakesClick that returned
 * true.
 */
#include "LevelObjects/ZombieFigure.h"

#include "AwardsTracker.h"
#include "Game.h"
#include "LevelObjects/RoamArea.h"
#include "Objects/AnimManagerKt.h"
#include "Weapon/Weapon.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "sparvex/ParticleEffect.h"

CZombieFigure::CZombieFigure()
{
    // Addresses are registered, so objects loaded later are covered. mPick and mHeadPick are left
    // out because they only point at one of the registered picks.
    mOwned.Register(&mAnim);
    mOwned.Register(&mRecoilPick);
    for (auto*& p : mWalkPicks) mOwned.Register(&p);
    for (auto*& p : mHeadPicks) mOwned.Register(&p);
    mOwned.Register(&mRecoilHeadPick);
    mOwned.Register(&mAttackHeadPick);
}

bool CZombieFigure::HitsHead(qelgame::CMouseCursor* cursor) { return CursorOn(cursor, mHeadPick); }

bool CZombieFigure::TakesClick(qelgame::CMouseCursor* cursor)
{
    const bool clickable = mState == eZsCatching || mState == eZsWalking || mState == eZsStunned ||
                           (mState == eZsLeaving && IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z));
    if (!clickable || !ClickHits(cursor, mPick)) return false;
    // Clearing the flag marks the click as used up.
    g_ClickPending = 0;
    if (g_AwardsTracker) g_AwardsTracker->mUntouchedLevel = false;
    return true;
}

void CZombieFigure::StrikeByClick(qelgame::CMouseCursor* cursor)
{
    PlayZombieClickVoice();
    if (mHitEffect && cursor) {
        mHitEffect->SetPosition3D(cursor->GetPosition3D(1));
        mHitEffect->Start(1);
    }
    TakeDamage(g_CurrentWeapon ? g_CurrentWeapon->GetDamage(this, cursor) : 0.0f);
}

void CZombieFigure::Place()
{
    const Vec3& at = mRoam.mPos;
    if (mAnim) {
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
    if (mPick) mPick->SetPosition3D(at);
    if (mHeadPick) mHeadPick->SetPosition3D(at);
    if (mShadow) mShadow->SetPosition3D(at);
}

bool CZombieFigure::LeapAndStrike(float dt, bool& leaping)
{
    leaping = mLeapProgress < 1.0f;
    if (leaping) {
        // With updates of 0.1 the progress goes 0.4, 0.8, 1.2, so the third one lands and is cut
        // back to 1.
        mLeapProgress += 4.0f * dt;
        mRoam.Update(dt);
        if (mLeapProgress < 1.0f) return false;
        mLeapProgress = 1.0f;
        mRoam.SetSpeed(mWalkSpeed);
        if (mAnim) mAnim->Play(mAttackAnim);
        mPick = mRecoilPick;
        mHeadPick = mAttackHeadPick;
        return true;
    }
    // A recoil also holds up the next strike until it has finished.
    if (mAnim && !mAnim->IsFinished()) return false;
    if (mAnim) mAnim->Play(mAttackAnim);
    mHeadPick = mAttackHeadPick;
    return true;
}
