/*
 * Loads the creature tables from XML and runs the part of a vampire's life that its kinds share:
 * health, regeneration, pips, release of zombies and the final explosion. InitCreatures fills the
 * global tables, and the price, sell price and weight getters look kinds up there, so it has to
 * run before them. In CCreature a hit lowers mHealth at once, while DoUpdate slides mShownHealth
 * after it and starts the explosion when the shown value arrives at zero. Remove just sets a flag,
 * so the object stays until its holder deletes it.
 */
#include "LevelObjects/Creature.h"

#include "EngineGlobals.h"
#include "LevelObjects/Zombie.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

std::map<int, SCreatureInfo> g_CreatureInfo;
SProtectorStats g_ProtectorStats;
SHelperSpeeds g_HelperSpeeds;
SZombieInfo g_ZombieInfo[4];
float g_DohlSpeed[6] = {};
float g_DohlHP[6] = {};

namespace {

const wchar_t* const kCreatureWords[7] = {L"tykva", L"kamen", L"chesnok", L"", L"protector", L"helper", L"noCreature"};
const char* const kZombieWords[4] = {"dohl", "zdorov", "let", "slug"};

void ReadFloatAttr(const TiXmlElement* e, const char* name, float& out)
{
    qelxml::ReadFloat(e, name, out, 0.0f, qelxml::kNoLimitF); // times, speeds and damages
}
void ReadIntAttr(const TiXmlElement* e, const char* name, int& out)
{
    qelxml::ReadInt(e, name, out, 0, qelxml::kNoLimit); // prices and weights
}
// The by-value parameter doubles as the output: the reader overwrites it when the attribute is
// present, otherwise the caller's default comes back.
float FloatOr(const TiXmlElement* e, const char* name, float fallback)
{
    qelxml::ReadFloat(e, name, fallback, 0.0f, qelxml::kNoLimitF);
    return fallback;
}

// The growers' work animation frames, built in (InitCreatures sets them again
// before it reads the file, so a run always starts from these).
const std::map<int, SCreatureAnimInfo>& BuiltInAnimInfo()
{
    // Fields follow SCreatureAnimInfo. For tykva the work starts on frames 1 to 24, loops over 25
    // to 17 and ends on 26 to 32, with launch sound flag 0.
    static const std::map<int, SCreatureAnimInfo> table = {
        {eCrTykva, {1, 24, 25, 17, 26, 32, 0, {-38, 0, -8}, {0, 0, 0}}},
        {eCrChesnok, {1, 5, 6, 16, 5, 1, 0, {38, 0, -8}, {0, 0, 0}}},
        {eCrKamen, {1, 1, 1, 16, 1, 1, 1, {30, 0, -8}, {38, 0, -8}}},
        {eCrNoCreature, {1, 1, 1, 1, 1, 1, 1, {0, 0, 0}, {0, 0, 0}}},
    };
    return table;
}

void SetBuiltInAnimInfo()
{
    for (const auto& [kind, info] : BuiltInAnimInfo()) SetCreatureAnimInfo(kind, info);
}

// A missing zombie tag is logged and leaves that kind's record as it was. Kind 0 spreads Speed and
// HP over six types, so these go to g_DohlSpeed and g_DohlHP and not into its SZombieInfo.
void ReadZombies(const TiXmlElement* root)
{
    for (int kind = 0; kind < 4; ++kind) {
        const TiXmlElement* e = FirstChildElementUpper(root, kZombieWords[kind]);
        if (!e) {
            LOG_ERROR(L"no zombie tag %s in Creatures.xml", kZombieWords[kind]);
            continue;
        }
        SZombieInfo& info = g_ZombieInfo[kind];
        if (kind == 0) {
            for (int v = 0; v < 6; ++v) {
                char name[8];
                std::snprintf(name, sizeof name, "type%d", v + 1);
                const TiXmlElement* t = FirstChildElementUpper(e, name);
                if (!t) LOG_WARNING(L"no info for dohl%i", v + 1);
                g_DohlSpeed[v] = FloatOr(t, "Speed", 5.0f);
                g_DohlHP[v] = FloatOr(t, "HP", 500.0f);
            }
        } else {
            info.Speed = FloatOr(e, "Speed", 5.0f);
            info.HP = FloatOr(e, "HP", 500.0f);
        }
        info.StunTime = 5.0f;
        info.WalkAwayT = FloatOr(e, "WalkAwayT", 60.0f);
    }
}

} // namespace

