/*
 * Turns effect XML into particles that are spawned, moved and drawn as flat quads. Parsing gives
 * read-only data that effects share, while each effect keeps its own particles, clock and random
 * sequence. Data and state hold their emitters in parallel vectors, so one index must mean the
 * same emitter in both; loading and copying size the state to match. Update first moves the living
 * particles and then spawns new ones, and Render builds their quads in a scratch buffer. A finite
 * effect stops emitting by itself when its time reaches the duration, but its living particles fly
 * on until their own life ends.
 */
#include "sparvex/ParticleEffect.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

namespace Sparvex {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

namespace {

// Emitters never keep more than this many particles, whatever the data asks:
// a long frame at a high rate must not run away.
constexpr std::size_t kMaxParticlesPerEmitter = 4096;
// Counts and rates of the data are held to what an emitter can keep, so that
// no sum or conversion of them overflows.
constexpr int kMaxCount = static_cast<int>(kMaxParticlesPerEmitter);
constexpr float kMaxRate = 100000.0f; // particles per second
// Lengths, sizes and speeds beyond this are taken as this (infinities too).
constexpr float kMaxMagnitude = 1.0e9f;
constexpr int kTriangleList = 4;
constexpr float kPi = 3.14159265358979f;

// After taming, lo is never above hi; equal ends stand for a fixed value.
struct SRange {
    float lo = 0.0f, hi = 0.0f;
};

// The effect's own generator (xorshift64*), so effects never draw from the
// game's random sequence nor from the C library's.
class CRandom {
public:
    explicit CRandom(std::uint64_t seed = 1) { Seed(seed); }
    // A zero state would stay zero through all the shifts below, so a zero seed is replaced by a
    // fixed nonzero one.
    void Seed(std::uint64_t seed) { mState = seed ? seed : 0x9E3779B97F4A7C15ull; }
    float Next01()
    {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        std::uint64_t v = mState * 0x2545F4914F6CDD1Dull;
        // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and
        // rounding cannot bring it up to 1.
        return static_cast<float>(v >> 40) / static_cast<float>(1u << 24); // [0, 1)
    }
    // A fixed range takes no number from the sequence, so widening a range in the data changes
    // what the later draws of that effect get.
    float In(const SRange& r) { return r.lo == r.hi ? r.lo : r.lo + (r.hi - r.lo) * Next01(); }

private:
    std::uint64_t mState = 1;
};

// Case is folded and '/' counts as '\', so different spellings of one path give the same seed and
// hence the same particle sequence.
std::uint64_t HashName(const std::wstring& name)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (wchar_t c : qelcore::FoldCase(name)) {
        h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(c == L'/' ? L'\\' : c));
        h *= 1099511628211ull;
    }
    return h;
}

const char* AttrText(const TiXmlElement* e, const char* name)
{
    const TiXmlAttribute* a = qelxml::FindUpper(e, name);
    return a ? a->Value() : nullptr;
}

// "a..b" or "a".
bool ReadRange(const TiXmlElement* e, const char* name, SRange& out)
{
    const char* text = AttrText(e, name);
    // A missing attribute leaves `out` untouched, which is how the emitter's default values
    // survive; the vector and colour readers do the same.
    if (!text) return false;
    std::string s = text;
    // Two dots together are searched for, so decimal points do no harm: "0.5..1.0" splits at index
    // 3 into 0.5 and 1.0.
    std::size_t dots = s.find("..");
    if (dots == std::string::npos) {
        out.lo = out.hi = qelxml::ParseFloat(s.c_str());
    } else {
        out.lo = qelxml::ParseFloat(s.substr(0, dots).c_str());
        out.hi = qelxml::ParseFloat(s.substr(dots + 2).c_str());
        if (out.hi < out.lo) std::swap(out.lo, out.hi);
    }
    return true;
}

