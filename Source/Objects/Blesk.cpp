/*
 * Runs a small state machine for each point of a point set and draws one shared mesh at all of
 * them. Loading reads the mesh, the points and the timing, speed, scale and alpha ranges, then
 * builds the point list last, so a load that stops early leaves nothing to draw. Update moves each
 * point through pause, Begin, Center and End, drawing new random values as phases change, and
 * rebuilds its matrix while it turns. Render sets the shared mesh's alpha and the point's matrix
 * before each draw.
 */
#include "Objects/Blesk.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

constexpr qelgame::DWORD kPointFlags = 0x0FFFFFFF;

// The maximum raised to the minimum; random when it is above it.
void Settle(SBleskRange& r)
{
    if (r.max < r.min) r.max = r.min;
    r.random = r.max > r.min;
}

// Times of a phase: negatives become 0. Speeds are taken as they stand.
void ReadPhase(const TiXmlElement* e, SBleskRange& time, SBleskRange& speed, int* scaleMode)
{
    if (scaleMode) qelxml::ReadInt(e, "Scale", *scaleMode);
    qelxml::ReadFloat(e, "MinTime", time.min);
    qelxml::ReadFloat(e, "MaxTime", time.max);
    // Negatives are removed before Settle compares the two. A minimum of -1 with a maximum of -2
    // thus becomes 0 and 0, which is not random.
    time.min = std::max(time.min, 0.0f);
    time.max = std::max(time.max, 0.0f);
    Settle(time);
    qelxml::ReadFloat(e, "MinSpeed", speed.min);
    qelxml::ReadFloat(e, "MaxSpeed", speed.max);
    Settle(speed);
}

M4 FlatScale(float s)
{
    M4 m = M4::Identity();
    // Only x and z are scaled; the height of the mesh stays as modelled.
    m(0, 0) = m(2, 2) = s;
    return m;
}

} // namespace

float SBleskRange::Draw() const
{
    // A range that is not random uses up no random number. With min 2 and max 4, a roll of 0 gives
    // 2 and a roll of 32767 gives 4.
    return random ? min + (max - min) * static_cast<float>(GameRand()) / 32767.0f : min;
}

