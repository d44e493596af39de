#pragma once
// The in-level pop-up windows that freeze the level while they are open:
// one collection item, the bonus of a completed collection, a gun, a key.
// Stand-in: each opens, fades in, and, having no form with an OK button
// yet, closes again by itself and resumes its level; the forms and models
// come with the windows.
class CBaseLevel;
namespace qelgame { class CMouseCursor; }

class CFieldWindow {
public:
    CFieldWindow() = default;
    virtual ~CFieldWindow() = default;
    CFieldWindow(const CFieldWindow&) = delete;
    CFieldWindow& operator=(const CFieldWindow&) = delete;

    virtual bool Load() { return true; }
    // Pauses the level and starts opening; nothing while open.
    void Open(CBaseLevel* level);

    int mState = 0; // 0 closed, 1 opening, 2 open, 3 closing
    float mAlpha = 0.0f;
    CBaseLevel* mLevel = nullptr;
};

class CCollectionsFieldMenu : public CFieldWindow {
public:
    void Show(CBaseLevel* level, int group, int item);
    int mGroup = 0;
    int mItem = 0;
    int mWeapon = -1;
};

class CCollectionsStarsMenu : public CFieldWindow {
public:
    void Show(CBaseLevel* level, int group, int) { mGroup = group; Open(level); }
    void Render() {}
    int mGroup = 0;
};

class CGunsFieldMenu : public CFieldWindow {
public:
    void Show(CBaseLevel* level) { Open(level); }
};

class CFieldKeysMenu : public CFieldWindow {
public:
    void Show(CBaseLevel* level, int key) { mKey = key; Open(level); }
    void Render() {}
    int mKey = 0;
};

// The frame step of the collections and guns windows, and of the stars and
// keys windows: fade in at 3 x dt, open, fade out, resume the level.
void UpdateFieldWindow(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor);
void UpdateFieldWindowFade(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor);
void RenderFieldModelWindow(CFieldWindow* window);
