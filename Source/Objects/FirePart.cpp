/*
 * Joins up to three parts into one fire: a CFire quad and two particle pools, flames and overlay,
 * each optional and tested for null before use. Load creates the parts from XML and finds the
 * centre they burn at; Update emits new particles by timer and then moves the pools; Render draws
 * the parts. The pools get their size, colour and frame from plain functions without an object, so
 * scale and alpha reach these through globals that Update must set before it steps a pool. The
 * world matrix goes from this object to its parts through HandWorld.
 */
#include "Objects/FirePart.h"

#include "EngineGlobals.h"
#include "Objects/Decoration.h"
#include "Objects/Fire.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Copies of mScaleFactor and mAlphaFactor of the object updated last, for the curve functions
// below.
float g_FirePartScale = 1.0f;
float g_FirePartAlpha = 1.0f;
// Emission time not yet used up, one timer for each kind of pool. Being globals, they are shared
// by all CFirePart objects.
float g_FirePartFlameTimer = 0.0f;
float g_FirePartOverlayTimer = 0.0f;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How much faster than the scene the parts run.
constexpr float kFireSpeed = 1.32f;
constexpr float kFlameSpeed = 4.42f;
constexpr float kOverlaySpeed = 2.0f;
// Emission runs at its own rate, apart from the movement of the pools: an interval of 0.1 gives a
// particle every 0.05 seconds of scene time.
constexpr float kEmitSpeed = 2.0f;
// Flames start from a little behind the centre to well in front of it.
constexpr float kFlameBehind = 0.3f;
// At 1 the spread is even about the centre: with scale 1 and dz 5, offsets run from -5 to 5, while
// the 0.3 of the flames gives -1.5 to 8.5.
constexpr float kOverlayBehind = 1.0f;

} // namespace

// --- curves of the particles (t = age / life) ---------------------------------------------

float FirePartFlameSize(float t) { return (40.0f - 20.0f * t) * g_FirePartScale; }

std::uint32_t FirePartFlameColor(float t)
{
    // Green falls through three thirds of the life: orange, deeper orange, red.
    static constexpr float kGreen[4] = {0.7f, 0.5f, 0.24f, 0.0f};
    // Picks the third and then blends between its two ends. For t = 0.5 the index is 1 and c about
    // 0.52, so green is about 0.37, between 0.5 and 0.24. The clamp keeps i + 1 inside the table.
    const int i = std::clamp(static_cast<int>(t / 0.334f - 0.01f), 0, 2);
    const float c = (t - 0.33f * static_cast<float>(i)) / 0.33f;
    const float green = c * kGreen[i + 1] + (1.0f - c) * kGreen[i];
    // Half a sine wave: a flame fades in from nothing, is strongest at mid-life and fades out
    // again, so it neither pops up nor vanishes suddenly.
    const float alpha = std::sin(kPi * t) * g_FirePartAlpha;
    return PackArgb(alpha, 1.0f, green, 0.0f);
}

// The cast cuts toward zero, so the frame rises from 6 at t = 0 through 15 at 0.5 to 25 at 1.
// Without the 0.001 the last value would be 26.
int FirePartFlameFrame(float t) { return 6 - static_cast<int>(0.001f - 20.0f * t); }

float FirePartOverlaySize(float t) { return (10.0f - 10.0f * t) * 4.0f * g_FirePartScale; }

std::uint32_t FirePartOverlayColor(float t)
{
    // Rises to 1 over the first tenth of the life and falls back to 0 over the rest. At t = 0.55
    // the ramp is 0.5, which gives an alpha of 0.1 before the global factor. The colour stays
    // white.
    const float ramp = t < 0.1f ? t / 0.1f : 1.0f - (t - 0.1f) / 0.9f;
    const float a = ramp * 0.2f * g_FirePartAlpha;
    return ChannelByte(a) << 24 | 0x00FFFFFFu;
}

// --- the object ----------------------------------------------------------------------------

CFirePart::CFirePart(qelgame::CGameCore* core) : CBaseGeometryObject(nullptr), mGameCore(core) {}

CFirePart::~CFirePart() { CFirePart::Release(0); }

void CFirePart::ReadEmitter(const TiXmlElement* element, std::wstring& texture, SEmitter& e)
{
    qelxml::ReadText(element, "Texture", texture);
    qelxml::ReadFloat(element, "Dx", e.dx);
    qelxml::ReadFloat(element, "Dz", e.dz);
    qelxml::ReadFloat(element, "DVx", e.dvx);
    qelxml::ReadFloat(element, "DVz", e.dvz);
    qelxml::ReadFloat(element, "DTime", e.interval);
}