// "x y z" (spaces or commas between).
bool ReadVector(const TiXmlElement* e, const char* name, V3& out)
{
    const char* text = AttrText(e, name);
    if (!text) return false;
    // Once the attribute is present, components it leaves out become 0 and not the default: "0 5"
    // gives (0, 5, 0).
    float v[3] = {0.0f, 0.0f, 0.0f};
    std::string s = text;
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        pos = s.find_first_not_of(" \t,", pos);
        if (pos == std::string::npos) break;
        std::size_t end = s.find_first_of(" \t,", pos);
        v[i] = qelxml::ParseFloat(s.substr(pos, end - pos).c_str());
        pos = end;
    }
    out = V3(v[0], v[1], v[2]);
    return true;
}

// ARGB in hex, with or without "0x" / "#".
bool ReadColor(const TiXmlElement* e, const char* name, std::uint32_t& out)
{
    const char* s = AttrText(e, name);
    if (!s) return false;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '#') ++s;
    else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    std::uint32_t v = 0;
    // from_chars accepts no "0x" prefix, hence the skipping above. Text without hex digits, or
    // with a value over 32 bits, fails and leaves the caller's colour as it was. Six digits such
    // as FF8000 give an alpha byte of 0.
    auto r = std::from_chars(s, s + std::strlen(s), v, 16);
    if (r.ec != std::errc()) return false;
    out = v;
    return true;
}

// A number of the data held finite: NaN gives the fallback, infinities and
// huge values are cut to kMaxMagnitude.
float Tame(float v, float fallback)
{
    // Comparisons with NaN are false, so clamp would hand it back unchanged; it has to be caught
    // first.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, -kMaxMagnitude, kMaxMagnitude);
}
void Tame(SRange& r, float fallback)
{
    r.lo = Tame(r.lo, fallback);
    r.hi = Tame(r.hi, fallback);
    // Taming one end can upset the order: NaN..0.5 with fallback 1 becomes 1..0.5 and is swapped
    // to 0.5..1.
    if (r.hi < r.lo) std::swap(r.lo, r.hi);
}
void Tame(V3& v) { v = V3(Tame(v.x, 0.0f), Tame(v.y, 0.0f), Tame(v.z, 0.0f)); }

// Mixes each byte on its own and scales just the top one by the object's alpha. Halfway from
// FFFFFFFF to 00FFFFFF with alpha 1, the top byte is 127.5, rounded to 128, and the others stay
// 255, giving 80FFFFFF.
std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float t, float alpha)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFFu);
        float cb = static_cast<float>((b >> shift) & 0xFFu);
        float c = ca + (cb - ca) * t;
        if (shift == 24) c *= alpha;
        if (!(c > 0.0f)) c = 0.0f; // NaN too
        // An object alpha above 1 can take the product past 255; cutting it before the cast keeps
        // it within its byte.
        const int ci = static_cast<int>(std::min(c, 255.0f) + 0.5f);
        out |= static_cast<std::uint32_t>(ci) << shift;
    }
    return out;
}

// A direction inside the cone of half angle `spread` around `axis`, uniform over the cap.
V3 ConeDirection(V3 axis, float spread, CRandom& rng)
{
    // A zero vector has no direction to normalize, so it is taken as up the screen.
    if (axis.LengthSq() == 0.0f) axis = V3(0.0f, 0.0f, 1.0f);
    axis.Normalize();
    // Both numbers are drawn even when the spread is zero, so switching the spread on or off in
    // the data does not shift the rest of the sequence.
    float u = rng.Next01(), v = rng.Next01();
    if (spread <= 0.0f) return axis;
    spread = std::min(spread, kPi);
    // Area on a sphere grows evenly with the cosine, so an even choice between cos(spread) and 1
    // covers the cap uniformly; an even choice of angle would crowd the axis. With a spread of
    // pi/2 and u = 0.5, cosT is 0.5, which is 60 degrees off the axis.
    float cosT = 1.0f - u * (1.0f - std::cos(spread));
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = 2.0f * kPi * v;
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero. When |x| is 0.9 or more, |y| is at most about 0.44, so the y axis serves.
    V3 helper = std::fabs(axis.x) < 0.9f ? V3(1.0f, 0.0f, 0.0f) : V3(0.0f, 1.0f, 0.0f);
    V3 b1 = axis.Cross(helper);
    b1.Normalize();
    V3 b2 = axis.Cross(b1);
    return axis * cosT + (b1 * std::cos(phi) + b2 * std::sin(phi)) * sinT;
}

