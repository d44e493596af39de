#include "LevelObjects/ZombieFigure.h"

#include "Objects/AnimManagerKt.h"
#include "qelgame/Models.h"

CZombieFigure::CZombieFigure()
{
    mOwned.Register(&mAnim);
    mOwned.Register(&mRecoilPick);
    for (auto*& p : mWalkPicks) mOwned.Register(&p);
    for (auto*& p : mHeadPicks) mOwned.Register(&p);
    mOwned.Register(&mRecoilHeadPick);
    mOwned.Register(&mAttackHeadPick);
}

bool CZombieFigure::HitsHead(qelgame::CMouseCursor* cursor) { return CursorOn(cursor, mHeadPick); }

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
    if (mAnim && !mAnim->IsFinished()) return false;
    if (mAnim) mAnim->Play(mAttackAnim);
    mHeadPick = mAttackHeadPick;
    return true;
}
