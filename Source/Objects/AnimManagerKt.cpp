/*
 * Plays frame animations. Requests go through GetAnim, which takes an animation from the shared
 * cache or builds and inserts it, then lists it with one reference per slot. The Play methods
 * choose the current animation and reset the clock, Update turns elapsed time into a frame number,
 * and rendering draws that frame. Releasing gives references back and drops the current animation
 * once no slot holds it. Emptied slots stay in the list as null, so code that walks it must check
 * for them.
 */
#include "Objects/AnimManagerKt.h"

#include "Left/AnimUni.h"

#include <algorithm>
#include <cmath>

CAnimManagerKt::CAnimManagerKt() : qelgame::CBaseGeometryObject(nullptr, 0) {}

CAnimManagerKt::~CAnimManagerKt() { CAnimManagerKt::ReleaseAnims(); }

std::wstring CAnimManagerKt::MakeKey(const wchar_t* file, const wchar_t* pattern, const wchar_t* key)
{
    // Pattern "run%d" with file "cow.x" gives "run%d?cow.x"; a null part leaves its side of the
    // question mark blank.
    if (key) return key;
    std::wstring k = pattern ? pattern : L"";
    k += L'?';
    k += file ? file : L"";
    return k;
}

CAnimUni* CAnimManagerKt::GetAnim(EInit kind, const wchar_t* file, const wchar_t* pattern, int first, int last,
                                  const std::vector<int>* numbers, float frameTime, DWORD flags, const wchar_t* key)
{
    const std::wstring cacheKey = MakeKey(file, pattern, key);
    CAnimUni* anim = AnimCacheAcquire(cacheKey);
    if (!anim) {
        anim = new CAnimUni();
        switch (kind) {
        case eInitRange: anim->InitRange(file, pattern, first, last, frameTime, flags); break;
        case eInitPingPong: anim->InitPingPong(file, pattern, first, last, frameTime, flags); break;
        case eInitList: anim->InitList(file, pattern, numbers ? *numbers : std::vector<int>(), frameTime, flags); break;
        }
        anim = AnimCacheInsert(cacheKey, anim);
    }
    // A repeated request adds another slot with its own reference, so ReleaseAnims gives back one
    // for each slot.
    mAnims.push_back(anim);
    return anim;
}

CAnimUni* CAnimManagerKt::AddAnimRange(const wchar_t* file, const wchar_t* pattern, int first, int last,
                                       float frameTime, DWORD flags, const wchar_t* key)
{
    return GetAnim(eInitRange, file, pattern, first, last, nullptr, frameTime, flags, key);
}

CAnimUni* CAnimManagerKt::AddAnimPingPong(const wchar_t* file, const wchar_t* pattern, int first, int last,
                                          float frameTime, DWORD flags, const wchar_t* key)
{
    return GetAnim(eInitPingPong, file, pattern, first, last, nullptr, frameTime, flags, key);
}

CAnimUni* CAnimManagerKt::AddAnimList(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers,
                                      float frameTime, DWORD flags, const wchar_t* key)
{
    return GetAnim(eInitList, file, pattern, 0, 0, &numbers, frameTime, flags, key);
}

bool CAnimManagerKt::AddAnim(CAnimUni* anim)
{
    if (!AnimCacheAddRef(anim)) return false;
    mAnims.push_back(anim);
    return true;
}

// --- playing ---------------------------------------------------------------------

CAnimUni* CAnimManagerKt::SetCurrentAnim(CAnimUni* anim)
{
    // Null restarts the current animation. The looping mode is left alone, so Play and PlayLoop
    // set it before calling.
    if (anim) mCurrentAnim = anim;
    if (!mCurrentAnim) return nullptr;
    mFrame = 0;
    mTime = 0.0f;
    mPaused = false;
    mFinished = false;
    return mCurrentAnim;
}

void CAnimManagerKt::Play(CAnimUni* anim)
{
    // Checked before the mode changes, so a call with nothing to play leaves mLooping as it was.
    if (!anim && !mCurrentAnim) return;
    mLooping = false;
    SetCurrentAnim(anim);
}

void CAnimManagerKt::PlayLoop(CAnimUni* anim)
{
    if (!anim && !mCurrentAnim) return;
    mLooping = true;
    SetCurrentAnim(anim);
}