std::wstring WithExtension(const std::wstring& file)
{
    std::size_t slash = file.find_last_of(L"\\/");
    std::size_t dot = file.find_last_of(L'.');
    // A dot counts as an extension only after the last slash, so "fx.v2\fire" still gets ".xml".
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) return file;
    return file + L".xml";
}

} // namespace

// What the file says, after taming. Several effects may point to the same object, so nothing that
// belongs to a single effect can go here.
struct CParticleEffect::SData {
    struct SEmitter {
        float rate = 10.0f;
        int burst = 0;
        int count = 0;
        SRange life{1.0f, 1.0f};
        SRange speed{0.0f, 0.0f};
        V3 direction{0.0f, 0.0f, 1.0f};
        float spread = 0.0f;
        SRange size{8.0f, 8.0f};
        SRange sizeEnd{8.0f, 8.0f};
        // When false, sizeEnd is ignored and a particle keeps its own size from birth. That size
        // may be random, so no default end range could express this.
        bool hasSizeEnd = false;
        std::uint32_t colorStart = 0xFFFFFFFFu;
        std::uint32_t colorEnd = 0x00FFFFFFu;
        std::wstring texture;
        V3 gravity{};
        V3 offset{};
        float radius = 0.0f;
    };
    bool infinite = false;
    float duration = 1.0f;
    std::vector<SEmitter> emitters;
};

// What changes while one effect runs. LoadEffect replaces it whole, so particles, loaded textures
// and the random state of a previous file do not survive a reload.
struct CParticleEffect::SState {
    // Position and velocity are in the space before the world matrix, and nothing ties a particle
    // to the effect's placement after birth.
    struct SParticle {
        V3 pos, vel;
        float age = 0.0f, life = 1.0f;
        float size0 = 0.0f, size1 = 0.0f;
    };
    struct SEmitter {
        std::vector<SParticle> particles;
        float pending = 0.0f; // fraction of a particle carried to the next frame
        qelcore::CTexture texture;
        bool textureTried = false;
    };
    std::vector<SEmitter> emitters;
    float time = 0.0f;        // seconds into the emission cycle
    bool burstsDone = false;  // the cycle's bursts were spawned
    CRandom rng;
    std::uint64_t seed = 1;
    unsigned clones = 0;      // clones made of this effect, to seed each differently
    std::vector<qelcore::SVertex> vertices; // scratch for drawing
};

CParticleEffect::CParticleEffect(qelgame::CGameCore* core)
    : CBaseGeometryObject(core), mState(std::make_unique<SState>())
{
}

// Shares the parsed data but starts with fresh state, so the copy loads its textures again on its
// own first draw.
CParticleEffect::CParticleEffect(const CParticleEffect& other)
    : CBaseGeometryObject(other), mData(other.mData), mState(std::make_unique<SState>()), mFile(other.mFile),
      mEmitting(false), mInfinite(other.mInfinite), mHasPlacement(other.mHasPlacement),
      mPlacement(other.mPlacement)
{
    // Each copy draws its own sequence, the same on every run.
    unsigned k = ++other.mState->clones;
    // The count starts at 1, so even the first copy differs from its source. The multiplier is
    // odd, so different counts give different products in 64 bits and no two copies of one source
    // share a seed.
    mState->seed = other.mState->seed ^ (0x9E3779B97F4A7C15ull * k);
    mState->rng.Seed(mState->seed);
    if (mData) mState->emitters.resize(mData->emitters.size());
}

CParticleEffect::~CParticleEffect() = default;

