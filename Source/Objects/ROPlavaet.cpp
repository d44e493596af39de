/*
 * Moves a model around a fixed point by adding a sine offset in X and another in Z. Load takes the
 * resting position into mBase and reads each axis's amplitude, rate and phase offset; Update
 * advances the phases and works out mOffset. The position is set as mBase + mOffset each time, so
 * the drift never accumulates.
 */
#include "Objects/ROPlavaet.h"

#include "Objects/Decoration.h"
#include "Objects/ROModel.h"
#include "qelfile/QelXml.h"
#include "qelgame/Models.h"

#include <cmath>
#include <numbers>

namespace {

constexpr qelgame::DWORD kModelFlags = 8;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Advance(float phase, float step)
{
    phase += step;
    // Taking off a full turn leaves the sine unchanged and keeps the phase small: 6.2 plus 0.2
    // becomes about 0.12.
    if (phase > kTwoPi) phase -= kTwoPi;
    return phase;
}

// One axis of "PropertiesX" or "PropertiesZ".
void ReadAxis(const TiXmlElement* e, float& amplitude, float& rate, float& offset)
{
    if (!e) return;
    qelxml::ReadFloat(e, "Amplituda", amplitude);
    // A new rate draws a new random offset, and "dAlpha" is read afterwards so that a given offset
    // replaces the random one.
    if (qelxml::ReadFloat(e, "Chastota", rate)) offset = RandomPhaseOffset(rate);
    qelxml::ReadFloat(e, "dAlpha", offset);
}

} // namespace

float RandomPhaseOffset(float rate)
{
    const float turn = DecoRandom() * kTwoPi;
    // At a rate of 0.5, a turn of 3.14 gives 6.28; the test avoids dividing by zero.
    return rate != 0.0f ? turn / rate : turn;
}

CROPlavaet::CROPlavaet(qelgame::CGameCore* core) : CBaseGeometryObject(core)
{
    // The default rates are already set when the constructor body runs. Load draws again for an
    // axis that has its own "Chastota".
    mPhaseOffset.x = RandomPhaseOffset(mRate.x);
    mPhaseOffset.z = RandomPhaseOffset(mRate.z);
}

CROPlavaet::~CROPlavaet() { CROPlavaet::Release(0); }

long CROPlavaet::Release(int)
{
    mModel.reset();
    return 0;
}

long CROPlavaet::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    mModel = LoadDecorationModel(mCore, properties, backFile, flags | kModelFlags);
    if (mModel) {
        HandOverLocation(*this, *mModel);
        // Read after the location has been handed over and before any drift is applied.
        mBase = mModel->GetPosition3D();
        mModel->SetRender2D(0);
        mModel->GetMesh()->SetRender2D(0);
    }
    if (properties) {
        ReadAxis(qelxml::FirstChildElementUpper(properties, "PropertiesX"), mAmplitude.x, mRate.x, mPhaseOffset.x);
        ReadAxis(qelxml::FirstChildElementUpper(properties, "PropertiesZ"), mAmplitude.z, mRate.z, mPhaseOffset.z);
    }
    return 0;
}

long CROPlavaet::Update(float dt, qelgame::CMouseCursor*)
{
    mPhase.x = Advance(mPhase.x, mRate.x * dt);
    mPhase.z = Advance(mPhase.z, mRate.z * dt);
    mOffset = qelmath::Vec3<float>(std::sin(mPhaseOffset.x + mPhase.x) * mAmplitude.x, 0.0f,
                                   std::sin(mPhaseOffset.z + mPhase.z) * mAmplitude.z);
    if (mModel) mModel->SetPosition3D(mBase + mOffset);
    return 0;
}

long CROPlavaet::Render()
{
    if (!mModel) return 0;
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    // Set again so that the model is drawn in its drifted place even if it was moved after Update.
    mModel->SetPosition3D(mBase + mOffset);
    mModel->Render();
    return 0;
}

int CROPlavaet::Load(qelgame::DWORD flags) { return LoadModelResources(mModel.get(), flags); }

int CROPlavaet::UnLoad(qelgame::DWORD flags) { return UnLoadModelResources(mModel.get(), flags); }

void CROPlavaet::LoadTransformForMesh()
{
    if (!mModel) return;
    // Clears the drifted location first, so the mesh transform is loaded onto a clean start.
    mModel->SetLocationMatrix3D(qelmath::Mat4<float>::Identity());
    mModel->LoadTransformForMesh();
    HandOverLocation(*this, *mModel);
}

void CROPlavaet::SetAlpha(float alpha)
{
    if (mModel) mModel->GetMesh()->SetAlpha(alpha);
}

void CROPlavaet::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
