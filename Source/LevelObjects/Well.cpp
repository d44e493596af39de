/*
 * Runs the level's wells, which hold bottles of several kinds and give them out to creatures,
 * buildings or target points. LoadFromLevel reads the level's settings, rebuilds the well's own
 * models and borrows a form that later levels reuse. In each frame the base Update turns the
 * form's events into mHover and mClicked. The pharmacy and fuel wells answer a click with Use,
 * which takes the price and starts a refill run, and RefillStep then adds the bottles one by one.
 * The mushroom and swamp wells hand a bottle to the level on a button click and count it as spent
 * only when ApplyTo is called.
 */
#include "LevelObjects/Well.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "Hints.h"
#include "Interface/ShopMenu.h"
#include "Left/AnimUni.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/SkyLight.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <tinyxml.h>

#include <algorithm>
#include <cwchar>

// Filled by the first SharedForm call for each kind and then reused. A well's mForm only borrows
// the pointer, so a well must not delete it.
CContainer* g_WellGribnikForm = nullptr;
CContainer* g_WellAptekaForm = nullptr;
CContainer* g_WellBolotoForm = nullptr;
CContainer* g_WellFuelForm = nullptr;
// Resting place of the swamp form's button, recorded once when the form is first made, because
// LowerBucket moves the button on the shared form.
qelmath::Vec3<float> g_WellBolotoUseButtonPos{};
// Indexed by the current mUpgradeLevel: going from level 0 to 1 costs 100, from 1 to 2 costs 200.
const int g_FuelUpgradePrices[2] = {100, 200};

int g_WellsAlive = 0;

namespace {

const wchar_t* const kHouses = L"dhw_dom_01.QELM";
const wchar_t* const kHousePicks = L"dhw_dom_01.QELT";
const wchar_t* const kIcons = L"dhw_pole_ico_01.QELM";

void SetNumber(qelgame::CGUIBaseObject* control, int value)
{
    if (!control) return;
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 are enough.
    wchar_t text[16];
    std::swprintf(text, 16, L"%i", value);
    control->SetText(text);
}

void Play(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

// Without a shop the level counts as 0, which rules out every fuel upgrade.
int ShopFuelLevel() { return g_ShopMenu ? g_ShopMenu->mLevels[kShopFuelItem] : 0; }

// The bottle being made flies from the well to its place, rising on the way.
void RenderBottleInFlight(qelgame::CStaticObject3D* icon, const qelmath::Vec3<float>& from,
                          const qelmath::Vec3<float>& to, float a)
{
    // A straight line from the well to the place, with a parabola added to the height. The arc is
    // 0 at both ends and highest in the middle: a = 0.5 gives 150 * 0.25 = 37.5 units.
    qelmath::Vec3<float> at = from * (1.0f - a) + to * a;
    at.z += 150.0f * a * (1.0f - a);
    icon->SetPosition3D(at);
    icon->SetAlpha(a);
    icon->Render();
    // The same icon object also draws the resting bottles, so a faded alpha left here would make
    // them faint.
    icon->SetAlpha(1.0f);
}

} // namespace

// The match is exact and case-sensitive; any other word gives eNoWell.
int WellKindByName(const std::wstring& word)
{
    if (word == L"gribnik") return eGribnik;
    if (word == L"apteka") return eApteka;
    if (word == L"boloto") return eBoloto;
    if (word == L"fuel") return eFuel;
    return eNoWell;
}

// --- base -------------------------------------------------------------------------

CWell::CWell()
{
    ++g_WellsAlive;
    // The address of the pointer is registered, since the animation itself is created later by
    // LoadFromLevel, which may also replace it.
    mMemControl.Register(&mAnim);
}

CWell::~CWell()
{
    CWell::Release();
    --g_WellsAlive;
}

bool CWell::Load(int loadParam)
{
    if (mForm) mForm->Load(static_cast<qelgame::DWORD>(loadParam));
    return mMemControl.Load(static_cast<unsigned>(loadParam)) != 0;
}

bool CWell::UnLoad(int loadParam)
{
    if (mForm) mForm->UnLoad(static_cast<qelgame::DWORD>(loadParam));
    return mMemControl.UnLoad(static_cast<unsigned>(loadParam)) != 0;
}

void CWell::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // The form goes first, so that the trigger, one of its children, is read after the form's
    // update for this frame.
    if (mForm) mForm->Update(dt, cursor);
    mHover = mTrigger && (mTrigger->GetEvent() & 0x1);
    if (g_ClickPending && mTrigger && (mTrigger->GetEvent() & 0x10)) {
        // Taking the click here keeps code that runs later in the frame from answering it too.
        // mClicked lasts for one update, as the next one without a click clears it.
        g_ClickPending = 0;
        mClicked = true;
    } else {
        mClicked = false;
    }
}

