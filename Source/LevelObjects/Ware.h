#pragma once
// The level's warehouse: goods in stock by product kind, each unit weighing
// against a capacity that two paid upgrades raise; the selling and market
// price of every kind; the stock shown as icons with counts, a fill bar and
// a picture that changes when nearly full; the level's contracts as icons
// with a hover card. A click on it opens the warehouse window.
//
// "Data\Logic\Ware.xml" gives the sizes, weights, prices and the goods
// transport's trip time. Pictures, form and icons are shared by all levels
// (LoadStatic / ReleaseStatic, once per campaign).
#include "qelcore/QelMath.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CMouseCursor; class CStaticObject3D; class CTriangleObject3D; }
namespace Sparvex { class CParticleEffect; }
class CBaseLevel;

constexpr int kWareIconSlots = 16;
constexpr int kWareMiniIconCount = 21;

extern qelgame::CGUIForm* g_WareForm;
extern qelgame::CGUIBaseObject* g_WareUpButton;
extern std::array<qelgame::CGUIBaseObject*, kWareIconSlots> g_WareCountLabels;
extern std::array<qelmath::Vec3<float>, kWareIconSlots> g_WareIconPoints;
extern std::array<qelgame::CStaticObject3D*, kWareMiniIconCount> g_WareMiniIcons;
extern std::map<int, int> g_WareIconIndex; // kind -> mini icon; other kinds read 0
extern qelgame::CStaticObject3D* g_WareModels[3][3]; // [level][picture]
extern qelgame::CStaticObject3D* g_WareGlows[3];
extern qelgame::CStaticObject3D* g_WareShelf;
extern qelgame::CStaticObject3D* g_WareContractSign;
extern qelgame::CStaticObject3D* g_WareBarBack;
extern qelgame::CStaticObject3D* g_WareBar;
extern qelgame::CStaticObject3D* g_WareBarFree;
extern qelgame::CStaticObject3D* g_WareContractIcons[2];
extern qelgame::CTriangleObject3D* g_WareContractTModels[2];
extern float g_WareContractAlpha[2];
extern qelgame::CTriangleObject3D* g_WarePickModel;
extern Sparvex::CParticleEffect* g_WareBuildEffect;
extern int g_WareSizes[3];
extern const int g_WareUpgradePrices[3]; // {0, 150, 250}

// The shop item whose level allows warehouse upgrades.
constexpr int kShopWareItem = 12;

class CWare {
public:
    // What a level starts from when the table leaves them out.
    static constexpr int kDefaultCapacity = 100;
    static constexpr float kDefaultCartTime = 10.0f;

    CWare() = default;
    virtual ~CWare() = default;
    CWare(const CWare&) = delete;
    CWare& operator=(const CWare&) = delete;

    // Loads the resources shared by all levels; false when one failed.
    static bool LoadStatic();
    // Deletes them and clears the pointers.
    static void ReleaseStatic();
    // The mini icon drawn for a kind's stock.
    static int IconIndexOf(int kind);

    // The icon list, labels, fill bar and the nearly-full picture from the stock.
    virtual void Refresh();
    virtual bool IsUnderCursor(qelgame::CMouseCursor* cursor);
    // The next warehouse level, when the shop allows it (the caller pays).
    virtual void Upgrade();
    virtual int GetWeight(int kind) const { return Lookup(mWeights, kind); }
    virtual int GetPrice(int kind) const { return Lookup(mPrices, kind); }
    virtual int GetMarketPrice(int kind) const { return Lookup(mMarketPrices, kind); }
    virtual int GetCount(int kind) const { return Lookup(mStock, kind); }
    // False when the kind was never stored or fewer are in stock.
    virtual bool Remove(int kind, int count);
    // Adds `count` when one unit fits (only one is tested; the load may then
    // pass the capacity).
    virtual bool Add(int kind, int count);
    virtual void Render();
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    // Reads the table for the warehouse type (the level asks for "Basic").
    virtual bool Init(const wchar_t* type);
    virtual bool ReInit();
    // Empty and back at level 0 (a restart).
    virtual void Clear();
    virtual int GetLoad() const { return mLoad; }
    virtual bool CanFit(int kind, int count) const { return mCapacity >= GetWeight(kind) * count + mLoad; }
    virtual bool CanFitWeight(int weight) const { return mLoad + weight <= mCapacity; }

    // The share of the capacity still free (0..1 while not over-full; 0 without capacity).
    float FreeShare() const;

    int mWidth = 0, mHeight = 0;
    int mCapacity = kDefaultCapacity;
    int mLoad = 0;
    qelgame::CStaticObject3D* mGlow = nullptr;       // shared
    qelgame::CStaticObject3D* mBaseModel = nullptr;  // shared
    qelgame::CStaticObject3D* mStateModel = nullptr; // shared
    float mContractHoverTime = 0.0f;
    float mGlowTime = 0.0f;
    int mWareLevel = 0;
    bool mNearlyFull = false;
    float mCartTime = kDefaultCartTime;
    CBaseLevel* mLevel = nullptr;
    std::map<int, int> mStock;
    std::vector<int> mShown; // kinds in stock, in kind order
    std::map<int, int> mWeights, mPrices, mMarketPrices;
    bool mHover = false;

private:
    static int Lookup(const std::map<int, int>& m, int kind)
    {
        auto it = m.find(kind);
        return it == m.end() ? 0 : it->second;
    }
    // The upgrade button shows while the shop allows a first upgrade, with its price.
    static void ResetUpButton();
    void UpdateContracts(float dt, qelgame::CMouseCursor* cursor);
    void ShowStockHints(qelgame::CMouseCursor* cursor);
};
