#pragma once
// The hint pop-up service of the whole game ("Data\Interface\HintMenu.xml"):
// named hint definitions shown in the engine's message box next to a point.
//
// Only what the screen controller calls is here so far: it is made, loaded,
// re-initialised, updated, drawn and deleted with the screens' forms, and it
// never shows a hint yet.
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
    // Closes the shown hint (all: the queue too).
    void Close(bool all, float fadeSpeed) { (void)all; (void)fadeSpeed; }
    qelgame::CGameCore* GetCore() const { return mCore; }

private:
    qelgame::CGameCore* mCore;
};
