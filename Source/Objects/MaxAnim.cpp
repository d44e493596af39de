/*
 * Plays a keyframe animation on a model: position, orientation, scale, alpha, texture offset and,
 * if the keys carry them, vertex positions. Loading fills the key list from a binary file or,
 * failing that, from XML. Each update advances the time, settles what happens at the end of the
 * animation by the play mode, and blends the two neighbouring keys into the model. Drawing then
 * adds the texture offset around the model's own render. The child class shares all of this and
 * changes only whether time advances and whether a stopped animation is drawn.
 */
#include "Objects/MaxAnim.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

// Sixteen fields of four bytes: four vectors of three floats, then alpha, an unused integer, u and
// v. It must match the reads in LoadAnimBinary, as the size check relies on it.
constexpr std::uint32_t kKeyRecordBytes = 64;
constexpr std::uint32_t kVertexBytes = 12;   // three float32 in the file
// Stride of the mesh vertices that ApplyTime can write to; the position takes the first 12 bytes.
constexpr std::uint32_t kMeshVertexBytes = 24;
// Render-system codes of the texture transform around a draw.
constexpr int kTextureTransformFlags = 24; // stage state: texture transform flags
constexpr unsigned kTextureCount2 = 2;     // two texture coordinates are transformed
constexpr unsigned kTextureDisable = 0;

// f of 0 gives a and f of 1 gives b.
V3 Blend(const V3& a, const V3& b, float f) { return a * (1.0f - f) + b * f; }
float Blend(float a, float b, float f) { return (1.0f - f) * a + f * b; }

// Little-endian fields of a ".anim" file, one Read each.
class CAnimFileReader {
public:
    explicit CAnimFileReader(qelfile::CFile& file) : mFile(file) {}
    bool Int32(std::int32_t& out)
    {
        std::uint32_t v = 0;
        if (!Word(v)) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    bool Float32(float& out)
    {
        std::uint32_t v = 0;
        if (!Word(v)) return false;
        out = std::bit_cast<float>(v);
        return true;
    }
    bool Vec3(V3& out) { return Float32(out.x) && Float32(out.y) && Float32(out.z); }
    std::uint32_t Remaining() const { return mFile.GetSize() - mFile.Tell(); }

private:
    bool Word(std::uint32_t& out)
    {
        unsigned char b[4];
        if (mFile.Read(b, 4) != 4) return false;
        // Built byte by byte, so the result does not depend on the byte order of the machine.
        out = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }
    qelfile::CFile& mFile;
};

qelcore::CRenderSystem* RenderOf(qelgame::CGameCore* core)
{
    if (core && core->GetRender()) return core->GetRender();
    return qelcore::GetActiveRenderSystem();
}

} // namespace

// The base gets no core; it is kept here for making the model and finding the render system.
CMaxAnim::CMaxAnim(qelgame::CGameCore* core) : qelgame::CBaseGeometryObject(nullptr, 0), mGameCore(core) {}

CMaxAnim::~CMaxAnim() { CMaxAnim::Release(0); }

// --- loading ---------------------------------------------------------------------

void CMaxAnim::ClearKeys()
{
    mKeys.clear();
    mKeyCount = 0;
    mAlphaKeys.clear();
    mScaleKeys.clear();
    mUKeys.clear();
    mVKeys.clear();
    mHasUV = 0;
    mHasVertices = 0;
    mU = mV = 0.0f;
}

long CMaxAnim::Release(int)
{
    // Both pointers name the same object and only mModel owns it, so the other is cleared and the
    // object is deleted once. Mode, time and speed stay as they were.
    mCurrentModel = nullptr;
    delete mModel;
    mModel = nullptr;
    ClearKeys();
    return 0;
}

bool CMaxAnim::LoadModelObject(const wchar_t* file, const wchar_t* name, DWORD flags)
{
    auto* model = new qelgame::CStaticObject3D(mGameCore);
    // The members are set only after the load has worked, so a failed model is deleted here and
    // leaves none behind.
    if (!model->LoadModel(file, name, flags | 9, 0)) {
        delete model;
        return false;
    }
    model->SetRender2D(0);
    mModel = model;
    mCurrentModel = model;
    mDirty = true; // the model gets this object's matrix before it is drawn
    return true;
}

