#pragma once
// The upgrade shop window. Only what the campaign controller and the map need
// is here so far: the 22 item levels with their text keys and default prices,
// opening, the two fields the controller reads (the window state and the play
// request), the item icons and the map's requirement tests. The shop's form
// and purchases come with the shop.
namespace qelgame { class CMouseCursor; class CStaticObject3D; }

class CShopMenu {
public:
    static constexpr int kItemCount = 22;

    CShopMenu(); // becomes g_ShopMenu
    virtual ~CShopMenu();
    CShopMenu(const CShopMenu&) = delete;
    CShopMenu& operator=(const CShopMenu&) = delete;

    bool Load(int loadParam, bool withProgress);
    // Plays "AS_Vhod_na_chertej" and opens, unless already open.
    void Open();
    void Update(float, qelgame::CMouseCursor*) {}
    void Render() {}
    void ReInit() {}
    void SetLevels(const int levels[kItemCount]);
    void GetLevels(int levels[kItemCount]) const;
    bool IsClosed() const { return mState == 0; }
    // The star price of a level (0..2) of a building kind's item; kept by the shop.
    void SetPrice(int, int, int) {}

    // The item's text key in "k_shop_menu"; empty for 22 (none) and out of range.
    static const wchar_t* GetItemKey(int item);
    // The icon of an item's level (0..2) from "dhw_ico_house.QELM", loaded on
    // first use and owned; none for 22 (none) and out of range.
    qelgame::CStaticObject3D* GetItemIcon(int item, int level);
    // The map's required item stands at least at the level its selected cell needs.
    bool HasRequiredItem() const;
    // Nothing is missing, or the stars cover every missing level of the required item.
    bool CanAffordRequiredItem() const;

    int mLevels[kItemCount] = {};
    qelgame::CStaticObject3D* mIcons[kItemCount][3] = {}; // owned
    int mState = 0;              // 0 closed (the closing slide has ended)
    bool mPlayRequested = false; // closed with its play button
};

extern CShopMenu* g_ShopMenu;
