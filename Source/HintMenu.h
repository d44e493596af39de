#pragma once
// The hint pop-up service of the whole game ("Data\Interface\HintMenu.xml"):
// named hint definitions shown in the engine's message box next to a point.
//
// Only what its callers use is here so far: it is made, loaded,
// re-initialised, updated, drawn and deleted with the screens' forms; hints
// asked for are remembered (name and point, newest last) but no box is drawn
// yet, so nothing is ever up unless a test says so through mUp.
#include "qelcore/QelMath.h"

#include <map>
#include <string>
#include <vector>

namespace qelgame { class CGameCore; class CMouseCursor; }

class CHintMenu {
public:
    struct SShown {
        std::wstring name;
        float x = 0, y = 0, z = 0;
    };

    explicit CHintMenu(qelgame::CGameCore* core) : mCore(core) {}
    // True when ready; no definitions are read yet.
    bool Load(const wchar_t* path) { return path != nullptr; }
    void Release() {}
    void ReInit() {}
    // The box's event result of the frame: 128 while nothing is queued.
    int Update(float, qelgame::CMouseCursor*) { return 128; }
    void Render() {}
    bool IsShown() const { return mUp; }

    // Makes a definition current; every name is known while none are read.
    bool SelectHint(const wchar_t* name)
    {
        mCurrent = name ? name : L"";
        return !mCurrent.empty();
    }
    // Queues the current definition at the point (placement values unused yet).
    void Show(float x, float y, float z, int clearQueue, int, int, float, float, int, int, int playSound)
    {
        (void)clearQueue;
        (void)playSound;
        if (mCurrent.empty()) return;
        mShown.push_back({mCurrent, x, y, z});
    }
    // The same at a point given whole.
    void Show(const qelmath::Vec3<float>& point, int clearQueue, int a, int b, float c, float d, int e, int f,
              int playSound)
    {
        Show(point.x, point.y, point.z, clearQueue, a, b, c, d, e, f, playSound);
    }
    void Close(int all, float delay)
    {
        (void)all;
        (void)delay;
        mUp = false;
        ++mCloses;
    }
    void SetHintText(const wchar_t* name, const std::wstring& text) { mTexts[name ? name : L""] = text; }

    qelgame::CGameCore* GetCore() const { return mCore; }

    bool mUp = false;
    int mCloses = 0;
    std::wstring mCurrent;
    std::vector<SShown> mShown;
    std::map<std::wstring, std::wstring> mTexts;

private:
    qelgame::CGameCore* mCore;
};
