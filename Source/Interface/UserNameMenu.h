#pragma once
// The name entry of a new player (screens 6, 7, 28, 29 and 30).
//
// The name is stored as typed, at most 30 UTF-16 units (what the profile
// file keeps; a character beyond the basic plane takes two), and needs one character other than a blank. A name that a player
// already has (letter case and blanks around it ignored) is never taken over:
// the name-exists notice (screen 14) is shown instead, from whichever screen
// the entry was opened, so an existing player's progress is never replaced by
// a fresh profile.
#include "qelgame/GUI.h"

#include <string>

class CUserNameMenu : public qelgame::CGUIForm {
public:
    explicit CUserNameMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CUserNameMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    virtual void OpenWindow();
    virtual void CloseWindow();

    // The typed text (empty without the edit field).
    std::wstring GetTypedName() const;
    // The name can be confirmed: not empty and not blanks only.
    bool IsNameAcceptable() const;
    qelgame::CGUIEdit* GetEdit() const { return mEdit; }
    qelgame::CGUIBaseObject* GetOkButton() const { return mOk; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    void UpdateButtons();
    // Cuts the typed text to what the profile file keeps, by whole characters.
    void FitTypedName();

    qelgame::CGUIBaseObject* mCancel = nullptr;
    qelgame::CGUIBaseObject* mOk = nullptr;
    qelgame::CGUIEdit* mEdit = nullptr;

    static void CmdOk(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCancel(qelgame::CGUIBaseObject* sender, int param);
};
