#pragma once
// The question whether to leave the level for the map
// ("Data\Interface\YesNoMenu.xml", buttons "BYes" and "BNo"). It fades in
// and out over a third of a second; its buttons act only while it is fully
// shown. The level updates it every frame and, once it is hidden again,
// reads the answer and deletes it.
#include "MemControlKt.h"

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CMouseCursor; }

class CYesNoMenu : public CMemControlInitter {
public:
    // States.
    enum EState : int { eHidden = 0, eFadingIn = 1, eShown = 2, eFadingOut = 3 };

    CYesNoMenu();
    ~CYesNoMenu() override = default;

    using CMemControlInitter::Load;
    // Loads the form and finds its buttons; false when the form failed (logged).
    bool Load(int loadParam);
    // Only when hidden and loaded: the opening sound, the resources, the fade in.
    void Open();
    // Starts the fade out (and the closing sound) unless hidden.
    void Close();
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    // The form, unless hidden.
    void Render();

    qelgame::CGUIForm* mForm = nullptr;      // registered: loaded, unloaded and deleted with the window
    qelgame::CGUIBaseObject* mYes = nullptr; // "BYes" of the form
    qelgame::CGUIBaseObject* mNo = nullptr;  // "BNo" of the form
    int mState = eHidden;
    float mAlpha = 0.0f;
    bool mAnswer = false; // true for yes
};