// Reads an effect's description. Pools hold many copies of one file, so
// the parsed data is shared by every effect whose file reads the same bytes
// (for as long as one of them lives).
std::shared_ptr<const CParticleEffect::SData> CParticleEffect::ReadData(const std::wstring& file, std::wstring& why)
{
    std::vector<std::uint8_t> bytes;
    const std::wstring name = WithExtension(file);
    if (!qelfile::ReadWholeFile(name, bytes)) {
        why = name + L" not found";
        return nullptr;
    }
    std::string text(bytes.begin(), bytes.end());
    // The key is the file's whole text, so a file changed on disk is parsed afresh and two names
    // with equal content share one entry. The pointers are weak and keep no data alive; an expired
    // entry is parsed again and overwritten below.
    static std::map<std::string, std::weak_ptr<const SData>> shared;
    auto known = shared.find(text);
    if (known != shared.end())
        if (auto alive = known->second.lock()) return alive;

    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    if (qelxml::ParseDocument(doc, text)) root = doc.RootElement();
    if (!root) {
        why = name + L" " + qelxml::LoadFailure(doc);
        return nullptr;
    }
    if (!qelcore::EqualNoCase(std::string_view(root->Value()), std::string_view("Effect"))) {
        why = name + L" has no <Effect> root";
        return nullptr;
    }

    auto data = std::make_shared<SData>();
    qelxml::ReadBool(root, "Infinite", data->infinite);
    qelxml::ReadFloat(root, "Duration", data->duration);
    // The negated test is also true for NaN, for which >= fails; a plain `< 0` would let it
    // through.
    if (!(data->duration >= 0.0f)) data->duration = 0.0f;
    data->duration = Tame(data->duration, 0.0f);
    for (const TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Emitter", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Emitter", e)) {
        SData::SEmitter em;
        qelxml::ReadFloat(e, "Rate", em.rate);
        qelxml::ReadInt(e, "Burst", em.burst);
        qelxml::ReadInt(e, "Count", em.count);
        ReadRange(e, "Life", em.life);
        ReadRange(e, "Speed", em.speed);
        ReadVector(e, "Direction", em.direction);
        qelxml::ReadFloat(e, "Spread", em.spread);
        ReadRange(e, "Size", em.size);
        em.hasSizeEnd = ReadRange(e, "SizeEnd", em.sizeEnd);
        ReadColor(e, "ColorStart", em.colorStart);
        ReadColor(e, "ColorEnd", em.colorEnd);
        qelxml::ReadText(e, "Texture", em.texture);
        ReadVector(e, "Gravity", em.gravity);
        ReadVector(e, "Offset", em.offset);
        qelxml::ReadFloat(e, "Radius", em.radius);
        // Nonsense in the data is tamed rather than refused.
        if (!(em.rate >= 0.0f)) em.rate = 0.0f;
        em.rate = std::min(em.rate, kMaxRate);
        em.burst = std::clamp(em.burst, 0, kMaxCount);
        em.count = std::clamp(em.count, 0, kMaxCount);
        Tame(em.life, 1.0f);
        // Rendering divides the age by the life, so the life must stay above zero. The upper end
        // is raised afterwards to keep the order: "0..0" becomes 0.001..0.001.
        em.life.lo = std::max(em.life.lo, 0.001f);
        em.life.hi = std::max(em.life.hi, em.life.lo);
        Tame(em.speed, 0.0f);
        Tame(em.size, 8.0f);
        Tame(em.sizeEnd, 8.0f);
        em.spread = Tame(em.spread, 0.0f);
        Tame(em.direction);
        Tame(em.gravity);
        Tame(em.offset);
        em.radius = Tame(em.radius, 0.0f);
        if (!(em.radius >= 0.0f)) em.radius = 0.0f;
        data->emitters.push_back(std::move(em));
    }

    // Drops the entries whose effects are all gone. Those still in use stay, so the map can remain
    // above 256.
    if (shared.size() > 256)
        for (auto it = shared.begin(); it != shared.end();) it = it->second.expired() ? shared.erase(it) : std::next(it);
    shared[text] = data;
    return data;
}

