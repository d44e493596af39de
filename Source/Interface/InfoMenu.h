#pragma once
// A notice with a caption, a text and one button ("Data\Interface\InfoMenu.xml");
// the profile list shows it when no more players fit. It asks for no screen:
// its owner watches the shown flag, which falls when the closing has ended.
#include "qelgame/GUI.h"

class CInfoMenu : public qelgame::CGUIForm {
public:
    explicit CInfoMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CInfoMenu() override;

    using qelgame::CGUIForm::Load;
    long LoadProperty(TiXmlElement* element) override;
    // The shared window update; Escape is the OK button.
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    // The dimmer, then the form.
    long Render() override;

    virtual void AnimateWindow(float seconds);
    // Puts the caption into "LCaption" and the text into "LText" (each when
    // present) and starts the opening; 1.
    virtual int OpenWindow(const wchar_t* caption, const wchar_t* text);
    virtual void CloseWindow();

    // The notice is up (its shown flag). This stands in for the control's
    // visibility test of the same name: the notice stays visible while closed.
    bool IsShown() const { return mShown != 0; }
    static CInfoMenu* Instance() { return sInstance; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;
    unsigned char mShown = 0; // 1 from OpenWindow until the closing has ended

private:
    static CInfoMenu* sInstance;
};