void CWell::Render()
{
    if (mForm) mForm->Render();
}

bool CWell::LoadFromLevel(TiXmlElement*, int) { return true; }

bool CWell::ReInit()
{
    if (mForm) mForm->ReInit();
    return mMemControl.ReInit() >= 0;
}

// Drops the borrowed pointers along with the well's own objects. mForm is not released, because
// other wells use the same form.
void CWell::Release()
{
    mMemControl.Release();
    mCurrentAnim = nullptr;
    mTrigger = nullptr;
}

void CWell::StartRefill()
{
    mRefillTimer = 0.0f;
    mRefillRun = 0;
    mRefilling = true;
    if (mAnim) mAnim->PlayLoop(nullptr);
}

// Advances a running refill and returns true in the frame in which a bottle is finished. At most
// one bottle is made per call, even when dt is longer than mRecoverTime.
bool CWell::RefillStep(float dt)
{
    // A run is kept by its own flag, so that a RecoverTime of 0 (a bottle
    // every frame) still runs instead of looking idle from the start.
    if (!mRefilling) return false;
    mRefillTimer += dt;
    const float remaining = mRecoverTime - mRefillTimer;
    // The new bottle appears during the last half second: with 0.5 s left the alpha is 0, with
    // 0.25 s left 0.5, at the end 1. An alpha of 1 also means that no bottle is in flight, which
    // is what the Render methods test.
    if (remaining < 0.5f) mRefillAlpha = std::min(1.0f - 2.0f * remaining, 1.0f);
    if (!(mRecoverTime < mRefillTimer)) return false;
    mRefillAlpha = 1.0f;
    mRefillRun += 1;
    mCount = std::min(mCount + 1, mMax);
    // The excess time carries over to the next bottle, so long frames do not slow the run: with a
    // time of 10, a timer at 10.03 goes on from 0.03.
    mRefillTimer -= mRecoverTime;
    // A run ends when the well is full or when it has made mMax bottles. The second limit matters
    // when bottles are taken meanwhile: with mMax 3, one payment never brings more than 3, even if
    // the well is still not full.
    if (mRefillRun >= mMax || mCount >= mMax) {
        mRefilling = false;
        mRefillTimer = mRecoverTime;
        if (mAnim) mAnim->ShowFirstFrame(nullptr);
    }
    return true;
}

// Makes the form on first use. After a failed load the global goes back to null, so the next well
// tries again, and mForm stays null, which makes the callers' load return false.
CContainer* CWell::SharedForm(CContainer*& global, const wchar_t* file, const wchar_t* error)
{
    if (!global) {
        global = new CContainer(g_GameCore, nullptr);
        if (global->Load(file, 11) < 0) {
            LOG_ERROR(L"%ls", error);
            delete global;
            global = nullptr;
        }
    }
    mForm = global;
    return mForm;
}

