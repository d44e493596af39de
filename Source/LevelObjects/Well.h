#pragma once
// Wells: the level's stocks of bottles.
//
// - The pharmacy ("apteka") stands on the field; a click pays for a refill,
//   which makes one bottle every RecoverTime seconds until it is full. The
//   level spends its bottles to cure an ill grower.
// - The mushroom and swamp wells ("gribnik", "boloto") are buttons on the HUD
//   showing their bottles (NumItems). The player takes a bottle onto the
//   cursor and drops it on a grower (a blood bottle boosts it) or on a
//   building (a slime bottle speeds its work); a bottle given back costs nothing.
// - The fuel well ("fuel") is an oil derrick whose bottles are thrown at sky
//   lights; see CWellFuel.
//
// The level makes them with CreateWell, reads them from its file
// (LoadFromLevel, then sets mLevel), loads, updates, draws and deletes them.
// Each kind's form is loaded once and shared by all its wells for the run.
#include "Levels/FieldObject.h"
#include "MemControlKt.h"

#include <string>

namespace qelgame { class CGUIBaseObject; class CMouseCursor; class CStaticObject3D; }
namespace Sparvex { class CParticleEffect; }
class TiXmlElement;
class CAnimManagerKt;
class CAnimUni;
class CContainer;
class CBaseLevel;
class CCreature;
class CBuilding;

enum EWellKind { eGribnik = 0, eApteka = 1, eBoloto = 2, eFuel = 3, eNoWell = 5 };

// "gribnik", "apteka", "boloto", "fuel" (exact); any other text gives eNoWell.
int WellKindByName(const std::wstring& word);

// The form of each well kind, shared by the wells of that kind (null until loaded).
extern CContainer* g_WellGribnikForm;
extern CContainer* g_WellAptekaForm;
extern CContainer* g_WellBolotoForm;
extern CContainer* g_WellFuelForm;
// Where the swamp form's "BUse" stands in its file (a lowered button goes back there).
extern qelmath::Vec3<float> g_WellBolotoUseButtonPos;

// Live wells, counted so that a test can see that none is left behind.
extern int g_WellsAlive;

class CWell : public ILoad {
public:
    using Vec3 = qelmath::Vec3<float>;

    CWell();
    ~CWell() override;
    CWell(const CWell&) = delete;
    CWell& operator=(const CWell&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;
    // The form's update; hover and the trigger's click of this frame (which it takes).
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual bool IsReady() const { return mCount > 0; }
    virtual void Render();
    virtual bool LoadFromLevel(TiXmlElement* element, int loadParam);
    virtual bool ReInit();
    virtual void Release();

    // No refill runs.
    bool IsIdle() const { return !mRefilling; }

    int mKind = eNoWell;
    CMemControlKt mMemControl;
    CAnimManagerKt* mAnim = nullptr;  // owned through mMemControl
    CAnimUni* mCurrentAnim = nullptr; // held by mAnim
    CContainer* mForm = nullptr;      // the kind's shared form
    qelgame::CGUIBaseObject* mTrigger = nullptr;
    bool mClicked = false;
    Vec3 mPosition{};
    float mRefillAlpha = 1.0f;
    int mCount = 40;
    int mMax = 40;
    bool mHover = false;
    CBaseLevel* mLevel = nullptr;

    float mRecoverTime = 10.0f;
    float mRefillTimer = 10.0f;
    int mRefillRun = 0;
    int mUsePrice = 1;
    bool mRefilling = false;

protected:
    // One refill step; true when a bottle was made in it.
    bool RefillStep(float dt);
    // Starts a refill run.
    void StartRefill();
    // The kind's shared form, loaded when it is not yet; the form or null.
    CContainer* SharedForm(CContainer*& global, const wchar_t* file, const wchar_t* error);
    // "RecoverTime" and "UsePrice"; false when one is missing.
    bool ReadRefill(TiXmlElement* element, const wchar_t* noPriceError);
};

class CWellApteka : public CWell {
public:
    static constexpr int kPlaces = 4;

    CWellApteka();
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
    void Render() override;
    bool LoadFromLevel(TiXmlElement* element, int loadParam) override;
    // Pays for a refill when idle, not full and the level has the money.
    virtual void Use();
    // Spends a bottle on an ill creature (it flies there and strikes the illness).
    virtual void ApplyTo(CCreature* creature);

    // The bottle place of bottle i: the four places hold every bottle, the
    // ones past the fourth on the last place.
    Vec3 PlaceOf(int i) const;

