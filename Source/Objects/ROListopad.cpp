/*
 * Moves a fixed number of leaves over the screen and draws them with a few shared models. The Load
 * that takes properties derives two limiting velocities, loads the models and starts the leaves at
 * random ages through Respawn. Update works out each position afresh from start, velocity and age,
 * and restarts a leaf whose lifetime is over; Render poses the leaf's model and draws it. Leaves
 * hold plain pointers into mModels, so the two must be emptied together.
 */
#include "Objects/ROListopad.h"

#include "GameRandom.h"
#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelXml.h"
#include "qelgame/Models.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using V3 = qelmath::Vec3<float>;
constexpr qelgame::DWORD kModelFlags = 8;
constexpr float kScreenWidth = 1024.0f, kScreenHeight = 768.0f;

// Turned about Y; an angle of exactly 0 leaves the vector as it is.
V3 TurnY(const V3& v, float a)
{
    if (a == 0.0f) return v;
    const float c = std::cos(a), s = std::sin(a);
    return V3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

} // namespace

CROListopad::CROListopad(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROListopad::~CROListopad() { CROListopad::Release(0); }

long CROListopad::Release(int)
{
    // mModelCount is left alone here, which is why Load sets it to 0 itself before it fills the
    // slots again.
    for (auto& model : mModels) model.reset();
    // The leaves point at the models: they go with them.
    mLeaves.clear();
    return 0;
}

qelgame::CStaticObject3D* CROListopad::GetLeafModel(int index) const
{
    return index >= 0 && index < kMaxModels ? mModels[static_cast<std::size_t>(index)].get() : nullptr;
}

long CROListopad::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    mModelCount = 0;
    mCount = 100;
    if (properties) qelxml::ReadInt(properties, "Num", mCount);
    float vx = 0.0f, vy = -100.0f, dAngle = 1.0f;
    std::wstring file = backFile ? backFile : L"";
    if (properties) {
        qelxml::ReadFloat(properties, "Scale", mScale);
        qelxml::ReadFloat(properties, "AddScale", mAddScale);
        qelxml::ReadFloat(properties, "W", mW);
        qelxml::ReadFloat(properties, "AddW", mAddW);
        qelxml::ReadFloat(properties, "R", mR);
        qelxml::ReadFloat(properties, "AddR", mAddR);
        qelxml::ReadFloat(properties, "Margin", mMargin);
        qelxml::ReadFloat(properties, "Razmah", mRazmah);
        qelxml::ReadFloat(properties, "Rot3D", mRot3D);
        qelxml::ReadFloat(properties, "Alpha", mAlphaFactor);
        qelxml::ReadFloat(properties, "vx", vx);
        qelxml::ReadFloat(properties, "vy", vy);
        qelxml::ReadFloat(properties, "dAngle", dAngle);
        qelxml::ReadText(properties, "File", file);
    }
    // The two limits are the base velocity turned half of dAngle, in radians, to either side; "vy"
    // is speed along Z. The defaults give about (-47.9, 0, -87.8) and (47.9, 0, -87.8).
    mBound1 = TurnY(V3(vx, 0.0f, vy), -dAngle / 2.0f);
    mBound2 = TurnY(V3(vx, 0.0f, vy), dAngle / 2.0f);
    if (file.empty()) return E_FAIL;

    // Reads M1, M2 and so on up to M10 and stops at the first missing one: with M1 and M3 only,
    // just M1 is loaded.
    for (int i = 1; i <= kMaxModels && properties; ++i) {
        char attribute[8];
        std::snprintf(attribute, sizeof attribute, "M%i", i);
        std::wstring name;
        if (!qelxml::ReadText(properties, attribute, name)) break;
        auto model = std::make_unique<qelgame::CStaticObject3D>(mCore);
        if (!model->LoadModel(file.c_str(), name.c_str(), flags | kModelFlags, 0)) {
            QEL_LOG_WARNING(L"ROListopad failed load model %ls", name.c_str());
            // Models stored so far remain, but the leaves were cleared at the start and are not
            // created yet, so nothing is drawn.
            return E_FAIL;
        }
        model->SetRender2D(0);
        model->SetAlpha(mAlphaFactor);
        mModels[static_cast<std::size_t>(mModelCount++)] = std::move(model);
    }
    // Without a leaf model there is nothing for a leaf to show: no leaves.
    if (mCount > 0 && mModelCount > 0) mLeaves.resize(static_cast<std::size_t>(mCount));
    // Random ages spread the leaves along their paths from the first frame; with age 0 they would
    // all enter together.
    for (std::size_t i = 0; i < mLeaves.size(); ++i) Respawn(i, true);
    return 0;
}

