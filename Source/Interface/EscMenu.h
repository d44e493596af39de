#pragma once
// The pause window over the running level (screen 10): continue, help,
// options, back to the map, restart and quit ("Data\Interface\EscMenu.xml").
// It slides in from the lower left and leaves to the left; the dimmer under
// it follows the window's own alpha.
#include "qelgame/GUI.h"

class CEscMenu : public qelgame::CGUIForm {
public:
    explicit CEscMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CEscMenu() override;

    using qelgame::CGUIForm::Load;
    long LoadProperty(TiXmlElement* element) override;
    // While animating only the animation runs; otherwise Escape continues the
    // game, then the controls take the input.
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    // The dimmer at 0.6 x the window's alpha, then the form.
    long Render() override;

    virtual void AnimateWindow(float seconds);
    // Starts the opening (the input state is kept); 1.
    virtual int OpenWindow();
    // Shows the window in place at once, without an animation.
    virtual void PlaceWindow();
    virtual void CloseWindow();

    // The window whose commands run without a sender (the last one made).
    static CEscMenu* Instance() { return sInstance; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;
    float mAnimAlpha = 1.0f;

private:
    static CEscMenu* sInstance;
};
