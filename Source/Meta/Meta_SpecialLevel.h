#pragma once
// The catapult game, hub room 12: a top-down field (x across, z along it,
// the catapult at low z, zombies appearing at high z) on which the player
// throws pumpkin shells of five kinds at zombies walking toward the near
// edge, catches what a flying vampire drops and knocks out drum machines.
//
// Every class of the game is nested in the room class. This header declares
// the room with the game's shared state (globals: one game at a time), the
// balance settings a level file tunes and the small drawable base of the
// game's objects; the objects themselves are in the SpecialLevel*.h headers:
//   SpecialLevelFlicker.h   CRandomFlicker (the field glow's flicker)
//   SpecialLevelAmmo.h      SWeaponAmmo, g_WeaponAmmo (the weapon buttons)
//   SpecialLevelCatapult.h  CCatapult and the final zoom
//   SpecialLevelMissile.h   CMissile and its four kinds
//   SpecialLevelEnemy.h     CEnemy, CEnemy2
//   SpecialLevelDrops.h     CDropDownItem, CDropStar, CZombieMissEffect
//   SpecialLevelCollider.h  CCollider, CFlyingVampire
#include "Meta/MetaScreen.h"
#include "Meta/SpecialLevelFlicker.h"
#include "qelcore/QelMath.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; class CGUIForm; class CGUIBaseObject; }
namespace Sparvex { class CParticleEffect; }

// "Data\Levels\SpecialLevels\" + name + ".xml" of the round to play.
extern std::wstring g_SpecialLevelPath;

// A null name leaves the path as it is.
void SetSpecialLevelPath(const wchar_t* name);

// Balance settings, named after the level file's attributes. They keep their
// last value until a file sets them again; the values here are the defaults.
extern float ZombieAppearRectLeft;                  // -200
extern float ZombieAppearRectRight;                 // 200
extern float ZombieAppearRectTop;                   // 200
extern float ZombieAppearRectBottom;                // 100
extern float MissileRedPumpkinStayOnGroundTime;     // 10
extern float MissileRedPumpkinMagnetRange;          // 350
extern float MissileBlackPumpkinEffectiveKillRange; // 300
extern float MissileGarlicJuiceStayOnGroundTime;    // 15
extern float MissileGasStayOnGroundTime;            // 20
extern float MissileGarlicJuiceDamagePerSec;        // 2
extern float MissileGarlicJuiceEffectiveRange;      // 350
extern float MissileGasEffectiveRange;              // 350
extern float MissileGasIncubationPeriod;            // 2
extern float LifeTimeDropDownItem;                  // 60
extern int CostOneMissedZombieInStars;              // 1
extern int CostOneKilledZombieInStars;              // 1
extern int CostOfCapInStars_Netting;                // 0
extern int CostOfCapInStars_Silver;                 // 20
extern int CostOfCapInStars_Gold;                   // 50

// One zombie waiting in a spawn queue: its type 0..6, health and speed.
struct SZombieSpawn {
    int type = 0;
    float health = 0.0f;
    float speed = 0.0f;
};

// The cup a star balance wins: 2 gold, 1 silver, 0 the plain cup, -1 none.
int CupForBalance(int balance);
// The text key of a cup in section "k_win_menu" ("t_gold", "t_silver", "t_pass"); null for none.
const wchar_t* CupTextKey(int cup);

// left <= px <= right and bottom <= py <= top.
bool IsPointInRect(float px, float py, float left, float top, float right, float bottom);

class CMeta_SpecialLevel : public CMetaScreen {
public:
    using Vec3 = qelmath::Vec3<float>;
    using M4 = qelmath::Mat4<float>;

    // The drawable objects of the game (shells, enemies, colliders, falling
    // bonuses): the room sorts them by GetPosition's depth, draws them and
    // moves the whole view at once through SetMatrix (the zoom).
    class CRenderObj {
    public:
        virtual void Render() = 0;
        virtual Vec3* GetPosition(Vec3* out) = 0;
        virtual void SetMatrix(M4 matrix) { mViewMatrix = matrix; }
        virtual ~CRenderObj() = default;

        // The world matrix the object's own drawing uses.
        M4 mViewMatrix = M4::Identity();
    };

    class CCatapult;
    class CMissile;
    class CMissileGarlicJuice;
    class CMissileBlackPumpkin;
    class CMissileRedPumpkin;
    class CMissileGas;
    class CEnemy;
    class CEnemy2;
    class CDropDownItem;
    class CDropStar;
    class CZombieMissEffect;
    class CCollider;
    class CFlyingVampire;