// Starts as a copy of the built-in table, so lookups work even before InitCreatures has run.
std::map<int, SCreatureAnimInfo> g_CreatureAnimInfo = BuiltInAnimInfo();

void SetCreatureAnimInfo(int kind, const SCreatureAnimInfo& info) { g_CreatureAnimInfo[kind] = info; }

SCreatureAnimInfo GetCreatureAnimInfo(int kind)
{
    auto it = g_CreatureAnimInfo.find(kind);
    if (it != g_CreatureAnimInfo.end()) return it->second;
    it = g_CreatureAnimInfo.find(eCrNoCreature);
    return it != g_CreatureAnimInfo.end() ? it->second : SCreatureAnimInfo{};
}

// The animation records are reset before the file is opened, so a failed load still leaves usable
// ones; the price table is not touched on that path.
bool InitCreatures(CMemControlKt*, int)
{
    SetBuiltInAnimInfo();
    const std::wstring path = L"Data\\Logic\\Creatures.xml";
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, path)) {
        LOG_ERROR(L"InitCreatures failed load Creatures.xml!");
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Creatures")) {
        LOG_ERROR(L"No Creatures tag!");
        return false;
    }
    // One working record for every element: what an element leaves out keeps
    // the value of the element read before it.
    SCreatureInfo work;
    // The order matters because the working record carries over: a Weight left out for kamen is
    // tykva's, and one left out for chesnok is the one kamen ended with.
    static const std::pair<const char*, int> kGrowers[3] = {{"tykva", eCrTykva}, {"kamen", eCrKamen}, {"chesnok", eCrChesnok}};
    for (const auto& [name, kind] : kGrowers) {
        const TiXmlElement* e = FirstChildElementUpper(root, name);
        if (!e) continue;
        ReadFloatAttr(e, "GrowthTime", work.GrowthTime);
        ReadFloatAttr(e, "Speed", work.Speed);
        ReadIntAttr(e, "Price", work.Price);
        ReadFloatAttr(e, "GribT", work.GribT);
        ReadFloatAttr(e, "GribAddT", work.GribAddT);
        ReadIntAttr(e, "SellPrice", work.SellPrice);
        ReadIntAttr(e, "Weight", work.Weight);
        g_CreatureInfo[kind] = work;
    }
    if (const TiXmlElement* e = FirstChildElementUpper(root, "protector")) {
        // The price goes back to 10 so that a grower's price is not inherited. Sell price, weight
        // and the growth fields still come from the last grower read.
        work.Price = 10;
        ReadIntAttr(e, "Price", work.Price);
        g_CreatureInfo[eCrProtector] = work;
        ReadFloatAttr(e, "DamageBase", g_ProtectorStats.DamageBase);
        ReadFloatAttr(e, "DamageClub", g_ProtectorStats.DamageClub);
        ReadFloatAttr(e, "DamageRange", g_ProtectorStats.DamageRange);
        ReadFloatAttr(e, "DamageWeak", g_ProtectorStats.DamageWeak);
        ReadFloatAttr(e, "SpeedIdle", g_ProtectorStats.SpeedIdle);
        ReadFloatAttr(e, "SpeedChase", g_ProtectorStats.SpeedChase);
    }
    if (const TiXmlElement* e = FirstChildElementUpper(root, "helper")) {
        work.Price = 10;
        ReadIntAttr(e, "Price", work.Price);
        g_CreatureInfo[eCrHelper] = work;
        ReadFloatAttr(e, "SpeedIdle", g_HelperSpeeds.SpeedIdle);
        ReadFloatAttr(e, "SpeedChase0", g_HelperSpeeds.SpeedChase0);
        ReadFloatAttr(e, "SpeedChase1", g_HelperSpeeds.SpeedChase1);
        ReadFloatAttr(e, "SpeedChase2", g_HelperSpeeds.SpeedChase2);
    }
    ReadZombies(root);
    return true;
}

