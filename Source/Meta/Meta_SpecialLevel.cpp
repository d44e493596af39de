/*
 * Plays a timed or machine-guarded shooting round against queued zombies and pays out its stars.
 * Init loads the models, effects and windows; Restart clears the last round and has InitBalance
 * read the level file, fill the spawn queues and build the object pools. Update moves objects from
 * the pools to the active lists and back, and Render draws those lists sorted by depth. A round
 * without colliders ends by time or by empty queues and goes on to the results window, while one
 * with colliders ends when the final zoom is complete. Finish adds the stars and requests the next
 * room.
 */
#include "Meta/Meta_SpecialLevel.h"

#include "AppConfig.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GameRandom.h"
#include "HintMenu.h"
#include "Levels/LevelFactory.h"
#include "Logic.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelCollider.h"
#include "Meta/SpecialLevelDrops.h"
#include "Meta/SpecialLevelEnemy.h"
#include "Meta/SpecialLevelMissile.h"
#include "Meta/SpecialLevelPools.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

std::wstring g_SpecialLevelPath;

// Sets the file that InitBalance reads at the next Restart. A null name keeps the path already
// set, and the finished path is cut to 260 characters.
void SetSpecialLevelPath(const wchar_t* name)
{
    if (!name) return;
    g_SpecialLevelPath = std::wstring(L"Data\\Levels\\SpecialLevels\\") + name + L".xml";
    if (g_SpecialLevelPath.size() > 260) g_SpecialLevelPath.resize(260);
}

// Starting values of the level settings. They are globals, so a level file that leaves out an
// attribute keeps whatever value is here at that time.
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
// Star balances from which a cup is given, lowest first; CupForBalance tests them from the gold
// one down.
int CostOfCapInStars_Netting = 0;
int CostOfCapInStars_Silver = 20;
int CostOfCapInStars_Gold = 50;

// The edges belong to the rectangle, and top is the larger number. With the default appear
// rectangle (-200, 200, 200, 100) the point (0, 200) is inside and (0, 90) is outside.
bool IsPointInRect(float px, float py, float left, float top, float right, float bottom)
{
    return left <= px && px <= right && bottom <= py && py <= top;
}

CMeta_SpecialLevel::CCatapult* g_Catapult = nullptr;
int g_KilledCount = 0;
int g_RoundStars = 0;
int g_CaughtStars = 0;
// Runs from 0 to 1 once the cup delay is over; the results window is drawn from the first step but
// takes input only at 1.
float g_ResultsFade = 0.0f;
float g_DangerGlow = 0.0f;
// Worked out anew in each Update that gets past the pause test: 1 when the countdown has ended,
// then 0 again if a weapon button's update returns false.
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

// Objects waiting for use, in pools indexed by zombie type 0..5 or weapon 0..4. Update hands an
// object over from a pool to an active list or back, so it has one owner at a time and
// ReleaseRound can delete both sides without deleting twice.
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
// Scratch list for one Render call; it owns nothing.
std::vector<CMeta_SpecialLevel::CRenderObj*> g_RenderList;

namespace {

using V3 = qelmath::Vec3<float>;

constexpr int kVkEscape = 27;
constexpr int kVkF1 = 112;
constexpr int kScanP = 0x19;

const wchar_t* const kResultsFile = L"Data\\Interface\\SpecialLevelResultWin.xml";
const wchar_t* const kCupFile = L"Results_window2.QELM";
const wchar_t* const kLevelModels = L"dhw_sp_level_01.QELM";
const wchar_t* const kCupNames[3] = {L"kubok_galka", L"kubok_serebro", L"kubok_zoloto"};
// This and the following arrays of five share the weapon index: 0 pumpkin, 1 garlic juice, 2 black
// pumpkin, 3 red pumpkin, 4 gas. CreateMissile, the ammo slots and the shell pools use the same
// order, so a change in one place must be made in all of them.
const wchar_t* const kShellNames[5] = {L"shell_tykva", L"shell_sok", L"shell_bomby", L"shell_morda", L"shell_gaz"};
const wchar_t* const kButtonNames[5] = {L"BSelect_Pumpkin", L"BSelect_GarlicJuice", L"BSelect_BlackPumpkin",
                                        L"BSelect_RedPumpkin", L"BSelect_Gas"};
const wchar_t* const kCountNames[5] = {L"LCount_Pumpkin", L"LCount_GarlicJuice", L"LCount_BlackPumpkin",
                                       L"LCount_RedPumpkin", L"LCount_Gas"};
const wchar_t* const kIconNames[5] = {L"shell_tykva_count", L"shell_sok_count", L"shell_bomby_count",
                                      L"shell_morda_count", L"shell_gaz_count"};
const wchar_t* const kSplashFiles[5] = {L"Data\\Particles\\dhw_spl_tykva_01", L"Data\\Particles\\dhw_spl_sok_01",
                                        L"Data\\Particles\\dhw_spl_bomba_01", L"Data\\Particles\\dhw_spl_morda_01",
                                        L"Data\\Particles\\dhw_spl_gaz_01"};
const char* const kAmmoAttributes[5] = {"NumOfMissilesOnButton_Pumpkin", "NumOfMissilesOnButton_GarlicJuice",
                                        "NumOfMissilesOnButton_BlackPumpkin", "NumOfMissilesOnButton_RedPumpkin",
                                        "NumOfMissilesOnButton_Gas"};
const V3 kCupPlace{140.0f, 250.0f, 40.0f};
// Where the result fireworks go off, one after another (x, z).
constexpr float kFireworkPlaces[CMeta_SpecialLevel::kFireworks][2] = {
    {-7.0f, 113.0f}, {-7.0f, 60.0f}, {-7.0f, 3.0f}, {-7.0f, -54.0f}, {41.0f, -120.0f}};

void Play(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}
void Loop(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->PlayLoop(name, 0.0f, 0);
}
void StopSound(const wchar_t* name, float fade)
{
    if (g_SoundSystem) g_SoundSystem->Stop(name, fade);
}

// With GameRand in 0..32767 the result covers 0 to 1 with both ends included. Code that turns it
// into an index must allow for the 1, hence the factors 1.9 and 4.9 instead of 2 and 5.
float Random() { return static_cast<float>(GameRand()) / 32767.0f; }

// Takes the pointer by reference so that the owner's own variable becomes null; erasing it a
// second time then does nothing.
template <class T>
void Erase(T*& p)
{
    delete p;
    p = nullptr;
}

template <class T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* p : list) delete p;
    list.clear();
}

// A model of the room's, deleted again when it does not load.
qelgame::CStaticObject3D* TryModel(const wchar_t* file, const wchar_t* name)
{
    auto* m = new qelgame::CStaticObject3D(g_GameCore);
    if (m->LoadModel(file, name, 11) > 0) return m;
    delete m;
    return nullptr;
}

// Returns null when the file does not load, so users of these effects test the pointer and go on
// without the effect.
Sparvex::CParticleEffect* TryEffect(const wchar_t* file)
{
    auto* e = new Sparvex::CParticleEffect(g_GameCore);
    if (e->LoadEffect(file, 0, nullptr, 11) != 0) return e;
    delete e;
    LOG_ERROR(L"Load effect: %ls", file);
    return nullptr;
}