// Falls back to 10 for a missing recover time and to 1 for a missing price. Either one makes the
// result false, but the well is left with usable values.
bool CWell::ReadRefill(TiXmlElement* element, const wchar_t* noPriceError)
{
    bool ok = true;
    mRecoverTime = 10.0f;
    if (!qelxml::ReadFloat(element, "RecoverTime", mRecoverTime, 0.0f, qelxml::kNoLimitF)) {
        mRecoverTime = 10.0f;
        ok = false;
    }
    // The timer starts at its full time with no run active, the same state in which RefillStep
    // leaves a finished run.
    mRefillTimer = mRecoverTime;
    mRefilling = false;
    if (!qelxml::ReadInt(element, "UsePrice", mUsePrice, 0, qelxml::kNoLimit)) {
        LOG_ERROR(L"%ls", noPriceError);
        mUsePrice = 1;
        ok = false;
    }
    return ok;
}

// --- pharmacy ----------------------------------------------------------------------

CWellApteka::CWellApteka()
{
    mKind = eApteka;
    mMemControl.Register(&mIcon);
}

bool CWellApteka::LoadFromLevel(TiXmlElement* element, int loadParam)
{
    bool ok = true;
    const auto flags = static_cast<qelgame::DWORD>(loadParam);
    // The old objects are deleted first, so that loading the same well again does not leak them.
    delete mAnim;
    mAnim = new CAnimManagerKt();
    mCurrentAnim = mAnim->AddAnimRange(kHouses, L"pole_dom_apteka1_%.2d", 1, 16, 0.05f, flags);
    if (mCurrentAnim) {
        mAnim->ShowFirstFrame(mCurrentAnim);
        mAnim->PlaceByAnim(nullptr);
    }
    if (element) ok = ReadRefill(element, L"no use price for WellApteka");
    if (SharedForm(g_WellAptekaForm, L"Data\\Interface\\WellApteka.xml", L"WellApteka.xml load failed")) {
        mTrigger = mForm->GetChild(L"Back");
        // mPosition is where new bottles start their flight. It is taken from the animation, which
        // therefore has to be placed before this line.
        if (mTrigger) mPosition = mAnim->GetPosition3D();
        // The form may still show the price of an earlier level, so the label is written at each
        // load, after ReadRefill has set mUsePrice.
        SetNumber(mForm->GetChild(L"LPrice"), mUsePrice);
    }
    delete mIcon;
    mIcon = LoadModel(kIcons, L"pole_ico_apteka", static_cast<unsigned>(loadParam));
    if (mIcon) mIcon->SetScale(0.5f);
    wchar_t name[64];
    for (int i = 0; i < kPlaces; ++i) {
        // The names count from 1: i = 0 looks up dom_apteka_res_01_T.
        std::swprintf(name, 64, L"dom_apteka_res_%.2d_T", i + 1);
        mPlaces[i] = GetPosFromT(kHousePicks, name);
    }
    return ok && mForm;
}

// The clamp keeps the index valid for a count beyond the last place; such bottles are drawn on top
// of each other there.
CWell::Vec3 CWellApteka::PlaceOf(int i) const { return mPlaces[std::clamp(i, 0, kPlaces - 1)]; }

void CWellApteka::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mAnim) mAnim->Update(dt, cursor);
    CWell::Update(dt, cursor);
    // Use comes before RefillStep, so a run started by this click already advances in this frame.
    if (mClicked) Use();
    RefillStep(dt);
}

void CWellApteka::Use()
{
    // A click is ignored while a run is active, when the well is full or when the money is short.
    // The price is paid once for the whole run, not for each bottle.
    if (!IsIdle() || mCount >= mMax || !mLevel || mLevel->GetMoney() < mUsePrice) return;
    mLevel->AddMoney(-mUsePrice);
    StartRefill();
}

void CWellApteka::ApplyTo(CCreature* creature)
{
    if (mCount < 1) return;
    // Lowered first, so that mCount is then the index of the bottle taken: with 3 bottles, the one
    // at place 2 flies off.
    mCount -= 1;
    Vec3 to{};
    if (creature) creature->GetPosition(&to);
    if (mLevel) {
        const Vec3 from = PlaceOf(mCount);
        mLevel->AddFlyItem(from.x, from.y, from.z, to.x, to.y, to.z, mIcon, 0.25f, false, false);
    }
    if (creature) creature->Strike();
}

