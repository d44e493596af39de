/*
 * Plays looped animations by advancing a phase in Update and turning it into a frame number with
 * LoopFrameNumber. The model loop owns one scene model per frame and draws the one whose turn it
 * is; the texture loop owns a single model and puts the current texture on its mesh during Update.
 * Both read their settings from XML in Load, which first releases what an earlier Load made. World
 * matrix changes reach the owned models through UpdateTempMatrix, which Render prompts before
 * drawing. A play state other than 1 holds the phase.
 */
#include "Objects/ROAnimLoop.h"

#include "Objects/Decoration.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// This bit of the load flags decides whether the texture loop's frame textures are loaded or
// unloaded; its model gets the flags either way.
constexpr qelgame::DWORD kLoadTextures = 2;
constexpr qelgame::DWORD kModelFlag = 8;

// Pads to at least two digits: 3 becomes 03 and 12 stays 12.
std::wstring Numbered(const std::wstring& prefix, int n, const std::wstring& suffix)
{
    wchar_t number[16];
    std::swprintf(number, 16, L"%.2d", n);
    return prefix + number + suffix;
}

// Reads the frame count (cut to the limit) and then the frames per second
// as a phase speed; without frames the speed stays.
void ReadCountAndSpeed(TiXmlElement* e, int limit, int& count, float& speed)
{
    // Only the upper end is cut here; the callers turn a negative count into 0.
    if (qelxml::ReadInt(e, "CountKadr", count)) count = std::min(count, limit);
    float perSecond = 0.0f;
    // The speed is in loops per second: 12 frames at 24 per second give 2. The count is divided
    // after the cut, so the frame rate holds for the frames really kept.
    if (qelxml::ReadFloat(e, "CountKadrSek", perSecond) && count > 0) speed = perSecond / static_cast<float>(count);
}

// A phase far past the end (a long frame) keeps only its fraction, so that
// the frame rule always lands on a frame.
float KeepInRange(float phase)
{
    if (phase > 1.0f || phase < -1.0f) {
        // 2.3 becomes 0.3 and -1.25 becomes -0.25. Exactly 1 or -1 is left alone, as
        // LoopFrameNumber can take both.
        const float fraction = std::fabs(phase) - std::floor(std::fabs(phase));
        return phase < 0.0f ? -fraction : fraction;
    }
    return phase;
}

} // namespace

int LoopFrameNumber(int frameCount, float phase, int direction)
{
    if (frameCount <= 0) return 0;
    // Backwards the phase runs from 0 to -1, so adding 1 starts at the last frame: of 12 frames,
    // phase 0 gives 11 and phase -0.25 gives 8.
    const float p = direction == -1 ? phase + 1.0f : phase;
    // Taking 0.001 off keeps phase 1 on the last frame: 11.999 is cut to 11, where 12 would be
    // past the end.
    const int c = static_cast<int>((static_cast<float>(frameCount) - 0.001f) * p);
    return std::clamp(c, 0, frameCount - 1);
}

// --- the model loop ------------------------------------------------------------------

CROAnimModelLoop::CROAnimModelLoop(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROAnimModelLoop::~CROAnimModelLoop() { CROAnimModelLoop::Release(0); }

long CROAnimModelLoop::Release(int)
{
    // Clearing each pointer lets Release run again, as it does from both Load and the destructor.
    for (int i = 0; i < mFrameCount && i < kMaxFrames; ++i) {
        delete mFrames[i];
        mFrames[i] = nullptr;
    }
    return 0;
}

qelgame::CStaticObject3D* CROAnimModelLoop::GetFrame(int index) const
{
    // Null also stands for a frame whose model failed to load.
    return index >= 0 && index < kMaxFrames ? mFrames[index] : nullptr;
}

long CROAnimModelLoop::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    // Must come before the count is reset, because Release uses the old count to find the frames
    // to delete.
    Release(0);
    mFrameCount = 0;
    std::wstring name, file = backFile ? backFile : L"";
    if (properties) {
        qelxml::ReadText(properties, "NameModel", name);
        qelxml::ReadText(properties, "FileModel", file);
        ReadCountAndSpeed(properties, kMaxFrames, mFrameCount, mPhaseSpeed);
        qelxml::ReadInt(properties, "Napr", mDirection);
        qelxml::ReadInt(properties, "Play", mPlay);
        // Read after Play, so a loop that is not endless starts held whatever Play says.
        if (qelxml::ReadInt(properties, "Infinity", mEndless) && mEndless == 0) mPlay = 2;
        int addZero = 1; // two digits either way
        qelxml::ReadInt(properties, "AddZero", addZero);
    }
    if (mFrameCount < 0) mFrameCount = 0;
    for (int k = 1; k <= mFrameCount; ++k) {
        // A single frame uses the bare name, without a number.
        const std::wstring frameName = mFrameCount > 1 ? Numbered(name, k, L"") : name;
        auto* model = new qelgame::CStaticObject3D(mCore);
        if (!model->LoadModel(file.c_str(), frameName.c_str(), flags | kModelFlag, 0)) {
            delete model;
            // The slot stays null, so later frames keep their own numbers and this one is drawn as
            // nothing.
            continue;
        }
        model->SetRender2D(0);
        model->GetMesh()->SetRender2D(0);
        mFrames[k - 1] = model;
    }
    mPhase = 0.0f;
    return 0;
}