// Reads an attribute (name without regard to case) into `out` when it is
// there and within lo..hi; a value outside is logged and the old one stays.
template <class T>
void ReadChecked(const TiXmlElement* e, const char* name, T& out, T lo, T hi)
{
    if constexpr (std::is_same_v<T, int>)
        qelxml::ReadInt(e, name, out, lo, hi, qelxml::EOutside::eKeep);
    else
        qelxml::ReadFloat(e, name, out, lo, hi, qelxml::EOutside::eKeep);
}
// Any number (for floats: any finite one).
template <class T>
void Read(const TiXmlElement* e, const char* name, T& out)
{
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus sign is applied.
    if constexpr (std::is_same_v<T, int>)
        ReadChecked(e, name, out, -2147483647 - 1, qelxml::kNoLimit);
    else
        ReadChecked(e, name, out, -qelxml::kNoLimitF, qelxml::kNoLimitF);
}

// Each queued zombie is an entry of its own: a bound for a file that asks for millions.
constexpr int kMaxQueuedZombies = 9999;

void SetLabel(qelgame::CGUIBaseObject* label, int value)
{
    if (label) label->SetText(std::to_wstring(value).c_str());
}

// A missing effect counts as ended. Without a countdown effect, shooting and spawning are
// therefore allowed from the first frame instead of being blocked for good.
bool EffectEnded(const Sparvex::CParticleEffect* e) { return !e || e->IsEffectWorkEnd(); }

} // namespace

// With the default prices 0, 20 and 50, a balance of 19 gives cup 0, 20 gives 1 and 50 gives 2. As
// GetStarBalance does not go below 0, -1 comes up only when a level file sets the prices above the
// balance.
int CupForBalance(int balance)
{
    if (balance >= CostOfCapInStars_Gold) return 2;
    if (balance >= CostOfCapInStars_Silver) return 1;
    if (balance >= CostOfCapInStars_Netting) return 0;
    return -1;
}

const wchar_t* CupTextKey(int cup)
{
    switch (cup) {
    case 0: return L"t_pass";
    case 1: return L"t_silver";
    case 2: return L"t_gold";
    default: return nullptr;
    }
}

CMeta_SpecialLevel::CMeta_SpecialLevel(qelgame::CGameCore* core) : CMetaScreen(core)
{
    // Init begins with ReleaseRound, which deletes what these globals point to, so they have to be
    // null by then.
    g_KilledCount = g_RoundStars = g_CaughtStars = 0;
    g_FinalZoomProgress = 0.0f;
    g_ShellModels.fill(nullptr);
    g_ShellBoxModels.fill(nullptr);
    g_MissedIconModel = nullptr;
    g_PrizeStarEffect = g_StrangeZombieEffect = g_MissEffect1 = g_MissEffect2 = nullptr;
}

CMeta_SpecialLevel::~CMeta_SpecialLevel() { ReleaseRound(); }

// Brings the score and the results animation back to the start of a round. It must run before
// InitBalance, which puts the file's StarsForLevel into g_RoundStars; clearing mPaid lets the new
// round be paid again.
void CMeta_SpecialLevel::ResetCounters()
{
    mMissed = 0;
    g_KilledCount = g_RoundStars = g_CaughtStars = 0;
    mP1 = mP2 = mP3 = 0.0f;
    g_ResultsFade = 0.0f;
    mShownMissed = mShownKilled = mShownTotal = 0;
    mBonusStars = 0;
    mRoundOver = mPaused = false;
    mPaid = mCupDecided = false;
    mCup = -1;
}

void CMeta_SpecialLevel::StopRoundSounds()
{
    StopSound(L"Music_Level1", 0.5f);
    StopSound(L"Music_Level2", 0.5f);
    StopSound(L"AS_Ogorod", 0.5f);
    StopSound(L"Barabano-mashina", 0.0f);
}

void CMeta_SpecialLevel::StartMusic()
{
    // Cutting off the decimals picks the track: 0.5 gives 0.95 and so 0, 0.6 gives 1.14 and so 1.
    // Even a random value of 1.0 stays at 1.
    const int k = static_cast<int>(Random() * 1.9f);
    Loop(k == 0 ? L"Music_Level1" : L"Music_Level2");
}

// Loads what the rounds have in common. The level file is not read here but in InitBalance, which
// Restart calls.
bool CMeta_SpecialLevel::Init(const wchar_t* backFile, int code)
{
    mRoomCode = code;
    ResetCounters();
    // Frees what an earlier Init loaded, since the pointers are overwritten below.
    ReleaseRound();

    mResultsForm = new qelgame::CGUIForm(g_GameCore, nullptr);
    if (mResultsForm->Load(kResultsFile, 3) < 0) {
        // Without the form its child pointers stay null, and Update skips the results step.
        Erase(mResultsForm);
        LOG_ERROR(L"Load %ls", kResultsFile);
    } else {
        mBOk = mResultsForm->GetChild(L"BOk");
        mCountBonus = mResultsForm->GetChild(L"CountBonus");
        mCountMissed = mResultsForm->GetChild(L"CountMissed");
        mCountKilled = mResultsForm->GetChild(L"CountKilled");
        mCountStarsCollected = mResultsForm->GetChild(L"CountStarsCollected");
        mCountTotalStarsCollected = mResultsForm->GetChild(L"CountTotalStarsCollected");
        mTextPrizeName = mResultsForm->GetChild(L"TextPrizeName");
    }
    for (int i = 0; i < 3; ++i) {
        qelgame::CStaticObject3D*& cup = mCupModels[static_cast<std::size_t>(i)];
        cup = TryModel(kCupFile, kCupNames[i]);
        if (!cup)
            LOG_ERROR(L"Load %ls from %ls", kCupNames[i], kCupFile);
        else
            cup->SetPosition3D(kCupPlace); // beside the prize line of the results window
    }

    // Comes before the code below because that looks up controls in mForm and icons in the scene.
    CMetaScreen::Init(backFile, 12);

    g_Catapult = new CCatapult();
    g_Catapult->Init();

    for (std::size_t w = 0; w < 5; ++w) {
        g_ShellModels[w] = TryModel(kLevelModels, kShellNames[w]);
        g_ShellBoxModels[w] = TryModel(kLevelModels, (std::wstring(L"box_") + kShellNames[w]).c_str());
    }
    g_PrizeStarModel = TryModel(kLevelModels, L"prize_star");

    if (mForm) {
        mLRoundTimer = mForm->GetChild(L"LRoundTimer");
        mLMissedZombies = mForm->GetChild(L"LMissedZombies");
        mLKilledZombies = mForm->GetChild(L"LKilledZombies");
        mLCatchedStars = mForm->GetChild(L"LCatchedStars");
        for (int i = 0; i < 5; ++i) {
            SWeaponAmmo& a = g_WeaponAmmo[static_cast<std::size_t>(i)];
            // The casts give null when the control is missing or of another class, so the slot is
            // then set up without it.
            a.SetButton(dynamic_cast<qelgame::CGUIButton*>(mForm->GetChild(kButtonNames[i])));
            a.SetLabel(dynamic_cast<qelgame::CGUILabel*>(mForm->GetChild(kCountNames[i])));
            a.SetIcon(GetObject(kIconNames[i]));
            a.SetWeapon(i);
            // The first layout is one row per weapon, 60 apart: -350, -290, -230, -170, -110.
            // Update later closes the gaps left by empty weapons.
            a.SetPosition(-480.0f, 0.0f, -350.0f + 60.0f * static_cast<float>(i));
        }
        mBBack = mForm->GetChild(L"BBack");
        mInfinity = mForm->GetChild(L"Infinity");
        // Hidden until InitBalance knows whether the round has colliders and so no time limit.
        if (mInfinity) mInfinity->SetAlpha(0.0f);
    }

    // One zombie of each variant 0..6 and a big one, held outside the pools and lists until
    // ReleaseRound. They do not take part in a round.
    for (int i = 0; i < 7; ++i) {
        CEnemy* e = new CEnemy();
        e->InitVariant(11, i);
        mPreloaded[static_cast<std::size_t>(i)] = e;
    }
    mPreloadedBig = new CEnemy2();
    mPreloadedBig->Init(11);

    // The splash effects are patterns: the shells get clones of them, so these originals must stay
    // loaded for as long as pools are built.
    mSplashEffects[2] = TryEffect(kSplashFiles[2]);
    mSplashEffects[4] = TryEffect(kSplashFiles[4]);
    mSplashEffects[0] = TryEffect(kSplashFiles[0]);
    mSplashEffects[3] = TryEffect(kSplashFiles[3]);
    mSplashEffects[1] = TryEffect(kSplashFiles[1]);
    mColliderEffects[0] = TryEffect(L"Data\\Particles\\dhw_spl_kolayder_01");
    mColliderEffects[1] = TryEffect(L"Data\\Particles\\dhw_spl_kolayder_02");
    g_PrizeStarEffect = TryEffect(L"Data\\Particles\\dhw_prize_star_fx_01");
    g_StrangeZombieEffect = TryEffect(L"Data\\Particles\\dhw_strange_zombie_01");
    g_MissEffect1 = TryEffect(L"Data\\Particles\\dhw_miss_fx_01");
    g_MissEffect2 = TryEffect(L"Data\\Particles\\dhw_miss_fx_02");
    mFireworkEffect = TryEffect(L"Data\\Particles\\dhw_result_fx_01");
    mCountdown = TryEffect(L"Data\\Particles\\dhw_spl_countdown_fx_01");

    mGlow = TryModel(kLevelModels, L"red_glow");
    g_MissedIconModel = TryModel(kLevelModels, L"missed_ico");

    g_FinalZoomProgress = 0.0f;
    StartMusic();
    Loop(L"AS_Ogorod");
    g_CatapultWeapon = 0;
    return true;
}