// The old data and state are dropped before the file is read, so a failure leaves the effect
// unloaded and stopped. mFile keeps the name that failed, and Load relies on this to avoid trying
// it again.
int CParticleEffect::LoadEffect(const wchar_t* file, int infinity, const M4* placement, DWORD flags)
{
    (void)flags;
    mFile = file ? file : L"";
    mData.reset();
    mState = std::make_unique<SState>();
    mEmitting = false;
    mInfinite = false;
    if (mFile.empty()) {
        QEL_LOG_ERROR(L"effect %ls load failed", mFile.c_str());
        return 0;
    }

    std::wstring why;
    std::shared_ptr<const SData> data = ReadData(mFile, why);
    if (!data) {
        QEL_LOG_ERROR(L"effect %ls load failed: %ls", mFile.c_str(), why.c_str());
        return 0;
    }

    mData = std::move(data);
    mInfinite = mData->infinite || infinity != 0;
    mState->emitters.resize(mData->emitters.size());
    // Seeding from the name makes a file play the same sequence on each run. Effects loaded
    // directly under one name match one another; copies made by Clone differ.
    mState->seed = HashName(mFile);
    mState->rng.Seed(mState->seed);
    if (placement) {
        mHasPlacement = true;
        mPlacement = *placement;
        SetLocationMatrix3D(mPlacement);
    }
    ResetEmission();
    mEmitting = true;
    return 1;
}

long CParticleEffect::Load(TiXmlElement* element, const wchar_t* path, DWORD flags)
{
    (void)path;
    // An effect that is already loaded counts as success without the element being read, so Path
    // and Infinity have no influence then.
    if (mData) return 0;
    std::wstring file;
    // `File` is tried only when `Path` could not be read. With a null element the name stays
    // empty, and the next test returns before the element is used again.
    if (element && !qelxml::ReadText(element, "Path", file)) qelxml::ReadText(element, "File", file);
    if (file.empty()) {
        // A name in mFile means LoadEffect has already failed and logged it, so nothing more is
        // written here.
        if (mFile.empty()) QEL_LOG_ERROR(L"effect: no file named");
        return -1;
    }
    if (qelcore::EqualNoCase(file, mFile)) return -1; // this file already failed, and was logged
    int infinity = 0;
    qelxml::ReadInt(element, "Infinity", infinity);
    return LoadEffect(file.c_str(), infinity, nullptr, flags) ? 0 : -1;
}

CParticleEffect* CParticleEffect::Clone() const { return new CParticleEffect(*this); }

void CParticleEffect::LoadTransformForMesh()
{
    if (mHasPlacement) SetLocationMatrix3D(mPlacement);
}

// Rewinds the emission only. Living particles stay, and the random sequence runs on, so a
// restarted effect does not repeat its earlier picture.
void CParticleEffect::ResetEmission()
{
    mState->time = 0.0f;
    mState->burstsDone = false;
    for (auto& e : mState->emitters) e.pending = 0.0f;
}

void CParticleEffect::Start(int flags)
{
    if (!mData) return;
    if (flags == 1) {
        Clear();
        ResetEmission();
    } else if (!mInfinite && mState->time >= mData->duration && mState->burstsDone) {
        ResetEmission(); // the last cycle had run its course: begin another
    }
    mEmitting = true;
}

void CParticleEffect::Stop(int flags)
{
    mEmitting = false;
    if (flags == 2) return;
    Clear();
    ResetEmission();
}

void CParticleEffect::Clear()
{
    for (auto& e : mState->emitters) e.particles.clear();
}

int CParticleEffect::LiveParticles() const
{
    std::size_t n = 0;
    for (const auto& e : mState->emitters) n += e.particles.size();
    return static_cast<int>(n);
}

std::vector<V3> CParticleEffect::ParticlePositions() const
{
    std::vector<V3> out;
    for (const auto& e : mState->emitters)
        for (const auto& p : e.particles) out.push_back(p.pos);
    return out;
}

bool CParticleEffect::WillEmit() const
{
    if (!mData || !mEmitting) return false;
    // Bursts not yet spawned count as work to come. Without that, an effect with a duration of 0
    // would look finished before its first Update had spawned them.
    return mInfinite || !mState->burstsDone || mState->time < mData->duration;
}

bool CParticleEffect::IsEffectWorkEnd() const { return LiveParticles() == 0 && !WillEmit(); }

M4 CParticleEffect::SpawnMatrix() const
{
    // The placement without the world matrix, which is applied when drawing.
    M4 m = M4::Scaling(mScale.x, mScale.y, mScale.z) * mOrientation;
    // Vectors are multiplied from the left, so translation sits in row 3 and the leftmost matrix
    // acts first. Added here, the position is neither scaled nor turned by the effect's own scale
    // and orientation, but the location matrix still acts on it.
    m(3, 0) += mPosition.x;
    m(3, 1) += mPosition.y;
    m(3, 2) += mPosition.z;
    return m * mLocation;
}

