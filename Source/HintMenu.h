#pragma once
// The hint pop-up service of the whole game ("Data\Interface\HintMenu.xml"):
// named hint definitions shown in the engine's message box next to a point.
//
// Only what the screen controller calls is here so far: it is made, loaded,
// re-initialised, updated, drawn and deleted with the screens' forms, and it
// never shows a hint yet.
#include "qelcore/QelMath.h"

namespace qelgame { class CGameCore; class CMouseCursor; }

class CHintMenu {
public:
    explicit CHintMenu(qelgame::CGameCore* core) : mCore(core) {}
    // True when ready; no definitions are read yet.
    bool Load(const wchar_t* path) { return path != nullptr; }
    void Release() {}
    void ReInit() {}
    // The box's event result of the frame: 128 while nothing is queued.
    int Update(float seconds, qelgame::CMouseCursor* cursor) { return 128; }
    void Render() {}
    bool IsShown() const { return false; }
    // No definitions are read yet: nothing is ever current, so Show shows nothing.
    bool SelectHint(const wchar_t* name) { return false; }
    void Show(const qelmath::Vec3<float>& point, int clearQueue, int a, int b, float c, float d, int e, int f,
              int playSound) {}
    void Close(int all, float delay) {}
    qelgame::CGameCore* GetCore() const { return mCore; }

private:
    qelgame::CGameCore* mCore;
};