long CMeta_SpecialLevel::ReInit()
{
    const long result = CMetaScreen::ReInit();
    if (mResultsForm) mResultsForm->ReInit();
    return result;
}

// Builds a shell of the class that fits the weapon. A number outside 0..4 gives a plain shell with
// the pumpkin model and no splash. The weapon number is not stored here; CreateEnemyPools sets it,
// and Update needs it to find the pool a spent shell goes back to.
CMeta_SpecialLevel::CMissile* CMeta_SpecialLevel::CreateMissile(int weapon)
{
    CMissile* shell = nullptr;
    switch (weapon) {
    case 1: shell = new CMissileGarlicJuice(); break;
    case 2: shell = new CMissileBlackPumpkin(); break;
    case 3: shell = new CMissileRedPumpkin(); break;
    case 4: shell = new CMissileGas(); break;
    default: shell = new CMissile(); break;
    }
    if (weapon < 0 || weapon > 4) {
        shell->SetModel(g_ShellModels[0]);
        return shell;
    }
    const auto w = static_cast<std::size_t>(weapon);
    shell->SetModel(g_ShellModels[w]);
    // A clone per shell lets several shells splash at once, each at its own stage.
    if (mSplashEffects[w]) shell->SetEffect(mSplashEffects[w]->Clone());
    return shell;
}

// Builds all objects a round may take, so that play itself only moves pointers: 60 zombies (10 for
// each of 6 types), 10 big ones, 100 shells (20 per weapon), 20 stars, 3 vampires, up to 20 miss
// markers and 3 items. The numbers also limit how many can be in play together, as an empty pool
// yields nothing.
void CMeta_SpecialLevel::CreateEnemyPools()
{
    // InitBalance calls this for every round, so the last round's pools are freed first.
    ReleasePools();
    for (int n = 0; n < 10; ++n) {
        for (int k = 0; k < 6; ++k) {
            CEnemy* e = new CEnemy();
            // Pool k holds variant k + 1; variant 0 exists only among the preloaded zombies.
            e->InitVariant(11, k + 1);
            g_EnemyPools[static_cast<std::size_t>(k)].push_back(e);
        }
        CEnemy2* big = new CEnemy2();
        big->Init(11);
        g_Enemy2Pool.push_back(big);
    }
    for (int n = 0; n < 20; ++n)
        for (int w = 0; w < 5; ++w) {
            CMissile* shell = CreateMissile(w);
            shell->SetWeapon(w);
            g_ShellPools[static_cast<std::size_t>(w)].push_back(shell);
        }
    for (int n = 0; n < 20; ++n) {
        auto* star = new CDropStar(g_PrizeStarModel, g_PrizeStarModel, 0.0f, 0.0f, 0.0f);
        if (g_PrizeStarEffect) star->SetEffect(g_PrizeStarEffect->Clone());
        g_DropStarPool.push_back(star);
    }
    for (int n = 0; n < 3; ++n) {
        auto* v = new CFlyingVampire();
        // The qualified names choose these base class versions directly, without virtual dispatch.
        v->CCrHelper::Init(11, 1);
        v->CCreature::Load(11);
        g_VampirePool.push_back(v);
    }
    // A marker needs the icon and both effects; if one of them did not load, the pool stays empty.
    if (g_MissedIconModel && g_MissEffect1 && g_MissEffect2)
        for (int n = 0; n < 20; ++n)
            g_MissEffectPool.push_back(new CZombieMissEffect(g_MissedIconModel, g_MissEffect1->Clone(), g_MissEffect2->Clone()));
    for (int n = 0; n < 3; ++n) g_DropItemPool.push_back(new CDropDownItem());
}

// Deletes only what waits in the pools. Objects in play sit in the active lists, which
// ReleaseRound and Restart empty themselves.
void CMeta_SpecialLevel::ReleasePools()
{
    for (auto& pool : g_EnemyPools) DeleteAll(pool);
    DeleteAll(g_Enemy2Pool);
    for (auto& pool : g_ShellPools) DeleteAll(pool);
    DeleteAll(g_DropStarPool);
    DeleteAll(g_DropItemPool);
    DeleteAll(g_VampirePool);
    DeleteAll(g_MissEffectPool);
}

