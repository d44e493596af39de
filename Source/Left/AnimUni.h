#pragma once
// CAnimUni: one frame animation, an ordered list of static models (one per
// frame) taken from one model file by names made from a pattern with one
// integer conversion ("pole_dom_apteka1_%.2d" with 3 names the frame
// pole_dom_apteka1_03), and a frame time. It only holds and draws frames;
// CAnimManagerKt plays them and is the only one that makes them, through the
// process-wide cache below, so many players of one animation load its frame
// models once.
//
// The cache: an animation is known by a text key, made by the first player
// that asks for it, shared by later askers with a reference count, and
// deleted with its frames when the last reference is dropped. Main thread
// only (no lock).
#include "qelcore/QelMath.h"

#include <map>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

class CAnimUni {
public:
    using DWORD = unsigned int;
    using M4 = qelmath::Mat4<float>;

    CAnimUni();
    CAnimUni(const CAnimUni&) = delete;
    CAnimUni& operator=(const CAnimUni&) = delete;

    // SetRender2D on every frame model that loaded.
    virtual void SetRender2D(int on);
    // Frame count times frame time.
    virtual float GetDuration() const;
    // Appends a frame model (owned from now on); the new frame count.
    virtual int AddFrame(qelgame::CStaticObject3D* frame);
    // The frame numbers of the list, in list order.
    virtual int InitList(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers, float frameTime,
                         DWORD flags);
    // first, first + 1, ..., last; counting down when first is not below last.
    virtual int InitRange(const wchar_t* file, const wchar_t* pattern, int first, int last, float frameTime,
                          DWORD flags);
    // first .. last and back without repeating the ends: 1, 4 gives 1 2 3 4 3 2.
    // The frames of the way back are model objects of their own.
    virtual int InitPingPong(const wchar_t* file, const wchar_t* pattern, int first, int last, float frameTime,
                             DWORD flags);
    // Draw frame i at a location. A frame outside the list, or one whose
    // model did not load, draws nothing. The alpha forms leave the frame
    // model at alpha 1 afterwards.
    virtual void RenderFrame(int i, const M4* location);
    virtual void RenderFrameAlpha(int i, const M4* location, float alpha);
    virtual void RenderFrameWorld(int i, const M4* location, const M4* world, float alpha);
    virtual void RenderFrameSpecial(int i, const M4* location, float value); // additive overlay of the given strength
    // Device resources of every frame model; true.
    virtual bool Load(DWORD flags);
    virtual bool UnLoad(DWORD flags);
    // Deletes every frame model and empties the list.
    virtual void Clear();
    virtual ~CAnimUni();

    // The first frame model's position; false (out untouched) when there is none.
    bool GetFirstFramePosition(qelmath::Vec3<float>* out) const;

    int GetFrameCount() const { return mFrameCount; }
    float GetFrameTime() const { return mFrameTime; }
    // Frame model i, null when it did not load or i is outside the list.
    qelgame::CStaticObject3D* GetFrame(int i) const;

    // The frame name of a pattern: its first integer conversion (%d, %i,
    // %.2d, %02d, ...) is formatted with n, "%%" gives "%", and any other
    // conversion is kept as written, so a name from data never reads an
    // argument that is not there. A pattern without a conversion is the name.
    static std::wstring FormatFrameName(const std::wstring& pattern, int n);

private:
    int InitNumbers(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers, float frameTime,
                    DWORD flags);
    qelgame::CStaticObject3D* Drawable(int i) const;

    std::vector<qelgame::CStaticObject3D*> mFrames; // owned; null where a model did not load
    float mFrameTime = 0.0f;
    int mFrameCount = 0;
};

// --- the cache ---------------------------------------------------------------

struct SAnimCacheEntry {
    CAnimUni* anim = nullptr; // owned by the entry
    int refs = 0;
};

// Key -> entry, entry -> key, animation -> entry. An entry stands in all
// three; its count is the number of references held on it.
extern std::map<std::wstring, SAnimCacheEntry*> g_AnimCache;
extern std::map<SAnimCacheEntry*, std::wstring> g_AnimCacheKeys;
extern std::map<CAnimUni*, SAnimCacheEntry*> g_AnimCacheByAnim;

// The animation cached under key with one more reference on it, or null.
CAnimUni* AnimCacheAcquire(const std::wstring& key);
// Enters a new animation (taken over) under key with one reference. A key
// already cached keeps its animation: the new one is deleted and the cached
// one returned with one more reference.
CAnimUni* AnimCacheInsert(const std::wstring& key, CAnimUni* anim);
// One more reference on a cached animation; false when it is not cached.
bool AnimCacheAddRef(CAnimUni* anim);
// Drops one reference; at zero the entry and its animation are deleted.
// An animation that is not cached (never was, or already deleted) is left
// alone and gives false, so a reference is never dropped twice into a
// deleted entry.
bool AnimCacheRelease(CAnimUni* anim);
bool AnimCacheReleaseByKey(const std::wstring& key);
// References held on an animation; 0 when it is not cached.
int AnimCacheRefCount(const CAnimUni* anim);
// The animation cached under key (no reference taken), or null.
CAnimUni* AnimCacheFind(const std::wstring& key);
int AnimCacheSize();
