/*
 * Wraps one particle effect as a scene object. Load finds the effect's file from the XML
 * properties, optionally takes a stored transform from a scene file, and creates the effect. From
 * then on PlaceEffect copies this object's placement, alpha and visibility into the effect before
 * each update and draw. Without an effect, Update, Render and Stop do nothing.
 */
#include "qelgame/ParticleSystem.h"

#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/ParticleStateManager.h"
#include "sparvex/ParticleEffect.h"

namespace qelgame {

using M4 = qelmath::Mat4<float>;

CParticleSystem::CParticleSystem(CGameCore* core) : CBaseGeometryObject(core) {}
CParticleSystem::~CParticleSystem() = default;

long CParticleSystem::Load(TiXmlElement* properties, const wchar_t* backFile, DWORD flags)
{
    // The old effect goes first, so after any failed load the object is empty rather than showing
    // the former effect.
    mEffect.reset();
    if (!properties) {
        QEL_LOG_ERROR(L"particle system: no properties");
        return -1;
    }
    std::wstring file, name;
    if (!qelxml::ReadText(properties, "File", file)) qelxml::ReadText(properties, "Path", file);
    // A name is looked up in the emitter list only when neither File nor Path gave a file.
    if (file.empty() && qelxml::ReadText(properties, "Name", name) && !name.empty()) {
        CParticleStateManager* states = mCore ? mCore->GetParticleStateManager() : nullptr;
        const std::wstring* named = states ? states->FileOf(name) : nullptr;
        if (!named || named->empty()) {
            QEL_LOG_ERROR(L"particle system: emitter %ls not found", name.c_str());
            return -1;
        }
        file = *named;
    }
    if (file.empty()) {
        QEL_LOG_ERROR(L"particle system: no effect named");
        return -1;
    }

    int infinity = 0;
    qelxml::ReadInt(properties, "Infinity", infinity);
    int posT = 0;
    qelxml::ReadInt(properties, "fPosT", posT);
    mHasStored = false;
    // The stored transform belongs to the object named by NameObj on the parent element. When it
    // can't be found the error is logged and loading goes on with the placement the object already
    // has.
    if (posT && mCore && mCore->GetRender() && backFile) {
        std::wstring object;
        const TiXmlNode* parent = properties->Parent();
        if (parent && parent->ToElement()) qelxml::ReadText(parent->ToElement(), "NameObj", object);
        M4 stored;
        if (!object.empty() && mCore->GetRender()->GetMatrixTransform(stored, backFile, object.c_str()) >= 0) {
            mHasStored = true;
            mStored = stored;
            SetLocationMatrix3D(mStored);
        } else {
            QEL_LOG_ERROR(L"particle system: no transform of %ls in %ls", object.c_str(), backFile);
        }
    }

    auto effect = std::make_unique<Sparvex::CParticleEffect>(mCore);
    if (!effect->LoadEffect(file.c_str(), infinity, nullptr, flags)) return -1;
    // Taken over only once loaded, so PlaceEffect, Update and Render don't meet a half-loaded
    // effect.
    mEffect = std::move(effect);
    PlaceEffect();
    return 0;
}

void CParticleSystem::PlaceEffect()
{
    if (!mEffect) return;
    // The effect's particles are born at this object's placement and drawn
    // through its world matrix.
    M4 local = M4::Scaling(mScale.x, mScale.y, mScale.z) * mOrientation;
    // The offset is added after scaling and rotation, so it isn't scaled itself: with scale 2, no
    // rotation and position x = 10, a point at x = 1 lands at 2 + 10 = 12. The location matrix is
    // applied last.
    local(3, 0) += mPosition.x;
    local(3, 1) += mPosition.y;
    local(3, 2) += mPosition.z;
    mEffect->SetLocationMatrix3D(local * mLocation);
    mEffect->SetWorldMatrix3D(mWorld);
    mEffect->SetAlpha(mAlpha);
    mEffect->SetVisible(mVisible);
    mEffect->SetRender2D(mRender2D ? 1 : 0);
}

long CParticleSystem::Update(float seconds, CMouseCursor* cursor)
{
    if (!mEffect) return 0;
    PlaceEffect();
    return mEffect->Update(seconds, cursor);
}

long CParticleSystem::Render()
{
    if (!mEffect || !mVisible) return 0;
    // Repeated here because the object may have been moved or faded since its last Update.
    PlaceEffect();
    return mEffect->Render();
}

long CParticleSystem::Release(int)
{
    mEffect.reset();
    return 0;
}

void CParticleSystem::Stop(int flags)
{
    if (!mEffect) return;
    // The scene resets its objects to their shown state with Stop(0); a
    // scene's particle system is shown emitting, so it begins afresh.
    if (flags == 0) mEffect->Start(1);
    else mEffect->Stop(flags);
}

void CParticleSystem::LoadTransformForMesh()
{
    // Puts back the transform read by Load, undoing later changes to the location matrix; without
    // a stored one the matrix is left alone.
    if (mHasStored) SetLocationMatrix3D(mStored);
}

} // namespace qelgame