CBlesk::CBlesk(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRenderSys(core ? core->GetRender() : nullptr) {}

CBlesk::~CBlesk() { CBlesk::Release(0); }

long CBlesk::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    // The reads below write straight into the members, so the defaults have to be restored first
    // or values from an earlier load would linger.
    Release(0);
    if (!HasDecorationInputs(mRenderSys, properties)) return E_FAIL;
    if (const long r = LoadDecorationMesh(*mRenderSys, properties, backFile, mMesh, flags, L"Load blesk model."); r != 1) {
        if (r == 0) mMesh.Release();
        return r;
    }
    std::wstring pointFile, pointModel;
    if (!qelxml::ReadText(properties, "NamePoint", pointFile)) {
        LOG_ERROR(L"No find attribute  NamePoint");
        return E_FAIL;
    }
    const bool named = qelxml::ReadText(properties, "NameModelPoint", pointModel);
    std::vector<V3> spots;
    {
        qelcore::CMeshPoint set;
        if (mRenderSys->LoadMesh(pointFile.c_str(), set, named ? pointModel.c_str() : nullptr, kPointFlags, 0) < 0) {
            LOG_ERROR(L"Load blesk point model.");
            // A point set that does not load is not a failure for the caller: the object stays
            // without points and Render returns at once.
            return 0;
        }
        // Our point sets keep their points about the set's pivot: placed,
        // they are where the artist put them.
        for (int i = 0; i < set.GetCountPoint(); ++i) spots.push_back(set.GetPoint(i, true));
    }

    const TiXmlElement* point = qelxml::FirstChildElementUpper(properties, "Point");
    if (!point) {
        LOG_ERROR(L"No find teg Point");
        return E_FAIL;
    }
    qelxml::ReadFloat(point, "BaseScale", mBaseScale);
    // Zero is accepted as a base scale; only a negative value is replaced.
    if (mBaseScale < 0.0f) mBaseScale = 0.1f;
    qelxml::ReadFloat(point, "MinScale", mScale.min);
    if (mScale.min <= 0.0f) mScale.min = 1.0f;
    // The base scale is the floor of the range. With BaseScale 0.5, MinScale 0.2 and MaxScale 0.3,
    // the minimum becomes 0.5 and Settle then lifts the maximum to 0.5, so the scale is fixed.
    mScale.min = std::max(mScale.min, mBaseScale);
    qelxml::ReadFloat(point, "MaxScale", mScale.max);
    if (mScale.max <= 0.0f) mScale.max = 1.0f;
    Settle(mScale);
    qelxml::ReadFloat(point, "BaseAlpha", mBaseAlpha);
    mBaseAlpha = std::clamp(mBaseAlpha, 0.0f, 1.0f);
    qelxml::ReadFloat(point, "MinAlpha", mAlphaRange.min);
    mAlphaRange.min = std::max(std::clamp(mAlphaRange.min, 0.0f, 1.0f), mBaseAlpha);
    qelxml::ReadFloat(point, "MaxAlpha", mAlphaRange.max);
    mAlphaRange.max = std::max(mAlphaRange.max, 0.0f);
    Settle(mAlphaRange);
    qelxml::ReadFloat(point, "MinDeltaTime", mPause.min);
    if (mPause.min < 0.0f) mPause.min = 0.0f;
    qelxml::ReadFloat(point, "MaxDeltaTime", mPause.max);
    // A negative maximum becomes 1 while a negative minimum becomes 0, so -1 for both gives a
    // random pause between 0 and 1.
    if (mPause.max < 0.0f) mPause.max = 1.0f;
    Settle(mPause);

    const TiXmlElement* begin = qelxml::FirstChildElementUpper(properties, "Begin");
    if (!begin) {
        LOG_ERROR(L"No find teg Begin");
        return E_FAIL;
    }
    ReadPhase(begin, mBeginTime, mBeginSpeed, &mBeginScale);
    const TiXmlElement* center = qelxml::FirstChildElementUpper(properties, "Center");
    if (!center) {
        LOG_ERROR(L"No find teg Center");
        return E_FAIL;
    }
    // Center has no scale mode, as its scale is held at the value Begin ended with.
    ReadPhase(center, mCenterTime, mCenterSpeed, nullptr);
    const TiXmlElement* end = qelxml::FirstChildElementUpper(properties, "End");
    if (!end) {
        LOG_ERROR(L"No find teg End");
        return E_FAIL;
    }
    ReadPhase(end, mEndTime, mEndSpeed, &mEndScale);

    if (!spots.empty()) {
        // The points all take their height from the mesh's own transform; only x and z come from
        // the point set.
        const float height = mMesh.GetTransform()(3, 1);
        const float n = static_cast<float>(spots.size());
        mPoints.resize(spots.size());
        for (std::size_t i = 0; i < spots.size(); ++i) {
            SBleskPoint& p = mPoints[i];
            if (mPause.random) {
                // A random pause needs no spreading: the first Update draws a separate length for
                // each point.
                p.state = SBleskPoint::eSchedule;
            } else {
                // The first sparkles start spread evenly over the pause.
                p.state = SBleskPoint::ePause;
                // With a fixed pause of 2 and four points, the first waits are 0, 0.5, 1 and 1.5.
                // Later rounds use the full pause, so the offsets remain.
                p.duration = static_cast<float>(i) * (mPause.min / n);
            }
            p.time = 0.0f;
            p.alpha = mBaseAlpha;
            p.placement = M4::Translation(spots[i].x, height, spots[i].z);
            p.render = p.placement;
            p.phase = FlatScale(mBaseScale);
        }
    }
    // The render matrices set above leave out the world matrix; this call brings it in.
    UpdateTempMatrix();
    return 0;
}

void CBlesk::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    // Translation sits in the last row, so the leftmost matrix acts first: the sparkle is turned
    // and scaled about its own origin, then moved to its point, then into the world. Multiplying
    // in another order would scale or swing the point's position as well.
    for (SBleskPoint& p : mPoints) p.render = p.phase * p.placement * mWorld;
}