long CParticleEffect::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    (void)cursor;
    // The negated comparison turns away NaN as well as zero and negative times.
    if (!mData || !(seconds > 0.0f)) return 0;
    SState& st = *mState;

    // Age and move the living, then let the dead go.
    for (std::size_t i = 0; i < st.emitters.size(); ++i) {
        const SData::SEmitter& def = mData->emitters[i];
        auto& list = st.emitters[i].particles;
        for (auto& p : list) {
            // Velocity changes before position, so the new speed already counts in this frame:
            // from rest, gravity -10 over 0.1 s gives speed -1 and a move of -0.1.
            p.vel += def.gravity * seconds;
            p.pos += p.vel * seconds;
            p.age += seconds;
        }
        list.erase(std::remove_if(list.begin(), list.end(), [](const SState::SParticle& p) { return p.age >= p.life; }),
                   list.end());
    }

    // This return comes after the movement above, so particles left by Stop(2) or by a finished
    // cycle fly on and die normally.
    if (!mEmitting) return 0;

    // The part of this frame that lies inside the emission cycle.
    float active = seconds;
    // With a duration of 1.5, a time of 1.4 and a frame of 0.2 s, only 0.1 s counts, so a rate of
    // 30 adds about 3 particles instead of 6. Once the time is past the duration, the clamp gives
    // 0.
    if (!mInfinite) active = std::clamp(mData->duration - st.time, 0.0f, seconds);
    const M4 place = SpawnMatrix();
    for (std::size_t i = 0; i < st.emitters.size(); ++i) {
        const SData::SEmitter& def = mData->emitters[i];
        SState::SEmitter& es = st.emitters[i];
        int spawn = st.burstsDone ? 0 : def.burst;
        // No more than an emitter can keep is carried (a long frame at a
        // high rate would not fit an int).
        es.pending = std::min(es.pending + def.rate * active, static_cast<float>(kMaxCount));
        // The whole part is spawned and the rest carried, so slow rates work at any frame length:
        // rate 30 over 0.05 s gives 1.5, which is one particle now and 0.5 kept for the next
        // frame.
        int fromRate = static_cast<int>(es.pending);
        es.pending -= static_cast<float>(fromRate);
        spawn += fromRate;
        for (int k = 0; k < spawn; ++k) {
            // Particles refused at either limit are dropped, not postponed, since they have
            // already been taken out of `pending`.
            if (es.particles.size() >= kMaxParticlesPerEmitter) break;
            if (def.count > 0 && es.particles.size() >= static_cast<std::size_t>(def.count)) break;
            SState::SParticle p;
            V3 local = def.offset;
            if (def.radius > 0.0f) {
                V3 r;
                // Points are drawn in a cube until one falls inside the unit ball, which spreads
                // them evenly through its volume. Roughly half of them hit; the limit of eight
                // bounds the loop, and if all miss, the last point is used.
                for (int tries = 0; tries < 8; ++tries) {
                    r = V3(st.rng.Next01() * 2.0f - 1.0f, st.rng.Next01() * 2.0f - 1.0f, st.rng.Next01() * 2.0f - 1.0f);
                    if (r.LengthSq() <= 1.0f) break;
                }
                local += r * def.radius;
            }
            p.pos = place.TransformPoint(local);
            V3 dir = ConeDirection(def.direction, def.spread, st.rng);
            // The direction is turned without translation and brought back to unit length, so the
            // effect's scale moves the birth point but does not change the speed. If the matrix
            // flattens the vector to zero, the unturned direction is kept.
            V3 turned = place.TransformVector(dir);
            if (turned.LengthSq() > 0.0f) dir = turned.Normalize();
            p.vel = dir * st.rng.In(def.speed);
            p.life = st.rng.In(def.life);
            p.size0 = st.rng.In(def.size);
            p.size1 = def.hasSizeEnd ? st.rng.In(def.sizeEnd) : p.size0;
            // Newcomers are added after the movement step, so they are first drawn at their birth
            // point with age 0.
            es.particles.push_back(p);
        }
    }
    // Set only after the loop, so that every emitter gets its burst in the same frame.
    st.burstsDone = true;
    st.time += seconds;
    // The time and the burst mark are left as they are; Start(0) recognizes a finished cycle by
    // them and begins a new one.
    if (!mInfinite && st.time >= mData->duration) mEmitting = false; // the cycle has run its course
    return 0;
}

