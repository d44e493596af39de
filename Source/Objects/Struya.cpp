/*
 * Steps a stream mesh through its phases and draws it once per texture layer. Load reads the mesh,
 * the phase durations and the layers, and may start a phase through SetState. Update moves length,
 * width and fade along the current phase, scrolls the layers and finishes in Apply, which turns
 * those values into the world matrix and the alpha that Render draws with. mPhase governs it all:
 * while it is eOff, Update and Render return at once, and only SetState brings the stream back.
 */
#include "Objects/Struya.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>

namespace {
constexpr const wchar_t* kRsStruya = L"MT_STRUYA";
constexpr int kTextureTransformFlags = 24;
constexpr qelcore::DWORD kTwoCoordinates = 2;
} // namespace

// Without a core there is no render system: Load then fails and Render draws nothing.
CStruya::CStruya(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRender(core ? core->GetRender() : nullptr) {}

CStruya::~CStruya() { CStruya::Release(0); }

// Leaves mRender and mBase alone. Load begins with Release, so an alpha given to SetAlpha before
// Load is back at 1 afterwards.
void CStruya::ResetMembers()
{
    mTimer = 0.0f;
    mTimeBegin = mTimeEnd = mTimeScale = mTime = 0.0f;
    mMaterial = qelcore::SMaterial();
    mRenderSeting = mRender ? mRender->GetRenderSetingID(kRsStruya) : -1;
    mLength = mWidth = 1.0f;
    mPhase = eOff;
    mHold = 0;
    mFade = 0.0f;
    mStreamAlpha = 1.0f;
}

long CStruya::Release(int flags)
{
    mLayers.clear();
    mMesh.Release(flags);
    ResetMembers();
    return CBaseGeometryObject::Release(flags);
}

long CStruya::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRender, properties)) return E_FAIL;
    if (const long r = LoadDecorationMesh(*mRender, properties, backFile, mMesh, flags, L"Load struya model."); r != 1) return r;
    qelxml::ReadFloat(properties, "TimeBegin", mTimeBegin);
    qelxml::ReadFloat(properties, "Time", mTime);
    qelxml::ReadFloat(properties, "TimeEnd", mTimeEnd);
    qelxml::ReadFloat(properties, "TimeScale", mTimeScale);
    int state = eOff;
    // State 3 (eEnding) lies outside -1 to 2, so a file asking for it leaves the stream off.
    if (qelxml::ReadInt(properties, "State", state) && (state < eOff || state > eRunning)) state = eOff;
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(properties, "Struya", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(properties, "Struya", e)) {
        SStruyaSegment layer;
        qelxml::ReadFloat(e, "dv", layer.offset);
        qelxml::ReadFloat(e, "Speed", layer.speed);
        // Set here so that a Render before the first Update already uses the offset from the file.
        layer.matrix(2, 1) = layer.offset;
        mLayers.push_back(layer);
    }
    mBase = mMesh.GetTransform();
    mWorldMatrix = mBase * GetTempMatrix3D();
    if (const qelcore::SMaterial* first = mMesh.GetMaterial(0)) mMaterial = *first;
    mRenderSeting = mRender->GetRenderSetingID(kRsStruya);
    // Has to come last: SetState ends in Apply, which needs the mesh, mBase and mMaterial in
    // place.
    if (state != eOff) SetState(1, state, 1);
    return 0;
}

// An unforced request to grow, widen or run changes the phase only of a stream that is off or
// ending. In the other phases it just sets the hold and restarts the timer, so asking a running
// stream to run makes it count mTime from zero again.
void CStruya::SetState(int hold, int phase, int force)
{
    // Stored before the phase is looked at, so it changes even when an unforced eEnding finds the
    // stream off and returns early.
    mHold = hold;
    const bool off = mPhase == eOff;
    switch (phase) {
    case eGrowing:
        if (force || off) {
            mPhase = eGrowing;
            mLength = 0.2f;
            mWidth = 0.5f;
            mFade = 0.0f;
        } else if (mPhase == eEnding) {
            mPhase = eGrowing; // grows back from its present size
        }
        break;
    case eWidening:
        if (force || off) {
            mPhase = eWidening;
            mLength = 1.0f;
            mWidth = 0.5f;
            mFade = 1.0f;
        } else if (mPhase == eEnding) {
            // Not eWidening, because the ending may have begun before the length reached 1. At
            // full length the next Update passes through growing in one step, with the fade back
            // at 1, and widening goes on from the present width.
            mPhase = eGrowing;
        }
        break;
    case eRunning:
        if (force || off) {
            mPhase = eRunning;
            mLength = mWidth = mFade = 1.0f;
        } else if (mPhase == eEnding) {
            mPhase = eGrowing;
        }
        break;
    case eEnding:
        if (force) {
            mPhase = eEnding;
            mLength = mWidth = mFade = 1.0f;
        } else if (off) {
            return; // nothing to end
        } else {
            // Size and fade stay as they are, so a stream caught while growing narrows from there
            // without a jump.
            mPhase = eEnding;
        }
        break;
    default:
        break;
    }
    mTimer = 0.0f;
    Apply();
}

void CStruya::SwitchOff()
{
    mPhase = eOff;
    mWidth = 0.1f;
    mTimer = 0.0f;
    mFade = 0.0f;
}

