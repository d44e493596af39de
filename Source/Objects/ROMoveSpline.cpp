/*
 * Moves an animated model along a point path. Loading from XML reads names and timing, loads the
 * frame models and the path, then picks a random starting place. Update works in a fixed order:
 * wait out the pause, advance the animation phase, advance progress along the segment, then derive
 * position, heading and scale for the current frame's model. mPoint and mDir name the segment and
 * mProgress the place on it, while mFrame tells Render which model to draw. Without a path the
 * animation still runs but nothing travels.
 */
#include "Objects/ROMoveSpline.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

using V3 = qelmath::Vec3<float>;

constexpr const wchar_t* kRsCullNone = L"MT_TEXTURE_ALPHA_CULL_NONE";
constexpr qelgame::DWORD kLoadTextures = 2;

// Copies a name into a fixed buffer, cut to the room there is.
void CopyName(wchar_t* to, const std::wstring& from)
{
    const std::size_t n = std::min(from.size(), CROMoveSpline::kNameSize - 1);
    std::wmemcpy(to, from.data(), n);
    to[n] = L'\0';
}

void ReadName(const TiXmlElement* e, const char* attribute, wchar_t* to)
{
    // When the attribute cannot be read the buffer keeps what it held, which lets Load set
    // defaults first and override them here.
    std::wstring text;
    if (qelxml::ReadText(e, attribute, text)) CopyName(to, text);
}

V3 Flat(const V3& v) { return V3(v.x, 0.0f, v.z); }

} // namespace

CROMoveSpline::CROMoveSpline(qelgame::CGameCore* core) : CBaseGeometryObject(core), mGameCore(core) {}

CROMoveSpline::~CROMoveSpline() { CROMoveSpline::Release(0); }

qelgame::CStaticObject3D* CROMoveSpline::GetFrameModel(int index) const
{
    return index >= 0 && index < kMaxFrames ? mFrames[static_cast<std::size_t>(index)].get() : nullptr;
}

int CROMoveSpline::PointCount() const { return mSpline ? mSpline->GetCountPoint() : 0; }

V3 CROMoveSpline::Point(int index) const { return mSpline ? mSpline->GetPoint(index, true) : V3(); }

int CROMoveSpline::RandomDirection() const { return (GameRand() & 1) ? 1 : -1; }

void CROMoveSpline::DrawPause()
{
    mPauseLength = mTimeStop1 + static_cast<float>(GameRand()) / 32767.0f * (mTimeStop2 - mTimeStop1);
    mPauseElapsed = 0.0f;
}