int CreatureKindByName(const std::wstring& name)
{
    // Index 3 is skipped because ECreatureKind has no such value. "noCreature" needs no turn in
    // the loop, since the final return gives 6 anyway.
    for (int kind = 0; kind < 6; ++kind)
        if (kind != 3 && name == kCreatureWords[kind]) return kind;
    return eCrNoCreature;
}

const wchar_t* CreatureNameByKind(int kind)
{
    if (kind < 0 || kind > 6 || kind == 3) return kCreatureWords[eCrNoCreature];
    return kCreatureWords[kind];
}

namespace {
// Uses find and not operator[], so asking about an unknown kind does not add an empty record to
// the table.
const SCreatureInfo* InfoOf(int kind)
{
    auto it = g_CreatureInfo.find(kind);
    return it == g_CreatureInfo.end() ? nullptr : &it->second;
}
} // namespace

int GetCreaturePrice(int kind)
{
    if (const SCreatureInfo* info = InfoOf(kind)) return info->Price;
    LOG_WARNING(L"no price for creature!");
    return 0;
}

int GetCreatureSellPrice(int kind)
{
    if (const SCreatureInfo* info = InfoOf(kind)) return info->SellPrice;
    LOG_WARNING(L"no sellprice for creature!");
    return 0;
}

int GetCreatureWeight(int kind)
{
    if (const SCreatureInfo* info = InfoOf(kind)) return info->Weight;
    LOG_WARNING(L"no weight for creature!");
    return 0;
}

// --- CCreature ---------------------------------------------------------------------

CCreature::CCreature()
{
    // Registers the addresses of the pointer members, which are still null here; InitModels fills
    // them later.
    for (auto*& pip : mPipOn) mOwned.Register(&pip);
    for (auto*& pip : mPipOff) mOwned.Register(&pip);
    mOwned.Register(&mBatsEffect);
    mOwned.Register(&mShadow);
    mRoam.SetSpeed(50.0f);
}

CCreature::~CCreature() { mOwned.Release(); }

bool CCreature::Load(int loadParam)
{
    mOwned.Load(static_cast<unsigned>(loadParam));
    return true;
}

bool CCreature::UnLoad(int loadParam)
{
    mOwned.UnLoad(static_cast<unsigned>(loadParam));
    return true;
}

bool CCreature::ReInit()
{
    mOwned.ReInit();
    return true;
}

CCreature::Vec3* CCreature::GetPosition(Vec3* out)
{
    *out = mState == eCsAppearing ? mRoam.mTo : mRoam.mPos;
    return out;
}

// Both pointers are cleared before the zombies are told, so a zombie that calls back into this
// creature finds itself already detached and is not told twice.
void CCreature::ReleaseZombies()
{
    IZombieEater* eater = mEater;
    IZombieHarasser* harasser = mHarasser;
    mEater = nullptr;
    mHarasser = nullptr;
    if (eater) eater->ReleaseVictim();
    if (harasser) harasser->ReleaseVictim();
}

void CCreature::Remove()
{
    ReleaseZombies();
    mRemoved = true;
}

bool CCreature::SetHarasser(IZombieHarasser* harasser)
{
    if (mState != eCsIdle) return false;
    mHarasser = harasser;
    mState = eCsHarassed;
    return true;
}

// Does not inform the harasser; ReleaseZombies is the path that does.
void CCreature::ReleaseHarasser()
{
    mState = eCsIdle;
    mHarasser = nullptr;
}

void CCreature::Explode()
{
    ReleaseZombies();
    // Set after the zombies are let go, because ReleaseHarasser puts the state back to idle and
    // would cancel the explosion if a zombie called it.
    mState = eCsExploding;
    if (g_SoundSystem) g_SoundSystem->Play(L"Vampir_vzryvaetsya", 0.0f, 1);
}

void CCreature::Place(float x, float y, float z)
{
    mState = eCsAppearing;
    mRoam.Start(x, y, z);
}

bool CCreature::TakeDamage(int damage)
{
    if (mState == eCsExploding) return false;
    // Health stops at 0: the explosion waits for the shown health to reach it.
    mHealth = std::max(0, mHealth - damage);
    mRegenTimer = 0.0f;
    if (mHitEffect) {
        // Puts the effect at the pip being lost, using the health shown before the slide: 3 gives
        // 3 * 14 - 24 = 18, 2 gives 4 and 1 gives -10.
        mHitOffset = {std::floor(mShownHealth) * 14.0f - 24.0f, 0.0f, mHitHeight};
        if (mKind == eCrKamen) {
            mHitOffset.z += 18.0f;
            mHitOffset.x -= 7.0f;
        }
        mHitEffect->SetPosition3D(mRoam.mPos + mHitOffset);
        mHitEffect->Start(1);
    }
    return true;
}