void CAnimManagerKt::PlayIndex(int index)
{
    // An emptied slot must be caught here: passing its null on to Play would restart the current
    // animation instead.
    if (index < 0 || index >= static_cast<int>(mAnims.size()) || !mAnims[size_t(index)]) return;
    Play(mAnims[size_t(index)]);
}

void CAnimManagerKt::PlayLoopIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(mAnims.size()) || !mAnims[size_t(index)]) return;
    PlayLoop(mAnims[size_t(index)]);
}

bool CAnimManagerKt::ShowFirstFrame(CAnimUni* anim)
{
    if (anim) mCurrentAnim = anim;
    mFrame = 0;
    mTime = 0.0f;
    mPaused = true;
    mFinished = true;
    return true;
}

void CAnimManagerKt::Pause() { mPaused = true; }

void CAnimManagerKt::Resume()
{
    if (mCurrentAnim && !mFinished) mPaused = false;
}

bool CAnimManagerKt::IsFinished() const { return mFinished; }
CAnimUni* CAnimManagerKt::GetCurrentAnim() const { return mCurrentAnim; }
int CAnimManagerKt::GetFrame() const { return mFrame; }
// The clock is not moved, so the next Update of a running animation replaces this frame with the
// one its time gives; the setting holds only while paused.
void CAnimManagerKt::SetFrame(int frame) { mFrame = frame; }

long CAnimManagerKt::Update(float seconds, qelgame::CMouseCursor*)
{
    if (!mCurrentAnim || mPaused) return 0;
    mTime += seconds;
    const int count = mCurrentAnim->GetFrameCount();
    const float frameTime = mCurrentAnim->GetFrameTime();
    if (count <= 0) {
        // Nothing to show: a play of no frames ends at once.
        mFrame = -1;
        mTime = 0.0f;
        mFinished = true;
        mPaused = true;
        return 0;
    }
    // The negated comparison also catches a NaN frame time, not just zero and negative ones.
    if (!(frameTime > 0.0f) || !std::isfinite(mTime)) {
        // No frame time: a loop stands on its first frame, a single play ends on its last.
        mTime = 0.0f;
        if (mLooping) {
            mFrame = 0;
        } else {
            mFrame = count - 1;
            mFinished = true;
            mPaused = true;
        }
        return 0;
    }
    // With 4 frames of 0.25 s, a time of 0.6 gives frame 2. Working in double lets a very large
    // quotient be wrapped or clamped before the cast to int, which is undefined for values out of
    // range.
    double frame = std::trunc(double(mTime) / double(frameTime));
    if (frame < 0.0) frame = 0.0;
    if (frame >= double(count)) {
        if (mLooping) {
            // As many whole runs as the step holds are taken off at once.
            const double runs = std::floor(frame / double(count));
            // With 4 frames of 0.25 s, a time of 2.75 gives frame 11; two runs come off, leaving
            // frame 3 and time 0.75, so the loop keeps its phase.
            frame -= runs * double(count);
            mTime -= static_cast<float>(runs) * (static_cast<float>(count) * frameTime);
            if (frame >= double(count)) frame = double(count - 1);
        } else {
            // The end comes when time reaches the frame count times the frame time, so the last
            // frame has its full duration before the play finishes.
            frame = double(count - 1);
            mFinished = true;
            mPaused = true;
        }
    }
    mFrame = static_cast<int>(frame);
    return 0;
}

// --- placing and drawing -------------------------------------------------------------

void CAnimManagerKt::PlaceByAnim(CAnimUni* anim)
{
    if (!anim) anim = mCurrentAnim;
    if (!anim) return;
    qelmath::Vec3<float> p;
    // The object stays where it is when the animation reports no first-frame position.
    if (anim->GetFirstFramePosition(&p)) SetPosition3D(p);
}

void CAnimManagerKt::PlaceByAnimIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(mAnims.size())) return;
    PlaceByAnim(mAnims[size_t(index)]);
}