long CParticleEffect::Render()
{
    if (!mVisible || !(mAlpha > 0.0f) || !mCore || !mData) return 0;
    qelcore::CRenderSystem* rs = mCore->GetRender();
    if (!rs || LiveParticles() == 0) return 0;
    SState& st = *mState;

    rs->SetTransform(qelcore::eTransformWorld, mWorld);
    int seting = rs->GetRenderSetingID(L"MT_PARTICLE");
    if (seting >= 0) rs->BindRenderSeting(seting, 1, 0);
    for (std::size_t i = 0; i < st.emitters.size(); ++i) {
        const SData::SEmitter& def = mData->emitters[i];
        SState::SEmitter& es = st.emitters[i];
        if (es.particles.empty()) continue;
        if (!es.textureTried) {
            // Marked before the attempt, so a missing texture is looked for and logged once
            // instead of on each frame.
            es.textureTried = true;
            if (!def.texture.empty() && rs->LoadTexture(def.texture.c_str(), es.texture, true, false) < 0)
                QEL_LOG_WARNING(L"effect %ls: texture %ls not found", mFile.c_str(), def.texture.c_str());
        }
        auto& v = st.vertices;
        // Clearing keeps the capacity, so the buffer soon reaches the size of the largest emitter
        // and is reused without new allocations.
        v.clear();
        v.reserve(es.particles.size() * 6);
        for (const auto& p : es.particles) {
            float t = std::min(p.age / p.life, 1.0f);
            // Sizes are full sides while corners are offsets from the centre, hence the half: a
            // quarter through its life, a particle going from 8 to 0 has side 6 and half 3.
            float half = 0.5f * (p.size0 + (p.size1 - p.size0) * t);
            std::uint32_t color = LerpColor(def.colorStart, def.colorEnd, t, mAlpha);
            auto corner = [&](float dx, float dz, float u, float w) {
                qelcore::SVertex c;
                c.x = p.pos.x + dx;
                c.y = p.pos.y;
                c.z = p.pos.z + dz;
                c.diffuse = color;
                c.u = u;
                c.v = w;
                v.push_back(c);
            };
            // Two triangles; texture v runs down the screen (-z).
            corner(-half, half, 0.0f, 0.0f);
            corner(half, half, 1.0f, 0.0f);
            corner(-half, -half, 0.0f, 1.0f);
            corner(-half, -half, 0.0f, 1.0f);
            corner(half, half, 1.0f, 0.0f);
            corner(half, -half, 1.0f, 1.0f);
        }
        // Without a texture of its own the emitter binds null, or it would be drawn with the
        // texture of the emitter before it.
        rs->BindTexture(0, es.texture.Empty() ? nullptr : &es.texture);
        // The count is in triangles, not vertices: 10 particles make 60 vertices and 20 triangles.
        rs->DrawPrimitiveUP(kTriangleList, static_cast<int>(v.size() / 3), v.data(),
                            static_cast<int>(sizeof(qelcore::SVertex)));
    }
    // The texture belongs to this effect and can die with it, so it is not left bound for later
    // draws.
    rs->BindTexture(0, nullptr);

    if (!rs->FrameJournalOn()) return 0;
    // The whole effect makes one journal entry, however many emitters were drawn, and its position
    // is the effect's own origin, not that of a particle.
    qelcore::SDrawRecord r;
    r.kind = qelcore::SDrawRecord::Primitive;
    r.name = mFile;
    r.alpha = mAlpha;
    r.position = GetTempMatrix3D().TransformPoint(V3());
    r.interface2D = mRender2D;
    r.renderSeting = seting;
    rs->Record(r);
    return 0;
}

} // namespace Sparvex
