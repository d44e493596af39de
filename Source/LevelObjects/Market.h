#pragma once
// The level's market. Stand-in: its shared form and a market that knows its
// window and whether it is selling; the animation and the sale come with
// the market.
#include <utility>
#include <vector>

namespace qelgame { class CGUIForm; class CMouseCursor; }
class CBaseLevel;
class CMarketMenu;

// One form for all markets (null until a market loads it).
extern qelgame::CGUIForm* g_MarketForm;

class CMarket {
public:
    CMarket() = default;
    virtual ~CMarket() = default;
    CMarket(const CMarket&) = delete;
    CMarket& operator=(const CMarket&) = delete;

    bool Init(int) { return true; }
    void Reset() { mGoods.clear(); mSaleTime = 14.0f; }
    void AddGoods(int kind, int count) { mGoods.emplace_back(kind, count); }
    void StartSale() { mSaleTime = 0.0f; }
    bool IsSelling() const { return mSaleTime < 14.0f; }
    int Load(int) { return 1; }
    int UnLoad(int) { return 1; }
    long ReInit() { return 0; }
    long Update(float dt, qelgame::CMouseCursor*)
    {
        if (mSaleTime < 14.0f) mSaleTime += dt;
        return 0;
    }
    long Render() { return 0; }

    CBaseLevel* mLevel = nullptr;
    CMarketMenu* mMenu = nullptr;
    float mSaleTime = 14.0f;
    std::vector<std::pair<int, int>> mGoods;
};