int CROAnimModelLoop::Load(qelgame::DWORD flags)
{
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) mFrames[i]->Load(flags);
    return 1;
}

int CROAnimModelLoop::UnLoad(qelgame::DWORD flags)
{
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) mFrames[i]->UnLoad(flags);
    return 1;
}

long CROAnimModelLoop::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the frames
    // With no frames the frame number is still 0, hence the check of the count beside the null
    // check.
    if (qelgame::CStaticObject3D* frame = GetFrame(GetCurrentFrame()); frame && mFrameCount > 0) frame->Render();
    return 0;
}

long CROAnimModelLoop::Update(float dt, qelgame::CMouseCursor*)
{
    if (mPlay != 1 || mFrameCount <= 0) return 0;
    // The direction gives the step its sign: speed 2 and dt 0.1 move the phase by 0.2, or by -0.2
    // backwards.
    mPhase += mPhaseSpeed * dt * static_cast<float>(mDirection);
    mPhase = KeepInRange(mPhase);
    return 0;
}

void CROAnimModelLoop::LoadTransformForMesh()
{
    // Moves the first frame's transform onto this object. The frames are left with identity
    // matrices, so the placement is held once, here, and all of them share it.
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) mFrames[i]->SetLocationMatrix3D(qelmath::Mat4<float>::Identity());
    // Without a first frame this object keeps the matrix it has.
    if (!mFrames[0]) return;
    mFrames[0]->LoadTransformForMesh();
    SetLocationMatrix3D(mFrames[0]->GetLocationMatrix3D());
    mFrames[0]->SetLocationMatrix3D(qelmath::Mat4<float>::Identity());
}

void CROAnimModelLoop::SetAlpha(float alpha)
{
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) mFrames[i]->GetMesh()->SetAlpha(alpha);
}

void CROAnimModelLoop::Stop(int flag)
{
    if (flag == 1) mPlay = 2;
    // With flag 0 an endless loop goes on playing from the start; backwards, phase 0 is the last
    // frame.
    mPhase = 0.0f;
    if (mEndless == 0) mPlay = 2;
}

void CROAnimModelLoop::UpdateTempMatrix()
{
    // The base call comes first, as the frames are then given mWorld. Each frame gets it, not just
    // the one shown, so a change of frame needs no new matrix.
    CBaseGeometryObject::UpdateTempMatrix();
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) mFrames[i]->SetWorldMatrix3D(mWorld);
}

void CROAnimModelLoop::GetModelNames(std::vector<std::wstring>& names)
{
    names.clear();
    // Frames that failed to load are skipped, so a position in the list need not be the frame
    // number.
    for (int i = 0; i < mFrameCount; ++i)
        if (mFrames[i]) names.push_back(mFrames[i]->GetMesh()->GetNameModel());
}

// --- the texture loop ----------------------------------------------------------------

CROAnimTextureLoop::CROAnimTextureLoop(qelgame::CGameCore* core) : CBaseGeometryObject(nullptr), mGameCore(core) {}

CROAnimTextureLoop::~CROAnimTextureLoop() { CROAnimTextureLoop::Release(0); }

long CROAnimTextureLoop::Release(int)
{
    for (qelcore::CTexture& t : mTextures) t.Release(1);
    delete mModel;
    mModel = nullptr;
    return 0;
}

void CROAnimTextureLoop::ApplyColor(float alphaFactor)
{
    if (!mModel) return;
    qelcore::SMaterial* material = mModel->GetMesh()->GetMaterial(0);
    // Worked out from mColor each time, so repeated alpha changes do not pile up. A colour alpha
    // of 0x80 with a factor of 0.5 gives about 0.251.
    const float a = static_cast<float>(mColor >> 24 & 0xFFu) / 255.0f * alphaFactor;
    if (material) {
        const qelcore::SColor c{static_cast<float>(mColor >> 16 & 0xFFu) / 255.0f,
                                static_cast<float>(mColor >> 8 & 0xFFu) / 255.0f,
                                static_cast<float>(mColor & 0xFFu) / 255.0f, a};
        material->Diffuse = material->Ambient = material->Specular = c;
    }
    // Our meshes draw with their own alpha, which carries the colour's.
    mModel->GetMesh()->SetAlpha(a);
}

