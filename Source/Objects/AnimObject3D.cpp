/*
 * Loads an animation library and one named animation from a scene entry, then forwards updating,
 * drawing, alpha and playback to the animation object it owns. That object exists only after a
 * property load that found NameAnim; until then the other methods do nothing or return a neutral
 * value. The placement is read from a model in the scene file and kept as the location matrix. The
 * base combines it into mTemp, and UpdateTempMatrix passes the result to the animation.
 */
#include "Objects/AnimObject3D.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GameCore.h"

CAnimObject3D::CAnimObject3D(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CAnimObject3D::~CAnimObject3D() { CAnimObject3D::Release(0); }

long CAnimObject3D::Release(int flags)
{
    mAnimName.clear();
    // The attribute reads in Load start from these two values: looping, without blending.
    mBlend = 0;
    mInfinity = 1;
    mModelTransform = qelmath::Mat4<float>::Identity();
    // Deleting null is harmless, so Release can run on a fresh object, at the start of each
    // property load and again from the destructor.
    delete mAnimation;
    mAnimation = nullptr;
    return CBaseGeometryObject::Release(flags);
}

long CAnimObject3D::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!mCore) return E_FAIL;
    std::wstring nameModel, animXml;
    if (properties) {
        qelxml::ReadText(properties, "NameModel", nameModel);
        qelxml::ReadInt(properties, "Blend", mBlend);
        qelxml::ReadInt(properties, "Infinity", mInfinity);
    }
    // The null test stands before the last ReadText, so a missing element fails here without being
    // read.
    if (nameModel.empty() || !properties || !qelxml::ReadText(properties, "NameAnimXml", animXml)) return E_FAIL;
    qelgame::CModelAnimationManager* store = mCore->GetAnimModelManager();
    const std::wstring description = L"Data\\Animation\\" + animXml;
    // The library has to be loaded before the animation, which is looked up in it by name.
    if (!store || !store->Load(description.c_str())) return E_FAIL;
    std::wstring animName;
    // An entry without NameAnim still counts as loaded: the library is in the manager, but
    // mAnimation stays null and nothing is drawn.
    if (!qelxml::ReadText(properties, "NameAnim", animName)) return 0;

    mAnimation = new qelgame::CModelAnimation3D(mCore);
    mAnimName = animName;
    if (!mAnimation->LoadAnimation(mAnimName.c_str(), flags, 0)) {
        QEL_LOG_ERROR(L"Load object anim 3d name = %ls", nameModel.c_str());
        delete mAnimation;
        // The null pointer is what makes the later calls skip an animation that failed to load.
        mAnimation = nullptr;
        return E_FAIL;
    }
    // A scene model without a stored transform leaves the animation at the origin.
    mModelTransform = qelmath::Mat4<float>::Identity();
    if (qelcore::CRenderSystem* rs = mCore->GetRender())
        rs->GetMatrixTransform(mModelTransform, backFile, nameModel.c_str());
    SetLocationMatrix3D(mModelTransform);
    mAnimation->SetRender2D(1);
    // Playback starts at the end, once name, flags and placement are all set.
    PlayDefault();
    return 0;
}

int CAnimObject3D::Load(qelgame::DWORD flags) { return mAnimation ? mAnimation->Load(flags) : 1; }

int CAnimObject3D::UnLoad(qelgame::DWORD flags) { return mAnimation ? mAnimation->UnLoad(flags) : 1; }

long CAnimObject3D::Render()
{
    if (!mAnimation) return 0;
    GetTempMatrix3D(); // hands a changed placement on to the animation
    mAnimation->Render();
    return 0;
}

long CAnimObject3D::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mAnimation) mAnimation->Update(dt, cursor);
    return 0;
}

void CAnimObject3D::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (mAnimation) mAnimation->LoadTransformForMesh();
    // The model's placement is set again last, so it is the location matrix in force when this
    // method returns.
    SetLocationMatrix3D(mModelTransform);
}

void CAnimObject3D::SetAlpha(float alpha)
{
    if (mAnimation) mAnimation->SetAlpha(alpha);
}

float CAnimObject3D::GetAlpha() const { return mAnimation ? mAnimation->GetAlpha() : 1.0f; }

void CAnimObject3D::Stop(int mode)
{
    if (!mAnimation) return;
    // With mode 0 a looping animation plays on and a single one stops; mode 1 stops both. Other
    // modes leave it running.
    if (mode == 1 || (mode == 0 && mInfinity == 0)) mAnimation->Stop(0);
}

void CAnimObject3D::UpdateTempMatrix()
{
    // The base has to run first, because it makes the mTemp that is handed on in the next line.
    CBaseGeometryObject::UpdateTempMatrix();
    if (mAnimation) mAnimation->SetWorldMatrix3D(mTemp);
}

void CAnimObject3D::SetRender2D(int on)
{
    if (mAnimation) mAnimation->SetRender2D(on);
}

void CAnimObject3D::PlayDefault()
{
    if (!mAnimation) return;
    // Infinity picks looped or single playback and Blend picks the blended call of that pair. With
    // Infinity 0 and Blend 1, for example, PlayBlend starts the named animation; the looped cases
    // return before the closing call below.
    if (mInfinity) {
        if (mBlend) mAnimation->PlayBlendLoop(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
        else mAnimation->PlayLoop(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
        return;
    }
    if (mBlend) mAnimation->PlayBlend(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
    else mAnimation->Play(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
    mAnimation->Play(L"", false, false, 0.0f, nullptr, nullptr);
}

void CAnimObject3D::Play()
{
    if (!mAnimation) return;
    mAnimation->Play(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
    mAnimation->Play(L"", false, false, 0.0f, nullptr, nullptr);
}

void CAnimObject3D::PlayLoop()
{
    if (mAnimation) mAnimation->PlayLoop(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
}

void CAnimObject3D::PlayBlend()
{
    if (!mAnimation) return;
    mAnimation->PlayBlend(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
    mAnimation->PlayBlend(L"", false, false, 0.0f, nullptr, nullptr);
}

void CAnimObject3D::PlayBlendLoop()
{
    if (mAnimation) mAnimation->PlayBlendLoop(mAnimName.c_str(), true, false, 0.0f, nullptr, nullptr);
}
