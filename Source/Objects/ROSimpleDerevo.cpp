/*
 * Rocks a model about its Y axis by a sine of the running phase. Load remembers the model's
 * resting direction and settles the amplitude; Update advances the phase, restores that direction
 * and applies the current angle. Angles are read in degrees but kept in radians, while the phase
 * offset is used as read.
 */
#include "Objects/ROSimpleDerevo.h"

#include "Objects/ROModel.h"
#include "Objects/ROPlavaet.h"
#include "Utils.h"
#include "qelfile/QelXml.h"
#include "qelgame/Models.h"

#include <cmath>
#include <cwchar>
#include <numbers>

namespace {

constexpr qelgame::DWORD kModelFlags = 8;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The degrees a model name ends with ("ivy_left_15"): its last part when
// it has more than two; an empty or non-numeric part reads as 0.
bool NameDegrees(const std::wstring& name, float& degrees)
{
    std::vector<std::wstring> parts;
    SplitString(name, L"_", parts);
    // "ivy_15" has only two parts and so gives no angle, while "ivy_left_15" gives 15.
    if (parts.size() <= 2) return false;
    degrees = std::wcstof(parts.back().c_str(), nullptr);
    // wcstof accepts words such as "inf" and "nan", which would otherwise spoil each later angle.
    if (!std::isfinite(degrees)) degrees = 0.0f;
    return true;
}

} // namespace

// The 2.0f matches the default of mRate, so the two should change together. The random offset
// keeps several models from swaying in step.
CROSimpleDerevo::CROSimpleDerevo(qelgame::CGameCore* core)
    : CBaseGeometryObject(core), mAmplitude(kDegree), mPhaseOffset(RandomPhaseOffset(2.0f))
{
}

CROSimpleDerevo::~CROSimpleDerevo() { CROSimpleDerevo::Release(0); }

long CROSimpleDerevo::Release(int)
{
    mModel.reset();
    return 0;
}

long CROSimpleDerevo::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    mModel = LoadDecorationModel(mCore, properties, backFile, flags | kModelFlags);
    if (mModel) {
        mBaseDirection = mModel->GetDirection3D();
        mModel->SetRender2D(0);
        mModel->GetMesh()->SetRender2D(0);
        float degrees = 0.0f;
        // The name is tried first and "Amplituda" later, so the attribute wins. 15 degrees is
        // stored as about 0.26 radians.
        if (NameDegrees(mModel->GetMesh()->GetNameModel(), degrees)) mAmplitude = degrees * kDegree;
        HandOverLocation(*this, *mModel);
    }
    if (properties) {
        float degrees = 0.0f;
        if (qelxml::ReadFloat(properties, "Amplituda", degrees)) mAmplitude = degrees * kDegree;
        qelxml::ReadFloat(properties, "Chastota", mRate);
        // A changed rate does not draw a new random offset here; the one from the constructor
        // stays unless "dAlpha" is given.
        qelxml::ReadFloat(properties, "dAlpha", mPhaseOffset);
    }
    return 0;
}

float CROSimpleDerevo::GetAngle() const { return std::sin(mPhaseOffset + mPhase) * mAmplitude; }

long CROSimpleDerevo::Update(float dt, qelgame::CMouseCursor*)
{
    mPhase += mRate * dt;
    if (mPhase > kTwoPi) mPhase -= kTwoPi;
    if (mModel) {
        // The turn has to start from the resting direction each time, otherwise the angles of
        // successive updates would add up.
        mModel->SetDirection3D(mBaseDirection);
        mModel->RotateAxisY(GetAngle());
    }
    return 0;
}

long CROSimpleDerevo::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    if (mModel) mModel->Render();
    return 0;
}

int CROSimpleDerevo::Load(qelgame::DWORD flags) { return LoadModelResources(mModel.get(), flags); }

int CROSimpleDerevo::UnLoad(qelgame::DWORD flags) { return UnLoadModelResources(mModel.get(), flags); }

void CROSimpleDerevo::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (mModel) mModel->LoadTransformForMesh();
}

void CROSimpleDerevo::SetAlpha(float alpha)
{
    if (mModel) mModel->GetMesh()->SetAlpha(alpha);
}

void CROSimpleDerevo::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}

void CROSimpleDerevo::GetModelNames(std::vector<std::wstring>& names) const
{
    names.clear();
    // The name comes from the mesh, the same one that Load searches for degrees.
    if (mModel) names.push_back(mModel->GetMesh()->GetNameModel());
}
