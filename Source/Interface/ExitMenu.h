#pragma once
// The quit confirmation ("Data\Interface\ExitMenu.xml") that the screen
// controller lays over any screen when a quit is asked for. It draws its own
// darkening overlay (model "Alpha_ekran" of "island2_game_panel.qelm")
// instead of the shared dimmer. While it is shown the controller freezes the
// screen under it; the end of its closing clears g_ExitMenuShown.
#include "qelgame/GUI.h"

namespace qelgame { class CStaticObject3D; }

class CExitMenu : public qelgame::CGUIForm {
public:
    explicit CExitMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CExitMenu() override;

    using qelgame::CGUIForm::Load;
    // Base loading, the anchor, and the overlay (a missing model is logged
    // and the window goes on without it).
    long LoadProperty(TiXmlElement* element) override;
    // The shared window update; Escape answers no.
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    long Release(int flags = 0) override;
    int Load(qelgame::DWORD flags) override;
    int UnLoad(qelgame::DWORD flags) override;
    long ReInit() override;

    virtual void AnimateWindow(float seconds);
    virtual int OpenWindow();
    virtual void CloseWindow();

    static CExitMenu* Instance() { return sInstance; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;
    qelgame::CStaticObject3D* mOverlay = nullptr; // owned

private:
    static CExitMenu* sInstance;
};