long CROMoveSpline::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    qelcore::CRenderSystem* render = mGameCore ? mGameCore->GetRender() : nullptr;
    mRenderSeting = render ? render->GetRenderSetingID(kRsCullNone) : -1;
    CopyName(mModelFile, backFile ? backFile : L"");

    const TiXmlElement* model = properties ? qelxml::FirstChildElementUpper(properties, "Model") : nullptr;
    std::wstring stem;
    if (model) {
        ReadName(model, "Model", mModelName);
        ReadName(model, "FileModel", mModelFile);
        // The path defaults to the model's own name and file, with the file's last character
        // replaced by P, so "abc.x" gives "abc.P". This must stay between reading the model names
        // and reading the spline ones, which may override it.
        std::wcscpy(mSplineName, mModelName);
        std::wcscpy(mSplineFile, mModelFile);
        if (const std::size_t n = std::wcslen(mSplineFile)) mSplineFile[n - 1] = L'P';
        ReadName(model, "Spline", mSplineName);
        ReadName(model, "FileSpline", mSplineFile);
        qelxml::ReadInt(model, "CountKadr", mFrameCount);
        mFrameCount = std::clamp(mFrameCount, 0, kMaxFrames);
        // No time (or less) leaves the first frame standing instead of
        // stepping the phase without end.
        if (qelxml::ReadFloat(model, "TimeAnim", mTimeAnim)) mAnimRate = mTimeAnim > 0.0f ? 1.0f / mTimeAnim : 0.0f;
        qelxml::ReadFloat(model, "Alpha", mAlphaFactor);
        qelxml::ReadInt(model, "zEnable", mZEnable);
        if (qelxml::ReadText(model, "Texture", stem)) mTextureMode = 1;
    }
    if (mTextureMode && render) {
        for (int i = 1; i <= mFrameCount; ++i) {
            const std::wstring name = stem + std::to_wstring(i) + L".tga";
            render->LoadTexture(name.c_str(), mTextures[static_cast<std::size_t>(i - 1)], (flags & kLoadTextures) != 0,
                                false);
        }
    }
    if (const TiXmlElement* move = properties ? qelxml::FirstChildElementUpper(properties, "Move") : nullptr) {
        float time = 0.0f;
        // A segment of no time would be crossed at an endless rate: such a
        // value is left out.
        if (qelxml::ReadFloat(move, "TimeMove", time) && time > 0.0f) {
            mTimeMove = time;
            mMoveRate = 1.0f / time;
        }
        qelxml::ReadInt(move, "Loop", mLoop);
        qelxml::ReadInt(move, "Rand", mRand);
        qelxml::ReadFloat(move, "MaxScale", mMaxScale);
        qelxml::ReadFloat(move, "MinScale", mMinScale);
        qelxml::ReadFloat(move, "TimeStop1", mTimeStop1);
        qelxml::ReadFloat(move, "TimeStop2", mTimeStop2);
        qelxml::ReadInt(move, "SmoothDir", mSmoothDir);
        qelxml::ReadInt(move, "UpKoef", mUpKoef);
        qelxml::ReadInt(move, "Infinity", mInfinity);
    }

    // In texture mode one model carries the pictures, so a single slot is enough. Otherwise each
    // frame has its own model, with a two-digit suffix when there are several: "fly" becomes
    // fly01, fly02 and so on. A model that fails to load leaves its slot empty, and the others
    // keep their index.
    const int models = mTextureMode ? std::min(mFrameCount, 1) : mFrameCount;
    for (int i = 1; i <= models; ++i) {
        std::wstring name = mModelName;
        if (!mTextureMode && mFrameCount > 1) {
            wchar_t digits[16];
            std::swprintf(digits, std::size(digits), L"%.2d", i);
            name += digits;
        }
        auto frame = std::make_unique<qelgame::CStaticObject3D>(mGameCore);
        if (!frame->LoadModel(mModelFile, name.c_str(), flags | 8, 0)) continue;
        frame->SetRender2D(0);
        frame->GetMesh()->SetRender2D(0);
        frame->GetMesh()->SetAlpha(mAlphaFactor);
        frame->SetWorldMatrix3D(mWorld);
        mFrames[static_cast<std::size_t>(i - 1)] = std::move(frame);
    }

    mSpline = std::make_unique<qelgame::CPointObject3D>(mGameCore);
    // A path of fewer than two points has no segment to travel: no path.
    if (mSpline->LoadModel(mSplineFile, mSplineName, flags | 9, 0) != 0 || mSpline->GetCountPoint() < 2) {
        mSpline.reset();
        return 1;
    }
    const int n = mSpline->GetCountPoint();
    mHighY = mLowY = Point(0).y;
    for (int i = 1; i < n; ++i) {
        mHighY = std::max(mHighY, Point(i).y);
        mLowY = std::min(mLowY, Point(i).y);
    }

    mPhase = 0.0f;
    mFrame = 0;
    mProgress = 0.0f;
    mPoint = 0;
    mDir = 1;
    if (mRand) {
        mDir = RandomDirection();
        mPoint = mDir == 1 ? 0 : n - 1;
    }
    // Must come before DrawPause, so that a loop draws a pause of zero.
    if (mLoop) mTimeStop1 = mTimeStop2 = 0.0f;
    DrawPause();

    // Somewhere along the first run, or still in its pause.
    const float t = static_cast<float>(GameRand()) / 32767.0f * (static_cast<float>(n) * mTimeMove + mPauseLength);
    if (t > mPauseLength) mPauseElapsed = mPauseLength;
    // With 5 points, a segment time of 1 and a pause of 2, t = 5.5 gives along 3.5 and so point 3.
    // Limiting the value before the cast keeps the integer in range.
    const float along = (t - mPauseLength) / mTimeMove;
    mPoint = along <= 0.0f ? 0 : static_cast<int>(std::min(along, static_cast<float>(n - 1)));
    // Keeps mPoint + mDir on the path, so the first run has a real segment ahead; there are at
    // least two points here.
    if (mDir == -1 && mPoint <= 0) mPoint = 1;
    if (mDir == 1 && mPoint >= n - 1) mPoint = n - 2;

    // Negative lengths fail the 0.1 test in Update, so the first segment runs at the plain rate.
    // The zero step then places the model unless a pause is still pending.
    mPrevSegLen = mSegLen = -1.0f;
    Update(0.0f, nullptr);
    return 0;
}