void CBlesk::Blend(SBleskPoint& p)
{
    // The duration must be above zero here. Callers blend only while time is still below the
    // duration, which rules out a zero one. At time 0.5 of 2 the share is 0.25, so an alpha going
    // from 0 to 0.8 stands at 0.2.
    const float c = p.time / p.duration;
    p.alpha = c * p.targetAlpha + (1.0f - c) * p.startAlpha;
    p.scale = c * p.targetScale + (1.0f - c) * p.startScale;
}

void CBlesk::Turn(SBleskPoint& p, float dt)
{
    p.angle += dt * p.speed;
    M4 m = M4::RotationY(p.angle);
    for (int c = 0; c < 3; ++c) {
        // Scaling rows 0 and 2 shrinks or grows the mesh along its own axes before the rotation;
        // row 1 stays as it is, so the height is unchanged.
        m(0, c) *= p.scale;
        m(2, c) *= p.scale;
    }
    p.phase = m;
    p.render = p.phase * p.placement * mWorld;
}

long CBlesk::Update(float dt, qelgame::CMouseCursor*)
{
    using S = SBleskPoint;
    for (SBleskPoint& p : mPoints) {
        // Cases that end in continue leave the matrix alone, while those that end in break go on
        // to Turn below the switch.
        switch (p.state) {
        // This state lasts one Update and takes nothing off the new pause; counting starts with
        // the next call.
        case S::eSchedule:
            p.duration = mPause.Draw();
            p.time = 0.0f;
            p.state = S::ePause;
            continue;
        case S::ePause:
            p.time += dt;
            if (p.time >= p.duration) {
                p.time = 0.0f;
                p.state = S::eBegin;
                p.startAlpha = mBaseAlpha;
                p.targetAlpha = mAlphaRange.random ? mAlphaRange.Draw() : mAlphaRange.max;
                p.alpha = mBaseAlpha;
                p.speed = mBeginSpeed.Draw();
                // A positive mode grows from the base scale to a drawn one, a negative mode
                // shrinks from a drawn one to the base, and 0 stays at the base.
                p.startScale = p.targetScale = mBaseScale;
                if (mBeginScale > 0) p.targetScale = mScale.Draw();
                if (mBeginScale < 0) p.startScale = mScale.Draw();
                p.scale = p.startScale;
                p.duration = mBeginTime.Draw();
                // This case does not reach Turn, so the matrix for the starting scale is made
                // here.
                p.phase = FlatScale(p.scale);
                p.render = p.phase * p.placement * mWorld;
                p.angle = 0.0f;
            }
            continue;
        case S::eBegin:
            p.time += dt;
            if (p.time >= 0.9f * p.duration) {
                // A long step can pass both marks at once, so the end of the phase is tested first
                // and the point goes directly to Center.
                if (p.time >= p.duration) {
                    p.state = S::eCenter;
                    p.alpha = p.targetAlpha;
                    p.scale = p.targetScale;
                    p.speed = mCenterSpeed.Draw();
                    p.duration = mCenterTime.Draw();
                    p.time = 0.0f;
                } else {
                    p.state = S::eBeginEnd;
                    p.startSpeed = p.speed;
                    p.targetSpeed = mCenterSpeed.Draw();
                    // The share runs from 0 to 1 over the last tenth of the phase. With a duration
                    // of 2 and a time of 1.9 it is 1 - 0.1 / 0.2 = 0.5, half way between the two
                    // speeds.
                    const float c = 1.0f - (p.duration - p.time) / (0.1f * p.duration);
                    p.speed = (1.0f - c) * p.startSpeed + c * p.targetSpeed;
                }
            }
            // Once Center has begun, time and duration belong to the new phase, and blending with
            // them would throw alpha back to its start.
            if (p.state != S::eCenter) Blend(p);
            break;
        case S::eBeginEnd:
            p.time += dt;
            if (p.time >= p.duration) {
                p.state = S::eCenter;
                p.alpha = p.targetAlpha;
                // The Center speed was already drawn on entering this state, so it is taken over
                // and not drawn again.
                p.speed = p.targetSpeed;
                p.duration = mCenterTime.Draw();
                p.time = 0.0f;
            } else {
                const float c = p.time / p.duration;
                p.alpha = (1.0f - c) * p.startAlpha + c * p.targetAlpha;
            }
            break;
        case S::eCenter:
            p.time += dt;
            if (p.time >= p.duration) {
                p.state = S::eEndStart;
                p.startSpeed = p.speed;
                p.targetSpeed = mEndSpeed.Draw();
                // End starts from the alpha and scale the point has now, so there is no jump at
                // the change.
                p.startAlpha = p.alpha;
                p.targetAlpha = mBaseAlpha;
                p.startScale = p.targetScale = p.scale;
                // A positive mode moves to a newly drawn scale, a negative one returns to the base
                // scale, and 0 keeps the present scale.
                if (mEndScale > 0) p.targetScale = mScale.Draw();
                if (mEndScale < 0) p.targetScale = mBaseScale;
                p.duration = mEndTime.Draw();
                p.time = 0.0f;
            }
            break;
        case S::eEndStart:
            p.time += dt;
            // The first tenth of End shifts the speed: with a duration of 2 that is 0.2, and at
            // time 0.1 the speed is half way. A zero duration enters this branch and finishes at
            // once, so the division below is not reached.
            if (p.time >= 0.1f * p.duration) {
                if (p.time >= p.duration) {
                    p.state = S::eSchedule;
                    p.alpha = mBaseAlpha;
                    p.scale = p.targetScale;
                } else {
                    p.state = S::eEnd;
                    p.speed = p.targetSpeed;
                }
            } else {
                const float c = p.time / (0.1f * p.duration);
                p.speed = (1.0f - c) * p.startSpeed + c * p.targetSpeed;
            }
            if (p.state != S::eSchedule) Blend(p);
            break;
        case S::eEnd:
            p.time += dt;
            if (p.time >= p.duration) {
                p.state = S::eSchedule;
                p.alpha = mBaseAlpha;
                p.scale = p.targetScale;
            } else {
                Blend(p);
            }
            break;
        default:
            continue;
        }
        Turn(p, dt);
    }
    return 0;
}

