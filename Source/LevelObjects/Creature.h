#pragma once
// Vampire creatures and the creature table.
//
// CCreature is the base of every vampire of a level field: its state, its
// three health points with regeneration and their pips, the zombies that
// hold (eater) or harass it, the bat explosion that ends it, and the embedded
// mover that carries it over the field. The growers are in
// CreatureGeneric.h. The level creates a creature, calls its Init, then
// Place, then sets mLevel; it updates and draws it as a field object and
// deletes it once IsRemoved is true.
//
// The creature table ("Data\Logic\Creatures.xml") holds the vampire economy,
// the protector's and helper's combat values and the zombie values; beside it
// stands a built-in table of the growers' work animation frames.
#include "LevelObjects/RoamArea.h"
#include "Levels/FieldObject.h"
#include "MemControlKt.h"

#include <map>
#include <string>

class CMemControlKt;
class CProduct;
class CBaseLevel;
class CSkyLight;
namespace qelgame { class CStaticObject3D; }
namespace Sparvex { class CParticleEffect; }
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

enum ECreatureState {
    eCsAppearing = 0,
    eCsCaught = 1,
    eCsHarassed = 2,
    eCsIdle = 3,
    eCsFighting = 4,
    eCsKnockedDown = 5,
    eCsBurning = 6,
    eCsExploding = 7,
};

struct SCreatureInfo {
    int Price = 0;
    int SellPrice = 0;
    int Weight = 0;
    float GrowthTime = 0.0f;
    float Speed = 0.0f;
    float GribT = 0.0f;
    float GribAddT = 0.0f;
};

// Frame ranges of a grower's work animation (a first frame above the last
// plays backwards), the launch sound flag of its product, and where the
// product appears and lands relative to the creature.
struct SCreatureAnimInfo {
    int WorkStartFirst = 1, WorkStartLast = 1;
    int WorkLoopFirst = 1, WorkLoopLast = 1;
    int WorkEndFirst = 1, WorkEndLast = 1;
    int LaunchSound = 1;
    qelmath::Vec3<float> SpawnOffset{};
    qelmath::Vec3<float> LandingOffset{};
};

struct SProtectorStats {
    float DamageBase = 5.0f, DamageClub = 10.0f, DamageRange = 11.0f, DamageWeak = 2.5f;
    float SpeedIdle = 70.0f, SpeedChase = 200.0f;
};
struct SHelperSpeeds {
    float SpeedIdle = 70.0f, SpeedChase0 = 150.0f, SpeedChase1 = 250.0f, SpeedChase2 = 250.0f;
};
struct SZombieInfo {
    float Speed = 0.0f;
    float HP = 0.0f;
    float WalkAwayT = 0.0f;
    float StunTime = 0.0f;
};

extern std::map<int, SCreatureInfo> g_CreatureInfo;
extern std::map<int, SCreatureAnimInfo> g_CreatureAnimInfo;
extern SProtectorStats g_ProtectorStats;
extern SHelperSpeeds g_HelperSpeeds;
extern SZombieInfo g_ZombieInfo[4];
extern float g_DohlSpeed[6];
extern float g_DohlHP[6];

// Sets the built-in animation records, then reads "Data\Logic\Creatures.xml";
// false when the file does not load or has no "Creatures" root (the tables
// keep what was read). The arguments are not used.
bool InitCreatures(CMemControlKt* registry = nullptr, int loadParam = 0);
// "tykva" 0, "kamen" 1, "chesnok" 2, "protector" 4, "helper" 5 (exact case); any other word 6.
int CreatureKindByName(const std::wstring& name);
const wchar_t* CreatureNameByKind(int kind);

void SetCreatureAnimInfo(int kind, const SCreatureAnimInfo& info);
// The kind's record, else the fallback record of kind 6.
SCreatureAnimInfo GetCreatureAnimInfo(int kind);

// A kind without a record logs "no price for creature!" (sellprice, weight) and gives 0.
int GetCreaturePrice(int kind);
int GetCreatureSellPrice(int kind);
int GetCreatureWeight(int kind);