void CROMoveSpline::SetRun(int point, int direction, float progress)
{
    mPoint = point;
    mDir = direction;
    mProgress = progress;
    mPauseElapsed = mPauseLength;
    mPrevSegLen = mSegLen = -1.0f;
    mPrevHeading = mHeading = V3();
}

V3 CROMoveSpline::GetSplinePoint() const { return Point(mPoint); }

V3 CROMoveSpline::GetNextSplinePoint() const
{
    const int n = PointCount();
    const int next = mPoint + mDir;
    // Beyond the end a loop joins the last and first points, while an open path is extended by the
    // current heading so that there is still a target.
    if (next >= 0 && next < n) return Point(next);
    if (mLoop) return next < 0 ? Point(n - 1) : Point(0);
    return Point(mPoint) + mHeading;
}

long CROMoveSpline::Update(float dt, qelgame::CMouseCursor*)
{
    if (mStopped) return 0;
    if (!mLoop && mPauseElapsed < mPauseLength) {
        mPauseElapsed += dt;
        if (mPauseElapsed < mPauseLength) return 0;
    }

    mPhase += dt * mAnimRate;
    if (mPhase > 1.0f) mPhase -= std::ceil(mPhase - 1.0f); // as often as 1 fits, landing in (0, 1]
    // The small subtraction keeps phase 1 on the last frame: with 4 frames it gives 3.999, so
    // index 3 and not 4.
    mFrame = std::max(static_cast<int>(static_cast<float>(mFrameCount) * mPhase - 0.001f), 0);
    if (mTextureMode) {
        if (mFrames[0] && mFrame < kMaxFrames)
            mFrames[0]->GetMesh()->SetTexture(0, 0, mTextures[static_cast<std::size_t>(mFrame)]);
        // Slot 0 alone can hold a model in texture mode, and Render and the placing below look
        // models up by mFrame.
        mFrame = 0;
    }
    if (!mSpline) return 0;
    const int n = PointCount();

    float rate = mMoveRate;
    // Speed is rate times segment length, so starting at the rate times old length over new keeps
    // the speed steady across a point. Lengths 6 then 4 at rate 1 start at 1.5; this blends back
    // to 1 by progress 0.4, passing 1.25 at 0.2. The start is capped at twice the rate, and
    // lengths up to 0.1 skip the blend.
    if (mPrevSegLen > 0.1f && mSegLen > 0.1f) {
        const float start = std::min(mMoveRate * mPrevSegLen / mSegLen, 2.0f * mMoveRate);
        const float k = std::min(mProgress / 0.4f, 1.0f);
        rate = (1.0f - k) * start + k * mMoveRate;
    }
    mLastRate = rate;
    mProgress += dt * rate;
    if (mProgress > 1.0f) {
        // Saved before the values are worked out anew below, since they still describe the segment
        // just finished. Subtracting 1 from the progress rather than zeroing it carries the excess
        // into the next segment.
        mPrevSegLen = mSegLen;
        mPrevHeading = mHeading;
        mPoint += mDir;
        mProgress -= 1.0f;
        if (!mLoop) {
            if (mPoint <= 0 || mPoint >= n - 1) {
                // Clearing the lengths makes the next run start at the plain rate. Point and
                // direction are settled before GetNextSplinePoint reads them, so the heading
                // starts along the new first segment instead of turning from the old one.
                mPrevSegLen = mSegLen = 0.0f;
                mPoint = 0;
                if (mRand) {
                    mDir = RandomDirection();
                    mPoint = mDir == 1 ? 0 : n - 1;
                }
                DrawPause();
                V3 toward = GetNextSplinePoint() - GetSplinePoint();
                mPrevHeading = toward.Normalize();
            }
        } else if (mPoint > n - 1) {
            mPoint = 0;
        } else if (mPoint < 0) {
            mPoint = n - 1;
        }
    }

    const V3 a = GetSplinePoint(), b = GetNextSplinePoint();
    const float p = mProgress;
    mPos = a * (1.0f - p) + b * p;
    V3 raw = Flat(b - a);
    mSegLen = raw.Length();
    if (raw.LengthSq() > 0.0f) raw.Normalize();
    // The heading turns from the old to the new over the segment; the limit stops it from
    // overshooting while progress is above 1.
    const float k = std::min(p, 1.0f);
    mHeading = raw * k + mPrevHeading * (1.0f - k);

    float s = (mMinScale + mMaxScale) / 2.0f;
    // Height on the path sets the width: with scales 1 and 3, a quarter of the way up gives 1.5. A
    // path with 0.01 or less between its lowest and highest points takes the average, which avoids
    // dividing by next to nothing.
    if (mHighY - mLowY > 0.01f) {
        const float t = std::clamp((mPos.y - mLowY) / (mHighY - mLowY), 0.0f, 1.0f);
        s = (1.0f - t) * mMinScale + t * mMaxScale;
    }
    if (qelgame::CStaticObject3D* model = GetFrameModel(mFrame)) {
        model->SetScale(V3(s, 1.0f, s));
        model->SetPosition3D(mPos);
        if (mSmoothDir) model->SetDirection3D(mHeading);
        const float up = static_cast<float>(mDir == -1 ? -mUpKoef : mUpKoef);
        model->SetUp3D(V3(0.0f, up, 0.0f));
    }
    return 0;
}

