#pragma once
// Wells. Stand-in: the kind words, the shared forms of each kind, and wells
// that keep their bottles and what the level asks of them (ready, bucket
// point, bottles thrown). Their forms, clicks and effects come with the wells.
#include "Levels/FieldObject.h"

#include <string>

namespace qelgame { class CGUIForm; class CMouseCursor; }
class TiXmlElement;
class CBaseLevel;
class CCreature;
class CBuilding;

enum EWellKind { eGribnik = 0, eApteka = 1, eBoloto = 2, eFuel = 3, eNoWell = 5 };

// "gribnik", "apteka", "boloto", "fuel" (exact); any other text gives eNoWell.
int WellKindByName(const std::wstring& word);

// The form of each well kind, shared by the wells of that kind (null until loaded).
extern qelgame::CGUIForm* g_WellGribnikForm;
extern qelgame::CGUIForm* g_WellAptekaForm;
extern qelgame::CGUIForm* g_WellBolotoForm;
extern qelgame::CGUIForm* g_WellFuelForm;

// Live wells, counted so that a test can see that none is left behind.
extern int g_WellsAlive;

class CWell : public ILoad {
public:
    CWell() { ++g_WellsAlive; }
    ~CWell() override { --g_WellsAlive; }
    CWell(const CWell&) = delete;
    CWell& operator=(const CWell&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    virtual void Update(float, qelgame::CMouseCursor*) {}
    virtual bool IsReady() const { return mCount > 0; }
    virtual void Render() {}
    virtual bool LoadFromLevel(TiXmlElement*, int) { return true; }
    virtual bool ReInit() { return true; }
    virtual void Release() {}

    int mKind = eNoWell;
    int mCount = 0;
    CBaseLevel* mLevel = nullptr;
};

class CWellApteka : public CWell {
public:
    CWellApteka() { mKind = eApteka; }
    virtual void ApplyTo(CCreature*) { if (mCount > 0) --mCount; }
};

class CWellGribnik : public CWell {
public:
    CWellGribnik() { mKind = eGribnik; }
    virtual qelmath::Vec3<float>* GetBucketPosition(qelmath::Vec3<float>* out);
    // The blood bottle boosts the creature (CCreature::ApplyBottle with 5).
    virtual void ApplyTo(CCreature* creature);
    int mApplied = 0;
    qelmath::Vec3<float> mBucketPos{};
};

class CWellBoloto : public CWell {
public:
    CWellBoloto() { mKind = eBoloto; }
    virtual qelmath::Vec3<float>* GetBucketPosition(qelmath::Vec3<float>* out);
    virtual void LowerBucket() { mBucketLowered = true; }
    virtual void ApplyTo(CBuilding*) { ++mApplied; }
    bool mBucketLowered = false;
    int mApplied = 0;
    qelmath::Vec3<float> mBucketPos{};
};

class CWellFuel : public CWell {
public:
    CWellFuel() { mKind = eFuel; }
    virtual void OnMoneyChanged(int money) { mMoney = money; }
    virtual int GetBottleCount() const { return mCount; }
    virtual void ThrowBottle(float x, float y, float z);
    int mMoney = 0;
    int mThrown = 0;
    qelmath::Vec3<float> mLastThrow{};
};