int CMaxAnim::Init(const wchar_t* fileModel, const wchar_t* nameModel, const wchar_t* fileAnim,
                   const wchar_t* nameAnim, DWORD flags)
{
    Release(0);
    // The result is not looked at: the animation can run without a model and still yield its
    // position, so success hangs on the keys alone.
    LoadModelObject(fileModel, nameModel, flags);
    return LoadAnim(fileAnim, nameAnim);
}

long CMaxAnim::Load(TiXmlElement* element, const wchar_t* path, DWORD flags)
{
    Release(0);
    if (!element) return qelgame::kE_FAIL;
    std::wstring nameModel;
    if (qelxml::ReadText(element, "NameModel", nameModel)) {
        std::wstring fileModel = path ? path : L"";
        // The path passed in is the default file, and the element may name another.
        qelxml::ReadText(element, "FileModel", fileModel);
        LoadModelObject(fileModel.c_str(), nameModel.c_str(), flags);
    }
    TiXmlElement* anim = qelxml::FirstChildElementUpper(element, "Anim");
    if (!anim) return qelgame::kE_FAIL;
    std::wstring fileAnim, nameAnim;
    qelxml::ReadText(anim, "FileAnim", fileAnim);
    qelxml::ReadText(anim, "NameAnim", nameAnim);
    qelxml::ReadFloat(anim, "Speed", mSpeed);
    return LoadAnim(fileAnim.c_str(), nameAnim.c_str()) ? 1 : qelgame::kE_FAIL;
}

// Keeps the part before the first dot and adds the animation's name: "door.max" with "open" gives
// "door.open.anim". An empty first part gives an empty name, which sends LoadAnim straight to the
// XML.
std::wstring CMaxAnim::BinaryName(const wchar_t* fileAnim, const wchar_t* nameAnim)
{
    std::vector<std::wstring> pieces;
    SplitString(fileAnim ? fileAnim : L"", L".", pieces);
    if (pieces.empty() || pieces.front().empty()) return {};
    return pieces.front() + L"." + (nameAnim ? nameAnim : L"") + L".anim";
}

int CMaxAnim::LoadAnim(const wchar_t* fileAnim, const wchar_t* nameAnim)
{
    const std::wstring binary = BinaryName(fileAnim, nameAnim);
    if (!binary.empty()) {
        qelfile::CFileSystem* fs = qelfile::GetFileSystem();
        // Without a file system to ask, the file is assumed to exist and opening it decides. A
        // binary that is missing or fails to load falls through to the XML.
        const bool exists = fs ? fs->FileExist(binary.c_str(), qelfile::eFileAnimation) : true;
        if (exists && LoadAnimBinary(binary.c_str())) return 1;
    }
    return LoadAnimXml(fileAnim, nameAnim);
}

