#pragma once
// Vampire creatures and the creature table. Stand-in: the kind words, the
// prices the level's buy table reads, and creatures that keep their kind,
// place, state and the flags the level reads (removed, in transport). They
// are not drawn and do not move yet; the table file, walking, growing and
// fighting come with the creatures.
#include "Levels/FieldObject.h"

#include <map>
#include <string>

class CMemControlKt;
class CProduct;
class CBaseLevel;
// What a zombie is to a creature it eats or harasses (declared with the zombies).
struct IZombieEater;
struct IZombieHarasser;

enum ECreatureKind {
    eCrTykva = 0,
    eCrKamen = 1,
    eCrChesnok = 2,
    eCrProtector = 4,
    eCrHelper = 5,
    eCrNoCreature = 6,
};

// Reads the creature table and registers the shared models in the registry.
// Nothing is read yet: true.
bool InitCreatures(CMemControlKt* registry, int loadParam);
// "tykva" 0, "kamen" 1, "chesnok" 2, "protector" 4, "helper" 5; any other word 6.
int CreatureKindByName(const std::wstring& name);
const wchar_t* CreatureNameByKind(int kind);

// Kind -> price; filled by the creature table once it is read. A kind without
// a price logs the warning "no price for creature!" and costs 0.
extern std::map<int, int> g_CreaturePrices;
int GetCreaturePrice(int kind);

class CCreature : public IFieldRenderable, public ILoad {
public:
    CCreature() = default;
    ~CCreature() override = default;
    CCreature(const CCreature&) = delete;
    CCreature& operator=(const CCreature&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    void Render() override { DoRender(); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = mPosition;
        return out;
    }
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }

    virtual void DoRender() {}
    virtual void DoUpdate(float, qelgame::CMouseCursor*) {}
    virtual void Place(const qelmath::Vec3<float>& point) { mPosition = point; }
    virtual void Remove() { mRemoved = true; }
    virtual bool IsRemoved() const { return mRemoved; }
    // 3 idle, 4 waiting without anything to do (stand-in: set by the owner).
    virtual int GetState() const { return mState; }
    virtual bool IsIdle() const { return mState == 3; }
    // Only an idle creature (state 3) is harassed: state 2.
    virtual bool SetHarasser(IZombieHarasser* harasser);
    // Refused; growing creatures accept.
    virtual bool SetEater(IZombieEater*) { return false; }
    virtual bool KnockDown(const qelmath::Vec3<float>& push);
    virtual bool ReInit() { return true; }

    int mKind = eCrNoCreature;
    int mState = 3;
    bool mRemoved = false;
    bool mInTransport = false;
    CBaseLevel* mLevel = nullptr;
    IZombieHarasser* mHarasser = nullptr;
    IZombieEater* mEater = nullptr;
    qelmath::Vec3<float> mPosition{};
    qelmath::Vec3<float> mLastPush{};
};

// The growing vampires (pumpkin, garlic; the stone vampire derives).
class CCrGeneric : public CCreature {
public:
    virtual bool Init(int loadParam, int kind, int productKind);
    // Only when idle (state 3): caught (state 1).
    bool SetEater(IZombieEater* eater) override;
    virtual bool IsFree() const { return !mInTransport && !mRemoved; }
    virtual void DropProduct() { ++mDropped; }
    int mProductKind = 0;
    int mDropped = 0;
};

class CCrStone : public CCrGeneric {};

class CCrProtector : public CCreature {
public:
    virtual bool Init(int loadParam, int level);
    virtual void SetEquipment(int level) { mLevelOfKind = level; }
    int mLevelOfKind = 0;
};

class CCrHelper : public CCreature {
public:
    virtual bool Init(int loadParam, int level);
    virtual void SetKind(int level) { mLevelOfKind = level; }
    int mLevelOfKind = 0;

    CProduct* mTargetProduct = nullptr; // the product it goes to and holds
};
