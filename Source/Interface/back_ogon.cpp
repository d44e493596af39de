/*
 * Finds three objects of the scene by name and drives them before the base class updates: a
 * half-rate timer replays the meteor, and the trail effect is moved to wherever the meteor is. The
 * found pointers are borrowed, so Release and LoadBackXml drop them first and Update then looks
 * them up again.
 */
#include "Interface/back_ogon.h"

#include "GameRandom.h"
#include "Objects/MaxAnim.h"
#include "qelgame/Models.h"
#include "sparvex/ParticleEffect.h"

Cback_ogon::Cback_ogon(qelgame::CGameCore* core) : CInterfaceBack(core) { NextMeteorDelay(); }

Cback_ogon::~Cback_ogon() = default;

void Cback_ogon::NextMeteorDelay()
{
    // Repeats the draw while it falls short: 0.1 gives 1.0 and is thrown away, 0.4 gives 4.0 and
    // is kept.
    do {
        mDelay = RandomFloat() * 10.0f;
    } while (mDelay < 1.5f);
}

void Cback_ogon::ForgetObjects()
{
    mSmoke = nullptr;
    mTrail = nullptr;
    mMeteor = nullptr;
}

long Cback_ogon::Release(int flags)
{
    ForgetObjects();
    return CInterfaceBack::Release(flags);
}

int Cback_ogon::LoadBackXml(const std::wstring& path)
{
    ForgetObjects(); // the entries are made anew
    return CInterfaceBack::LoadBackXml(path);
}

long Cback_ogon::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (!mSmoke) {
        mSmoke = dynamic_cast<Sparvex::CParticleEffect*>(GetObject(L"A_par_02"));
        if (mSmoke) {
            mSmoke->SetPositionX3D(494.0f);
            mSmoke->SetPositionZ3D(40.0f);
        }
    }
    if (!mMeteor) {
        mMeteor = dynamic_cast<CMaxAnim*>(GetObject(L"meteorit"));
        if (mMeteor) mMeteor->PlayAndHold(); // the first meteor flies as the scene starts
    }
    if (!mTrail) mTrail = dynamic_cast<Sparvex::CParticleEffect*>(GetObject(L"A_meteor"));

    // With a delay of 4 the meteor waits a little over 8 seconds, as each second adds 0.5.
    if (mTimer <= mDelay) {
        mTimer += 0.5f * seconds;
    } else {
        if (mMeteor) mMeteor->PlayAndHold();
        mTimer = 0.0f;
        NextMeteorDelay();
        if (mTrail) mTrail->Start(1);
    }
    if (mMeteor && mTrail) {
        const int mode = mMeteor->GetPlayMode();
        if (mode == CMaxAnim::eHeld || mode == CMaxAnim::eStopped) mTrail->Stop(0);
        qelmath::Vec3<float> at;
        // The position comes from the model being shown; without one the animation supplies it.
        if (mMeteor->GetCurrentModel())
            at = mMeteor->GetCurrentModel()->GetPosition3D();
        else
            mMeteor->GetAnimPosition(&at);
        mTrail->SetPosition3D(at);
    }
    return CInterfaceBack::Update(seconds, cursor);
}