// Reads header, keys, a vertex flag and perhaps vertices, all into locals. The members change only
// at the end, so a broken file returns 0 and leaves the object as it was for the XML attempt.
int CMaxAnim::LoadAnimBinary(const wchar_t* fileName)
{
    if (!fileName || !*fileName) return 0;
    qelfile::CFile file;
    if (file.OpenFS(fileName, qelfile::eFileAnimation) < 0) return 0;
    CAnimFileReader in(file);

    std::int32_t keyCount = 0, frameRate = 0, ticksPerFrame = 0, hasUV = 0, hasVertices = 0, vertexCount = 0;
    float length = 0.0f;
    if (!in.Int32(keyCount) || !in.Int32(frameRate) || !in.Int32(ticksPerFrame) || !in.Int32(hasUV) ||
        !in.Float32(length)) {
        LOG_WARNING(L"anim file %ls is too short for its header", fileName);
        return 0;
    }
    // The counts are checked against the bytes left before anything is made.
    if (keyCount < 0 || std::uint64_t(keyCount) * kKeyRecordBytes + 4 > in.Remaining()) {
        LOG_WARNING(L"anim file %ls: %i keys do not fit its %u bytes", fileName, int(keyCount), file.GetSize());
        return 0;
    }
    // Here the bytes left cover all keys and the 4-byte vertex flag after them, 644 bytes for 10
    // keys, so a false count cannot ask for a huge vector. The product was taken in 64 bits so
    // that it cannot wrap.
    std::vector<SMaxAnimKey> keys(static_cast<size_t>(keyCount));
    bool ok = true;
    for (SMaxAnimKey& key : keys) {
        std::int32_t unused = 0;
        ok = ok && in.Vec3(key.position) && in.Vec3(key.direction) && in.Vec3(key.up) && in.Vec3(key.scale) &&
             in.Float32(key.alpha) && in.Int32(unused) && in.Float32(key.u) && in.Float32(key.v);
    }
    ok = ok && in.Int32(hasVertices);
    if (ok && hasVertices != 0) {
        ok = in.Int32(vertexCount);
        // Dividing the bytes left avoids an overflowing product: 1200 bytes hold 100 vertices,
        // which is 10 for each of 10 keys. Without keys the limit is skipped, as nothing is
        // allocated then.
        const std::uint64_t perKey = keyCount > 0 ? in.Remaining() / kVertexBytes / std::uint64_t(keyCount) : 0;
        if (ok && (vertexCount < 0 || (keyCount > 0 && std::uint64_t(vertexCount) > perKey))) {
            LOG_WARNING(L"anim file %ls: %i vertices of %i keys do not fit its %u bytes", fileName, int(vertexCount),
                        int(keyCount), file.GetSize());
            return 0;
        }
        for (SMaxAnimKey& key : keys) {
            if (!ok) break;
            key.vertices.assign(static_cast<size_t>(vertexCount), V3());
            for (V3& v : key.vertices)
                if (!(ok = in.Vec3(v))) break;
        }
    }
    if (!ok) {
        LOG_WARNING(L"anim file %ls is cut short", fileName);
        return 0;
    }
    // Extra bytes are only reported; the keys already read are still used.
    if (in.Remaining() > 0)
        LOG_WARNING(L"anim file %ls has %u bytes after its keys", fileName, in.Remaining());
    file.Close();

    mKeys = std::move(keys);
    mKeyCount = keyCount;
    mFrameRate = frameRate;
    mTicksPerFrame = ticksPerFrame;
    mHasUV = hasUV;
    mLength = length;
    mHasVertices = hasVertices != 0 ? 1 : 0;
    return 1;
}

// --- engine operations ------------------------------------------------------------

int CMaxAnim::Load(DWORD flags) { return mCurrentModel ? mCurrentModel->Load(flags) : 1; }

int CMaxAnim::UnLoad(DWORD flags) { return mCurrentModel ? mCurrentModel->UnLoad(flags) : 1; }

void CMaxAnim::LoadTransformForMesh()
{
    qelgame::CBaseGeometryObject::LoadTransformForMesh();
    if (mCurrentModel) mCurrentModel->LoadTransformForMesh();
}

void CMaxAnim::UpdateTempMatrix()
{
    qelgame::CBaseGeometryObject::UpdateTempMatrix();
    // Hands the matrix just computed to the model, which is drawn with it.
    if (mCurrentModel) mCurrentModel->SetWorldMatrix3D(mTemp);
}

void CMaxAnim::SetAlpha(float alpha)
{
    mAlpha = alpha;
    // The key's alpha is remembered so that a new object alpha takes effect at once, without
    // waiting for the next key to be applied.
    if (mCurrentModel) mCurrentModel->SetAlpha(alpha * mKeyAlpha);
}

// --- playing ----------------------------------------------------------------------

void CMaxAnim::Play()
{
    mTime = 0.0f;
    mMode = ePlayOnce;
    // A step of 0 puts the first key on the model at once, so no old pose is drawn before the next
    // update. The call is virtual, and in a paused child it still applies the key.
    Update(0.0f, nullptr);
}

void CMaxAnim::PlayAndHold()
{
    mTime = 0.0f;
    mMode = ePlayAndHold;
    Update(0.0f, nullptr);
}

void CMaxAnim::PlayLoop()
{
    mTime = 0.0f;
    mMode = eLoop;
    Update(0.0f, nullptr);
}

// The time and the model's pose stay; a stopped animation is neither updated nor, in this class,
// drawn.
void CMaxAnim::StopAnim() { mMode = eStopped; }

CMaxAnim::V3* CMaxAnim::GetAnimPosition(V3* out) const
{
    if (out) *out = mPosition;
    return out;
}