long CAnimManagerKt::Render()
{
    if (!mCurrentAnim) return 0;
    if (mAnimAlpha == 1.0f)
        mCurrentAnim->RenderFrame(mFrame, &GetLocationMatrix3D());
    else
        mCurrentAnim->RenderFrameAlpha(mFrame, &GetLocationMatrix3D(), mAnimAlpha);
    return 0;
}

void CAnimManagerKt::RenderAlpha(float alpha)
{
    if (mCurrentAnim) mCurrentAnim->RenderFrameAlpha(mFrame, &GetLocationMatrix3D(), alpha);
}

void CAnimManagerKt::RenderWorld(const M4* world)
{
    if (mCurrentAnim) mCurrentAnim->RenderFrameWorld(mFrame, &GetLocationMatrix3D(), world, GetAlpha());
}

void CAnimManagerKt::RenderSpecial(float value)
{
    if (mCurrentAnim) mCurrentAnim->RenderFrameSpecial(mFrame, &GetLocationMatrix3D(), value);
}

void CAnimManagerKt::RenderAnim(CAnimUni* anim, int frame)
{
    if (anim) anim->RenderFrame(frame, &GetLocationMatrix3D());
}

void CAnimManagerKt::RenderAnimAlpha(CAnimUni* anim, int frame, float alpha)
{
    if (anim) anim->RenderFrameAlpha(frame, &GetLocationMatrix3D(), alpha);
}

void CAnimManagerKt::SetAlpha(float alpha) { mAnimAlpha = alpha; }

// --- resources ---------------------------------------------------------------------

int CAnimManagerKt::Load(DWORD flags)
{
    for (CAnimUni* anim : mAnims)
        if (anim) anim->Load(flags);
    return 1;
}

int CAnimManagerKt::UnLoad(DWORD flags)
{
    for (CAnimUni* anim : mAnims)
        if (anim) anim->UnLoad(flags);
    return 1;
}

void CAnimManagerKt::SetRender2D(int on)
{
    qelgame::CBaseGeometryObject::SetRender2D(on);
    // Reaches only the animations listed now; later additions do not get the setting from here.
    // Cached animations are shared, so other holders see the change too.
    for (CAnimUni* anim : mAnims)
        if (anim) anim->SetRender2D(on);
}

// --- releasing -----------------------------------------------------------------------

bool CAnimManagerKt::Holds(const CAnimUni* anim) const
{
    return anim && std::find(mAnims.begin(), mAnims.end(), anim) != mAnims.end();
}

void CAnimManagerKt::ForgetCurrentUnlessHeld(const CAnimUni* anim)
{
    // Without a reference of its own the player may not draw the animation:
    // the last holder can delete it at any time.
    if (mCurrentAnim != anim || Holds(anim)) return;
    mCurrentAnim = nullptr;
    mFrame = -1;
    mTime = 0.0f;
    mPaused = true;
    mFinished = true;
}

void CAnimManagerKt::ReleaseAnims()
{
    std::vector<CAnimUni*> anims;
    // Emptying the list first means Holds finds nothing afterwards, so the current animation is
    // forgotten as well.
    anims.swap(mAnims);
    for (CAnimUni* anim : anims)
        if (anim) AnimCacheRelease(anim);
    // Only the address is compared from here on, because the release may already have deleted the
    // animation.
    if (mCurrentAnim) ForgetCurrentUnlessHeld(mCurrentAnim);
}

void CAnimManagerKt::ReleaseAnim(CAnimUni* anim)
{
    if (!anim) return;
    // The slot stays (empty): owners play and place by index, so the other
    // animations must keep theirs.
    auto it = std::find(mAnims.begin(), mAnims.end(), anim);
    // Only the first matching slot is emptied; an animation added twice keeps its second slot and
    // reference, and can stay current.
    if (it != mAnims.end()) *it = nullptr;
    // Also runs when the animation is in no slot, so the caller must then own the reference being
    // dropped.
    AnimCacheRelease(anim);
    ForgetCurrentUnlessHeld(anim);
}

void CAnimManagerKt::ReleaseAnimByKey(const wchar_t* key)
{
    if (!key) return;
    // Needs the exact cache key; for an animation added without one, that is what MakeKey returns
    // for its file and pattern.
    CAnimUni* anim = AnimCacheFind(key);
    if (!anim) return;
    ReleaseAnim(anim);
}
