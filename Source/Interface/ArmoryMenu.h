#pragma once
// The level's armoury: the protectors' sabre, helmet and carbine for level
// money, one of them a visit (until the level resets it), each only once
// the matching level of the shop's protector item has been bought. It
// pauses the level while it is open.
class CContainer;
class CBaseLevel;
namespace qelgame { class CMouseCursor; class CGUIBaseObject; }

class CArmoryMenu {
public:
    static constexpr int kItems = 3;
    static constexpr int kShopItem = 15; // the protector's equipment in the shop

    CArmoryMenu(); // becomes g_ArmoryMenu
    virtual ~CArmoryMenu();
    CArmoryMenu(const CArmoryMenu&) = delete;
    CArmoryMenu& operator=(const CArmoryMenu&) = delete;

    virtual bool IsOpen() const { return mState != 0; }
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void Render();
    // Nothing when open, without a level or its warehouse, or while the level is paused.
    virtual void Open();
    virtual void Close();
    // Closed, nothing bought, the selection marks hidden.
    virtual void Reset();
    // The shared form (made by the first Load) and its controls; true.
    virtual bool Load(int loadParam);
    virtual void Spare() {}

    // The plates, pictures and buttons from the unlocked count, the money and the purchase.
    void UpdateItems();

    int mState = 0; // 0 closed, 1 opening, 2 open, 3 closing
    float mFade = 0.0f;
    qelgame::CGUIBaseObject* mClose = nullptr;
    qelgame::CGUIBaseObject* mBuy[kItems] = {};
    qelgame::CGUIBaseObject* mSel[2 * kItems] = {}; // "Sel0_0", "Sel1_0", "Sel0_1", ...
    qelgame::CGUIBaseObject* mBack[kItems] = {};
    qelgame::CGUIBaseObject* mBackNoMoney[kItems] = {};
    qelgame::CGUIBaseObject* mBackDis[kItems] = {};
    qelgame::CGUIBaseObject* mItemDef[kItems] = {};
    qelgame::CGUIBaseObject* mItemDis[kItems] = {};
    qelgame::CGUIBaseObject* mDown[kItems] = {};
    qelgame::CGUIBaseObject* mDownBody[kItems] = {};
    qelgame::CGUIBaseObject* mDownMeb[kItems] = {};
    int mBought = -1;   // the piece bought since the last Reset
    int mUnlocked = 0;  // the shop's protector level at the last refresh
    CBaseLevel* mLevel = nullptr; // told by the level file reader
    int mPrices[kItems] = {100, 100, 100};
    int mHovered = -1;
};

extern CArmoryMenu* g_ArmoryMenu;
// The armoury form shared by every load (null until the window loads it).
extern CContainer* g_ArmoryForm;
