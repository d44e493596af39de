#include "Meta/Meta_SpecialLevel.h"

#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelCollider.h"
#include "Meta/SpecialLevelDrops.h"
#include "Meta/SpecialLevelEnemy.h"
#include "Meta/SpecialLevelMissile.h"

std::wstring g_SpecialLevelPath;

void SetSpecialLevelPath(const wchar_t* name)
{
    if (!name) return;
    g_SpecialLevelPath = std::wstring(L"Data\\Levels\\SpecialLevels\\") + name + L".xml";
    if (g_SpecialLevelPath.size() > 260) g_SpecialLevelPath.resize(260);
}

float ZombieAppearRectLeft = -200.0f;
float ZombieAppearRectRight = 200.0f;
float ZombieAppearRectTop = 200.0f;
float ZombieAppearRectBottom = 100.0f;
float MissileRedPumpkinStayOnGroundTime = 10.0f;
float MissileRedPumpkinMagnetRange = 350.0f;
float MissileBlackPumpkinEffectiveKillRange = 300.0f;
float MissileGarlicJuiceStayOnGroundTime = 15.0f;
float MissileGasStayOnGroundTime = 20.0f;
float MissileGarlicJuiceDamagePerSec = 2.0f;
float MissileGarlicJuiceEffectiveRange = 350.0f;
float MissileGasEffectiveRange = 350.0f;
float MissileGasIncubationPeriod = 2.0f;
float LifeTimeDropDownItem = 60.0f;
int CostOneMissedZombieInStars = 1;
int CostOneKilledZombieInStars = 1;
int CostOfCapInStars_Netting = 0;
int CostOfCapInStars_Silver = 20;
int CostOfCapInStars_Gold = 50;

bool IsPointInRect(float px, float py, float left, float top, float right, float bottom)
{
    return left <= px && px <= right && bottom <= py && py <= top;
}

CMeta_SpecialLevel::CCatapult* g_Catapult = nullptr;
int g_KilledCount = 0;
int g_RoundStars = 0;
int g_CaughtStars = 0;
float g_ResultsFade = 0.0f;
float g_DangerGlow = 0.0f;
unsigned char g_ShotAllowed = 0;
int g_HelperDropCount = 0;

std::array<qelgame::CStaticObject3D*, 5> g_ShellModels{};
std::array<qelgame::CStaticObject3D*, 5> g_ShellBoxModels{};
qelgame::CStaticObject3D* g_PrizeStarModel = nullptr;
qelgame::CStaticObject3D* g_MissedIconModel = nullptr;
Sparvex::CParticleEffect* g_PrizeStarEffect = nullptr;
Sparvex::CParticleEffect* g_StrangeZombieEffect = nullptr;
Sparvex::CParticleEffect* g_MissEffect1 = nullptr;
Sparvex::CParticleEffect* g_MissEffect2 = nullptr;

std::array<std::vector<CMeta_SpecialLevel::CEnemy*>, 6> g_EnemyPools;
std::vector<CMeta_SpecialLevel::CEnemy2*> g_Enemy2Pool;
std::array<std::vector<CMeta_SpecialLevel::CMissile*>, 5> g_ShellPools;
std::vector<CMeta_SpecialLevel::CDropStar*> g_DropStarPool;
std::vector<CMeta_SpecialLevel::CDropDownItem*> g_DropItemPool;
std::vector<CMeta_SpecialLevel::CFlyingVampire*> g_VampirePool;
std::vector<CMeta_SpecialLevel::CZombieMissEffect*> g_MissEffectPool;

std::vector<CMeta_SpecialLevel::CEnemy*> g_ActiveEnemies;
std::vector<CMeta_SpecialLevel::CEnemy2*> g_ActiveEnemies2;
std::vector<CMeta_SpecialLevel::CCollider*> g_Colliders;
std::vector<CMeta_SpecialLevel::CDropDownItem*> g_FallingItems;
std::vector<CMeta_SpecialLevel::CFlyingVampire*> g_ActiveVampires;
std::vector<CMeta_SpecialLevel::CZombieMissEffect*> g_ActiveMissEffects;
std::vector<CMeta_SpecialLevel::CRenderObj*> g_RenderList;

CMeta_SpecialLevel::CMeta_SpecialLevel(qelgame::CGameCore* core) : CMetaScreen(core)
{
    g_KilledCount = g_RoundStars = g_CaughtStars = 0;
    g_FinalZoomProgress = 0.0f;
    g_ShellModels.fill(nullptr);
    g_ShellBoxModels.fill(nullptr);
    g_MissedIconModel = nullptr;
    g_PrizeStarEffect = g_StrangeZombieEffect = g_MissEffect1 = g_MissEffect2 = nullptr;
}

CMeta_SpecialLevel::~CMeta_SpecialLevel() { delete mBackground; }

void CMeta_SpecialLevel::Finish() { ++mFinishCount; }

void CMeta_SpecialLevel::UpdateFinalZoom(float dt)
{
    if (g_FinalZoomProgress <= 0.0f) return;
    g_FinalZoomProgress += dt;
    if (g_FinalZoomProgress > 1.0f) {
        g_FinalZoomProgress = 1.0f;
        if (!IsRoundOver()) {
            mRoundOver = true;
            Finish();
            return;
        }
    }
    const M4 zoom = FinalZoomMatrix(g_FinalZoomProgress, g_FinalZoomPoint);
    if (mBackground) mBackground->SetBackMatrix(zoom);
    for (CCollider* c : g_Colliders) c->SetMatrix(zoom);
    if (g_Catapult) g_Catapult->SetMatrix(zoom);
    for (CMissile* m : mShellsInPlay) m->SetMatrix(zoom);
    for (CEnemy* e : g_ActiveEnemies) e->SetMatrix(zoom);
    for (CEnemy2* e : g_ActiveEnemies2) e->SetMatrix(zoom);
    for (CFlyingVampire* v : g_ActiveVampires) v->SetMatrix(zoom);
}
