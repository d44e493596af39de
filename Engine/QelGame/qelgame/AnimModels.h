#pragma once
// Skinned/animated models and their animation descriptions. Only what the
// game calls is offered; the hint character and decorations use them.
#include "qelgame/Models.h"

#include <map>
#include <string>

namespace qelgame {

class CModelAnimationManager {
public:
    // Loads an animation description file; 0 = failure.
    int Load(const wchar_t* file);
    bool Has(const std::wstring& name) const;
    void Release() { mFiles.clear(); }

private:
    std::map<std::wstring, std::wstring> mFiles; // animation name -> file
};

class CModelAnimation3D : public CStaticObject3D {
public:
    explicit CModelAnimation3D(CGameCore* core = nullptr) : CStaticObject3D(core) {}
    // 0 = failure.
    int LoadAnimation(const wchar_t* name, DWORD flags = 3, int extra = 0);
    void Play(const wchar_t* name, bool restart = true, bool blend = false, float speed = 0.0f, void* a = nullptr, void* b = nullptr);
    void PlayLoop(const wchar_t* name, bool restart = true, bool blend = false, float speed = 0.0f, void* a = nullptr, void* b = nullptr);
    void PlayBlend(const wchar_t* name, bool restart = true, bool blend = true, float speed = 0.0f, void* a = nullptr, void* b = nullptr);
    void PlayBlendLoop(const wchar_t* name, bool restart = true, bool blend = true, float speed = 0.0f, void* a = nullptr, void* b = nullptr);
    void Stop(int flags = 0) override;
    // 0 idle, 1 playing, 2 finished.
    int IsState() const { return mState; }
    using CStaticObject3D::SetAlpha;
    void SetAlpha(float alpha, const wchar_t* animName) { (void)animName; SetAlpha(alpha); }
    long Update(float seconds, CMouseCursor* cursor) override;

private:
    std::wstring mAnim;
    bool mLoop = false;
    float mTime = 0.0f;
    int mState = 0;
};

} // namespace qelgame
