#pragma once
// The notice that a typed name belongs to a player already (screen 14); its
// one button leads back to the profile list.
#include "qelgame/GUI.h"

class CUserExistMenu : public qelgame::CGUIForm {
public:
    explicit CUserExistMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CUserExistMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    virtual void OpenWindow();
    virtual void CloseWindow();

    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    static void CmdOk(qelgame::CGUIBaseObject* sender, int param);
};