void CWellApteka::Render()
{
    if (mAnim) {
        mAnim->Render();
        if (mHover) mAnim->RenderSpecial(1.0f);
    }
    if (mForm) mForm->Render();
    if (!mIcon) return;
    for (int i = 0; i < mCount; ++i) {
        mIcon->SetPosition3D(PlaceOf(i));
        mIcon->Render();
    }
    // mCount is also the index of the first free place, which is where the new bottle will stand.
    if (mRefillAlpha < 1.0f) RenderBottleInFlight(mIcon, mPosition, PlaceOf(mCount), mRefillAlpha);
}

// --- mushroom and swamp wells ---------------------------------------------------------

CWellBucket::CWellBucket()
{
    mMemControl.Register(&mIcon);
    mMemControl.Register(&mEffect);
}

// The common load of the mushroom and swamp wells; the virtual Source, Global, EffectFile,
// IconName and HomeName supply what differs. A missing NumRefills or EffectNum is logged and
// replaced by a default without failing the load, whereas a missing icon or form fails it.
bool CWellBucket::LoadBucketWell(TiXmlElement* element, int loadParam)
{
    bool ok = true;
    const std::wstring source = Source();
    delete mEffect;
    mEffect = CreateParticleEffect(EffectFile(), static_cast<unsigned>(loadParam));
    delete mAnim;
    mAnim = new CAnimManagerKt();
    mCurrentAnim = nullptr;
    if (element) {
        ok = ReadRefill(element, (L"no use price for " + source).c_str());
        if (mKind == eBoloto) {
            // This cast relies on mKind being eBoloto for CWellBoloto objects alone.
            auto* swamp = static_cast<CWellBoloto*>(this);
            if (!qelxml::ReadInt(element, "EffectNum", swamp->mEffectNum)) {
                LOG_ERROR(L"no EffectNum for WellBoloto using default 3");
                swamp->mEffectNum = 3;
            }
        }
        if (!qelxml::ReadInt(element, "NumRefills", mNumRefills, 0, qelxml::kNoLimit)) {
            LOG_ERROR(L"no NumRefills for %ls using default 5", source.c_str());
            mNumRefills = 5;
        }
        qelxml::ReadInt(element, "NumItems", mCount, 0, qelxml::kNoLimit);
    }
    // Has to be read before SharedForm, which fills the global.
    const bool firstLoad = Global() == nullptr;
    const std::wstring file = L"Data\\Interface\\" + source + L".xml";
    SharedForm(Global(), file.c_str(), (source + L".xml load failed").c_str());
    if (mForm) {
        mUseButton = mForm->GetChild(L"BUse");
        if (mKind == eBoloto) {
            // Recorded only when the form is new; on later loads the button may still stand where
            // LowerBucket left it.
            if (firstLoad && mUseButton) g_WellBolotoUseButtonPos = mUseButton->GetPosition3D();
            mTrigger = nullptr;
            // Undoes a lowering by an earlier level on the shared form.
            if (mUseButton) mUseButton->SetPosition3D(g_WellBolotoUseButtonPos);
        }
    }
    if (mUseButton) {
        // Shown even when the level gives no bottles ("0"); a take is then refused.
        mUseButton->SetEnable(true);
        mUseButton->SetVisible(true);
        SetNumber(mUseButton, mCount);
    }
    delete mIcon;
    mIcon = LoadModel(kIcons, IconName(), static_cast<unsigned>(loadParam));
    if (!mIcon) ok = false;
    mHomePos = GetPosFromT(L"DHW_GP.QELT", HomeName());
    return ok && mForm;
}

CWell::Vec3* CWellBucket::GetBucketPosition(Vec3* out)
{
    *out = mHomePos;
    return out;
}

void CWellBucket::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mAnim) mAnim->Update(dt, cursor);
    CWell::Update(dt, cursor);
    // The base update runs first, so a click on the trigger is already used up when the button is
    // tested.
    if (g_ClickPending && mUseButton && (mUseButton->GetEvent() & 0x10) && mCount > 0) TakeBucket();
    if (mEffect) mEffect->Update(dt, cursor);
}

