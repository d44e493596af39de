#pragma once
// The level's market: a house from which the player buys goods. Its window
// hands an order over (AddGoods, then StartSale); the market works for 14 s
// with its animation looping and a progress bar growing over it, and in the
// last second the goods fly out unit by unit onto free points beside it. It
// has three levels bought in the level; how many the upgrade button offers
// depends on the market item bought in the shop.
#include "MemControlKt.h"
#include "Objects/AnimManagerKt.h"
#include "qelcore/QelMath.h"

#include <vector>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CMouseCursor; class CStaticObject3D; class CTriangleObject3D; }
namespace Sparvex { class CParticleEffect; }
class CAnimUni;
class CBaseLevel;
class CMarketMenu;

// One form for all markets (null until a market loads it).
extern qelgame::CGUIForm* g_MarketForm;

struct SMarketGoods {
    int kind = 0;
    int count = 0;
};

class CMarket : public CAnimManagerKt {
public:
    static constexpr float kSaleTime = 14.0f;
    static constexpr int kUpgradePrices[2] = {100, 150}; // level 0 -> 1, 1 -> 2
    static constexpr int kMaxLevel = 2;

    CMarket();
    ~CMarket() override;

    int Load(DWORD flags) override;
    using CAnimManagerKt::Load;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    int UnLoad(DWORD flags) override;
    long ReInit() override;
    void ReleaseAnims() override;

    virtual void Reset();
    // One unit of every kind still in the order flies out.
    virtual void ReleaseGoods();
    virtual void SetLevel(int level);
    virtual bool IsSelling() const { return mSaleTime < kSaleTime; }
    virtual void AddGoods(int kind, int count);
    virtual void StartSale();
    // False only when the market form cannot be loaded.
    virtual bool Init(int flags);

    int CountGoods() const;
    qelmath::Vec3<float>* FindLandingPlace(qelmath::Vec3<float>* out);

    Sparvex::CParticleEffect* mFx2 = nullptr;
    Sparvex::CParticleEffect* mFx1 = nullptr;
    qelmath::Vec3<float> mPosition{};
    qelmath::Vec3<float> mLandingBase{};
    qelgame::CTriangleObject3D* mPickModels[3] = {};
    CAnimUni* mLevelAnims[3] = {};
    int mLevel = 0;
    float mSaleTime = kSaleTime;
    std::vector<SMarketGoods> mGoods;
    int mSaleCount = 0;
    CMemControlKt mMemControl;
    qelgame::CStaticObject3D* mGround = nullptr;
    qelgame::CStaticObject3D* mProgressTop = nullptr;
    qelgame::CStaticObject3D* mProgressBottom = nullptr;
    qelgame::CStaticObject3D* mProgress = nullptr;
    qelgame::CStaticObject3D* mProgressEnd = nullptr;
    qelgame::CGUIBaseObject* mUpgradeButton = nullptr; // child of g_MarketForm
    bool mHover = false;
    CBaseLevel* mOwnerLevel = nullptr;
    CMarketMenu* mMenu = nullptr;
};