// Frees the loaded models and effects, the objects in play and the pools. Init and the destructor
// both call it; since pointers are set to null and lists cleared, it may run when nothing is
// loaded or twice in a row.
void CMeta_SpecialLevel::ReleaseRound()
{
    Erase(mResultsForm);
    // These point into the form deleted above, so they are dropped and not deleted.
    mBOk = mCountBonus = mCountMissed = mCountKilled = mCountStarsCollected = mCountTotalStarsCollected = nullptr;
    mTextPrizeName = nullptr;
    Erase(mBackground);
    for (std::size_t w = 0; w < 5; ++w) {
        Erase(g_ShellModels[w]);
        Erase(g_ShellBoxModels[w]);
        Erase(mSplashEffects[w]);
    }
    Erase(g_PrizeStarEffect);
    Erase(g_StrangeZombieEffect);
    Erase(g_MissEffect1);
    Erase(g_MissEffect2);
    Erase(mCountdown);
    Erase(mFireworkEffect);
    Erase(g_PrizeStarModel);
    Erase(g_Catapult);
    DeleteAll(mShellsInPlay);
    DeleteAll(g_ActiveEnemies);
    DeleteAll(g_ActiveEnemies2);
    DeleteAll(g_Colliders);
    DeleteAll(g_ActiveVampires);
    DeleteAll(g_FallingItems);
    DeleteAll(g_ActiveMissEffects);
    DeleteAll(mFireworks);
    for (auto& queue : mSpawnQueues) queue.clear();
    for (CEnemy*& e : mPreloaded) Erase(e);
    Erase(mPreloadedBig);
    for (Sparvex::CParticleEffect*& e : mColliderEffects) Erase(e);
    for (qelgame::CStaticObject3D*& m : mCupModels) Erase(m);
    StopRoundSounds();
    Erase(mGlow);
    Erase(g_MissedIconModel);
    // The pooled objects point at the models and effects deleted above: a
    // later round whose level file fails must not find them.
    ReleasePools();
    // The weapon buttons' controls and icons belong to the room form and scene.
    for (SWeaponAmmo& a : g_WeaponAmmo) {
        a.SetButton(nullptr);
        a.SetLabel(nullptr);
        a.SetIcon(nullptr);
    }
}

// Starts a round on what Init has loaded: the state and the lists are emptied first, then
// InitBalance fills them from the level file. The order matters, because InitBalance adds to the
// spawn queues and to g_Colliders without clearing them.
void CMeta_SpecialLevel::Restart()
{
    Resume();
    ResetCounters();
    mFollowUp = 0;
    mCupDelay = kCupDelay;
    // Reset while the shells still exist, since the catapult may hold a loaded one and that is
    // deleted with mShellsInPlay below.
    if (g_Catapult) g_Catapult->Reset();
    g_FinalZoomProgress = 0.0f;
    g_CatapultWeapon = 0;
    StopRoundSounds();
    StartMusic();
    DeleteAll(mShellsInPlay);
    DeleteAll(g_ActiveEnemies);
    DeleteAll(g_ActiveEnemies2);
    DeleteAll(g_Colliders);
    DeleteAll(g_ActiveVampires);
    DeleteAll(g_FallingItems);
    DeleteAll(g_ActiveMissEffects);
    // Zombies left in the queues by a round that ended by time do not come
    // before the file's own.
    for (auto& queue : mSpawnQueues) queue.clear();
    InitBalance();
}

// Called from the results window's button or at the end of the final zoom. Code 15 is requested
// after a round with colliders, code 10 otherwise or without a logic instance.
void CMeta_SpecialLevel::Finish()
{
    ++mFinishCount;
    // The button may be clicked again while the room fades out: one reward a round.
    if (g_LogicInstance && !mPaid) g_LogicInstance->AddStars(GetStarBalance());
    mPaid = true;
    RequestTransition(mHasColliders && g_LogicInstance ? 15 : 10);
}

// For example, 30 killed, 10 round stars and 5 missed at a price of 1 each give 30 + 10 - 5 = 35.
// With 2 killed, none collected and 5 missed the sum is -3, and the player gets 0 rather than
// losing stars.
int CMeta_SpecialLevel::GetStarBalance()
{
    return std::max(0, CostOneKilledZombieInStars * g_KilledCount + g_RoundStars - CostOneMissedZombieInStars * mMissed);
}