void CROListopad::Respawn(std::size_t i, bool randomAge)
{
    if (i >= mLeaves.size() || mModelCount <= 0) return;
    SListopadLeaf& leaf = mLeaves[i];
    const float r1 = DecoRandom(), r2 = DecoRandom();
    // The two draws are multiplied, so two draws of 0.5 add only a quarter of mAddScale: 0.7 + 0.3
    // * 0.25 = 0.775. The scale must be set before the swing radius, which uses it.
    leaf.scale = mScale + mAddScale * r1 * r2;
    leaf.model = mModels[static_cast<std::size_t>(GameRand() % mModelCount)].get();
    leaf.swingRadius = (mR + mAddR * DecoRandom()) * leaf.scale;
    leaf.swingAmplitude = mRazmah + 0.2f * DecoRandom();
    leaf.spinAmplitude = DecoRandom() + 0.5f;
    leaf.swingRate = 2.0f * DecoRandom();
    if ((GameRand() & 1) == 0) leaf.swingRate = -leaf.swingRate;
    const float r7 = DecoRandom();
    // A straight mix of the two limits: r7 = 1 gives mBound1, 0 gives mBound2. The middle is a
    // little slower than the ends, with the defaults about 87.8 against 100.
    leaf.velocity = mBound1 * r7 + mBound2 * (1.0f - r7);

    // The larger speed component decides which screen side, widened by both margins, sets the
    // lifetime. Straight down at 87.8 with a margin of 50 this is 868 / 87.8, or about 9.9 s.
    const float ax = std::fabs(leaf.velocity.x), az = std::fabs(leaf.velocity.z);
    if (ax > az) leaf.lifetime = std::fabs((2.0f * mMargin + kScreenWidth) / leaf.velocity.x);
    else if (az > 0.0f) leaf.lifetime = std::fabs((2.0f * mMargin + kScreenHeight) / leaf.velocity.z);
    else leaf.lifetime = std::numeric_limits<float>::max(); // a leaf with no speed hangs where it entered

    // f is the sideways share of the speed, and the entry edge is drawn by it. For (-47.9, 0,
    // -87.8) it is about 0.35, so a draw above that starts the leaf at the top, otherwise at the
    // side.
    const float f = ax + az > 0.0f ? ax / (ax + az) : 0.0f;
    const float r8 = DecoRandom(), r9 = DecoRandom();
    if (r8 > f) leaf.start = V3((0.5f - r9) * kScreenWidth, 0.0f, mMargin + kScreenHeight / 2.0f + mR);
    else leaf.start = V3(mMargin + kScreenWidth / 2.0f, 0.0f, (0.5f - r9) * kScreenHeight + mR);
    // The start was set for a leaf moving down and to the left; a rising or right-moving one gets
    // the mirrored side.
    if (leaf.velocity.z > 0.0f) leaf.start.z = -leaf.start.z;
    if (leaf.velocity.x > 0.0f) leaf.start.x = -leaf.start.x;

    const float r10 = DecoRandom();
    // A leaf without speed starts at age 0, because a share of the largest float would be so big
    // that adding dt no longer changes it and the swing would freeze.
    leaf.age = randomAge && leaf.lifetime < std::numeric_limits<float>::max() ? leaf.lifetime * r10 : 0.0f;
    leaf.position = leaf.start;
    leaf.spinAngle = 0.0f;
}

long CROListopad::Update(float dt, qelgame::CMouseCursor*)
{
    for (std::size_t i = 0; i < mLeaves.size(); ++i) {
        SListopadLeaf& leaf = mLeaves[i];
        // Tested before ageing, so a leaf that expires in this call is replaced in the next one;
        // until then Render skips it by the same test.
        if (leaf.age >= leaf.lifetime) {
            Respawn(i, false);
            continue;
        }
        leaf.age += dt;
        const float s = std::sin(leaf.age * leaf.swingRate);
        leaf.spinAngle = s * leaf.spinAmplitude;
        const float t = s * leaf.swingAmplitude;
        // The swing offset is zero at t = 0 and rises to both sides like a pendulum. A radius of
        // 70 and t = 0.9 give about 54.8 across and 26.5 up. Nothing is summed up from frame to
        // frame, so no error builds up.
        leaf.position = leaf.start + leaf.velocity * leaf.age +
                        V3(leaf.swingRadius * std::sin(t), 0.0f, leaf.swingRadius * (1.0f - std::cos(t)));
    }
    return 0;
}

long CROListopad::Render()
{
    const V3 offset(mLeafLocation(3, 0), mLeafLocation(3, 1), mLeafLocation(3, 2));
    for (const SListopadLeaf& leaf : mLeaves) {
        if (leaf.age >= leaf.lifetime || !leaf.model) continue;
        const float a = leaf.spinAngle, e = mRot3D * a;
        const float ca = std::cos(a), sa = std::sin(a), ce = std::cos(e), se = std::sin(e);
        // With mRot3D at 0, ce is 1 and se is 0, which leaves a plain turn about Y.
        const qelmath::Mat4<float> turn(ca, 0.0f, sa, 0.0f, 0.0f, ce, se, 0.0f, -sa, 0.0f, ca * ce, 0.0f, 0.0f, 0.0f,
                                        0.0f, 1.0f);
        // Several leaves can share one model, so orientation, scale and position are all set again
        // before each draw; otherwise a leaf would inherit the pose of the one before.
        leaf.model->SetOrientationMatrix3D(turn);
        leaf.model->SetScale(leaf.scale / 2.0f);
        leaf.model->SetPosition3D(offset + leaf.position);
        leaf.model->Render();
    }
    return 0;
}

int CROListopad::Load(qelgame::DWORD flags)
{
    for (auto& model : mModels)
        if (model) model->Load(flags);
    return 1;
}

int CROListopad::UnLoad(qelgame::DWORD flags)
{
    for (auto& model : mModels)
        if (model) model->UnLoad(flags);
    return 1;
}

void CROListopad::SetAlpha(float alpha)
{
    // The factor from the properties stays in force: 0.5 here with a factor of 0.8 gives 0.4.
    for (auto& model : mModels)
        if (model) model->SetAlpha(alpha * mAlphaFactor);
}

void CROListopad::SetWorldMatrix3D(const qelmath::Mat4<float>& m)
{
    for (auto& model : mModels)
        if (model) model->SetWorldMatrix3D(m);
}

void CROListopad::SetLocationMatrix3D(const qelmath::Mat4<float>& m) { mLeafLocation = m; }
