#pragma once
// Goods on the level field and the product kind table. Stand-in: the kind
// words, the word lookup and a product that keeps its kind, place, state and
// the flags the level reads (gone, reserved, held). It is not drawn yet; the
// field behaviour (popping, lying, spoiling, collecting) comes with the products.
#include "Levels/FieldObject.h"
#include "qelcore/QelMath.h"

#include <map>
#include <string>

class CBaseLevel;
class CZombie;
class CCreature;

enum EProductKind {
    ePrNone = 0,
    ePrMorda = 2,
    ePrSok = 3,
    ePrTykva = 6,
    ePrChesnok = 7,
    ePrKamen = 8,
    ePrMonetka = 10,
    ePrGribnik = 11,
    ePrBrain = 12,
    ePrBadTykva = 16,
    ePrCollection = 28,
    ePrCastleKey = 29,
};

// Kind -> word, entries 0 to 27 ("-NONE-", "bomby", ...); made by InitProducts.
extern std::map<int, std::wstring> g_ProductNames;

void InitProducts();
// The kind whose word equals the text exactly (case matters); 0 when none.
int ProductKindByName(const std::wstring& word);
// The goods a creature can carry away near a point: morda, sok, tykva, chesnok, kamen.
bool IsSpecialProductKind(int kind);

class CProduct : public IFieldRenderable, public ILoad {
public:
    explicit CProduct(int kind = ePrNone) : mKind(kind) {}
    ~CProduct() override = default;
    CProduct(const CProduct&) = delete;
    CProduct& operator=(const CProduct&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    void Render() override { DoRender(); }
    // The flight target while launched, else the position.
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override;
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }

    virtual bool IsIdle() const { return mState == 0; }
    virtual bool IsLying() const { return mState == 0; }
    // Starts the flight to (x, y, z): state 3 (launched) with the given mode.
    virtual bool Launch(float x, float y, float z, int mode);
    virtual bool IsReserved() const { return mReserver != nullptr; }
    // Not lying, gone or held.
    virtual bool IsBusy() const { return !IsLying() || mGone || mHolder != nullptr; }
    // Marks the product gone; the level deletes it in its next update.
    virtual bool Vanish();
    virtual void DoRender() {}
    virtual void DoUpdate(float, qelgame::CMouseCursor*) {}
    virtual bool InitModels(int kind, float x, float y, float z);
    virtual bool ReInit() { return true; }
    virtual void SetPosition(float x, float y, float z) { mPosition = {x, y, z}; }
    // State 1 or gone.
    virtual bool IsGone() const { return mState == 1 || mGone; }

    int mState = 0;
    int mLaunchMode = -1;
    int mKind;
    bool mGone = false;
    bool mNoSpoil = false;
    CBaseLevel* mLevel = nullptr;
    CZombie* mReserver = nullptr;
    CCreature* mHolder = nullptr;
    qelmath::Vec3<float> mPosition{};
    qelmath::Vec3<float> mTarget{};
};

class CPrBadTykva : public CProduct { public: CPrBadTykva() : CProduct(ePrBadTykva) {} };
class CProductCollection : public CProduct { public: CProductCollection() : CProduct(ePrCollection) {} };
class CProductKey : public CProduct { public: CProductKey() : CProduct(ePrCastleKey) {} };