// Reads the level file into the settings, the ammunition, the spawn queues and the colliders, then
// gets the round ready to run. When the file cannot be loaded it returns false before the pools
// are built. When there is no Level element the settings keep their values, but the pools, the
// countdown and the buttons are still set up.
bool CMeta_SpecialLevel::InitBalance()
{
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, g_SpecialLevelPath)) {
        LOG_ERROR(L"Some error occurred when trying to initial balance by %ls XML file.", g_SpecialLevelPath.c_str());
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    if (root && !qelcore::EqualNoCase(root->ValueStr(), "Level")) root = qelxml::FirstChildElementUpper(&doc, "Level");
    if (root) {
        Erase(mBackground);
        std::wstring backName = L"back_ogorod.xml";
        if (const TiXmlAttribute* a = qelxml::FindUpper(root, "BackgroundName")) backName = qelxml::ValueUtf8(a);
        mBackground = CreateBack(backName.c_str());
        // A background that fails to load is dropped, and Update and Render go on without one.
        if (!mBackground->LoadBack(L"Data\\Backs\\" + backName))
            Erase(mBackground);
        else
            mBackground->Load(11);

        for (std::size_t w = 0; w < 5; ++w) {
            g_WeaponAmmo[w].SetCount(0);
            // Starts at 0, so a weapon whose attribute is missing or outside 1..999998 has no
            // shells.
            int n = 0;
            ReadChecked(root, kAmmoAttributes[w], n, 1, 999998);
            g_WeaponAmmo[w].SetCount(n);
        }
        Read(root, "TimeForLevel", mTimeLeft);
        if (qelxml::FindUpper(root, "StarsForLevel")) {
            Read(root, "StarsForLevel", g_RoundStars);
            // Remembered apart from g_RoundStars, which can grow during play, so that the results
            // window can show the bonus on its own.
            mBonusStars = g_RoundStars;
        }
        float reload = 0.0f;
        // The catapult keeps its own reload time when the file does not give one.
        if (qelxml::FindUpper(root, "ReFillGunTime")) {
            Read(root, "ReFillGunTime", reload);
            if (g_Catapult) g_Catapult->SetReloadTime(reload);
        }
        Read(root, "MaxNumOfZombiesAtTheSameTime", mMaxZombies);
        Read(root, "NextZombAppearTime", mSpawnInterval);
        Read(root, "ZombieAppearRectLeft", ZombieAppearRectLeft);
        Read(root, "ZombieAppearRectRight", ZombieAppearRectRight);
        Read(root, "ZombieAppearRectTop", ZombieAppearRectTop);
        Read(root, "ZombieAppearRectBottom", ZombieAppearRectBottom);
        Read(root, "MissileRedPumpkinStayOnGroundTime", MissileRedPumpkinStayOnGroundTime);
        Read(root, "MissileRedPumpkinMagnetRange", MissileRedPumpkinMagnetRange);
        Read(root, "MissileBlackPumpkinEffectiveKillRange", MissileBlackPumpkinEffectiveKillRange);
        Read(root, "MissileGarlicJuiceStayOnGroundTime", MissileGarlicJuiceStayOnGroundTime);
        Read(root, "MissileGasStayOnGroundTime", MissileGasStayOnGroundTime);
        Read(root, "MissileGarlicJuiceDamagePerSec", MissileGarlicJuiceDamagePerSec);
        Read(root, "MissileGarlicJuiceEffectiveRange", MissileGarlicJuiceEffectiveRange);
        Read(root, "MissileGasEffectiveRange", MissileGasEffectiveRange);
        Read(root, "MissileGasIncubationPeriod", MissileGasIncubationPeriod);
        Read(root, "LifeTimeDropDownItem", LifeTimeDropDownItem);
        // The bound is the smallest float above 0: a pause of 0 is refused, as it would send out a
        // vampire every frame while the pool lasts.
        ReadChecked(root, "RandomPauseMinBeforeDropDownMissile", mVampirePauseMin, std::nextafter(0.0f, 1.0f),
                    qelxml::kNoLimitF);
        Read(root, "RandomPauseMaxBeforeDropDownMissile", mVampirePauseMax);
        // The maximum is lifted to the minimum if the file has them the wrong way round: 10 and 5
        // become 10 and 10.
        if (qelxml::FindUpper(root, "RandomPauseMaxBeforeDropDownMissile"))
            mVampirePauseMax = std::max(mVampirePauseMax, mVampirePauseMin);
        ReadChecked(root, "CostOneMissedZombieInStars", CostOneMissedZombieInStars, 0, qelxml::kNoLimit);
        ReadChecked(root, "CostOneKilledZombieInStars", CostOneKilledZombieInStars, 0, qelxml::kNoLimit);
        ReadChecked(root, "CostOfCapInStars_Netting", CostOfCapInStars_Netting, 0, qelxml::kNoLimit);
        ReadChecked(root, "CostOfCapInStars_Silver", CostOfCapInStars_Silver, 0, qelxml::kNoLimit);
        ReadChecked(root, "CostOfCapInStars_Gold", CostOfCapInStars_Gold, 0, qelxml::kNoLimit);

        // A point between the two limits: for 5 and 15 a random value of 0.5 gives 10 seconds.
        mVampirePause = mVampirePauseMin + (mVampirePauseMax - mVampirePauseMin) * Random();

        for (TiXmlElement* z = root->FirstChildElement("Zombie"); z; z = z->NextSiblingElement("Zombie")) {
            const TiXmlAttribute* typeAttribute = qelxml::FindUpper(z, "Type");
            int count = 0;
            if (!typeAttribute || !qelxml::FindUpper(z, "NumZombiesThatTypePerLevel")) continue;
            const char* type = typeAttribute->Value();
            // A count above the bound is outside the range and leaves 0, so an entry asking for
            // 10000 is skipped by the next test and not cut down to 9999.
            qelxml::ReadInt(z, "NumZombiesThatTypePerLevel", count, -2147483647 - 1, kMaxQueuedZombies);
            if (count < 1) continue;
            int t = -1;
            // The type has to match exactly, upper and lower case included, for example
            // eZombieType3. An unknown one skips this entry alone.
            for (int k = 0; k < kSpawnTypes; ++k)
                if (std::strcmp(type, ("eZombieType" + std::to_string(k)).c_str()) == 0) t = k;
            if (t < 0) {
                LOG_ERROR(L"Zombie type is undefined. Check the level XML file.");
                continue;
            }
            SZombieSpawn spawn{t, 0.0f, 0.0f};
            Read(z, "Health", spawn.health);
            Read(z, "Speed", spawn.speed);
            // The queue gets one entry per zombie, which UpdateSpawn takes off one at a time.
            for (int n = 0; n < count; ++n) mSpawnQueues[static_cast<std::size_t>(t)].push_back(spawn);
        }
        for (TiXmlElement* c = root->FirstChildElement("Collider"); c; c = c->NextSiblingElement("Collider")) {
            auto* collider = new CCollider();
            collider->Init();
            float health = 0.0f, x = 0.0f, z = 0.0f;
            // The attribute is looked up as "Helth", so level files must use that spelling.
            Read(c, "Helth", health);
            Read(c, "PosX", x);
            Read(c, "PosY", z);
            collider->SetHealth(health);
            // The file's PosY is the z coordinate of the room; the y coordinate is fixed at 200.
            collider->SetPosition(x, 200.0f, z);
            if (mColliderEffects[0] && mColliderEffects[1])
                collider->SetEffects(mColliderEffects[0]->Clone(), mColliderEffects[1]->Clone());
            g_Colliders.push_back(collider);
            // One collider changes the rules of the round: the clock stands still, zombies may
            // come until the final zoom starts, and the end of the zoom finishes the round.
            mHasColliders = true;
        }
    }

    // Spawning, the clock and shooting wait until this effect has ended.
    if (mCountdown) mCountdown->Start(1);
    if (mTextPrizeName) mTextPrizeName->SetAlpha(0.0f);
    mFireworkTimer = kFireworkPause;
    mFireworkCount = 0;
    // Comes after Init's loading, because the pooled objects take their models and cloned effects
    // from there.
    CreateEnemyPools();
    if (mInfinity) mInfinity->SetAlpha(mHasColliders ? 1.0f : 0.0f);
    if (mBBack) mBBack->SetEnable(true);
    for (SWeaponAmmo& a : g_WeaponAmmo) a.mEnabled = 1;
    if (mHasColliders) Loop(L"Barabano-mashina");
    return true;
}
// Puts the larger z first, so an object at z 100 is drawn before one at z 20 and can be covered by
// it; at equal z the larger x goes first. Two equal positions give false both ways, as a sort
// requires.
bool CMeta_SpecialLevel::CompareDepth(CRenderObj* a, CRenderObj* b)
{
    V3 pa, pb;
    a->GetPosition(&pa);
    b->GetPosition(&pb);
    if (pa.z != pb.z) return pa.z > pb.z;
    return pa.x > pb.x;
}

// Plays the results as three phases in a row: the kills count up in 1 s (mP1), the misses are
// taken off in 1 s (mP2), and the prize phase takes 5 s (mP3). The fireworks run on a timer of
// their own beside them.
void CMeta_SpecialLevel::UpdateResults(float dt, qelgame::CMouseCursor* cursor)
{
    mResultsForm->Update(dt, cursor);
    if (mP1 < 1.0f) {
        mP1 = std::min(1.0f, mP1 + dt);
    } else if (mP2 < 1.0f) {
        mP2 = std::min(1.0f, mP2 + dt);
    } else if (mP3 < 1.0f) {
        mP3 = std::min(1.0f, mP3 + 0.2f * dt);
        // The prize name appears at the very end, when the last phase is complete.
        if (mP3 >= 1.0f && mTextPrizeName) mTextPrizeName->SetAlpha(1.0f);
    }
    mFireworkTimer -= dt;
    if (mFireworkTimer <= 0.0f && mFireworkCount < kFireworks) {
        mFireworkTimer = kFireworkPause;
        if (mFireworkEffect) {
            Sparvex::CParticleEffect* f = mFireworkEffect->Clone();
            const float* at = kFireworkPlaces[mFireworkCount];
            f->SetPosition3D(at[0], 250.0f, at[1]);
            f->Start(1);
            Play(L"00_Zvuk_result_fx");
            mFireworks.push_back(f);
        }
        // Counted even when the effect is missing, so the index into kFireworkPlaces stays below
        // kFireworks.
        ++mFireworkCount;
    }
    mShownMissed = mMissed;
    mShownKilled = g_KilledCount;
    // With 30 killed, 5 missed, 10 round stars and prices of 1, the total shows 25 half way
    // through the first phase, 40 at its end and 35 after the second, which is what GetStarBalance
    // pays.
    const float total = static_cast<float>(CostOneKilledZombieInStars * g_KilledCount) * mP1 -
                        static_cast<float>(CostOneMissedZombieInStars * mMissed) * mP2 + static_cast<float>(g_RoundStars);
    mShownTotal = std::max(0, static_cast<int>(total));
    SetLabel(mCountBonus, mBonusStars);
    SetLabel(mCountMissed, mShownMissed);
    SetLabel(mCountKilled, mShownKilled);
    SetLabel(mCountStarsCollected, g_CaughtStars);
    SetLabel(mCountTotalStarsCollected, mShownTotal);
}

