#pragma once
// Goods on the level field and the product kind table.
//
// A product pops up in place or flies in an arc to its landing point, lies
// there, and is collected by a click: it then flies to the warehouse (goods)
// or to the money counter (coins) and is booked by the level. A lying product
// blinks through its last 3 seconds and spoils at 10: a pumpkin turns into a
// rotten pumpkin that calls a slug to eat it, every other good just vanishes.
// Collection items and castle keys are special products that open a window
// when picked up.
#include "Levels/FieldObject.h"
#include "qelcore/QelMath.h"

#include <array>
#include <map>
#include <string>

class CBaseLevel;
class CZombie;
class CZombieSlug;
class CCreature;
namespace qelgame { class CBaseGeometryObject; class CTriangleObject3D; }
namespace Sparvex { class CParticleEffect; }

enum EProductKind {
    ePrNone = 0,
    ePrBomby = 1,
    ePrMorda = 2,
    ePrSok = 3,
    ePrKatapulty = 4,
    ePrGaz = 5,
    ePrTykva = 6,
    ePrChesnok = 7,
    ePrKamen = 8,
    ePrDoski = 9,
    ePrMonetka = 10,
    ePrGribnik = 11,
    ePrBrain = 12,
    ePrDynomite = 13,
    ePrBox = 14,
    ePrBombox = 15,
    ePrMusor1 = 16,
    ePrBadTykva = ePrMusor1,
    ePrTkamen = 17,
    ePrGolem = 18,
    ePrGolems = 19,
    ePrGlass = 20,
    ePrKatushka = 21,
    ePrKnife = 22,
    ePrWeb = 23,
    ePrCrystal = 24,
    ePrSpider = 25,
    ePrRope = 26,
    ePrMetall = 27,
    ePrCollection = 28,
    ePrCastleKey = 29,
};

// Kind -> word, entries 0 to 27 ("-NONE-", "bomby", ...); made by InitProducts.
extern std::map<int, std::wstring> g_ProductNames;
// Kind -> its rotten form: only tykva -> musor1.
extern std::map<int, int> g_RottenProduct;
// The 26 kinds of 1..27 but gribnik in list order: every goods scan of the
// data files, the field icons of buildings and the warehouse lists follow it.
constexpr int kProductOrderCount = 26;
extern const int g_ProductOrder[kProductOrderCount];

extern const float g_SpoilTime;                  // 10 s
extern const qelmath::Vec3<float> g_WarePoint;   // where collected goods fly
extern const qelmath::Vec3<float> g_MoneyPoint;  // where a collected coin flies
// The lowest level number (counted from 0) at which castle key 0, 1, 2 drops.
extern const int g_CastleKeyLevels[3];
// Key i lies or flies on the field.
extern std::array<bool, 3> g_KeyOnField;
// The key DropCastleKey is making, -1 otherwise.
extern int g_DroppingKeyIndex;

void InitProducts();
// The kind whose word equals the text exactly (case matters); 0 when none.
int ProductKindByName(const std::wstring& word);
// The kind's word; empty for a kind without one.
std::wstring ProductName(int kind);
// The kind's rotten form, 0 when it has none.
int RottenProductOf(int kind);
// The kind's position in g_ProductOrder, -1 outside it.
int ProductOrderIndex(int kind);
// The goods a creature can carry away near a point: morda, sok, tykva, chesnok, kamen.
bool IsSpecialProductKind(int kind);
// The pop-up scale at progress x: 0 at 0, about 1.333 at 2/3, exactly 1 at 1.
float ProductPopScale(float x);
// Drops the next castle key the level number allows, when none of it lies
// on the field and it was not collected yet.
void DropCastleKey(CBaseLevel* level, float x, float y, float z);

class CProduct : public IFieldRenderable, public ILoad {
public:
    using Vec3 = qelmath::Vec3<float>;

    explicit CProduct(int kind = ePrNone) : mKind(kind) {}
    ~CProduct() override;
    CProduct(const CProduct&) = delete;
    CProduct& operator=(const CProduct&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;
    void Render() override { DoRender(); }
    // The flight target while launched, else the position.
    Vec3* GetPosition(Vec3* out) override;
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }

    virtual bool IsIdle() const { return mState == 0; }
    virtual void SetAlpha(float alpha);
    // A flying zombie takes a lying product it will carry off.
    virtual bool Reserve(CZombie* zombie);
    virtual void Unreserve() { mReserver = nullptr; }
    // A helper vampire takes a lying product it will bring to the warehouse.
    virtual bool Attach(CCreature* creature);
    virtual void Detach();
    virtual bool IsLying() const { return mState == 0; }
    // Collects the product: false (with the warehouse arrow) when it does not fit.
    virtual bool PickUp();
    // Mode 0 pops up in place, mode 1 flies in an arc to (x, y, z).
    virtual bool Launch(float x, float y, float z, int mode);
    virtual bool IsReserved() const { return mReserver != nullptr; }
    // Not lying, gone or held.
    virtual bool IsBusy() const { return !IsLying() || mGone || mHolder != nullptr; }
    // Marks the product gone; the level deletes it in its next update.
    virtual bool Vanish();
    virtual void RenderOverlay();
    virtual void DoRender();
    virtual void DoUpdate(float dt, qelgame::CMouseCursor* cursor);
    virtual bool InitModels(int kind, float x, float y, float z);
    virtual bool ReInit();
    virtual void SetPosition(float x, float y, float z);
    virtual void SetScale(const Vec3& scale);
    // State 1 or gone.
    virtual bool IsGone() const { return mState == 1 || mGone; }
    virtual void OnIdle() {}

    // Its reserver is a flying zombie carrying it away right now.
    bool IsCarriedOff() const;

    int mState = 0; // 0 lying, 1 collected, 3 launched
    bool mGone = false;
    CZombie* mReserver = nullptr;
    CCreature* mHolder = nullptr;
    int mLaunchMode = -1;
    Sparvex::CParticleEffect* mSpoilEffect = nullptr; // from the particle pool
    bool mNoSpoil = false;
    int mKind;
    CBaseLevel* mLevel = nullptr;
    qelgame::CBaseGeometryObject* mModel = nullptr; // owned
    qelgame::CTriangleObject3D* mTModel = nullptr;  // owned
    Vec3 mPosition{};
    Vec3 mTarget = g_WarePoint;
    float mProgress = 0.0f;
    float mAge = 0.0f;

protected:
    // The left button was pressed over the pick model this frame.
    bool ClickedAt(qelgame::CMouseCursor* cursor) const;
    // Launched flight (award 15 for a catapult when `award`); the arc for mode 1.
    void UpdateLaunch(float dt, int mode, bool award);
    // The flight to the warehouse or the money counter; true on arrival.
    bool UpdateCollected(float dt);
    void DeleteModels();
    // The special products' frame: a click that takes the one-click flag,
    // the collected flight, the arc, and aging until they vanish at 10 s.
    void UpdateSpecial(float dt, qelgame::CMouseCursor* cursor);
    // A lying special product picked up: gone, and the reserver let go.
    bool TakeSpecial();
};

// A rotten pumpkin: calls a slug to eat it and lasts 15 s.
class CPrBadTykva : public CProduct {
public:
    CPrBadTykva() : CProduct(ePrMusor1) {}
    bool InitModels(int kind, float x, float y, float z) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    bool Vanish() override;
    void SetSlug(CZombieSlug* slug);
    // Sends the slug away and forgets it.
    void ReleaseSlug();

    CZombieSlug* mSlug = nullptr;
    bool mSlugSet = false;
};

// An item of one of the player's collections, dropped by zombies.
class CProductCollection : public CProduct {
public:
    CProductCollection() : CProduct(ePrCollection) {}
    bool InitModels(int kind, float x, float y, float z) override;
    // Lands 100 units away, on the field (the arguments are not used).
    bool Launch(float x, float y, float z, int mode) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    bool PickUp() override;
    bool Vanish() override;

    int mGroup = 0;
    int mItem = 0;
};

// One of the three castle keys.
class CProductKey : public CProduct {
public:
    CProductKey() : CProduct(ePrCastleKey) {}
    bool InitModels(int kind, float x, float y, float z) override;
    // As a collection item's.
    bool Launch(float x, float y, float z, int mode) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    bool PickUp() override;

    int mKeyIndex = 0;
};

// The landing point of a collection item or key dropped at `from`: the first
// point 100 units away that lies inside the field (first straight left, then
// turning by 1 radian); after a full turn without one, the nearest point of
// the field.
qelmath::Vec3<float> FindLandingPoint(const qelmath::Vec3<float>& from);
