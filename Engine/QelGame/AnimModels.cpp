/*
 * Loads animated models from a binary format and plays their clips as a tree of moving parts.
 * ParseAnimModel checks the bytes and builds a read-only model, which the manager shares between
 * users; its Load reads XML that ties an animation name to a model and a clip. That must happen
 * before CModelAnimation3D::LoadAnimation, which looks the name up and builds one mesh per part.
 * From then on Begin and Update move a clip time, ComputePose turns it into a key and a matrix for
 * each part, and Render draws the meshes with them.
 */
#include "qelgame/AnimModels.h"

#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qelgame {

namespace {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;
namespace model = qelcore::model;

constexpr std::uint32_t kVersion = 1;
// Limits of one file, far above what our models need, so that a damaged
// count cannot ask for gigabytes.
constexpr std::uint32_t kMaxParts = 256;
// Indices are 16-bit, so with this limit every vertex can be reached by one.
constexpr std::uint32_t kMaxVertices = 65535;
constexpr std::uint32_t kMaxIndices = 3 * 65536;
constexpr std::uint32_t kMaxClips = 256;
constexpr std::uint32_t kMaxKeys = 4096;

// Reads the file's fields one by one; any read past the end fails it.
class CReader {
public:
    // Keeps only a pointer to the bytes: they must outlive the reader.
    CReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Ok() const { return mOk; }
    std::size_t Left() const { return mSize - mPos; }
    // The bytes are put together lowest first, whatever the machine's own order. After a failure b
    // stays zero, so the result is 0.
    std::uint32_t U32()
    {
        std::uint8_t b[4] = {};
        Bytes(b, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    std::uint16_t U16()
    {
        std::uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const std::uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        if (std::isfinite(f)) return f;
        Fail(); // the file is refused; what is read on until then is harmless
        return 0.0f;
    }
    // Separate declarators are evaluated in order, which fixes the reading order as x, y, z;
    // arguments of an ordinary function call would not guarantee it.
    V3 Vec() { float x = F32(), y = F32(), z = F32(); return {x, y, z}; }
    // A 16-bit byte count comes first, then that many bytes of UTF-8 without a terminating zero.
    // The count is in bytes, not characters.
    std::wstring String()
    {
        const std::uint16_t n = U16();
        if (n > Left()) { Fail(); return {}; }
        std::string s(reinterpret_cast<const char*>(mData + mPos), n);
        mPos += n;
        return qelcore::Utf8ToWide(s);
    }
    // Moving to the end makes Left() return 0, so every later read fails too and the count checks
    // in ParseAnimModel refuse any nonzero count.
    void Fail() { mOk = false; mPos = mSize; }

private:
    void Bytes(std::uint8_t* out, std::size_t n)
    {
        if (!mOk || Left() < n) { Fail(); return; }
        std::memcpy(out, mData + mPos, n);
        mPos += n;
    }
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
    bool mOk = true;
};

// Takes red, green, blue, alpha and packs them as 0xAARRGGBB. Adding 0.5 rounds to the nearest
// step: {1, 0.5, 0, 1} gives 255, 128, 0 and 255, so 0xFFFF8000.
std::uint32_t PackColor(const float c[4])
{
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// Angles are blended as plain numbers, not by the shorter way round: halfway from 0 to 6 radians
// is 3.
SAnimKey Lerp(const SAnimKey& a, const SAnimKey& b, float s)
{
    SAnimKey k;
    k.time = a.time + (b.time - a.time) * s;
    k.move = a.move + (b.move - a.move) * s;
    k.turn = a.turn + (b.turn - a.turn) * s;
    k.scale = a.scale + (b.scale - a.scale) * s;
    k.alpha = a.alpha + (b.alpha - a.alpha) * s;
    return k;
}

M4 RotationX(float t)
{
    const float c = std::cos(t), s = std::sin(t);
    return M4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

M4 RotationZ(float t)
{
    const float c = std::cos(t), s = std::sin(t);
    return M4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace

// --- the file -------------------------------------------------------------------

const SAnimClip* SAnimModelFile::FindClip(std::wstring_view name) const
{
    const int i = ClipIndex(name);
    return i < 0 ? nullptr : &clips[static_cast<std::size_t>(i)];
}

// The match is exact, case included, and the first of two clips with the same name wins. Callers
// must test for -1 before using it as an index.
int SAnimModelFile::ClipIndex(std::wstring_view name) const
{
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives a complete model or null; each refusal is logged with its reason, and a partly read model
// never leaves this function.
std::shared_ptr<const SAnimModelFile> ParseAnimModel(const std::uint8_t* data, std::size_t size,
                                                     const std::wstring& fileName)
{
    auto fail = [&](const wchar_t* why) {
        QEL_LOG_ERROR(L"animated model %ls: %ls", fileName.c_str(), why);
        return std::shared_ptr<const SAnimModelFile>();
    };
    // Eight bytes hold the mark and the version; the size test also keeps size - 4 below from
    // wrapping.
    if (!data || size < 8 || std::memcmp(data, "QELX", 4) != 0) return fail(L"not an animated model file");
    CReader in(data + 4, size - 4);
    if (in.U32() != kVersion) return fail(L"unknown version");
    auto file = std::make_shared<SAnimModelFile>();
    file->file = fileName;
    const std::uint32_t parts = in.U32();
    if (parts == 0 || parts > kMaxParts) return fail(L"bad part count");
    bool anyVertex = false;
    // The box starts inside out, so the first vertex sets both corners.
    V3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    V3 hi = -lo;
    for (std::uint32_t p = 0; p < parts && in.Ok(); ++p) {
        SAnimPart part;
        part.name = in.String();
        part.parent = in.I32();
        // A parent must come earlier in the file, or be -1 for none: part 2 may name -1, 0 or 1.
        // This rules out cycles and lets ComputePose build all matrices in one forward pass.
        if (part.parent < -1 || part.parent >= static_cast<std::int32_t>(p)) return fail(L"bad parent part");
        part.pivot = in.Vec();
        part.texture = in.String();
        for (float& c : part.color) c = in.F32();
        const std::uint32_t vertices = in.U32();
        // A vertex takes five floats, 20 bytes, so 1000 vertices need 20000 bytes still unread.
        // The test stands before the resize, which would otherwise trust the count.
        if (vertices > kMaxVertices || vertices * 20ull > in.Left()) return fail(L"bad vertex count");
        const std::uint32_t packed = PackColor(part.color);
        part.vertices.resize(vertices);
        for (qelcore::SVertex& v : part.vertices) {
            v.x = in.F32();
            v.y = in.F32();
            v.z = in.F32();
            v.u = in.F32();
            v.v = in.F32();
            v.diffuse = packed;
        }
        const std::uint32_t indices = in.U32();
        // Indices come in threes, one triangle each, at 2 bytes an index.
        if (indices % 3 != 0 || indices > kMaxIndices || indices * 2ull > in.Left()) return fail(L"bad index count");
        part.indices.resize(indices);
        for (std::uint16_t& i : part.indices) {
            i = in.U16();
            if (i >= vertices) return fail(L"index past the vertices");
        }
        // Leaves the loop with the reader failed; the clip count read next fails as well, and the
        // file is refused there.
        if (!in.Ok()) break;
        // The rest pose: every part at its pivot (children offset by theirs).
        for (const qelcore::SVertex& v : part.vertices) {
            // Pivots are given in model space, not relative to the parent, so no parent pivot is
            // added here; ComputePose takes the difference between the two.
            const V3 q(v.x + part.pivot.x, v.y + part.pivot.y, v.z + part.pivot.z);
            lo = V3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = V3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            anyVertex = true;
        }
        file->parts.push_back(std::move(part));
    }
    const std::uint32_t clips = in.U32();
    if (!in.Ok() || clips > kMaxClips) return fail(L"bad clip count");
    for (std::uint32_t c = 0; c < clips && in.Ok(); ++c) {
        SAnimClip clip;
        clip.name = in.String();
        clip.length = in.F32();
        clip.blend = in.F32();
        if (clip.length < 0.0f || clip.blend < 0.0f) return fail(L"negative clip time");
        // One slot per part, whatever the file holds, so a part's index is also its track's index.
        // A slot left empty means the clip does not move that part.
        clip.tracks.resize(parts);
        const std::uint32_t tracks = in.U32();
        if (tracks > parts) return fail(L"bad track count");
        for (std::uint32_t t = 0; t < tracks && in.Ok(); ++t) {
            const std::uint32_t part = in.U32();
            const std::uint32_t keys = in.U32();
            // A key is 11 floats, 44 bytes: time, move, turn, scale and alpha. A second track for
            // the same part is refused, and an empty one too, since a track listed here must have
            // a first and last key.
            if (part >= parts || !clip.tracks[part].empty() || keys == 0 || keys > kMaxKeys ||
                keys * 44ull > in.Left())
                return fail(L"bad track");
            std::vector<SAnimKey>& track = clip.tracks[part];
            track.resize(keys);
            for (SAnimKey& k : track) {
                k.time = in.F32();
                k.move = in.Vec();
                k.turn = in.Vec();
                k.scale = in.Vec();
                k.alpha = in.F32();
            }
            // Sample searches the keys by time and needs them sorted. Equal times are allowed and
            // make a sudden step from one key to the next.
            for (std::size_t k = 1; k < track.size(); ++k)
                if (track[k].time < track[k - 1].time) return fail(L"keys out of order");
        }
        file->clips.push_back(std::move(clip));
    }
    if (!in.Ok()) return fail(L"cut short");
    if (in.Left() != 0) return fail(L"bytes after the end");
    // Without any vertex lo and hi still hold their inside-out start values, so the box keeps its
    // default.
    if (anyVertex) file->box = {lo, hi};
    return file;
}

// --- the descriptions --------------------------------------------------------

std::shared_ptr<const SAnimModelFile> CModelAnimationManager::Model(const std::wstring& file)
{
    // The folded name is the key, so spellings that fold alike share one parsed model, while the
    // file is opened by the name as given.
    const std::wstring key = model::FoldedModelName(file, L".qelx");
    auto it = mModels.find(key);
    if (it != mModels.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    if (!qelfile::ReadWholeFile(file, bytes, qelfile::eFileModel)) {
        QEL_LOG_ERROR(L"animated model %ls not found", file.c_str());
        return nullptr;
    }
    auto parsed = ParseAnimModel(bytes.data(), bytes.size(), file);
    // A failure is not remembered: the next request for the file reads it again and logs again.
    if (parsed) mModels[key] = parsed;
    return parsed;
}

// Returns 1 when at least one described animation is usable, so one bad entry does not fail the
// file. Bad entries are logged and passed over.
int CModelAnimationManager::Load(const wchar_t* file)
{
    if (!file || !*file) return 0;
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, file) || !doc.RootElement()) {
        QEL_LOG_ERROR(L"animation file %ls: %ls", file, qelxml::LoadFailure(doc).c_str());
        return 0;
    }
    int loaded = 0;
    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Animation", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Animation", e)) {
        std::wstring name, modelFile, clip;
        if (!qelxml::ReadText(e, "Name", name) || name.empty() || !qelxml::ReadText(e, "File", modelFile)) {
            QEL_LOG_ERROR(L"animation file %ls: an animation without Name or File", file);
            continue;
        }
        if (mAnims.count(name)) {
            ++loaded; // described before: the first description stays
            continue;
        }
        clip = name;
        // The clip defaults to the animation's own name; ReadText replaces it only when the
        // attribute exists.
        qelxml::ReadText(e, "Clip", clip);
        std::shared_ptr<const SAnimModelFile> m = Model(modelFile);
        if (!m) continue;
        // Checked at load time, so an animation that Find returns names a clip its model really
        // has.
        if (!m->FindClip(clip)) {
            QEL_LOG_ERROR(L"animation %ls: model %ls has no clip %ls", name.c_str(), modelFile.c_str(), clip.c_str());
            continue;
        }
        mAnims[name] = SAnimation{modelFile, clip, std::move(m)};
        ++loaded;
    }
    if (loaded == 0) QEL_LOG_ERROR(L"animation file %ls describes no animation that loads", file);
    return loaded > 0 ? 1 : 0;
}

const CModelAnimationManager::SAnimation* CModelAnimationManager::Find(const std::wstring& name) const
{
    auto it = mAnims.find(name);
    return it == mAnims.end() ? nullptr : &it->second;
}

// Models in use live on through the shared pointers of their players. Pointers obtained from Find
// must not be used after this.
void CModelAnimationManager::Release()
{
    mAnims.clear();
    mModels.clear();
}

// --- the animated model ------------------------------------------------------------

CModelAnimation3D::~CModelAnimation3D() { ReleaseModel(); }

// Clears everything tied to the model, including the queued clip, whose index would mean nothing
// in another model. mSpeed may stay, since Begin sets it before a clip runs.
void CModelAnimation3D::ReleaseModel()
{
    for (qelcore::CMesh& m : mMeshes) m.Release();
    mMeshes.clear();
    mModel.reset();
    mDefaultClip.clear();
    mClip = -1;
    mState = 0;
    mTime = 0.0f;
    mLoop = false;
    mQueued = {};
    mBlendTime = mBlendLength = 0.0f;
    mPose.keys.clear();
    mFrom.keys.clear();
    mPartMatrices.clear();
}

int CModelAnimation3D::LoadAnimation(const wchar_t* name, DWORD flags, int)
{
    if (!name || !*name || !mCore || !mCore->GetAnimModelManager()) return 0;
    const CModelAnimationManager::SAnimation* anim = mCore->GetAnimModelManager()->Find(name);
    if (!anim || !anim->model) {
        QEL_LOG_ERROR(L"animation %ls is not described", name);
        return 0;
    }
    // The old model is given up only after the new name has been found, so a failed call leaves
    // the present one playing.
    ReleaseModel();
    mModel = anim->model;
    mDefaultClip = anim->clip;
    qelcore::CRenderSystem* rs = mCore->GetRender() ? mCore->GetRender() : qelcore::GetActiveRenderSystem();
    model::SModelFile holder;
    holder.name = mModel->file;
    // Meshes share their index with the model's parts. A part without triangles still gets its
    // mesh, because skipping it would shift all that follow.
    mMeshes.resize(mModel->parts.size());
    for (std::size_t i = 0; i < mModel->parts.size(); ++i) {
        const SAnimPart& part = mModel->parts[i];
        model::SModelObject object;
        object.name = part.name;
        if (!part.indices.empty()) {
            model::SModelPart piece;
            piece.vertices = part.vertices;
            piece.indices = part.indices;
            piece.texture = part.texture;
            object.parts.push_back(std::move(piece));
        }
        model::BuildMesh(rs, holder, object, mMeshes[i]);
        // The mesh itself carries no placement: Render passes the part's matrix with each draw,
        // and a transform here could count twice.
        mMeshes[i].SetTransform(M4::Identity());
        mMeshes[i].SetRender2D(mRender2D);
        mMeshes[i].Load(flags);
    }
    mMesh.SetNameModel(name);
    mMesh.SetBox(mModel->box);
    if (mName.empty()) mName = name;
    // Shows the default clip at time 0 without playing it: mState stays 0 until one of the play
    // calls.
    mClip = mModel->ClipIndex(mDefaultClip);
    ComputePose();
    return 1;
}

// Returns a clip index, -1 for an empty name, which ends the play, or -2 for a name that is
// unknown or when no model is loaded.
int CModelAnimation3D::ResolveClip(const wchar_t* name) const
{
    if (!name || !*name) return -1;
    if (!mModel) return -2;
    // An animation name goes before a clip name, but only when it belongs to this very model
    // object; an index into another model's clips would be meaningless.
    if (mCore && mCore->GetAnimModelManager())
        if (const auto* anim = mCore->GetAnimModelManager()->Find(name); anim && anim->model == mModel) {
            const int i = mModel->ClipIndex(anim->clip);
            if (i >= 0) return i;
        }
    const int i = mModel->ClipIndex(name);
    return i >= 0 ? i : -2;
}

// Sets mState to 1 while a clip runs; 2 means it has ended and 0 that nothing was started or Stop
// was called. The clip must be negative or a valid index of the loaded model.
void CModelAnimation3D::Begin(int clip, bool loop, bool blend, float speed)
{
    if (clip < 0) {
        mState = 2; // an empty name: the play ends on the present pose
        mQueued = {};
        return;
    }
    const SAnimClip& c = mModel->clips[static_cast<std::size_t>(clip)];
    mBlendLength = 0.0f;
    mBlendTime = 0.0f;
    if (blend && c.blend > 0.0f && !mPose.keys.empty()) {
        // The pose must be copied before ComputePose overwrites it below. The blend then starts at
        // weight 0, so the first picture is exactly the old pose and nothing jumps.
        mFrom = mPose;
        mBlendLength = c.blend;
    }
    mClip = clip;
    mLoop = loop;
    // Update divides by the speed, so zero, negative, infinite and NaN values all become 1.
    mSpeed = speed > 0.0f && std::isfinite(speed) ? speed : 1.0f;
    mTime = 0.0f;
    mState = 1;
    ComputePose();
}

void CModelAnimation3D::Start(const wchar_t* name, bool now, bool loop, bool blend, float speed)
{
    if (!mModel) return;
    const int clip = ResolveClip(name);
    // An unknown name changes nothing: the present clip and the queue go on.
    if (clip == -2) return;
    if (now || mState != 1) {
        mQueued = {};
        Begin(clip, loop, blend, speed);
        return;
    }
    // The queue has a single slot, so a later waiting call replaces an earlier one.
    mQueued = {true, clip, loop, blend, speed};
}

// The four play calls differ only in the loop and blend flags they give Start; their unnamed
// parameters have no effect.
void CModelAnimation3D::Play(const wchar_t* name, bool now, bool, float speed, void*, void*)
{
    Start(name, now, false, false, speed);
}

void CModelAnimation3D::PlayLoop(const wchar_t* name, bool now, bool, float speed, void*, void*)
{
    Start(name, now, true, false, speed);
}

void CModelAnimation3D::PlayBlend(const wchar_t* name, bool now, bool, float speed, void*, void*)
{
    Start(name, now, false, true, speed);
}

void CModelAnimation3D::PlayBlendLoop(const wchar_t* name, bool now, bool, float speed, void*, void*)
{
    Start(name, now, true, true, speed);
}

// The pose and matrices are left alone, so the model stays drawn as it was at this moment.
void CModelAnimation3D::Stop(int)
{
    mState = 0;
    mQueued = {};
    mBlendLength = 0.0f;
}

const std::wstring& CModelAnimation3D::GetClipName() const
{
    // A static empty string, because the function returns a reference and needs something that
    // outlives the call.
    static const std::wstring none;
    if (!mModel || mClip < 0) return none;
    return mModel->clips[static_cast<std::size_t>(mClip)].name;
}

// Every part starts from a default key, which is what a part without a track, or every part for a
// negative clip, ends up with. Outside a track's time span its first or last key holds.
void CModelAnimation3D::Sample(int clip, float time, SPose& out) const
{
    out.keys.assign(mModel->parts.size(), SAnimKey{});
    if (clip < 0) return;
    const SAnimClip& c = mModel->clips[static_cast<std::size_t>(clip)];
    for (std::size_t p = 0; p < c.tracks.size() && p < out.keys.size(); ++p) {
        const std::vector<SAnimKey>& track = c.tracks[p];
        if (track.empty()) continue;
        if (time <= track.front().time) {
            out.keys[p] = track.front();
            continue;
        }
        if (time >= track.back().time) {
            out.keys[p] = track.back();
            continue;
        }
        // The two tests above ensure there is a key on both sides. With keys at 0, 0.5 and 1 and
        // time 0.6, next is the key at 1 and the one before is 0.5, so the weight is 0.1 / 0.5 =
        // 0.2.
        auto next = std::upper_bound(track.begin(), track.end(), time,
                                     [](float t, const SAnimKey& k) { return t < k.time; });
        const SAnimKey& b = *next;
        const SAnimKey& a = *(next - 1);
        const float span = b.time - a.time;
        out.keys[p] = span > 0.0f ? Lerp(a, b, (time - a.time) / span) : b;
    }
}

void CModelAnimation3D::ComputePose()
{
    if (!mModel) return;
    Sample(mClip, mTime, mPose);
    if (mBlendLength > 0.0f && mBlendTime < mBlendLength && mFrom.keys.size() == mPose.keys.size()) {
        // The old pose stays frozen while the new clip already runs: 0.1 into a blend of 0.4 gives
        // one quarter of the new pose and three quarters of the old.
        const float s = mBlendTime / mBlendLength;
        for (std::size_t p = 0; p < mPose.keys.size(); ++p) mPose.keys[p] = Lerp(mFrom.keys[p], mPose.keys[p], s);
    }
    const std::size_t n = mModel->parts.size();
    mPartMatrices.assign(n, M4::Identity());
    for (std::size_t p = 0; p < n; ++p) {
        const SAnimPart& part = mModel->parts[p];
        const SAnimKey& k = mPose.keys[p];
        V3 at = part.pivot + k.move;
        M4 parent = M4::Identity();
        if (part.parent >= 0) {
            // The parent's matrix already holds its own pivot. With pivots at height 2 and 5 the
            // child is moved by 3, and the parent adds its 2.
            at = at - mModel->parts[static_cast<std::size_t>(part.parent)].pivot;
            parent = mPartMatrices[static_cast<std::size_t>(part.parent)];
        }
        // The product applies from left to right: scale, turn about x, y and z, move, then the
        // parent. Vertices are relative to the pivot, so the turn must come before the move to go
        // about that point. A parent's scale and turn carry over to its children.
        mPartMatrices[p] = M4::Scaling(k.scale.x, k.scale.y, k.scale.z) * RotationX(k.turn.x) *
                           M4::RotationY(k.turn.y) * RotationZ(k.turn.z) * M4::Translation(at.x, at.y, at.z) * parent;
    }
}

long CModelAnimation3D::Update(float seconds, CMouseCursor*)
{
    if (!mModel || mState != 1 || mClip < 0) return 0;
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return 0;
    // Times too large for a float run to the end of any clip.
    constexpr float kLongest = std::numeric_limits<float>::max() / 4.0f;
    const float step = std::min(seconds * mSpeed, kLongest);
    // The blend runs on the scaled step like the clip: at speed 2 a blend of 0.4 is over in 0.2
    // seconds.
    if (mBlendLength > 0.0f) mBlendTime = std::min(mBlendTime + step, mBlendLength);
    const float length = mModel->clips[static_cast<std::size_t>(mClip)].length;
    mTime = std::min(mTime + step, kLongest);
    if (mTime >= length) {
        if (mLoop) {
            // Keeps the overshoot so that loops stay in step: 2.3 in a clip of length 1 goes on at
            // 0.3. A zero length is set apart because fmod by 0 gives NaN.
            mTime = length > 0.0f ? std::fmod(mTime, length) : 0.0f;
        } else if (mQueued.set) {
            // What is left of the frame, in seconds, runs on in the next clip.
            const float leftSeconds = (mTime - length) / mSpeed;
            const SQueued next = mQueued;
            // The last frame is computed before Begin runs, because a blending clip takes its
            // starting pose from mPose.
            mTime = length;
            ComputePose();
            mQueued = {};
            Begin(next.clip, next.loop, next.blend, next.speed);
            // The time left was worked out with the old speed, before Begin replaced it: 0.5 past
            // the end at speed 2 is 0.25 seconds. The queue is empty by now, so this call goes no
            // deeper than once.
            if (mState == 1 && leftSeconds > 0.0f) return Update(leftSeconds, nullptr);
            return 0;
        } else {
            mTime = length;
            mState = 2;
        }
    }
    ComputePose();
    return 0;
}

// The matrix places the part within the model, without the object's own placement, which Render
// adds. An index out of range gives the identity.
qelmath::Mat4<float> CModelAnimation3D::GetPartMatrix(int part) const
{
    if (part < 0 || static_cast<std::size_t>(part) >= mPartMatrices.size()) return M4::Identity();
    return mPartMatrices[static_cast<std::size_t>(part)];
}

// Gives the key's alpha as it stands, neither clamped nor multiplied by the object's alpha as
// Render does.
float CModelAnimation3D::GetPartAlpha(int part) const
{
    if (part < 0 || static_cast<std::size_t>(part) >= mPose.keys.size()) return 1.0f;
    return mPose.keys[static_cast<std::size_t>(part)].alpha;
}

long CModelAnimation3D::Render()
{
    if (!mVisible || !mModel) return 0;
    qelcore::CRenderSystem* rs = mCore && mCore->GetRender() ? mCore->GetRender() : qelcore::GetActiveRenderSystem();
    if (!rs) return 0;
    const M4& placed = GetTempMatrix3D();
    for (std::size_t p = 0; p < mMeshes.size() && p < mPartMatrices.size(); ++p) {
        if (mMeshes[p].Empty()) continue;
        // Alpha is not inherited: fading a parent part leaves its children as they are, while
        // mAlpha fades the whole object.
        const float alpha = mAlpha * std::clamp(mPose.keys[p].alpha, 0.0f, 1.0f);
        if (alpha <= 0.0f) continue;
        rs->DrawMesh(mMeshes[p], mPartMatrices[p] * placed, alpha, false, mRender2D);
    }
    return 0;
}

int CModelAnimation3D::Load(DWORD flags)
{
    if (!mModel) return 0;
    for (qelcore::CMesh& m : mMeshes) m.Load(flags);
    return 1;
}

int CModelAnimation3D::UnLoad(DWORD flags)
{
    if (!mModel) return 0;
    for (qelcore::CMesh& m : mMeshes) m.UnLoad(flags);
    return 1;
}

long CModelAnimation3D::ReInit()
{
    for (qelcore::CMesh& m : mMeshes)
        for (auto& part : m.Parts())
            for (int stage = 0; stage < 2; ++stage) {
                qelcore::CTexture& t = part->Texture(stage);
                // Only textures loaded at this moment are loaded afresh; the others are left for a
                // later Load.
                if (!t.IsLoaded()) continue;
                t.UnLoad();
                t.Load();
            }
    return 0;
}

void CModelAnimation3D::LoadTransformForMesh()
{
    // The model is authored about its own origin: it stands where its owner puts it.
    SetOrientationMatrix3D(M4::Identity());
    SetPosition3D(0.0f, 0.0f, 0.0f);
}

void CModelAnimation3D::SetRender2D(int on)
{
    CBaseGeometryObject::SetRender2D(on);
    mMesh.SetRender2D(on);
    // Covers the meshes that exist now; those built later get the flag from mRender2D in
    // LoadAnimation.
    for (qelcore::CMesh& m : mMeshes) m.SetRender2D(on);
}

} // namespace qelgame