void CCreature::DoUpdate(float dt, qelgame::CMouseCursor*)
{
    // Runs before the derived updates look at mState, so a creature that has landed already acts
    // as idle in this frame.
    if (mState == eCsAppearing && mRoam.mMoving) mState = eCsIdle;
    if (mState == eCsExploding) {
        if (mBatsEffect) mBatsEffect->Update(dt);
        // While exploding, mRegenTimer counts plain seconds instead of regeneration; it was set to
        // 0 when the explosion began.
        mRegenTimer += dt;
        if (mRegenTimer >= 4.0f) Remove();
        return;
    }
    if (mHealth < mMaxHealth) {
        // One point takes 10 s. The timer rests at 1 with full health and restarts at 0 while
        // points are missing. A creature at 0 health cannot heal in time, because the shown health
        // needs at most 3 s to run out.
        mRegenTimer += dt / 10.0f;
        if (mRegenTimer >= 1.0f) {
            mHealth += 1;
            mRegenTimer = mHealth < mMaxHealth ? 0.0f : 1.0f;
            OnHealed();
        }
    }
    const float target = static_cast<float>(mHealth);
    if (mShownHealth < target)
        mShownHealth = std::min(target, mShownHealth + dt);
    else if (mShownHealth > target) {
        // Slides by one point a second. The max returns the target itself at the end, so the exact
        // float comparison below is reliable.
        mShownHealth = std::max(target, mShownHealth - dt);
        if (mShownHealth == target && mHealth <= 0) {
            Vec3 at;
            GetPosition(&at);
            if (mBatsEffect) {
                mBatsEffect->SetPosition3D(at);
                mBatsEffect->Start(1);
            }
            Explode();
            mRegenTimer = 0.0f;
        }
    }
}

void CCreature::RenderPips(const Vec3& at)
{
    // Tests the shown health, so the pips stay visible until the slide back to full has finished.
    if (!(mShownHealth < static_cast<float>(mMaxHealth)) || mState == eCsExploding) return;
    for (int i = 0; i < 3; ++i) {
        if (mPipOff[i]) {
            mPipOff[i]->SetPosition3D(at + mPipOffset[i]);
            mPipOff[i]->Render();
        }
        if (mPipOn[i]) {
            mPipOn[i]->SetPosition3D(at + mPipOffset[i]);
            // With 1.4 shown, pip 0 gets alpha 1, pip 1 gets 0.4 and pip 2 gets 0, over the "off"
            // pips drawn beneath.
            mPipOn[i]->SetAlpha(std::clamp(mShownHealth - static_cast<float>(i), 0.0f, 1.0f));
            mPipOn[i]->Render();
        }
    }
}

void CCreature::DoRender()
{
    if (mState == eCsExploding) {
        if (mBatsEffect) mBatsEffect->Render();
        return;
    }
    Vec3 at;
    GetPosition(&at);
    RenderPips(at);
}

bool CCreature::InitModels(int loadParam)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    for (int n = 1; n <= 3; ++n) {
        wchar_t name[32];
        std::swprintf(name, 32, L"vamp_tykva_on_%.2d", n);
        mPipOn[n - 1] = LoadModel(L"dhw_pers_vamp_tykva_01.QELM", name, flags);
        std::swprintf(name, 32, L"vamp_tykva_off_%.2d", n);
        mPipOff[n - 1] = LoadModel(L"dhw_pers_vamp_tykva_01.QELM", name, flags);
        // Must be read right after loading, because RenderPips moves the models and the authored
        // place would be lost. The "off" pip uses the same offset.
        if (mPipOn[n - 1]) mPipOffset[n - 1] = mPipOn[n - 1]->GetPosition3D();
    }
    mBatsEffect = CreateParticleEffect(L"Data\\Particles\\dhw_vamp_bats_03", flags);
    return true;
}
