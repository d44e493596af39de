#pragma once
// The small pop-up windows over a running level when the player gains
// something: a collection item, the star reward of a completed collection,
// a castle key, a new click weapon. Each pauses its level while open; its
// form is loaded once, its engine resources when it opens and unloaded when
// it has closed. The level (or the good that was picked up) creates one,
// drives it with UpdateFieldWindow or UpdateFieldWindowFade, draws it and
// deletes it once it is closed again.
//
// Models shown in a window are registered with its registry and deleted
// when it has faded out; each pointer is cleared as it goes, so the
// registry never holds a deleted model and none is deleted twice.
#include "MemControlKt.h"

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CStaticObject3D; class CMouseCursor; }
class CBaseLevel;

class CFieldWindow : public CMemControlInitter {
public:
    static constexpr int kModels = 5;

    CFieldWindow();
    ~CFieldWindow() override;
    CFieldWindow(const CFieldWindow&) = delete;
    CFieldWindow& operator=(const CFieldWindow&) = delete;

    // The form and its close button; true.
    virtual bool Load() = 0;
    using CMemControlInitter::Load;
    // Starts closing (the window sound), unless closed.
    void CloseFieldWindow();
    void DeleteModels();

    qelgame::CGUIForm* mForm = nullptr;       // registered
    qelgame::CGUIBaseObject* mClose = nullptr;
    int mState = 0;                           // 0 closed, 1 opening, 2 open, 3 closing
    float mAlpha = 0.0f;
    qelgame::CStaticObject3D* mModels[kModels] = {}; // registered; the model windows use the first
    int mValue = -1;
    CBaseLevel* mLevel = nullptr;

protected:
    bool LoadForm(const wchar_t* file, const wchar_t* closeButton);
    // The common opening: sound, value and level kept, the level paused,
    // the resources loaded; the caller fills the window, then Opened().
    void Begin(CBaseLevel* level, int value);
    void Opened();
    void SetAllAlpha(float alpha);
    void RenderModels();

    friend void UpdateFieldWindow(CFieldWindow*, float, qelgame::CMouseCursor*);
    friend void UpdateFieldWindowFade(CFieldWindow*, float, qelgame::CMouseCursor*);
};

// One collection item; the level reads its group once it has closed.
class CCollectionsFieldMenu : public CFieldWindow {
public:
    bool Load() override;
    // Nothing unless closed, or for a group outside 0..9 or an item outside 0..4.
    void Show(CBaseLevel* level, int group, int item);
    int mGroup = -1;
    int mItem = 0;
    int mWeapon = -1; // what the chest answered when the item gave a weapon
};

// A completed collection: its five items and its stars (10 x group - 10),
// given when it opens.
class CCollectionsStarsMenu : public CFieldWindow {
public:
    bool Load() override;
    void Show(CBaseLevel* level, int group, int unused = 0);
    void Render();
    // The stars a completed collection brings.
    static int Reward(int group) { return 10 * group - 10; }
    int mGroup = -1;
};

// The chest's newest weapon.
class CGunsFieldMenu : public CFieldWindow {
public:
    bool Load() override;
    // Nothing without the chest.
    void Show(CBaseLevel* level);
};

// A castle key; deleting the window shows the keys hint once per profile.
class CFieldKeysMenu : public CFieldWindow {
public:
    ~CFieldKeysMenu() override;
    bool Load() override;
    void Show(CBaseLevel* level, int key);
    void Render();
    int mKey = 0;
};

// The frame step of the collection item and weapon windows, and of the
// stars and keys windows: fade in at 3 x dt, open until the close button,
// fade out, resume the level.
void UpdateFieldWindow(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor);
void UpdateFieldWindowFade(CFieldWindow* window, float dt, qelgame::CMouseCursor* cursor);
// The dimmer, the form and the model of the collection item and weapon windows.
void RenderFieldModelWindow(CFieldWindow* window);
// The name of a collection group (0..9), else empty.
const wchar_t* GetCollectionGroupName(int group);
