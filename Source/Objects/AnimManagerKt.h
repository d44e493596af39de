#pragma once
// CAnimManagerKt: the frame-animation player of field objects and the HUD.
// It holds a list of frame animations (CAnimUni) from the shared cache, one
// reference on each, makes one of them current and draws its current frame at
// this object's location matrix.
//
// Animations are asked for with a model file, a name pattern with one integer
// conversion and frame numbers. Their cache key is the caller's key when one
// is given, else pattern + "?" + file; frame numbers, frame time and flags are
// not part of a generated key, so a second request with the same pattern and
// file gets the first animation whatever range it asks for (callers that need
// two ranges of one pattern give keys of their own).
//
// Typical use: construct, add the animations once (keep the pointers), then
// Play / PlayLoop / ShowFirstFrame as the owner's state changes, Update and
// Render every frame; IsFinished tells when a single play has ended (it then
// stays on its last frame). Deleting the player releases its references.
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

class CAnimUni;

class CAnimManagerKt : public qelgame::CBaseGeometryObject {
public:
    using DWORD = qelgame::DWORD;
    using M4 = qelmath::Mat4<float>;

    CAnimManagerKt();
    CAnimManagerKt(const CAnimManagerKt&) = delete;
    CAnimManagerKt& operator=(const CAnimManagerKt&) = delete;

    // Engine operations. Load/UnLoad forward to every animation of the list; 1.
    int Load(DWORD flags) override;
    using qelgame::CBaseGeometryObject::Load;
    long Render() override; // the current frame, at mAnimAlpha when it is not exactly 1
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    int UnLoad(DWORD flags) override;
    void SetAlpha(float alpha) override; // the player's drawing alpha only (not GetAlpha)
    ~CAnimManagerKt() override;
    void SetRender2D(int on) override;

    // Adding animations: each returns the animation appended to the list.
    virtual bool AddAnim(CAnimUni* anim); // one more reference on a cached animation; false when not cached
    virtual CAnimUni* AddAnimList(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers,
                                  float frameTime, DWORD flags, const wchar_t* key = nullptr);
    virtual CAnimUni* AddAnimRange(const wchar_t* file, const wchar_t* pattern, int first, int last, float frameTime,
                                   DWORD flags, const wchar_t* key = nullptr);
    virtual CAnimUni* AddAnimPingPong(const wchar_t* file, const wchar_t* pattern, int first, int last,
                                      float frameTime, DWORD flags, const wchar_t* key = nullptr);
    virtual void RenderSpecial(float value);                  // additive overlay of the current frame
    virtual void RenderAnim(CAnimUni* anim, int frame);       // a given frame, state untouched
    virtual bool IsFinished() const;
    // Playing; a null animation keeps the current one (none: nothing happens).
    virtual void Play(CAnimUni* anim = nullptr);
    virtual void PlayIndex(int index); // outside the list or an emptied slot: nothing
    virtual void PlayLoop(CAnimUni* anim = nullptr);
    virtual void PlayLoopIndex(int index);
    // Shown still on frame 0 (paused and finished, so Resume does not start it); true.
    virtual bool ShowFirstFrame(CAnimUni* anim);
    virtual void Pause();
    virtual void Resume(); // only a current animation that has not finished
    // Drops this player's reference on every animation of its list.
    virtual void ReleaseAnims();
    // Drop one reference. When the animation is in this player's list, its
    // slot is emptied (the others keep their indices), so the player never
    // drops it a second time.
    virtual void ReleaseAnim(CAnimUni* anim);
    virtual void ReleaseAnimByKey(const wchar_t* key);
    virtual void PlaceByAnimIndex(int index); // a null list entry: the current animation
    virtual void PlaceByAnim(CAnimUni* anim = nullptr); // at the first frame model's position
    virtual void RenderAlpha(float alpha);
    virtual void RenderWorld(const M4* world); // with the engine base's alpha (GetAlpha)
    virtual void RenderAnimAlpha(CAnimUni* anim, int frame, float alpha);
    virtual CAnimUni* GetCurrentAnim() const;
    virtual int GetFrame() const;
    virtual void SetFrame(int frame); // a frame outside the animation draws nothing

    // Makes an animation current at frame 0, playing; null keeps the current
    // one (none: returns null and changes nothing).
    CAnimUni* SetCurrentAnim(CAnimUni* anim);

    bool IsPaused() const { return mPaused; }
    bool IsLooping() const { return mLooping; }
    float GetTime() const { return mTime; }
    float GetAnimAlpha() const { return mAnimAlpha; }
    const std::vector<CAnimUni*>& GetAnims() const { return mAnims; }

    // The cache key of a request: the caller's key, else pattern?file.
    static std::wstring MakeKey(const wchar_t* file, const wchar_t* pattern, const wchar_t* key);

protected:
    enum EInit { eInitRange, eInitPingPong, eInitList };
    CAnimUni* GetAnim(EInit kind, const wchar_t* file, const wchar_t* pattern, int first, int last,
                      const std::vector<int>* numbers, float frameTime, DWORD flags, const wchar_t* key);
    bool Holds(const CAnimUni* anim) const;
    void ForgetCurrentUnlessHeld(const CAnimUni* anim);

    float mTime = 0.0f;
    CAnimUni* mCurrentAnim = nullptr; // a cache reference of this player's list, not owned
    float mAnimAlpha = 1.0f;
    bool mPaused = true;
    bool mLooping = false;
    bool mFinished = true;
    int mFrame = -1;
    std::vector<CAnimUni*> mAnims;
};