    static constexpr int kSpawnTypes = 7;
    static constexpr float kCupDelay = 1.5f;
    static constexpr float kFireworkPause = 0.5f;
    static constexpr int kFireworks = 5;

    explicit CMeta_SpecialLevel(qelgame::CGameCore* core);
    ~CMeta_SpecialLevel() override;

    // Engine and room operations.
    long Render() override;
    // The round's frame in its fixed order; 0.
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long ReInit() override;
    int ResetBack() override { return 0; }
    // Results form, cups, room scene and form, catapult, models, weapon
    // buttons, preloaded zombies, effects and music; true.
    bool Init(const wchar_t* backFile, int code) override;
    void Resume() override { mPaused = false; }
    // The round from its start: counters, catapult, music, every object in
    // play and the spawn queues cleared, then the level file again.
    void Restart() override;

    // The room's own operations.
    // Ten zombies of each type, twenty shells of each weapon, twenty stars,
    // three flying vampires, twenty miss markers and three shell packs.
    virtual void CreateEnemyPools();
    // Deletes every pooled object.
    virtual void ReleasePools();
    // Deletes everything the room made for the round (and the pools, whose
    // objects point at the models deleted here) and stops its sounds.
    virtual void ReleaseRound();
    // A new shell of the weapon with its model and splash (any other value: a plain pumpkin without a splash).
    virtual CMissile* CreateMissile(int weapon);
    // Reads the level file of g_SpecialLevelPath; false only when it cannot be read.
    virtual bool InitBalance();
    // Brings the next queued zombie onto the field when the interval has passed.
    virtual void UpdateSpawn(float dt);
    virtual bool IsRoundOver() { return mRoundOver; }
    virtual bool HasColliders() { return mHasColliders; }
    // max(0, kill reward x killed + round stars - miss cost x missed).
    virtual int GetStarBalance();

    void Pause() { mPaused = true; }
    // Leaves the room with the round's reward (paid once a round): to the
    // ending after a level with drum machines, else to the map.
    void Finish();

    // The last second of a level with drum machines: the view zooms toward
    // the zoom point (StartFinalZoom) and the round finishes once, when the
    // zoom is full. The zoom matrix goes to the scene, the colliders, the
    // catapult, the shells in play, both enemy lists and the flying vampires.
    void UpdateFinalZoom(float dt);

    // Draw order of the field's objects: farther (greater z) first, then greater x.
    static bool CompareDepth(CRenderObj* a, CRenderObj* b);

    // The results window and its controls (the controls are the form's).
    qelgame::CGUIForm* mResultsForm = nullptr;
    qelgame::CGUIBaseObject* mBOk = nullptr;
    qelgame::CGUIBaseObject* mCountBonus = nullptr;
    qelgame::CGUIBaseObject* mCountMissed = nullptr;
    qelgame::CGUIBaseObject* mCountKilled = nullptr;
    qelgame::CGUIBaseObject* mCountStarsCollected = nullptr;
    qelgame::CGUIBaseObject* mCountTotalStarsCollected = nullptr;
    qelgame::CGUIBaseObject* mTextPrizeName = nullptr;
    // Controls of the room form.
    qelgame::CGUIBaseObject* mLRoundTimer = nullptr;
    qelgame::CGUIBaseObject* mLMissedZombies = nullptr;
    qelgame::CGUIBaseObject* mLKilledZombies = nullptr;
    qelgame::CGUIBaseObject* mLCatchedStars = nullptr;
    qelgame::CGUIBaseObject* mBBack = nullptr;
    qelgame::CGUIBaseObject* mInfinity = nullptr;

    // The field's scene (owned), which the zoom moves with everything on it.
    CInterfaceBack* mBackground = nullptr;
    // The shells in play: the one in the catapult's cup and those flying.
    std::vector<CMissile*> mShellsInPlay;
    std::vector<Sparvex::CParticleEffect*> mFireworks; // running clones
    std::array<std::deque<SZombieSpawn>, kSpawnTypes> mSpawnQueues;