long CBlesk::Render()
{
    if (!mRenderSys || mPoints.empty()) return 0;
    GetTempMatrix3D(); // a changed world matrix reaches the points first
    for (const SBleskPoint& p : mPoints) {
        if (p.state == SBleskPoint::eSchedule) {
            // A waiting point is drawn at the base alpha, and a base alpha of zero saves the draw.
            if (mBaseAlpha == 0.0f) continue;
            mMesh.SetAlpha(mBaseAlpha * mAlpha);
        } else {
            // One mesh serves all the points, so its alpha has to be set again before each draw.
            // The object's own alpha is multiplied in here and leaves the points' values
            // untouched.
            mMesh.SetAlpha(p.alpha * mAlpha);
        }
        mRenderSys->SetTransform(qelcore::eTransformWorld, p.render);
        mRenderSys->RenderMesh(mMesh, 0, 1);
    }
    return 0;
}

int CBlesk::Load(qelgame::DWORD flags)
{
    mMesh.Load(flags);
    return 1;
}

int CBlesk::UnLoad(qelgame::DWORD flags)
{
    mMesh.UnLoad(flags);
    return 1;
}

void CBlesk::SetAlpha(float alpha) { mAlpha = alpha; }

float CBlesk::GetAlpha() const { return mAlpha; }

long CBlesk::Release(int)
{
    mMesh.Release();
    // These match the initial values of the members, so a second load starts like a first one. The
    // render system pointer is kept, since Load needs it right after.
    mScale = SBleskRange{1.0f, 1.0f, false};
    mPause = mBeginTime = mCenterTime = mEndTime = SBleskRange{};
    mAlphaRange = mBeginSpeed = mCenterSpeed = mEndSpeed = SBleskRange{1.0f, 1.0f, false};
    mBeginScale = 1;
    mEndScale = 0;
    mBaseAlpha = 0.0f;
    mBaseScale = 0.1f;
    mAlpha = 1.0f;
    mPoints.clear();
    return 0;
}