    qelgame::CStaticObject3D* mIcon = nullptr; // owned through mMemControl
    Vec3 mPlaces[kPlaces] = {};
};

// The mushroom and swamp wells share everything but their names and the bottle's effect.
class CWellBucket : public CWell {
public:
    virtual Vec3* GetBucketPosition(Vec3* out);
    // The use button took a click: the cursor gets a bottle (the click stays pending).
    virtual void TakeBucket();
    virtual void Use();
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
    void Render() override;

    qelgame::CStaticObject3D* mIcon = nullptr;   // owned through mMemControl
    qelgame::CGUIBaseObject* mUseButton = nullptr;
    int mNumRefills = 5;
    Sparvex::CParticleEffect* mEffect = nullptr; // owned through mMemControl
    Vec3 mHomePos{};

protected:
    CWellBucket();
    // What the two kinds share of LoadFromLevel.
    bool LoadBucketWell(TiXmlElement* element, int loadParam);
    // The bottle is spent on a target at the point.
    void SpendBottle(const Vec3& at);
    // After a use: the use button shows the bottles left, and goes with the last.
    void ShowBottlesLeft();
    // 1 blood, 2 slime.
    virtual int BucketKind() const = 0;
    virtual CContainer*& Global() const = 0;
    virtual const wchar_t* Source() const = 0; // "WellGribnik" / "WellBoloto"
    virtual const wchar_t* IconName() const = 0;
    virtual const wchar_t* EffectFile() const = 0;
    virtual const wchar_t* HomeName() const = 0;
};

class CWellGribnik : public CWellBucket {
public:
    CWellGribnik() { mKind = eGribnik; }
    bool LoadFromLevel(TiXmlElement* element, int loadParam) override;
    // The blood bottle boosts the creature (CCreature::ApplyBottle with mBoost).
    virtual void ApplyTo(CCreature* creature);

    float mBoost = 5.0f;

protected:
    int BucketKind() const override { return 1; }
    CContainer*& Global() const override { return g_WellGribnikForm; }
    const wchar_t* Source() const override { return L"WellGribnik"; }
    const wchar_t* IconName() const override { return L"pole_ico_gribnik"; }
    const wchar_t* EffectFile() const override { return L"Data\\Particles\\dhw_blood_use_fx_01"; }
    const wchar_t* HomeName() const override { return L"B_gribnik_T"; }
};

class CWellBoloto : public CWellBucket {
public:
    CWellBoloto() { mKind = eBoloto; }
    bool LoadFromLevel(TiXmlElement* element, int loadParam) override;
    // Moves the use button 65 to the left (the level has no mushroom well beside it).
    virtual void LowerBucket();
    // The slime bottle makes the building work faster for mEffectNum starts.
    virtual void ApplyTo(CBuilding* building);

    int mEffectNum = 3;

protected:
    int BucketKind() const override { return 2; }
    CContainer*& Global() const override { return g_WellBolotoForm; }
    const wchar_t* Source() const override { return L"WellBoloto"; }
    const wchar_t* IconName() const override { return L"pole_ico_boloto"; }
    const wchar_t* EffectFile() const override { return L"Data\\Particles\\dhw_jija_use_fx_01"; }
    const wchar_t* HomeName() const override { return L"B_boloto_T"; }
};

// The upgrade prices of the fuel well: level 0 to 1, and 1 to 2.
extern const int g_FuelUpgradePrices[2];
// The shop item whose level allows fuel well upgrades.
constexpr int kShopFuelItem = 14;

// The oil derrick: a paid drilling fills its bottle places one by one; the
// level throws its bottles at sky lights. Two upgrades (when the shop allows)
// each add a place with its bottle and shorten the sky light's burn.
class CWellFuel : public CWell {
public:
    static constexpr int kMaxPlaces = 5;

    CWellFuel();
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
    void Render() override;
    bool LoadFromLevel(TiXmlElement* element, int loadParam) override;
    virtual void OnMoneyChanged(int money);
    virtual void Upgrade();
    virtual void Use();
    virtual int GetBottleCount() const { return mCount; }
    virtual void ThrowBottle(float x, float y, float z);

    qelgame::CStaticObject3D* mIcon = nullptr; // owned through mMemControl
    Vec3 mPlaces[3][kMaxPlaces] = {};
    CAnimUni* mDerrickAnims[3] = {};
    CAnimManagerKt* mSlotAnims[kMaxPlaces] = {}; // owned through mMemControl
    CAnimUni* mSlotAnimHandles[kMaxPlaces] = {};
    qelgame::CGUIBaseObject* mPriceOk = nullptr;
    qelgame::CGUIBaseObject* mPriceLow = nullptr;
    int mUpgradeLevel = 0;
    qelgame::CGUIBaseObject* mUpgradeButton = nullptr;
};