void CMaxAnim::SetLastKey()
{
    mTime = 0.0f;
    // Held means that updates do nothing while Render still draws. With no keys only the mode and
    // time change.
    mMode = eHeld;
    if (mKeyCount <= 0 || mKeys.empty()) return;
    const SMaxAnimKey& last = mKeys.back();
    if (mCurrentModel) {
        mCurrentModel->SetPosition3D(last.position);
        mCurrentModel->SetDirection3D(last.direction);
        mCurrentModel->SetUp3D(last.up);
        mCurrentModel->SetScale(last.scale);
        mCurrentModel->SetAlpha(last.alpha * mAlpha);
    }
    mKeyAlpha = last.alpha;
}

long CMaxAnim::Update(float seconds, qelgame::CMouseCursor*) { return UpdateAnim(seconds, true); }

// With advance false the time stands still, but the current key is applied again.
long CMaxAnim::UpdateAnim(float seconds, bool advance)
{
    if (mMode == eStopped || mMode == eHeld) return 0;
    if (advance) mTime += mSpeed * seconds;
    // A NaN would pass every comparison below as false, and an infinite time has no remainder, so
    // both restart from 0.
    if (!std::isfinite(mTime)) mTime = 0.0f;

    // A time equal to the length is still inside the animation; only going past it ends or wraps
    // it.
    if (mTime > mLength) {
        if (mMode == ePlayOnce) {
            mMode = eStopped;
            mTime = 0.0f; // the first key is applied below, then the object stops
        } else if (mMode == ePlayAndHold) {
            SetLastKey();
            return 0;
        } else if (mMode == eLoop) {
            if (!(mLength > 0.0f)) {
                mTime = 0.0f; // a loop of no length stands on its first key
            } else {
                // Whole lengths off at once, into (0, length]: what taking
                // the length off while the time is past it leaves, without a
                // loop that a tiny length would keep turning for ever. fmod is
                // exact, so a time on a whole number of lengths lands on the
                // length itself.
                const float rest = std::fmod(mTime, mLength);
                // With a length of 3, a time of 7.5 becomes 1.5 and a time of 6 becomes 3.
                mTime = rest > 0.0f ? rest : mLength;
            }
        }
    } else if (mMode == eLoop && mTime < 0.0f && mLength > 0.0f) {
        // Played backwards (negative speed): wrapped from the end.
        mTime = mLength - std::fmod(-mTime, mLength);
    }
    // A backwards loop at -0.5 with a length of 3 arrives here as 2.5. In the other play modes a
    // negative time stays, and ApplyTime shows the first key for it.
    ApplyTime();
    return 0;
}

void CMaxAnim::ApplyTime()
{
    if (mKeyCount <= 0 || mKeys.empty()) return;
    const int last = static_cast<int>(mKeys.size()) - 1;
    int i = 0;
    float f = 0.0f;
    // At 30 keys a second, a time of 0.55 gives 16.5: key 16, blended half-way with key 17. The
    // product is a double and is compared with the last index before the cast, so a large time
    // cannot overflow the int.
    const double x = double(mFrameRate) * double(mTime);
    if (mFrameRate > 0 && x >= 0.0) {
        const double whole = std::trunc(x);
        if (whole >= double(last)) {
            i = last; // at or past the last key there is nothing to blend with
        } else {
            i = static_cast<int>(whole);
            f = float(mFrameRate) * (mTime - float(i) / float(mFrameRate));
        }
    }
    const SMaxAnimKey& a = mKeys[size_t(i)];
    const SMaxAnimKey& b = i < last ? mKeys[size_t(i) + 1] : a;

    // Position and texture offset are stored before the test for a model, so they are current
    // without one. Direction and up are blended linearly and passed on without being normalised
    // here.
    mPosition = Blend(a.position, b.position, f);
    const V3 direction = Blend(a.direction, b.direction, f);
    const V3 up = Blend(a.up, b.up, f);
    const V3 scale = Blend(a.scale, b.scale, f);
    const float alpha = Blend(a.alpha, b.alpha, f);
    mU = Blend(a.u, b.u, f);
    mV = Blend(a.v, b.v, f);

    if (!mCurrentModel) return;
    mCurrentModel->SetPosition3D(mPosition);
    mCurrentModel->SetDirection3D(direction);
    mCurrentModel->SetUp3D(up);
    mCurrentModel->SetScale(scale);
    mCurrentModel->SetAlpha(mAlpha * alpha);
    mKeyAlpha = alpha;

    if (a.vertices.empty()) return;
    qelcore::CSubMesh* sub = mCurrentModel->GetMesh()->GetSubMesh(0);
    if (!sub) return;
    qelcore::CVertexBuffer* vb = sub->GetFirstVertexBuffer();
    // The loop below writes at this stride, so a buffer of another layout is left alone. The
    // submesh is released on this way out as well as at the end.
    if (vb->GetStride() != kMeshVertexBytes) {
        sub->Release();
        return;
    }
    // If the next key has no vertices, the key blends with itself and its shape stands until the
    // next key.
    const std::vector<V3>& to = b.vertices.empty() ? a.vertices : b.vertices;
    size_t count = static_cast<size_t>(sub->GetCountVertex());
    // The smallest of the three counts keeps the loop inside the buffer and both keys, even if the
    // mesh and the animation differ in size.
    count = std::min(count, std::min(a.vertices.size(), to.size()));
    if (auto* bytes = static_cast<std::uint8_t*>(vb->Lock())) {
        for (size_t k = 0; k < count; ++k) {
            const V3 p = Blend(a.vertices[k], to[k], f);
            const float xyz[3] = {p.x, p.y, p.z};
            // Only the position is overwritten; the other 12 bytes of each vertex keep what the
            // mesh was loaded with.
            std::memcpy(bytes + k * kMeshVertexBytes, xyz, sizeof(xyz));
        }
        vb->Unlock();
    }
    sub->Release();
}