// Puts the bottle in the player's hand without lowering mCount. The count drops in SpendBottle,
// once the bottle is applied.
void CWellBucket::TakeBucket()
{
    if (mCount <= 0) return;
    Play(L"Berem_butylku_s_krovyu");
    if (mLevel && mIcon) mLevel->SetBucket(BucketKind(), mIcon);
}

void CWellBucket::Use()
{
    if (!IsIdle() || mCount >= mMax || !mLevel || mNumRefills <= 0) return;
    mNumRefills -= 1;
    StartRefill();
}

// Expects mCount to be at least 1, which TakeBucket checks before it hands a bottle out. The
// effect starts 50 units above the target's position.
void CWellBucket::SpendBottle(const Vec3& at)
{
    mCount -= 1;
    if (mEffect) {
        mEffect->SetPosition3D(at.x, at.y, at.z + 50.0f);
        mEffect->Start(1);
    }
}

void CWellBucket::Render()
{
    if (mForm) mForm->Render();
    if (mEffect) mEffect->Render();
}

// Hides the button after the last bottle. Since the form is shared, LoadBucketWell has to show it
// again for the next level.
void CWellBucket::ShowBottlesLeft()
{
    if (!mUseButton) return;
    if (mCount > 0) {
        SetNumber(mUseButton, mCount);
    } else {
        mUseButton->SetEnable(false);
        mUseButton->SetVisible(false);
    }
}

bool CWellGribnik::LoadFromLevel(TiXmlElement* element, int loadParam)
{
    mBoost = 5.0f;
    return LoadBucketWell(element, loadParam);
}

void CWellGribnik::ApplyTo(CCreature* creature)
{
    Vec3 at{};
    if (creature) creature->GetPosition(&at);
    SpendBottle(at);
    if (creature) creature->ApplyBottle(mBoost);
    ShowBottlesLeft();
}

bool CWellBoloto::LoadFromLevel(TiXmlElement* element, int loadParam) { return LoadBucketWell(element, loadParam); }

void CWellBoloto::LowerBucket()
{
    // A relative shift, so each call moves the button another 65 units; the next load restores the
    // recorded position.
    if (mUseButton) mUseButton->AddPositionX3D(-65.0f);
}

void CWellBoloto::ApplyTo(CBuilding* building)
{
    Vec3 at{};
    if (building) building->GetPosition(&at);
    SpendBottle(at);
    if (building) building->ApplyBottle(mEffectNum);
    ShowBottlesLeft();
}

// --- fuel well ----------------------------------------------------------------------

CWellFuel::CWellFuel()
{
    mKind = eFuel;
    // Starts full, with one bottle for each of the three places of upgrade level 0.
    mCount = mMax = 3;
    mMemControl.Register(&mIcon);
    for (auto*& slot : mSlotAnims) mMemControl.Register(&slot);
}

