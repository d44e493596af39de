#pragma once
// The upgrade shop window. Only what the campaign controller needs is here so
// far: the 22 item levels, opening, and the two fields it reads (the window
// state and the play request). The shop's form and purchases come with the shop.
namespace qelgame { class CMouseCursor; }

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

    int mLevels[kItemCount] = {};
    int mState = 0;              // 0 closed (the closing slide has ended)
    bool mPlayRequested = false; // closed with its play button
};

extern CShopMenu* g_ShopMenu;