long CStruya::Update(float dt, qelgame::CMouseCursor*)
{
    if (mPhase == eOff) return 0;
    // Each call handles one phase. A phase set in here is first acted on by the next Update, and
    // time left over from the finished one is not carried across.
    switch (mPhase) {
    case eGrowing: {
        // No growth time: skip the phase, which also keeps the division below away from zero.
        if (mTimeBegin <= 0.0f) {
            mPhase = mTimeScale == 0.0f ? eRunning : eWidening;
            mTimer = 0.0f;
            mLength = mFade = 1.0f;
            if (mTimeScale == 0.0f) mWidth = 1.0f;
            break;
        }
        // With mTimeBegin 2 and dt 0.1, d is 0.05: the length needs 16 steps (1.6 s) from 0.2 to
        // 1, and the fade rises 0.25 a step, full after 4.
        const float d = dt / mTimeBegin;
        mLength += d;
        if (mTimeScale == 0.0f) mWidth = std::min(mWidth + d, 1.0f);
        if (mLength >= 1.0f) {
            mLength = 1.0f;
            mPhase = eWidening;
            mFade = 1.0f;
        }
        mFade = std::min(mFade + 5.0f * d, 1.0f); // the fade-in takes a fifth of the growth
        break;
    }
    case eWidening:
        if (mTimeScale > 0.0f) {
            // The width normally starts at 0.5, so widening lasts half of mTimeScale: 1 second for
            // a value of 2.
            mWidth += dt / mTimeScale;
            if (mWidth >= 1.0f) {
                mWidth = 1.0f;
                mPhase = eRunning;
                mTimer = 0.0f;
            }
        } else {
            mWidth = 1.0f;
            mPhase = eRunning;
            mTimer = 0.0f;
        }
        break;
    case eRunning:
        mTimer += dt;
        if (mTimer >= mTime) {
            mTimer = 0.0f;
            // A held stream starts another run of mTime instead of ending.
            if (mHold != 1) mPhase = eEnding;
        }
        break;
    case eEnding:
        if (mTimeEnd > 0.0f) {
            const float d = dt / mTimeEnd;
            // The fade waits for the last tenth of the width range. While the width falls from 0.2
            // to 0.1, the steps d add up to 0.1 and the fade loses about 10 x 0.1 = 1, so the
            // stream is nearly invisible when it is switched off. From full width this takes 0.9 x
            // mTimeEnd.
            if (mWidth <= 0.2f) mFade = std::max(mFade - 10.0f * d, 0.0f);
            mWidth -= d;
            if (mWidth <= 0.1f) SwitchOff();
        } else {
            SwitchOff();
        }
        break;
    default:
        break;
    }
    for (SStruyaSegment& layer : mLayers) {
        layer.offset -= dt * layer.speed;
        // A shift by one whole unit looks the same on a repeating texture and keeps the offset
        // small: -1.02 becomes -0.02.
        if (layer.offset <= -1.0f) layer.offset += 1.0f;
        layer.matrix(2, 1) = layer.offset;
    }
    Apply();
    return 0;
}

void CStruya::Apply()
{
    // Starts from a copy of mBase each time, so the scaling never builds up from call to call.
    // Rows 0 and 2 are the mesh's own x and z axes; the translation in row 3 is left alone.
    qelmath::Mat4<float> m = mBase;
    for (int c = 0; c < 3; ++c) {
        m(0, c) *= mWidth;
        m(2, c) *= mLength;
    }
    mWorldMatrix = m * GetTempMatrix3D();
    const float a = mStreamAlpha * mFade;
    mMaterial.Diffuse.a = mMaterial.Ambient.a = a;
    mMesh.SetMaterial(0, mMaterial);
    // Our mesh draws take their alpha from the mesh, not from its material.
    mMesh.SetAlpha(a);
}

long CStruya::Render()
{
    if (mPhase == eOff || !mRender || mMesh.Empty()) return 0;
    mRender->SetTransform(qelcore::eTransformWorld, mWorldMatrix);
    mRender->SetTextureStageState(0, kTextureTransformFlags, kTwoCoordinates);
    // The draws below take the texture bound to stage 0: the stream's own,
    // not whatever an earlier object left there.
    mRender->BindTexture(0, mMesh.GetTexture(0, 0));
    for (const SStruyaSegment& layer : mLayers) {
        mRender->SetTransform(qelcore::eTransformTexture0, layer.matrix);
        mRender->BindRenderSeting(mRenderSeting, 1, 0);
        mRender->RenderMeshEx(mMesh, 0, 1, 1, 1);
    }
    mRender->BindTexture(0, nullptr);
    // Texture transforms and the bound texture are reset so that objects drawn later are not
    // scrolled or textured by this stream.
    mRender->SetTextureStageState(0, kTextureTransformFlags, 0);
    return 0;
}

int CStruya::Load(qelgame::DWORD flags)
{
    mMesh.Load(flags);
    return 1;
}

int CStruya::UnLoad(qelgame::DWORD flags)
{
    mMesh.UnLoad(flags);
    return 1;
}

void CStruya::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (mMesh.Empty()) return;
    mBase = mMesh.GetTransform();
    mWorldMatrix = mBase * GetTempMatrix3D();
}

void CStruya::SetAlpha(float alpha)
{
    mStreamAlpha = std::clamp(alpha, 0.0f, 1.0f);
    // The zero step is there for its Apply, which passes the new alpha on. A stream that is off
    // only stores it, and the Apply in SetState picks it up at the next start.
    Update(0.0f, nullptr);
}

void CStruya::Stop(int flag)
{
    // With a nonzero flag a running stream goes on until its timer reaches mTime and then ends
    // through eEnding.
    mHold = 0;
    if (flag == 0) mPhase = eOff;
}

void CStruya::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    mWorldMatrix = mBase * mTemp;
}