void CROMoveSpline::DrawModel(qelgame::CStaticObject3D& model)
{
    qelcore::CRenderSystem* render = mGameCore ? mGameCore->GetRender() : nullptr;
    if (!render) return;
    if (mZEnable) render->SetZEnable(1);
    render->SetTransform(qelcore::eTransformWorld, model.GetTempMatrix3D());
    render->BindRenderSeting(mRenderSeting, 1, 0);
    // The drawing takes its picture from stage 0: the model's own (in
    // texture mode, the frame's), not whatever was drawn before.
    const qelcore::CTexture* picture = model.GetMesh()->GetTexture(0, 0);
    render->BindTexture(0, picture);
    render->RenderMeshEx(*model.GetMesh(), 0, 1, 1, 1);
    render->BindTexture(0, nullptr);
    if (mZEnable) render->SetZEnable(0);
}

long CROMoveSpline::Render()
{
    GetTempMatrix3D(); // a changed world matrix reaches the frame models first
    qelgame::CStaticObject3D* model = GetFrameModel(mFrame);
    // A stopped object skips the pause test and is drawn where it was last placed, even when it
    // was stopped while hidden.
    if (!mStopped) {
        if (!mLoop && mPauseElapsed < mPauseLength) return 0;
        if (!model) return 0;
        model->SetPosition3D(mPos);
    }
    if (model) DrawModel(*model);
    return 0;
}

int CROMoveSpline::Load(qelgame::DWORD flags)
{
    for (auto& m : mFrames)
        if (m) m->Load(flags);
    if (mTextureMode && (flags & kLoadTextures))
        for (int i = 0; i < mFrameCount; ++i) mTextures[static_cast<std::size_t>(i)].Load(flags);
    return 1;
}

int CROMoveSpline::UnLoad(qelgame::DWORD flags)
{
    if (mTextureMode && (flags & kLoadTextures))
        for (int i = 0; i < mFrameCount; ++i) mTextures[static_cast<std::size_t>(i)].UnLoad(flags);
    for (auto& m : mFrames)
        if (m) m->UnLoad(flags);
    return 1;
}

void CROMoveSpline::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    for (auto& m : mFrames)
        if (m) m->SetWorldMatrix3D(mWorld);
}

void CROMoveSpline::SetAlpha(float alpha)
{
    // The "Alpha" from the file stays a factor: 0.5 passed in with 0.8 from the file gives 0.4.
    for (int i = 0; i < mFrameCount; ++i)
        if (auto& m = mFrames[static_cast<std::size_t>(i)]) m->GetMesh()->SetAlpha(alpha * mAlphaFactor);
}

void CROMoveSpline::Stop(int how)
{
    // Nothing in this class clears mStopped again, so a stop is final for the object.
    if (how == 1 || mInfinity == 0) mStopped = true;
}

void CROMoveSpline::GetModelNames(std::vector<std::wstring>& names) const
{
    names.clear();
    for (int i = 0; i < mFrameCount; ++i)
        if (const auto& m = mFrames[static_cast<std::size_t>(i)]) names.push_back(m->GetMesh()->GetNameModel());
}

long CROMoveSpline::Release(int)
{
    // With the slots empty GetFrameModel returns null, so Render draws nothing; without the path
    // Update ends after the animation step.
    for (auto& m : mFrames) m.reset();
    mSpline.reset();
    return 0;
}