void CMeta_SpecialLevel::DecideCup()
{
    // Set first and tested by Update, so the cup, the win music and the sounds come once per
    // round.
    mCupDecided = true;
    // From here on a cup of 0 or more also makes Update scale the model and Render draw it.
    mCup = CupForBalance(GetStarBalance());
    if (mCup >= 0 && mTextPrizeName && g_TextManager)
        if (const wchar_t* text = g_TextManager->GetText(L"k_win_menu", CupTextKey(mCup))) mTextPrizeName->SetText(text);
    StopSound(L"Music_Level1", 0.5f);
    StopSound(L"Music_Level2", 0.5f);
    StopSound(L"AS_Ogorod", 0.0f);
    StopSound(L"Barabano-mashina", 0.0f);
    Play(L"I_Win");
    Play(L"Vylet_kubka_ili_galochki");
}

// Needs cheats switched on in the configuration and F1 held down. Keys 1 to 4 add shells; P ends
// the round, in a different way depending on whether colliders are left.
void CMeta_SpecialLevel::UpdateCheatKeys()
{
    qelcore::CInputSystem* in = g_InputSystem;
    if (!g_ConfigApp.IsCheatOn() || !in || !in->IsVKey(kVkF1, qelcore::eKeyHeld)) return;
    // Main-keyboard 1..4: fifty shells of the black pumpkin, the red pumpkin, garlic juice, gas.
    constexpr int kWeapons[4] = {2, 3, 1, 4};
    for (int i = 0; i < 4; ++i)
        if (in->IsKey(0x02 + i, qelcore::eKeyPressed)) {
            SWeaponAmmo& a = g_WeaponAmmo[static_cast<std::size_t>(kWeapons[i])];
            a.SetCount(a.mCount + 50);
        }
    if (!in->IsKey(kScanP, qelcore::eKeyPressed) || IsRoundOver()) return;
    mTimeLeft = 0.0f;
    // Like the final shot, zombies already dying keep their death (and their one star).
    for (CEnemy* e : g_ActiveEnemies)
        if (!e->IsDying()) e->TakeDamage(1000.0f);
    for (CEnemy2* e : g_ActiveEnemies2)
        if (!e->IsDying()) e->TakeDamage(1000.0f);
    if (!g_Colliders.empty()) {
        V3 at;
        g_Colliders.front()->GetPosition(&at);
        // Aimed at the first collider before the hits are dealt, while the whole list still
        // stands.
        StartFinalZoom(at.x, at.y, at.z);
        for (CCollider* c : g_Colliders) c->TakeHit(1000.0f);
        // The zoom's end finishes the round, and only a round not yet over:
        // marking it over here would leave the player in the zoomed room.
        return;
    }
    mRoundOver = true;
}