long CROAnimTextureLoop::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!properties) return 0;
    std::wstring name, file = backFile ? backFile : L"", material;
    if (qelxml::ReadText(properties, "NameModel", name)) {
        qelxml::ReadText(properties, "FileModel", file);
        mModel = new qelgame::CStaticObject3D(mGameCore);
        if (!mModel->LoadModel(file.c_str(), name.c_str(), flags | kModelFlag, 0)) {
            delete mModel;
            // The loop carries on without a model: the textures are still loaded and the phase
            // still runs, but nothing is drawn.
            mModel = nullptr;
        }
    }
    ReadCountAndSpeed(properties, kMaxFrames, mFrameCount, mPhaseSpeed);
    if (mFrameCount < 0) mFrameCount = 0;
    qelxml::ReadInt(properties, "Napr", mDirection);
    // The prefix lives in a buffer of 70 characters: a longer one is cut.
    if (qelxml::ReadText(properties, "TextreName", mPrefix) && mPrefix.size() > kPrefixChars - 1)
        mPrefix.resize(kPrefixChars - 1);
    qelxml::ReadText(properties, "TextreName2", mSuffix);
    qelxml::ReadDword(properties, "Color", mColor);
    if (qelxml::ReadInt(properties, "Infinity", mEndless) && mEndless == 0) mPlay = 2;
    qelcore::CRenderSystem* rs = mGameCore ? mGameCore->GetRender() : nullptr;
    if (mModel) {
        // Comes after Color has been read, since it uses mColor.
        ApplyColor(1.0f);
        if (qelxml::ReadText(properties, "Material", material) && rs) {
            mModel->GetMesh()->SetRenderSeting(0, rs->GetRenderSetingID(material.c_str()));
            mModel->SetRender2D(0);
        }
        mModel->SetRender2D(0);
    }
    // Texture number 01 goes into slot 0, which matches the frame numbers counted from 0.
    if (rs)
        for (int k = 1; k <= mFrameCount; ++k)
            rs->LoadTexture(Numbered(mPrefix, k, mSuffix).c_str(), mTextures[k - 1], (flags & kLoadTextures) != 0,
                            false);
    return 0;
}

int CROAnimTextureLoop::Load(qelgame::DWORD flags)
{
    if (flags & kLoadTextures)
        for (int i = 0; i < mFrameCount; ++i) mTextures[i].Load();
    if (mModel) mModel->Load(flags);
    return 1;
}

int CROAnimTextureLoop::UnLoad(qelgame::DWORD flags)
{
    if (flags & kLoadTextures)
        for (int i = 0; i < mFrameCount; ++i) mTextures[i].UnLoad();
    if (mModel) mModel->UnLoad(flags);
    return 1;
}

long CROAnimTextureLoop::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    if (mModel) mModel->Render();
    return 0;
}

long CROAnimTextureLoop::Update(float dt, qelgame::CMouseCursor*)
{
    if (mPlay != 1 || mFrameCount <= 0) return 0;
    mPhase += mPhaseSpeed * dt * static_cast<float>(mDirection);
    // A step just past the end wraps by one loop: 1.2 becomes 0.2. A phase of 2.5 is still 1.5
    // after this and is brought to 0.5 below.
    if (mPhase > 1.0f) mPhase -= 1.0f;
    if (mPhase < -1.0f) mPhase += 1.0f;
    mPhase = KeepInRange(mPhase); // a frame longer than the whole loop
    // The frame number is kept between 0 and the count less one, and the count is at most
    // kMaxFrames, so the index stays within the array.
    if (mModel) mModel->GetMesh()->SetTexture(0, 0, mTextures[GetCurrentFrame()]);
    return 0;
}

// Scales the alpha of the configured colour instead of replacing it, so 1 brings back the look set
// in Load.
void CROAnimTextureLoop::SetAlpha(float alpha) { ApplyColor(alpha); }

void CROAnimTextureLoop::Stop(int flag)
{
    // Follows the model loop's rule: 1 holds the animation, while 0 rewinds it and lets an endless
    // one run on.
    if (flag == 1) mPlay = 2;
    mPhase = 0.0f;
    if (mEndless == 0) mPlay = 2;
}

void CROAnimTextureLoop::UpdateTempMatrix()
{
    // Must run before mWorld is handed to the model, which would otherwise get the matrix from
    // before the update.
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