// --- drawing ------------------------------------------------------------------------

void CMaxAnim::DrawModel()
{
    if (!mCurrentModel) return;
    // The matrix must reach the model before it draws, or a moved object would appear at its old
    // place.
    if (mDirty) UpdateTempMatrix();
    // Without UV keys the pointer stays null, which skips both the set-up and the restore below.
    qelcore::CRenderSystem* rs = mHasUV ? RenderOf(mGameCore) : nullptr;
    if (rs) {
        M4 texture = M4::Identity();
        texture(2, 0) = mU;
        texture(2, 1) = mV;
        rs->SetTransform(qelcore::eTransformTexture0, texture);
        rs->SetTextureStageState(0, kTextureTransformFlags, kTextureCount2);
    }
    mCurrentModel->Render();
    if (rs) {
        // Undone right after the draw, or the next mesh on stage 0 would be shifted too.
        rs->SetTransform(qelcore::eTransformTexture0, M4::Identity());
        rs->SetTextureStageState(0, kTextureTransformFlags, kTextureDisable);
    }
}

long CMaxAnim::Render()
{
    // A held animation passes this test, so its last key stays on screen.
    if (mMode == eStopped) return 0;
    DrawModel();
    return 0;
}

// --- the child ----------------------------------------------------------------------

CMaxAnimChild::CMaxAnimChild(qelgame::CGameCore* core) : CMaxAnim(core) {}
CMaxAnimChild::~CMaxAnimChild() = default;

// Pausing leaves the mode alone, so Resume goes on from the same time.
long CMaxAnimChild::Update(float seconds, qelgame::CMouseCursor*) { return UpdateAnim(seconds, !mPaused); }

long CMaxAnimChild::Render()
{
    // With the flag set, an animation that has played once stays visible on its first key, where
    // UpdateAnim leaves it.
    if (mMode == eStopped && !mShowWhenStopped) return 0;
    DrawModel();
    return 0;
}

void CMaxAnimChild::Pause() { mPaused = true; }
void CMaxAnimChild::Resume() { mPaused = false; }
bool CMaxAnimChild::IsPaused() const { return mPaused; }
void CMaxAnimChild::SetShowWhenStopped(bool show) { mShowWhenStopped = show; }
bool CMaxAnimChild::GetShowWhenStopped() const { return mShowWhenStopped; }

// --- creation -------------------------------------------------------------------------

CMaxAnim* LoadMaxAnim(const wchar_t* fileModel, const wchar_t* nameModel, const wchar_t* fileAnim,
                      const wchar_t* nameAnim, unsigned flags)
{
    // The caller owns the returned object. Null means that no keys were loaded; a model that
    // failed to load does not cause it.
    auto* anim = new CMaxAnim(g_GameCore);
    if (anim->Init(fileModel, nameModel, fileAnim, nameAnim, flags)) return anim;
    LOG_ERROR(L"load maxAnim %ls failed", nameAnim ? nameAnim : L"");
    delete anim;
    return nullptr;
}
