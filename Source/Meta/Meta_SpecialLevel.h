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
#include "qelcore/QelMath.h"

#include <array>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }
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

    explicit CMeta_SpecialLevel(qelgame::CGameCore* core);
    ~CMeta_SpecialLevel() override;

    // Leaves the room with the round's reward. For now it only counts the
    // calls: the reward and the way out come with the room's round.
    void Finish();
    virtual bool IsRoundOver() { return mRoundOver; }

    // The last second of a level with drum machines: the view zooms toward
    // the zoom point (StartFinalZoom) and the round finishes once, when the
    // zoom is full. The zoom matrix goes to the scene, the colliders, the
    // catapult, the shells in play, both enemy lists and the flying vampires.
    void UpdateFinalZoom(float dt);

    // The field's scene (owned), which the zoom moves with everything on it.
    CInterfaceBack* mBackground = nullptr;
    // The shells in play: the one in the catapult's cup and those flying.
    std::vector<CMissile*> mShellsInPlay;
    bool mRoundOver = false;
    int mFinishCount = 0; // how many times the round was finished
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
