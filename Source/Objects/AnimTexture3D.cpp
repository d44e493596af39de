/*
 * Shows a mesh whose texture changes with time. Loading reads the mesh, then collects frame
 * textures until one is missing or fails to load, and takes the mesh's transform as the location
 * matrix. Update turns elapsed time into a frame index, and Render gives that frame to the mesh
 * before drawing it. A load that stops early leaves no frames, and then nothing is drawn.
 */
#include "Objects/AnimTexture3D.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cwchar>

namespace {
constexpr qelgame::DWORD kLoadTextures = 2;
}

CAnimTexture3D::CAnimTexture3D(qelgame::CGameCore* core)
    : CBaseGeometryObject(core), mRender(core ? core->GetRender() : nullptr)
{
}

CAnimTexture3D::~CAnimTexture3D() { CAnimTexture3D::Release(0); }

long CAnimTexture3D::Release(int flags)
{
    // The textures are released by hand before the vector drops them.
    for (qelcore::CTexture& t : mFrames) t.Release();
    mFrames.clear();
    mMesh.Release();
    mTime = mDeltaTime = 0.0f;
    mCurrentFrame = mFrameCount = 0;
    return CBaseGeometryObject::Release(flags);
}

long CAnimTexture3D::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRender, properties)) return E_FAIL;
    // Both results other than 1 end the load here: E_FAIL is passed on as a failure, and 0 as a
    // loaded object without frames.
    if (const long r = LoadDecorationMesh(*mRender, properties, backFile, mMesh, flags, L"Load animation texture mesh model.", L"No find attribute NameModel"); r != 1) return r;
    std::wstring base, ext = L".tga";
    if (!qelxml::ReadText(properties, "BaseTexture", base)) {
        QEL_LOG_ERROR(L"No find attribute BaseTexture");
        return E_FAIL;
    }
    qelxml::ReadText(properties, "ExtTexture", ext);
    for (int n = 1; n <= kMaxFrames; ++n) {
        wchar_t number[8];
        // Numbers have at least two digits, so 1 gives 01 and 12 gives 12. The limit of kMaxFrames
        // keeps them at two.
        std::swprintf(number, 8, L"%02d", n);
        const std::wstring frameName = base + number + ext;
        // A missing frame ends the series: frames are numbered without gaps.
        if (!qelfile::GetFileSystem() || !qelfile::GetFileSystem()->FileExist(frameName.c_str(), qelfile::eFileTexture))
            break;
        qelcore::CTexture texture;
        // A texture that exists but does not load ends the series too, and the frames before it
        // are kept.
        if (mRender->LoadTexture(frameName.c_str(), texture, (flags & kLoadTextures) != 0, false) < 0) break;
        mFrames.push_back(texture);
    }
    qelxml::ReadFloat(properties, "DeltaTime", mDeltaTime);
    std::wstring renderName;
    float alpha = 1.0f;
    qelxml::ReadText(properties, "Render", renderName);
    qelxml::ReadFloat(properties, "Alpha", alpha);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    mFrameCount = static_cast<int>(mFrames.size());
    // Without a Render attribute the mesh keeps the setting it was loaded with.
    if (!renderName.empty()) mMesh.SetRenderSeting(0, mRender->GetRenderSetingID(renderName.c_str()));
    mMesh.SetAlpha(alpha);
    SetLocationMatrix3D(mMesh.GetTransform());
    return 0;
}

int CAnimTexture3D::Load(qelgame::DWORD flags)
{
    // The frame textures follow only this flag bit, while the mesh is given the flags whatever
    // they are.
    if (flags & kLoadTextures)
        for (qelcore::CTexture& t : mFrames) t.Load();
    mMesh.Load(flags);
    return 1;
}

int CAnimTexture3D::UnLoad(qelgame::DWORD flags)
{
    if (flags & kLoadTextures)
        for (qelcore::CTexture& t : mFrames) t.UnLoad();
    mMesh.UnLoad(flags);
    return 1;
}

long CAnimTexture3D::Render()
{
    // The range test also covers an empty series, where index 0 is already out of range.
    if (!mRender || mCurrentFrame < 0 || mCurrentFrame >= static_cast<int>(mFrames.size())) return 0;
    mRender->SetTransform(qelcore::eTransformWorld, GetTempMatrix3D());
    const qelcore::CTexture& frame = mFrames[static_cast<std::size_t>(mCurrentFrame)];
    mRender->BindTexture(0, frame);
    // Our mesh draw with these arguments keeps the mesh's own texture, so the
    // frame is also made the mesh's.
    mMesh.SetTexture(0, 0, frame);
    mRender->RenderMeshEx(mMesh, 1, 0, 1, 1);
    return 0;
}

long CAnimTexture3D::Update(float dt, qelgame::CMouseCursor*)
{
    // The test for a positive interval is also what lets the loop below end.
    if (mFrameCount <= 0 || mDeltaTime <= 0.0f) return 0;
    mTime += dt;
    // Leftover time is carried over. With an interval of 0.5 and 1.25 gathered, the loop steps two
    // frames and keeps 0.25 for the next call.
    while (mTime >= mDeltaTime) {
        ++mCurrentFrame;
        mTime -= mDeltaTime;
        if (mCurrentFrame >= mFrameCount) mCurrentFrame = 0;
    }
    return 0;
}

void CAnimTexture3D::SetAlpha(float alpha) { mMesh.SetAlpha(alpha); }
