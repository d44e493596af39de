#pragma once
// The upgrade shop of the laboratory: 22 items (building upgrades, storage,
// transport, fuel, the protector's equipment, the helper, two wells and
// three bonuses), each with up to three levels bought with stars. The levels
// go to and from the player's profile through the campaign controller and
// unlock what the levels let the player build and use. The shop also holds
// the weapon chest and, while a purchase is being confirmed, the purchase
// window.
//
// An item at level 0 that no level has asked for yet is shown locked and
// cannot be bought; items 15 and 16 are always offered. Item 22 means "no
// item" wherever an item number is expected.
#include "MemControlKt.h"

namespace qelgame { class CMouseCursor; class CStaticObject3D; class CTriangleObject3D; class CGUIBaseObject; }
class CContainer;
class CGunsMenu;
class CBuyInfo;

struct SShopItem {
    CContainer* form = nullptr;              // registered
    qelgame::CTriangleObject3D* cell = nullptr; // registered
    qelgame::CGUIBaseObject* marks[3] = {};  // "Check1".."Check3"
    qelgame::CGUIBaseObject* buy = nullptr;  // "BBuy"
    qelgame::CGUIBaseObject* red = nullptr;  // "BuyRed"
    qelgame::CGUIBaseObject* backDis = nullptr; // "BackDis"
    qelgame::CStaticObject3D* effect = nullptr; // the model of "Effect" (the form's)
    qelgame::CStaticObject3D* icons[3] = {}; // owned
    qelgame::CStaticObject3D* locked = nullptr; // owned
    bool needed = false;                     // asked for by a level since the last Load
    int prices[3] = {};
};

class CShopMenu : public CMemControlInitter {
public:
    static constexpr int kItemCount = 22;
    static constexpr int kNoItem = 22;
    static constexpr int kMaxLevel = 3;

    CShopMenu(); // becomes g_ShopMenu
    ~CShopMenu() override;
    CShopMenu(const CShopMenu&) = delete;
    CShopMenu& operator=(const CShopMenu&) = delete;

    // The chest, the shop form and the 22 item forms; false (logged) when a
    // form or a cell's pick model is missing.
    bool Load(int loadParam, bool withProgress);
    using CMemControlInitter::Load;
    // Plays "AS_Vhod_na_chertej" and opens, unless already open.
    void Open();
    // Starts closing; with toLevel the controller starts the selected level
    // afterwards (and the laboratory's sound stops), else the laboratory opens.
    void Close(bool toLevel);
    void Update(float dt, qelgame::CMouseCursor* cursor);
    void Render();
    bool ReInit() override;
    // Stars label, need marks, buy buttons and level marks from the levels.
    void RefreshItems();
    // One level more (at most 3); the third of transport and of the market grant awards.
    void BuyLevel(int item);
    // Opens the purchase window, unless one is up.
    void ShowBuyInfo(int item, int level, int price);
    // The levels of a profile; each is kept within the item's own levels
    // (three, two for the catapult, one for wells and bonuses), and storage,
    // transport, fuel, market and helper are never below 1.
    void SetLevels(const int levels[kItemCount]);
    void GetLevels(int levels[kItemCount]) const;
    bool IsClosed() const { return mState == 0; }
    // The star price of a level (0..2) of a building kind's item.
    void SetPrice(int buildingKind, int price, int level);
    // The star price of an item's level index 0..2 (0 outside).
    int GetPrice(int item, int level) const;

    // The item's text key in "k_shop_menu"; empty for 22 (none) and out of range.
    static const wchar_t* GetItemKey(int item);
    // The item of a building kind; -1 (logged) for a kind the shop does not sell.
    static int ShopItemOfBuildingType(int buildingKind);
    // The icon of an item's level (0..2) from "dhw_ico_house.QELM" as the map
    // shows it, loaded on first use and owned; none for 22 (none) and out of range.
    qelgame::CStaticObject3D* GetItemIcon(int item, int level);
    // The map's required item stands at least at the level its selected cell needs.
    bool HasRequiredItem() const;
    // Nothing is missing, or the stars cover every missing level of the required item.
    bool CanAffordRequiredItem() const;

    int mLevels[kItemCount] = {};
    qelgame::CStaticObject3D* mIcons[kItemCount][3] = {}; // the map's, owned
    qelgame::CGUIBaseObject* mChestButton = nullptr; // "BCHest"
    qelgame::CGUIBaseObject* mStarsLabel = nullptr;  // "LStars"
    CContainer* mForm = nullptr;                     // registered
    qelgame::CGUIBaseObject* mCloseButton = nullptr; // "BClose"
    qelgame::CGUIBaseObject* mPlayButton = nullptr;  // "BPlay"
    SShopItem mItems[kItemCount];
    bool mChestOpen = false;
    CGunsMenu* mChest = nullptr; // owned
    float mFade = 0.0f;
    bool mPlayRequested = false; // closed with its play button: the level follows
    CBuyInfo* mBuyInfo = nullptr; // owned while a purchase is confirmed
    int mState = 0;               // 0 closed, 1 opening, 2 open, 3 closing
    bool mChestHover = false;

private:
    // The map's required item and the level it needs (need 0..3).
    int RequiredItem(int& need) const;
    void SetFadeAlpha();
};

extern CShopMenu* g_ShopMenu;
// "BClose" was disabled by the first shop hint.
extern bool g_ShopCloseDisabled;
// The chest hint is up; while it is, only the hint and the chest button live.
extern int g_ShopChestHintUp;