bool CWellFuel::LoadFromLevel(TiXmlElement* element, int loadParam)
{
    bool ok = true;
    const auto flags = static_cast<qelgame::DWORD>(loadParam);
    delete mAnim;
    mAnim = new CAnimManagerKt();
    wchar_t pattern[64];
    for (int level = 0; level < 3; ++level) {
        // The doubled percent sign survives this formatting as a single one: level 0 gives
        // pole_dom_neft1_%.2d, the pattern that AddAnimRange needs for the frame numbers.
        std::swprintf(pattern, 64, L"pole_dom_neft%i_%%.2d", level + 1);
        mDerrickAnims[level] = mAnim->AddAnimRange(kHouses, pattern, 1, 16, 0.05f, flags);
    }
    for (int i = 0; i < kMaxPlaces; ++i) {
        delete mSlotAnims[i];
        mSlotAnims[i] = new CAnimManagerKt();
        mSlotAnimHandles[i] = mSlotAnims[i]->AddAnimRange(kHouses, L"pod_neft_%.2d", 1, 16, 0.02f, flags);
        mSlotAnims[i]->ShowFirstFrame(mSlotAnimHandles[i]);
    }
    mCurrentAnim = mDerrickAnims[0];
    if (mCurrentAnim) {
        mAnim->ShowFirstFrame(mCurrentAnim);
        mAnim->PlaceByAnim(nullptr);
    }
    if (element) ok = ReadRefill(element, L"no use price for WellFuel");
    if (SharedForm(g_WellFuelForm, L"Data\\Interface\\WellFuel.xml", L"WellFuel.xml load failed")) {
        mPriceOk = mForm->GetChild(L"podPriceDef");
        mPriceLow = mForm->GetChild(L"podPriceDis");
        mTrigger = mForm->GetChild(L"Back");
        if (mTrigger) mPosition = mAnim->GetPosition3D();
        SetNumber(mForm->GetChild(L"LPrice"), mUsePrice);
        mUpgradeButton = mForm->GetChild(L"BUp");
        if (mUpgradeButton) {
            // Same rule as in Upgrade: the first upgrade needs a shop level of 2, the second a
            // shop level of 3.
            if (g_ShopMenu) mUpgradeButton->SetVisible(ShopFuelLevel() > 1);
            SetNumber(mUpgradeButton, g_FuelUpgradePrices[0]);
            // Stays disabled until Update sees a money change and compares the money with the
            // price.
            mUpgradeButton->SetEnable(false);
        }
    }
    delete mIcon;
    mIcon = LoadModel(kIcons, L"pole_ico_fuel", static_cast<unsigned>(loadParam));
    wchar_t name[64];
    // Each upgrade level has its own set of places, level + 3 of them: 3, 4 and 5.
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < level + 3; ++i) {
            std::swprintf(name, 64, L"pod_neft_%i_%.2d_T", level + 1, i + 1);
            mPlaces[level][i] = GetPosFromT(kHousePicks, name);
        }
    SetSkyLightTime(7.0f - static_cast<float>(mUpgradeLevel));
    return ok && mForm;
}

void CWellFuel::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mAnim) mAnim->Update(dt, cursor);
    CWell::Update(dt, cursor);
    if (mClicked) Use();

    // Plays the sound once, in the frame in which the remaining time falls below 0.5 s and the
    // bottle starts to appear. With 0.52 left and a dt of 0.03 it plays; in the next frame 0.49 is
    // left and the test fails. It must stand before RefillStep, which advances the timer.
    if (mRefilling) {
        const float remaining = mRecoverTime - mRefillTimer;
        if (remaining >= 0.5f && remaining - dt < 0.5f) Play(L"Poyavlenie_butylki");
    }
    if (RefillStep(dt)) {
        // Still refilling after a finished bottle means that the next one has begun, so the drill
        // is heard again.
        if (mRefilling) {
            Play(L"burilnaya");
        } else if (mAnim) {
            mAnim->SetScale(1.0f);
        }
    }

    // The button is updated only in frames in which the money changed; the level test also keeps
    // the price index within the two entries.
    if (mUpgradeButton && mLevel && mLevel->mMoneyChanged && mUpgradeLevel < 2)
        mUpgradeButton->SetEnable(mLevel->GetMoney() >= g_FuelUpgradePrices[mUpgradeLevel]);
    if (mUpgradeButton && g_ClickPending && (mUpgradeButton->GetEvent() & 0x4)) {
        g_ClickPending = 0;
        Upgrade();
    }
    for (int i = 0; i < kMaxPlaces; ++i) {
        CAnimManagerKt* slot = mSlotAnims[i];
        if (!slot) continue;
        // Comparing the state before and after the update resets the slot once, in the frame in
        // which its throw animation ends.
        const bool finishedBefore = slot->IsFinished();
        slot->Update(dt, cursor);
        if (slot->IsFinished() && !finishedBefore) slot->ShowFirstFrame(mSlotAnimHandles[i]);
    }
}