// Advances the round by one frame in the numbered steps. Their order carries meaning: hints and
// pause come first and can stop the frame, results come before the field, and the weapon buttons
// have their say on g_ShotAllowed before the catapult is updated.
long CMeta_SpecialLevel::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // The first frame only takes note of the weapon, so that it is not mistaken for a change in
    // step 16.
    if (!mLastWeaponSeen) {
        mLastWeaponSeen = true;
        mLastWeapon = g_CatapultWeapon;
    }
    // 1. The room's tutorial hint.
    if (IsIdle() && g_HintMenu) {
        if (mHasColliders && !g_HintDone[42] && !g_HintMenu->IsShown()) {
            // Shown once, in a round with colliders; the flag in g_HintDone keeps it from coming
            // back.
            g_HintMenu->SelectHint(L"hint_mg_02");
            g_HintDone[42] = 1;
            g_HintMenu->Show(V3(0.0f, 0.0f, 0.0f), 1, 0, 1, 0.0f, 2.0f, 0, 0, 1);
        }
        g_HintMenu->Update(seconds, cursor);
        if (g_HintMenu->IsShown() && g_HintDone[41] && !g_HintDone[42])
            for (SWeaponAmmo& a : g_WeaponAmmo) a.UpdateDuringHint(seconds, cursor);
    }
    // 2. Paused or a hint up: the game stands still.
    if (mPaused || (g_HintMenu && g_HintMenu->IsShown())) return 0;
    // 3. The room's fades.
    CMetaScreen::Update(seconds, cursor);
    // 4. Time runs slower while the view zooms in (a quarter at half way).
    float dt = seconds;
    const float z = g_FinalZoomProgress;
    if (z > 0.0f) dt = std::max(0.0f, seconds * (1.0f - 3.0f * z * (1.0f - z)));
    // 5.
    UpdateFinalZoom(0.5f * seconds);
    // 6.
    g_ShotAllowed = EffectEnded(mCountdown) ? 1 : 0;
    const bool counting = !g_ShotAllowed;
    if (mCountdown) mCountdown->Update(dt);
    // 7. Result fireworks.
    UpdateInPlay(mFireworks, [dt](Sparvex::CParticleEffect* f) {
        // The functions given to UpdateInPlay return true to keep an object and false for one they
        // have deleted or handed back to a pool. They do that themselves just before returning, so
        // the list must not use the object afterwards.
        f->Update(dt);
        if (!f->IsEffectWorkEnd()) return true;
        delete f;
        return false;
    });
    // 8. The results window.
    if (g_ResultsFade >= 1.0f && mResultsForm) {
        UpdateResults(dt, cursor);
        if (mBOk && (mBOk->GetEvent() & qelgame::eGUIClick)) {
            EndPressInProgress(); // the click is the button's, not the catapult's
            Finish();
            return 0;
        }
    }
    // 9. The cup flies in from seven times its size.
    if (mCup >= 0 && mCupModels[static_cast<std::size_t>(mCup)]) {
        // As mP3 grows by 0.2 a second, this reaches 1 after one second. At 0.5 the cup has alpha
        // 0.125 and scale 5.5; at 1 it is solid and at its normal size.
        const float g = std::min(1.0f, 5.0f * mP3);
        qelgame::CStaticObject3D* cup = mCupModels[static_cast<std::size_t>(mCup)];
        cup->SetAlpha(g * g * g);
        cup->SetScale(1.0f + 6.0f * (1.0f - g * g));
    }
    // 10. The end of the round once the field is clear.
    if (IsRoundOver() && !mHasColliders && g_ActiveEnemies.empty() && g_ActiveEnemies2.empty() &&
        g_ActiveMissEffects.empty() && g_FallingItems.empty()) {
        // The enabled state of BBack doubles as a marker, so the buttons are switched off once and
        // not every frame.
        if (mBBack && mBBack->GetEnable()) {
            mBBack->SetEnable(false);
            for (SWeaponAmmo& a : g_WeaponAmmo) a.Disable();
        }
        mCupDelay -= dt;
        if (mCupDelay <= 0.0f) {
            if (!mCupDecided) DecideCup();
            // The window fades in over one second. Returning here freezes the field below, while
            // the steps above still run and bring the results to life once the fade is complete.
            g_ResultsFade = std::min(1.0f, g_ResultsFade + dt);
            return 0;
        }
    }
    // 11.
    if (mBackground) mBackground->Update(dt, cursor);
    // 12. Spawning.
    if (!counting) {
        // With colliders, zombies keep coming until the final zoom begins; without them, until the
        // round is over.
        if (mHasColliders ? g_FinalZoomProgress <= 0.0f : !IsRoundOver()) UpdateSpawn(dt);
    }
    // 13. Big zombies.
    // A zombie through counts as missed unless it was removed; either leaves the field.
    const auto stillOnField = [this, dt, cursor](auto* e) {
        e->DoUpdate(dt, cursor);
        const bool removed = e->IsRemoved();
        if (!removed && e->HasGotThrough()) ++mMissed;
        return !removed && !e->HasGotThrough();
    };
    UpdateInPlay(g_ActiveEnemies2, [&](CEnemy2* e) {
        if (stillOnField(e)) return true;
        // Handed back before it leaves the list, ready to be spawned again.
        g_Enemy2Pool.push_back(e);
        return false;
    });
    // 14. Zombies.
    UpdateInPlay(g_ActiveEnemies, [&](CEnemy* e) {
        if (stillOnField(e)) return true;
        // UpdateSpawn sets the type to the index of the pool it took the zombie from, so the
        // zombie returns to the same pool. The clamp keeps the index within the six pools.
        g_EnemyPools[static_cast<std::size_t>(std::clamp(e->mType, 0, 5))].push_back(e);
        return false;
    });
    // 15. Weapon buttons, laid out without gaps.
    for (SWeaponAmmo& a : g_WeaponAmmo)
        if (!a.Update(dt, cursor)) g_ShotAllowed = 0;
    // Counts only weapons with shells. If 0 and 2 have some and 1 has none, 0 stands at -350 while
    // 1 and 2 both get -290, so the empty one takes no room.
    int k = 0;
    for (SWeaponAmmo& a : g_WeaponAmmo) {
        a.SetPosition(-480.0f, 0.0f, -350.0f + 60.0f * static_cast<float>(k));
        if (a.HasAmmo()) ++k;
    }
    // 16. Another weapon picked: the shell in the cup is swapped.
    if (g_Catapult && mLastWeapon != g_CatapultWeapon && g_Catapult->GetLoaded()) {
        // Reached only with a shell in the cup, so a change made while the catapult is empty waits
        // here; step 18 loads the newly chosen weapon anyway.
        mLastWeapon = g_CatapultWeapon;
        if (g_CatapultWeapon >= 0 && g_CatapultWeapon <= 4) {
            if (CMissile* shell = TakeFromPool(g_ShellPools[static_cast<std::size_t>(g_CatapultWeapon)])) {
                shell->Reset();
                g_Catapult->SwapMissile(shell);
                // A shell joins this list while it still lies in the cup, so the list is what
                // updates, draws and finally frees it.
                mShellsInPlay.push_back(shell);
            }
        }
    }
    // 17. Falling items.
    UpdateInPlay(g_FallingItems, [dt](CDropDownItem* item) {
        if (item->Update(dt)) return true;
        // Stars and other items fall in one list but wait in two pools, and the class decides
        // which one an item goes back to.
        if (auto* star = dynamic_cast<CDropStar*>(item))
            g_DropStarPool.push_back(star);
        else
            g_DropItemPool.push_back(item);
        return false;
    });
    // 18. The catapult, loaded again when empty and reloaded.
    if (g_Catapult) {
        g_Catapult->Update(dt, cursor);
        const int w = g_CatapultWeapon;
        if (g_Catapult->IsEmpty() && g_Catapult->IsReloaded() && w >= 0 && w <= 4 &&
            g_WeaponAmmo[static_cast<std::size_t>(w)].HasAmmo()) {
            if (CMissile* shell = TakeFromPool(g_ShellPools[static_cast<std::size_t>(w)])) {
                shell->Reset();
                g_Catapult->LoadMissile(shell);
                mShellsInPlay.push_back(shell);
            }
        }
    }
    // 19. Drum machines.
    if (!g_Colliders.empty()) {
        UpdateInPlay(g_Colliders, [dt](CCollider* c) {
            if (c->Update(dt)) return true;
            delete c;
            return false;
        });
        // Inside the test above, so the sound is stopped once, in the frame the last machine goes.
        if (g_Colliders.empty()) StopSound(L"Barabano-mashina", 0.0f);
    }
    // 20. Shells in play.
    UpdateInPlay(mShellsInPlay, [dt](CMissile* shell) {
        if (shell->Update(dt)) return true;
        g_ShellPools[static_cast<std::size_t>(std::clamp(shell->GetWeapon(), 0, 4))].push_back(shell);
        return false;
    });
    // 21. The round's time.
    if (!counting && !IsRoundOver() && !mHasColliders) {
        // The clock waits for the countdown and does not run in a round with colliders.
        mTimeLeft -= dt;
        if (mTimeLeft <= 0.0f) {
            mTimeLeft = 0.0f;
            mRoundOver = true;
        }
    }
    // 22. Head-up labels.
    if (mLRoundTimer) {
        std::wstring t;
        // With colliders the text stays empty, which blanks the timer.
        if (!mHasColliders) FormatTime(static_cast<int>(mTimeLeft), t);
        mLRoundTimer->SetText(t.c_str());
    }
    SetLabel(mLMissedZombies, mMissed);
    SetLabel(mLKilledZombies, g_KilledCount);
    SetLabel(mLCatchedStars, g_CaughtStars);
    // 23. Flying vampires.
    UpdateInPlay(g_ActiveVampires, [dt](CFlyingVampire* v) {
        if (v->UpdateFlight(dt)) return true;
        g_VampirePool.push_back(v);
        return false;
    });
    // 24. Miss markers.
    UpdateInPlay(g_ActiveMissEffects, [dt](CZombieMissEffect* m) {
        if (m->Update(dt)) return true;
        g_MissEffectPool.push_back(m);
        return false;
    });
    // 25. The next flying vampire after its random pause.
    mVampirePause -= dt;
    if (mVampirePause <= 0.0f && !IsRoundOver()) {
        // The pause is drawn again even if the three vampires are all in flight; the next try then
        // comes after another full pause.
        mVampirePause = mVampirePauseMin + (mVampirePauseMax - mVampirePauseMin) * Random();
        if (CFlyingVampire* v = TakeFromPool(g_VampirePool)) {
            v->Place(600.0f, 200.0f, 200.0f * Random());
            v->UpdateFlight(0.0f);
            g_ActiveVampires.push_back(v);
        }
    }
    // 26. The red glow fades.
    g_DangerGlow = std::max(0.0f, g_DangerGlow - dt);
    mFlicker.Update(dt);
    // 27. Back: the pause screen.
    if (mBBack && (mBBack->GetEvent() & qelgame::eGUIClick)) {
        g_NextScreen = eScreenPause;
        Pause();
    }
    // 28.
    UpdateCheatKeys();
    // 29.
    if (g_InputSystem && g_InputSystem->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
        g_NextScreen = eScreenPause;
        Pause();
    }
    return 0;
}