// A part that fails to load is deleted and left null, and the others carry on, so the result is 0
// even then.
long CFirePart::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    if (!properties) return 0;
    qelxml::ReadFloat(properties, "Scale", mScaleFactor);
    qelxml::ReadFloat(properties, "Alpha", mAlphaFactor);

    if (TiXmlElement* fireElement = qelxml::FirstChildElementUpper(properties, "Fire")) {
        mFire = new CFire(mGameCore);
        if (mFire->Load(fireElement, backFile, flags) < 0) {
            delete mFire;
            mFire = nullptr;
        } else {
            // A first value for the centre; a readable "Pos" model further down replaces it.
            mCenter = mFire->GetFireCenter();
        }
    }

    if (TiXmlElement* part = qelxml::FirstChildElementUpper(properties, "FirePart")) {
        if (const TiXmlElement* f = qelxml::FirstChildElementUpper(part, "F")) {
            qelxml::ReadFloat(f, "x", mAccel.x);
            qelxml::ReadFloat(f, "y", mAccel.y);
            qelxml::ReadFloat(f, "z", mAccel.z);
            qelxml::ReadFloat(f, "Ks", mDrag);
        }
        if (const TiXmlElement* flames = qelxml::FirstChildElementUpper(part, "Fire")) {
            ReadEmitter(flames, mFlameTexture, mFlameEmit);
            mFlameDesc.Capacity = kFlameCapacity;
            mFlameDesc.Life = 2.0f;
            mFlameDesc.Accel = mAccel;
            mFlameDesc.Drag = mDrag;
            mFlameDesc.FrameCount = 32;
            mFlameDesc.SizeFunc = &FirePartFlameSize;
            mFlameDesc.ColorFunc = &FirePartFlameColor;
            mFlameDesc.FrameFunc = &FirePartFlameFrame;
            mFlameDesc.SetTextureName(mFlameTexture.c_str());
            // A repeated Load replaces the pool instead of leaking it.
            delete mFlames;
            mFlames = new PointsSystem();
            if (!mFlames->Init(mFlameDesc)) {
                delete mFlames;
                mFlames = nullptr;
            }
        }
        if (const TiXmlElement* overlay = qelxml::FirstChildElementUpper(part, "Overlay")) {
            ReadEmitter(overlay, mOverlayTexture, mOverlayEmit);
            SPointsSystemDesc desc;
            desc.Capacity = kOverlayCapacity;
            desc.Life = 1.0f;
            desc.Accel = mAccel;
            desc.Drag = mDrag;
            desc.SizeFunc = &FirePartOverlaySize;
            desc.ColorFunc = &FirePartOverlayColor;
            desc.SetTextureName(mOverlayTexture.c_str());
            delete mOverlay;
            mOverlay = new PointsSystem();
            if (!mOverlay->Init(desc)) {
                delete mOverlay;
                mOverlay = nullptr;
            } else if (g_RenderSystem) {
                mOverlay->SetRenderSeting(g_RenderSystem->GetRenderSetingID(kRsParticleOverlay));
            }
        }
        std::wstring model;
        const TiXmlElement* pos = qelxml::FirstChildElementUpper(part, "Pos");
        if (pos && qelxml::ReadText(pos, "NameModel", model) && g_RenderSystem && backFile) {
            qelmath::Mat4<float> transform;
            qelmath::AABBox3<float> box;
            // Both queries must succeed, or the earlier centre stays. The point is found the way
            // GetFireCenter does it: the middle of the box in x, its lower end in z, and y from
            // the translation alone.
            if (g_RenderSystem->GetMatrixTransform(transform, backFile, model.c_str()) >= 0 &&
                g_RenderSystem->GetAABBox(box, backFile, model.c_str()) >= 0)
                mCenter = {transform(3, 0) + box.min.x + (box.max.x - box.min.x) / 2.0f, transform(3, 1),
                           transform(3, 2) + box.min.z};
        }
    }
    // The parts were only just created, so they are given the current matrix here.
    HandWorld();
    // Sets the globals for this object's curves while adding no time.
    Update(0.0f, nullptr);
    return 0;
}