    bool mRoundOver = false;
    bool mHasColliders = false;
    bool mPaused = false;
    bool mPaid = false;       // the round's reward went to the profile
    bool mCupDecided = false; // the end of the round has been announced
    float mTimeLeft = 5.0f;
    float mP1 = 0.0f, mP2 = 0.0f, mP3 = 0.0f; // the results window's count-up ramps
    float mSpawnTimer = 0.0f;
    float mSpawnInterval = 1.5f;
    int mMaxZombies = 5;
    int mMissed = 0;
    int mShownMissed = 0, mShownKilled = 0, mShownTotal = 0;
    int mBonusStars = 0;
    int mFollowUp = 0; // zombies still to walk a circle after a circling type 5
    float mCupDelay = kCupDelay;
    float mFireworkTimer = kFireworkPause;
    int mFireworkCount = 0;
    float mVampirePause = 10.0f;
    float mVampirePauseMin = 10.0f;
    float mVampirePauseMax = 15.0f;
    int mLastWeapon = 0;
    bool mLastWeaponSeen = false;
    int mFinishCount = 0; // how many times the round was finished

    int mCup = -1;
    std::array<qelgame::CStaticObject3D*, 3> mCupModels{}; // plain, silver, gold
    qelgame::CStaticObject3D* mGlow = nullptr;
    CRandomFlicker mFlicker;

    // One zombie of each look, never shown: they keep the models loaded.
    std::array<CEnemy*, 7> mPreloaded{};
    CEnemy2* mPreloadedBig = nullptr;
    std::array<Sparvex::CParticleEffect*, 5> mSplashEffects{}; // by weapon
    std::array<Sparvex::CParticleEffect*, 2> mColliderEffects{}; // smoke, hit
    Sparvex::CParticleEffect* mFireworkEffect = nullptr;
    Sparvex::CParticleEffect* mCountdown = nullptr;

private:
    void ResetCounters();
    void StopRoundSounds();
    void StartMusic();
    void UpdateResults(float dt, qelgame::CMouseCursor* cursor);
    void DecideCup();
    void UpdateCheatKeys();
};

// The game's shared state (one game at a time).
extern CMeta_SpecialLevel::CCatapult* g_Catapult;
extern int g_KilledCount;   // zombies killed in the round
extern int g_RoundStars;    // the round's stars apart from kills and misses
extern int g_CaughtStars;   // falling stars that reached the star counter
extern float g_ResultsFade;
extern float g_DangerGlow;  // the field's red glow, 1 when a zombie got through
extern unsigned char g_ShotAllowed;
extern int g_HelperDropCount; // drops of the flying vampires so far

// Models and effects shared by the game's objects (owned by the room).
extern std::array<qelgame::CStaticObject3D*, 5> g_ShellModels;    // by weapon
extern std::array<qelgame::CStaticObject3D*, 5> g_ShellBoxModels; // the shell packs, by weapon
extern qelgame::CStaticObject3D* g_PrizeStarModel;
extern qelgame::CStaticObject3D* g_MissedIconModel;
extern Sparvex::CParticleEffect* g_PrizeStarEffect;
extern Sparvex::CParticleEffect* g_StrangeZombieEffect;
extern Sparvex::CParticleEffect* g_MissEffect1;
extern Sparvex::CParticleEffect* g_MissEffect2;

// Idle objects, built when a game starts.
extern std::array<std::vector<CMeta_SpecialLevel::CEnemy*>, 6> g_EnemyPools; // zombie types 0..5
extern std::vector<CMeta_SpecialLevel::CEnemy2*> g_Enemy2Pool;              // type 6
extern std::array<std::vector<CMeta_SpecialLevel::CMissile*>, 5> g_ShellPools;
extern std::vector<CMeta_SpecialLevel::CDropStar*> g_DropStarPool;
extern std::vector<CMeta_SpecialLevel::CDropDownItem*> g_DropItemPool;
extern std::vector<CMeta_SpecialLevel::CFlyingVampire*> g_VampirePool;
extern std::vector<CMeta_SpecialLevel::CZombieMissEffect*> g_MissEffectPool;

// Objects in play.
extern std::vector<CMeta_SpecialLevel::CEnemy*> g_ActiveEnemies;
extern std::vector<CMeta_SpecialLevel::CEnemy2*> g_ActiveEnemies2;
extern std::vector<CMeta_SpecialLevel::CCollider*> g_Colliders;
extern std::vector<CMeta_SpecialLevel::CDropDownItem*> g_FallingItems; // shell packs and stars
extern std::vector<CMeta_SpecialLevel::CFlyingVampire*> g_ActiveVampires;
extern std::vector<CMeta_SpecialLevel::CZombieMissEffect*> g_ActiveMissEffects;
extern std::vector<CMeta_SpecialLevel::CRenderObj*> g_RenderList;
