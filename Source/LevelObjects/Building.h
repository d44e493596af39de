#pragma once
// Production buildings on the six places of the level field. A place whose
// building is not built shows a purchase form with the price; a bought
// building drops into its place, shows its recipe card, can be upgraded with
// money and goods (at most twice) and runs production cycles that turn goods
// of the warehouse into products on the field.
//
// The kind table ("Data\Logic\Buildings.xml") is read once by InitBuildings;
// every building copies its kind's record when initialised.
#include "Left/GUITimer.h"
#include "LevelObjects/IconStrip.h"
#include "Levels/FieldObject.h"
#include "MemControlKt.h"

#include <map>
#include <string>
#include <vector>

class CBaseLevel;
class CAnimManagerKt;
class CAnimUni;
class TiXmlElement;
namespace qelgame { class CStaticObject3D; class CTriangleObject3D; class CGUIForm; class CGUIBaseObject; class CGUIButton; }
namespace Sparvex { class CParticleEffect; }

struct SProductCount {
    int kind = 0;
    int count = 0;
};

struct SBuildingInfo {
    static constexpr int kMaxUpgrades = 6;
    int mUpProduct = 0;               // 0: upgrades take no goods
    int mUpNum[kMaxUpgrades] = {};    // goods of upgrade 1..6 (entry n-1)
    std::vector<SProductCount> mIn;   // goods one cycle takes
    std::vector<SProductCount> mOut;  // products of one cycle
    int mPrice = 0;
    int mUpPrice[kMaxUpgrades] = {};  // money of upgrade 1..6 (entry n-1)
    int mLevelCount = 0;              // 1 + upgrade prices read, at most 6
    float mWorkTime = 0.0f;

    // Upgrade n (counted from 1); 0 outside 1..6.
    int UpPrice(int n) const { return n >= 1 && n <= kMaxUpgrades ? mUpPrice[n - 1] : 0; }
    int UpNum(int n) const { return n >= 1 && n <= kMaxUpgrades ? mUpNum[n - 1] : 0; }
};

// Kind 1..11 -> word ("morda", "bomby", ...); made by InitBuildings.
extern std::map<int, std::wstring> g_BuildingNames;
extern std::map<int, SBuildingInfo> g_BuildingInfo;

// Fills the kind words and reads the building table; true when the table
// was read whole.
bool InitBuildings();
int GetBuildingPrice(int kind);
// The kind whose word equals the text exactly (case matters); 0 when none.
int BuildingKindByName(const std::wstring& word);
// The ground model under building place 0..5 from the scene's model file:
// "pod_%.2d" when the place holds a building, else a hole "dirka_%i_%.2d"
// of a random variant. Null (logged) when the model is missing.
qelgame::CStaticObject3D* LoadBUnderlayer(const wchar_t* backModelFile, int place, bool built, unsigned flags);
void PlayBuildingSound(int kind);
void StopBuildingSound(int kind);
// Stops the working sound of every building kind.
void StopAllBuildingSounds();
void SetHintVisible(int hintId, bool visible);
// Doski, dynomite and box: a shortage of them points the arrow elsewhere.
bool IsSpecialInputKind(int kind);

class CBuilding : public ILoad, public IFieldRenderable {
public:
    using Vec3 = qelmath::Vec3<float>;
    static constexpr int kMaxOutputs = 6;
    static constexpr int kMaxLevelIndex = 2;

    CBuilding();
    ~CBuilding() override;
    CBuilding(const CBuilding&) = delete;
    CBuilding& operator=(const CBuilding&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;
    void Render() override { DoRender(); }
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mPosition;
        return out;
    }
    // The level updates buildings itself (DoUpdate).
    void Update(float, qelgame::CMouseCursor*) override {}

    virtual Vec3* FindLandingPlace(Vec3* out);
    virtual void OnMoneyChanged(int money);
    virtual void OnStockChanged(int kind, int count);
    virtual void Upgrade(bool animate, bool paid);
    virtual void ApplyBottle(int starts);
    virtual void DoUpdate(float dt, qelgame::CMouseCursor* cursor);
    virtual void DoRender();
    virtual void EndProduction();
    virtual void OnIdle() {}
    virtual void UpdateIcons();
    virtual void Buy();
    virtual bool IsBuilt() const { return mBuildState != 0; }
    virtual void Deactivate();
    virtual void Activate();
    virtual void StartProduction();
    virtual void ResetProduction();
    virtual bool Init(int place, int loadParam, TiXmlElement* element);
    virtual bool ReInit();
    virtual void Release();

    Sparvex::CParticleEffect* mChronoEffect1 = nullptr; // lent by the particle pool
    Sparvex::CParticleEffect* mChronoEffect2 = nullptr;
    Sparvex::CParticleEffect* mBottleEffect1 = nullptr;
    Sparvex::CParticleEffect* mBottleEffect2 = nullptr;
    Sparvex::CParticleEffect* mBuildEffect2 = nullptr;
    Sparvex::CParticleEffect* mBuildEffect1 = nullptr;
    qelgame::CGUIButton* mUpgradeButton = nullptr;
    CMemControlKt mMemControl;
    CAnimManagerKt* mAnim = nullptr;
    CAnimUni* mWorkAnims[7] = {};
    CAnimUni* mStopAnims[7] = {};
    qelgame::CGUIForm* mBuyForm = nullptr;
    qelgame::CGUIBaseObject* mBuyButton = nullptr; // child of mBuyForm
    qelgame::CStaticObject3D* mProductIcon = nullptr;
    qelgame::CTriangleObject3D* mTModel = nullptr;
    Vec3 mLandingBase{};
    float mEmitTimers[kMaxOutputs];
    CGUITimer* mTimer = nullptr;
    Vec3 mPosition{};
    Vec3 mIconOffset{};
    int mBuildState = 0; // 0 not built, 1 dropping in, 2 idle, 3 producing
    SBuildingInfo mInfo;
    float mDropProgress = 0.0f;
    float mProductionTime = 0.0f;
    float mSinceStart = 0.0f;
    CIconStrip mIconStrip;
    int mQueuedCycles = 0;
    int mHintId = -1;
    bool mBottleActive = false;
    int mBottleStarts = 0;
    int mBottleStartsMax = 0;
    int mMaxLevel = 0;
    int mLevelIndex = 0;
    bool mHover = false;
    bool mUpgradeGoodsOk = false;
    int mUpgradeGoodsStock = 0;
    CBaseLevel* mLevel = nullptr;
    int mKind = 0;
    int mPlace = -1;

private:
    const std::wstring& Word() const;
    void SetUpgradeText();
    void UpdateProduction(float dt, qelgame::CMouseCursor* cursor);
};