void CFirePart::Emit(PointsSystem& pool, const SEmitter& e, float zBehind)
{
    const float s = mScaleFactor;
    GameRand(); // drawn and not used, as the emission always did
    // Separate declarations fix the order of the draws; as arguments of one call they could be
    // evaluated in any order.
    const float r1 = DecoRandom(), r2 = DecoRandom(), r3 = DecoRandom(), r4 = DecoRandom(), r5 = DecoRandom();
    const float x = mCenter.x - s * e.dx + s * 2.0f * e.dx * r1;
    const float z = mCenter.z - s * e.dz * zBehind + s * 2.0f * e.dz * r2;
    const float vx = s * (2.0f * e.dvx * r3 - e.dvx);
    // Runs from 0 to dvz, so particles never start downward in z, while vx goes to either side.
    // The scale factor applies to places and speeds but not to the spin.
    const float vz = s * e.dvz * r4;
    float spin = 0.8f - 0.4f * r5;
    if (GameRand() & 1) spin = -spin;
    const int before = pool.GetCount();
    pool.AddPoint(x, mCenter.y, z, vx, 0.0f, vz, 0.0f, spin);
    // Drawn before the check for a full pool, so each emission takes the same draws from the
    // generator whether or not the particle is kept.
    const float g = 2.0f * kPi * DecoRandom();
    if (pool.GetCount() == before) return; // full: the particle is dropped
    // A new point is the last in the pool. Its direction is a unit vector at a random angle in the
    // XZ plane.
    pool.GetPoint(pool.GetCount() - 1).Dir = {std::cos(g), 0.0f, std::sin(g)};
}

long CFirePart::Update(float dt, qelgame::CMouseCursor* cursor)
{
    g_FirePartScale = mScaleFactor;
    g_FirePartAlpha = mAlphaFactor;
    if (mFire) mFire->Update(kFireSpeed * dt, cursor);
    // An interval of 0 or less would never end the emission loop: such a
    // pool emits nothing.
    if (mFlames) {
        g_FirePartFlameTimer += kEmitSpeed * dt;
        // Catches up on all intervals that have passed: with interval 0.1 and dt 0.175 the timer
        // gains 0.35, three particles are emitted and 0.05 stays for the next call.
        while (mFlameEmit.interval > 0.0f && g_FirePartFlameTimer > mFlameEmit.interval) {
            g_FirePartFlameTimer -= mFlameEmit.interval;
            Emit(*mFlames, mFlameEmit, kFlameBehind);
        }
        // Comes after the emission, so new particles are already moved in the same call.
        mFlames->UpdatePoints(kFlameSpeed * dt);
    }
    if (mOverlay) {
        g_FirePartOverlayTimer += kEmitSpeed * dt;
        while (mOverlayEmit.interval > 0.0f && g_FirePartOverlayTimer > mOverlayEmit.interval) {
            g_FirePartOverlayTimer -= mOverlayEmit.interval;
            Emit(*mOverlay, mOverlayEmit, kOverlayBehind);
        }
        mOverlay->UpdatePoints(kOverlaySpeed * dt);
    }
    return 0;
}

long CFirePart::Render()
{
    // Called for its effect, not its result, and before drawing, or the parts would use the matrix
    // of an earlier frame.
    GetTempMatrix3D(); // hands a changed world matrix on to the parts
    if (mFlames) mFlames->Render();
    if (mFire) mFire->Render();
    if (mOverlay) mOverlay->Render();
    return 0;
}

// This object owns its parts. The pointers are cleared after deletion, so the destructor can run
// this again after an explicit call.
long CFirePart::Release(int)
{
    delete mFire;
    mFire = nullptr;
    delete mOverlay;
    mOverlay = nullptr;
    delete mFlames;
    mFlames = nullptr;
    return 0;
}

int CFirePart::Load(qelgame::DWORD) { return 1; }

// Only the quad is asked to unload; the pools are left as they are.
int CFirePart::UnLoad(qelgame::DWORD flags) { return mFire ? mFire->UnLoad(flags) : 1; }

void CFirePart::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (mFire) mFire->LoadTransformForMesh();
}

void CFirePart::SetAlpha(float alpha)
{
    // This alpha is kept apart from mAlphaFactor, which works through the colour curves of the
    // pools.
    CBaseGeometryObject::SetAlpha(alpha); // so that GetAlpha tells what fades set
    if (mFire) mFire->SetAlpha(alpha);
    if (mFlames) mFlames->SetAlpha(alpha);
    if (mOverlay) mOverlay->SetAlpha(alpha);
}

void CFirePart::HandWorld()
{
    if (mFire) mFire->SetWorldMatrix3D(mWorld);
    if (mFlames) mFlames->SetWorldMatrix3D(mWorld);
    if (mOverlay) mOverlay->SetWorldMatrix3D(mWorld);
}

void CFirePart::UpdateTempMatrix()
{
    // The base goes first because HandWorld passes on mWorld as it stands at that moment.
    CBaseGeometryObject::UpdateTempMatrix();
    HandWorld();
}