void CWellFuel::Use()
{
    // A busy or full well ignores the click without a hint, so the arrow appears only when a
    // refill was possible but could not be paid for.
    if (!IsIdle() || mCount >= mMax) return;
    if (mLevel && mLevel->GetMoney() >= mUsePrice) {
        mLevel->AddMoney(-mUsePrice);
        StartRefill();
        Play(L"burilnaya");
    } else {
        ShowNoMoneyArrow(mLevel && mLevel->mPanel ? mLevel->mPanel->mMoneyLabel : nullptr);
    }
}

// Switches between the two price plates so that one of them is visible; money equal to the price
// counts as enough.
void CWellFuel::OnMoneyChanged(int money)
{
    if (mPriceOk) mPriceOk->SetVisible(money >= mUsePrice);
    if (mPriceLow) mPriceLow->SetVisible(money < mUsePrice);
}

void CWellFuel::Upgrade()
{
    // The shop level caps the upgrades: with a shop level of 2, level 0 may rise to 1 (1 < 2), but
    // level 1 may not rise to 2.
    if (!g_ShopMenu || mUpgradeLevel >= 2 || mUpgradeLevel + 1 >= ShopFuelLevel() || !mLevel) return;
    const int price = g_FuelUpgradePrices[mUpgradeLevel];
    if (mLevel->GetMoney() < price) return;
    Play(L"Apgreid_zdaniya");
    mLevel->AddMoney(-price);
    mUpgradeLevel += 1;
    // The new place comes with a bottle in it. Raising both values by 1 keeps mCount within mMax
    // and leaves the number of missing bottles unchanged, also during a run.
    mCount += 1;
    mMax += 1;
    SetSkyLightTime(7.0f - 2.0f * static_cast<float>(mUpgradeLevel));
    mCurrentAnim = mDerrickAnims[mUpgradeLevel];
    if (mAnim && mCurrentAnim) {
        // An idle derrick shows the new model at rest, while a working one goes on looping with
        // the new frames.
        if (mAnim->IsFinished()) mAnim->ShowFirstFrame(mCurrentAnim);
        else mAnim->PlayLoop(mCurrentAnim);
    }
    if (!mUpgradeButton) return;
    if (mUpgradeLevel < 2 && mUpgradeLevel + 1 < ShopFuelLevel()) {
        std::wstring text;
        FormatInt(g_FuelUpgradePrices[mUpgradeLevel], text);
        mUpgradeButton->SetText(text.c_str());
    } else {
        mUpgradeButton->SetVisible(false);
    }
}

void CWellFuel::ThrowBottle(float x, float y, float z)
{
    if (mCount <= 0) return;
    // Lowered first, so that mCount names the place of the thrown bottle for both the slot
    // animation and the start of the flight.
    mCount -= 1;
    Play(L"Kolodec_zapustil_butylochku");
    if (mSlotAnims[mCount]) mSlotAnims[mCount]->Play(mSlotAnimHandles[mCount]);
    if (mLevel) {
        const Vec3& from = mPlaces[mUpgradeLevel][mCount];
        mLevel->AddFlyItem(from.x, from.y, from.z, x, y, z, mIcon, 0.3f, false, false);
    }
}

void CWellFuel::Render()
{
    if (mAnim) {
        mAnim->Render();
        if (mHover) mAnim->RenderSpecial(1.0f);
    }
    if (mForm) mForm->Render();
    // The places depend on the upgrade level, so the slots are positioned again for each drawing
    // and move over by themselves after an upgrade.
    for (int i = 0; i < mUpgradeLevel + 3; ++i) {
        if (!mSlotAnims[i]) continue;
        mSlotAnims[i]->SetPosition3D(mPlaces[mUpgradeLevel][i]);
        mSlotAnims[i]->Render();
    }
    if (!mIcon) return;
    for (int i = 0; i < mCount; ++i) {
        mIcon->SetPosition3D(mPlaces[mUpgradeLevel][i]);
        mIcon->Render();
    }
    // With all places taken mCount would index past the last one, hence the second test.
    if (mRefillAlpha < 1.0f && mCount < kMaxPlaces)
        RenderBottleInFlight(mIcon, mPosition, mPlaces[mUpgradeLevel][mCount], mRefillAlpha);
}