class CCreature : public IFieldRenderable, public ILoad {
public:
    using Vec3 = qelmath::Vec3<float>;

    CCreature();
    ~CCreature() override;
    CCreature(const CCreature&) = delete;
    CCreature& operator=(const CCreature&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;

    void Render() override { DoRender(); }
    // The landing point while appearing, else the mover's position.
    Vec3* GetPosition(Vec3* out) override;
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }
    virtual void OnHealed() {}
    // One point per call in play; health never goes below 0. False while exploding.
    virtual bool TakeDamage(int damage);
    virtual bool IsIdle() const { return false; }
    virtual void Remove();
    virtual bool IsRemoved() const { return mRemoved; }
    virtual bool SetEater(IZombieEater*) { return false; }
    // Only an idle creature (state 3) is harassed: state 2.
    virtual bool SetHarasser(IZombieHarasser* harasser);
    virtual void ReleaseEater() {}
    virtual void ReleaseHarasser();
    virtual bool KnockDown(const Vec3&) { return true; }
    virtual void Explode();
    virtual void ApplyBottle(float) {}
    virtual void Strike() {}
    virtual void Place(float x, float y, float z);
    // The shared part every kind runs first: the end of the appearing jump,
    // the explosion's 4 s, regeneration and the sliding shown health.
    virtual void DoUpdate(float dt, qelgame::CMouseCursor* cursor);
    // The pips while wounded; only the bats while exploding.
    virtual void DoRender();
    virtual bool NeedsTarget() const { return mState == eCsFighting; }
    virtual int GetState() const { return mState; }
    virtual bool InitModels(int loadParam);
    virtual bool ReInit();
    virtual void OnIdle() {}
    // The zombie this creature fights is gone, dying, or no longer fightable.
    virtual void OnTargetLost() {}

    Sparvex::CParticleEffect* mHitEffect = nullptr;
    Vec3 mHitOffset{};
    float mHitHeight = 0.0f;
    qelgame::CStaticObject3D* mShadow = nullptr;
    CRoamArea mRoam;
    CMemControlKt mOwned;
    int mState = eCsIdle;
    bool mRemoved = false;
    int mHealth = 3;
    float mShownHealth = 3.0f;
    float mRegenTimer = 1.0f;
    int mMaxHealth = 3;
    qelgame::CStaticObject3D* mPipOn[3] = {};
    qelgame::CStaticObject3D* mPipOff[3] = {};
    Sparvex::CParticleEffect* mBatsEffect = nullptr;
    IZombieEater* mEater = nullptr;
    IZombieHarasser* mHarasser = nullptr;
    float mWaitTimer = 0.0f;
    int mKind = eCrNoCreature;
    CBaseLevel* mLevel = nullptr;

protected:
    // Where the artist put the pips and the shadow relative to the creature
    // (their authored places in the model files), kept when they load.
    Vec3 mPipOffset[3]{};
    Vec3 mShadowOffset{};
    // Draws the pips with the creature standing at `at`.
    void RenderPips(const Vec3& at);
    // Lets the eater and the harasser go (each told through ReleaseVictim).
    void ReleaseZombies();
};

// Stand-ins until the protector and the helper come: they appear, roam and
// keep the equipment level the level gives them.
class CCrProtector : public CCreature {
public:
    virtual bool Init(int loadParam, int level);
    virtual void SetEquipment(int level) { mLevelOfKind = level; }
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    int mLevelOfKind = 0;
};

class CCrHelper : public CCreature {
public:
    virtual bool Init(int loadParam, int level);
    virtual void SetKind(int level) { mLevelOfKind = level; }
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    int mLevelOfKind = 0;

    CProduct* mTargetProduct = nullptr; // the product it goes to and holds

    // The sky light it brings a bottle to (not owned); the light clears it,
    // and the helper clears the light's pointer to it when it goes first.
    ~CCrHelper() override;
    CSkyLight* mTargetLight = nullptr;
};
