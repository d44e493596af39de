#pragma once
// The profile list: choose a player, make a new one, delete one.
//
// Screen 5. Its commands write the next screen into g_PendingScreen and close
// the window; the closing hands the screen on. With nine players the create
// command shows the one-button notice (g_InfoMenu) over the list instead.
#include "qelgame/GUI.h"

#include <cstdint>

namespace qelgame { class CGUIList; }

class CUserMenu : public qelgame::CGUIForm {
public:
    // Players a machine may have: creating is offered below this count.
    static constexpr int kMaxProfiles = 9;

    explicit CUserMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CUserMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    virtual void OpenWindow();
    // The store's names in store order; the current player's row selected.
    virtual void FillList();
    virtual void CloseWindow();

    qelgame::CGUIList* GetList() const { return mList; }
    bool IsNoticeShown() const { return mNoticeShown != 0; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    std::uint8_t mNoticeShown = 0; // the notice g_InfoMenu is open over the list
    qelgame::CGUIList* mList = nullptr;

    static void CmdOk(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCancel(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCreate(qelgame::CGUIBaseObject* sender, int param);
    static void CmdDelete(qelgame::CGUIBaseObject* sender, int param);
    static void CmdRowDelete(qelgame::CGUIBaseObject* sender, int row);
};