// Brings at most one zombie per call, and only when there is room on the field and the interval
// has passed.
void CMeta_SpecialLevel::UpdateSpawn(float dt)
{
    // Returns before the timer moves, so waiting time is not saved up while the field is full.
    if (static_cast<int>(g_ActiveEnemies.size() + g_ActiveEnemies2.size()) >= mMaxZombies) return;
    mSpawnTimer += dt;
    if (mSpawnTimer < mSpawnInterval) return;
    mSpawnTimer = 0.0f;
    int types[kSpawnTypes];
    int count = 0;
    // Collects the types that still have zombies queued. The draw below is between types and not
    // between zombies: with 100 of type 0 and one of type 4 left, either is as likely to come
    // next.
    for (int t = 0; t < kSpawnTypes; ++t)
        if (!mSpawnQueues[static_cast<std::size_t>(t)].empty()) types[count++] = t;
    if (count == 0) {
        // Nothing is left to send, so the round is over. Zombies still on the field play on,
        // because the results wait until it is clear.
        if (!mHasColliders) mRoundOver = true;
        return;
    }
    auto& queue = mSpawnQueues[static_cast<std::size_t>(types[GameRand() % count])];
    const SZombieSpawn spawn = queue.front();
    queue.pop_front();
    int h = spawn.type;
    // Type 5 comes in two forms. About half the time it turns into an ordinary type 0..4 (0.99 *
    // 4.9 is 4.85, so 4); otherwise it stays type 5 and leads a group.
    if (h == 5) {
        if (Random() > 0.5f)
            h = static_cast<int>(Random() * 4.9f);
        else
            mFollowUp = 5;
    }
    Play(qelcore::FormatW(L"%ls%i", L"Zombie_start_", GameRand() % 7 + 1).c_str());
    if (h == 6) {
        CEnemy2* e = TakeFromPool(g_Enemy2Pool);
        if (!e) return;
        e->Respawn();
        // Set after Respawn, so that the level file's values have the last word.
        e->SetHealth(spawn.health);
        e->SetSpeed(spawn.speed);
        g_ActiveEnemies2.push_back(e);
        return;
    }
    CEnemy* e = TakeFromPool(g_EnemyPools[static_cast<std::size_t>(h)]);
    if (!e) return;
    // The type is set before Respawn and is also what later sends the zombie back to its pool.
    e->SetType(h);
    e->Respawn();
    e->SetHealth(spawn.health);
    e->SetSpeed(spawn.speed);
    if (h == 3) e->SetSinePath();
    if (h == 5) e->SetCirclePath();
    // The leader uses up the first of the five itself, so the next four ordinary zombies follow on
    // the circle path. Big zombies have returned above and do not count.
    if (mFollowUp > 0) {
        --mFollowUp;
        e->SetCirclePath();
    }
    g_ActiveEnemies.push_back(e);
}

// Draws from back to front: background and catapult, the sorted field, splashes and vampires, the
// glow, the form with the falling items and markers, then the results, hints and the fade.
long CMeta_SpecialLevel::Render()
{
    if (mBackground) mBackground->Render();
    if (g_Catapult) g_Catapult->Render();
    g_RenderList.clear();
    for (CEnemy2* e : g_ActiveEnemies2) g_RenderList.push_back(e);
    for (CEnemy* e : g_ActiveEnemies) g_RenderList.push_back(e);
    for (CMissile* m : mShellsInPlay) g_RenderList.push_back(m);
    for (CCollider* c : g_Colliders) g_RenderList.push_back(c);
    // The sort is stable, so objects at the same place keep the order they were added in from
    // frame to frame and do not flicker.
    std::stable_sort(g_RenderList.begin(), g_RenderList.end(), CompareDepth);
    for (CRenderObj* o : g_RenderList) o->Render();
    // Emptied at once, as the objects may be freed before the next frame.
    g_RenderList.clear();
    // Splashes are drawn after the whole sorted field, so they lie over zombies in front of the
    // shell too.
    for (CMissile* m : mShellsInPlay) m->RenderEffect();
    for (CFlyingVampire* v : g_ActiveVampires) v->DoRender();
    if (mGlow) {
        mGlow->SetAlpha(mFlicker.GetValue() * g_DangerGlow);
        mGlow->Render();
    }
    RenderObjectsRange(0, -1);
    if (mCountdown) mCountdown->Render();
    if (mForm) mForm->Render();
    for (CDropDownItem* item : g_FallingItems) item->Render();
    for (CZombieMissEffect* m : g_ActiveMissEffects) m->Render();
    if (g_ResultsFade > 0.0f) {
        if (g_Dimmer) {
            // The room darkens together with the window, to half at most.
            g_Dimmer->SetAlpha(0.5f * g_ResultsFade);
            g_Dimmer->Render();
        }
        if (mResultsForm) {
            mResultsForm->SetAlpha(g_ResultsFade);
            mResultsForm->Render();
        }
        for (Sparvex::CParticleEffect* f : mFireworks) f->Render();
        // The cup waits for the third phase, when the kills and misses have been counted out.
        if (mCup >= 0 && mP3 > 0.0f && mCupModels[static_cast<std::size_t>(mCup)])
            mCupModels[static_cast<std::size_t>(mCup)]->Render();
    }
    if (g_HintMenu) g_HintMenu->Render();
    RenderDimmer();
    return 0;
}


// Moves the camera effect that ends a round with colliders. A progress of 0 means no zoom, and
// StartFinalZoom sets it going. Update passes half of the real frame time, not the slowed one, so
// the full way takes about two seconds.
void CMeta_SpecialLevel::UpdateFinalZoom(float dt)
{
    if (g_FinalZoomProgress <= 0.0f) return;
    g_FinalZoomProgress += dt;
    if (g_FinalZoomProgress > 1.0f) {
        g_FinalZoomProgress = 1.0f;
        // Only a round not yet over is finished here. Marking it over first means the following
        // frames, with the progress held at 1, do not call Finish again.
        if (!IsRoundOver()) {
            mRoundOver = true;
            Finish();
            return;
        }
    }
    // One matrix for the background and the objects on the field, so they grow together around the
    // same point. A drawn list left out here would stay in place while the rest moves.
    const M4 zoom = FinalZoomMatrix(g_FinalZoomProgress, g_FinalZoomPoint);
    if (mBackground) mBackground->SetBackMatrix(zoom);
    for (CCollider* c : g_Colliders) c->SetMatrix(zoom);
    if (g_Catapult) g_Catapult->SetMatrix(zoom);
    for (CMissile* m : mShellsInPlay) m->SetMatrix(zoom);
    for (CEnemy* e : g_ActiveEnemies) e->SetMatrix(zoom);
    for (CEnemy2* e : g_ActiveEnemies2) e->SetMatrix(zoom);
    for (CFlyingVampire* v : g_ActiveVampires) v->SetMatrix(zoom);
}
