#pragma once
// The confirmation before a player is deleted (screen 13). The profile list
// puts the name into the label "Name" before the screen is entered.
#include "qelgame/GUI.h"

class CUserDeleteMenu : public qelgame::CGUIForm {
public:
    explicit CUserDeleteMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CUserDeleteMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    virtual void OpenWindow();
    virtual void CloseWindow();

    qelgame::CGUIBaseObject* GetNameLabel() const { return mName; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    qelgame::CGUIBaseObject* mName = nullptr;

    static void CmdOk(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCancel(qelgame::CGUIBaseObject* sender, int param);
};
