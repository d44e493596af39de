/*
 * Runs the level's on-screen panel: money, time and worker labels, task lines, buy slots, the
 * transport upgrade and the bonuses. Init loads the form and models and must succeed first; Reset
 * then prepares a level, and AddBuyable fills the slots that Reset emptied. UpdateBuyButtons
 * decides which slots can be bought, and both UpdateSlot and Render rely on that decision. The
 * level owns the money: purchases go through it, while the panel shows the amount given to
 * SetMoney. Click handlers share g_ClickPending, and one that clears it keeps the handlers after
 * it from acting on the same click.
 */
#include "GamePanel.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/MarketMenu.h"
#include "Interface/ShopMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"

#include <cmath>
#include <cwchar>

// Distance in x between the first two buy slots, measured in Init; AddBuyable uses it to move the
// protector upgrade button along the row.
float g_BuySlotSpacing = 0.0f;
// Where the form places BDefUpgrade. AddBuyable computes every move from this stored position, so
// repeated moves don't add up.
qelmath::Vec3<float> g_DefUpgradeHome{};

namespace {

constexpr int kShopItemTransport = 13;
constexpr int kShopItemHelper = 16;
// Indexed by the current vehicle level: going from level 0 to 1 costs 100, from 1 to 2 costs 150.
// Level 2 has no entry, so code that reads the table checks for level < 2 first.
const int kUpgradePrices[2] = {100, 150};
// Maps a buyable kind (1 to 5) to the creature number whose price applies. The two numberings
// differ: kind 3 is priced as creature 1, kind 4 as creature 5. Entry 0 only pads the table.
const int kCreatureOfBuyable[6] = {0, 0, 2, 1, 5, 4};

// The order must match GetBuySlotIndex: entries 0 to 2 belong to kinds 1 to 3, 3 to 5 to the
// levels of kind 4, and 6 to 9 to the levels of kind 5. Init adds "_dis" to the same names for the
// greyed icons.
const wchar_t* const kBuyIconNames[kBuyIconCount] = {
    L"pokup_ico_vamp_tykva",   L"pokup_ico_vamp_chesnok", L"pokup_ico_vamp_kamen",   L"pokup_ico_pomoshnik_01",
    L"pokup_ico_pomoshnik_02", L"pokup_ico_pomoshnik_03", L"pokup_ico_zashitnik_00", L"pokup_ico_zashitnik_01",
    L"pokup_ico_zashitnik_02", L"pokup_ico_zashitnik_03"};

// The buy buttons are made from this one description; the form has none of them.
const char kBuyButtonXml[] =
    "<Button Name=\"BUpCart\" LoadName=\"B_pod_pokup\">"
    "<BaseProperty Default_FileName_Model=\"DHW_GP.QELM\" Default_FileName_Trigger=\"DHW_GP.QELT\">"
    "<TriggerMouse3D/><Transform/>"
    "<Sounds><Click Name=\"I_Button_Small_Down\"/><Up Name=\"I_Button_Small_Up\"/></Sounds>"
    "</BaseProperty>"
    "<Property><Font><Default Name=\"Font_interface1_numdef\" MaxChar=\"40\" Dynamic=\"0\"/></Font>"
    "<Text NameText=\"\"/></Property>"
    "</Button>";

// Without a shop menu the level counts as 0, which keeps the transport upgrade locked and the
// helper at its lowest level.
int ShopLevel(int item) { return g_ShopMenu ? g_ShopMenu->mLevels[item] : 0; }

std::wstring IntText(int value)
{
    std::wstring s;
    FormatInt(value, s);
    return s;
}

// Accepts null, so a label absent from the form needs no check at the call.
void SetText(qelgame::CGUIBaseObject* o, const std::wstring& text)
{
    if (o) o->SetText(text.c_str());
}

// Tests one bit of the object's event mask; null counts as not pressed.
bool Pressed(qelgame::CGUIBaseObject* o) { return o && (o->GetEvent() & 0x10) != 0; }

qelgame::CGUIBaseObject* Child(CContainer* form, const wchar_t* name) { return form ? form->GetChild(name) : nullptr; }

// Gives null when the child is missing or is not a background, because dynamic_cast passes null
// through and fails on other types.
qelgame::CStaticObject3D* ChildModel(CContainer* form, const wchar_t* name)
{
    auto* bg = dynamic_cast<qelgame::CGUIBackground*>(Child(form, name));
    return bg ? bg->GetModel(0) : nullptr;
}

} // namespace

// Despite its name this gives an index into the icon tables, not into mSlots. Kind 4 with subLevel
// 2 gives 5, kind 5 with subLevel 3 gives 9. The subLevel is not range checked here; an unknown
// kind gives -1, which callers must test.
int GetBuySlotIndex(int kind, int subLevel)
{
    switch (kind) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3 + subLevel;
    case 5: return 6 + subLevel;
    default: return -1;
    }
}

// Registers the addresses of the pointer members, not their values, so this can be done before
// Init loads anything. A new model or effect member that the panel owns belongs in this list,
// since the destructor does nothing but release mMemControl. Objects found through Child are not
// listed, as they come from the form.
CGamePanel::CGamePanel()
{
    mMemControl.Register(&mTimeAlert);
    mMemControl.Register(&mForm);
    mMemControl.Register(&mBuildFx);
    mMemControl.Register(&mTransportAnim);
    mMemControl.Register(&mCheck);
    mMemControl.Register(&mSlotBack);
    mMemControl.Register(&mSlotBackDis);
    for (auto& b : mBuyButtons) mMemControl.Register(&b);
    for (auto& i : mBuyIcons) mMemControl.Register(&i);
    for (auto& i : mBuyIconsDis) mMemControl.Register(&i);
    for (auto& p : mSlotPicks) mMemControl.Register(&p);
    for (auto& g : mGoalIcons) mMemControl.Register(&g);
    mTransport.mPanel = this;
    mBonuses.mOwner = this;
}

CGamePanel::~CGamePanel() { mMemControl.Release(); }

bool CGamePanel::ReInit()
{
    mMemControl.ReInit();
    return true;
}

// Fills mGoalIcons in the order of g_GoalKeys, the same index SetTask takes as iconIndex: 0 is the
// coin, 1 to 5 are creatures, the rest are products. A product's model name is built from its key,
// except for kinds 19 and 4, whose models are named differently.
void CGamePanel::LoadGoalIconTable(int loadParam)
{
    static const wchar_t* const kCreatureIcons[5] = {L"sklad_ico_vamp_tykva", L"sklad_ico_vamp_kamen",
                                                     L"sklad_ico_vamp_chesnok", L"sklad_ico_pomoshnik_01",
                                                     L"sklad_ico_zashitnik_00"};
    for (int j = 0; j < kGoalKeyCount; ++j) {
        std::wstring name;
        if (j == 0) {
            name = L"ico_monetka";
        } else if (j <= 5) {
            name = kCreatureIcons[j - 1];
        } else {
            const int kind = ProductKindByName(g_GoalKeys[j]);
            name = kind == 19 ? L"pole_ico_golems_01"
                   : kind == 4 ? L"sklad_ico_katapulty"
                               : std::wstring(L"pole_ico_") + g_GoalKeys[j];
        }
        mGoalIcons[j] = LoadModel(L"dhw_pole_ico_01.QELM", name.c_str(), loadParam);
    }
}

// Builds each button from the same parsed description and places it where the matching trigger
// model lies. Must run before Init measures the slot spacing, because mSlotPos is filled here.
void CGamePanel::CreateBuyButtons()
{
    TiXmlDocument doc;
    if (!qelxml::ParseDocument(doc, kBuyButtonXml)) return;
    for (int i = 0; i < kBuySlotCount; ++i) {
        wchar_t name[32];
        // Model names count from 01 while slots count from 0, so slot 0 reads pod_pokup_01_T.
        std::swprintf(name, 32, L"pod_pokup_%.2d_T", i + 1);
        mSlotPicks[i] = LoadTModel(L"DHW_GP.QELT", name, 8);
        if (mSlotPicks[i]) mSlotPos[i] = mSlotPicks[i]->GetPosition3D();
        auto* button = new qelgame::CGUIButton(g_GameCore, nullptr);
        // A button that fails to load is deleted and its slot keeps a null button; the other
        // methods check for that, so the remaining slots still work.
        if (button->Load(doc.RootElement(), 11) < 0) {
            delete button;
            continue;
        }
        button->SetPosition3D(mSlotPos[i]);
        button->SetEnable(false);
        mBuyButtons[i] = button;
    }
}

// Only a missing form makes this fail. Other models and children may be absent, and the code that
// uses them tests for null.
bool CGamePanel::Init(int loadParam)
{
    mForm = LoadContainer(L"Data\\Interface\\GamePanel.xml");
    if (!mForm) {
        LOG_WARNING(L"game panel init failed");
        return false;
    }
    mTimeAlert = CreateParticleEffect(L"Data\\Particles\\dhw_time_alert_fx_01", loadParam);
    mBuildFx = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_02", loadParam);
    mBonuses.Init(mForm, loadParam);
    mMenuButton = Child(mForm, L"BMenu");
    mMoneyLabel = Child(mForm, L"LMoney");
    mTimeLabel = Child(mForm, L"LTime");
    mGoldTimeLabel = Child(mForm, L"LTimeGold");
    mWorkersLabel = Child(mForm, L"LWorkersNum");
    mMountButton = Child(mForm, L"BGMount");
    mUpCart = Child(mForm, L"BUpCart");
    mDefUpgrade = Child(mForm, L"BDefUpgrade");
    // Has to be read before the first AddBuyable of kind 5, which moves the button.
    if (mDefUpgrade) g_DefUpgradeHome = mDefUpgrade->GetPosition3D();

    mTransportAnim = new CAnimManagerKt();
    // The vehicle order 1, 3, 2 is deliberate data, not counting order: the mVehicles icons below
    // are swapped the same way, so both lists must change together.
    const int vehicles[3] = {1, 3, 2};
    for (int v : vehicles)
        for (int a = 1; a <= 3; ++a) {
            wchar_t pattern[64], key[32];
            // The doubled percent sign survives this formatting as a single one, leaving for
            // example "pole_dom_transport1_anim2_%.2d" as the pattern for the frame numbers.
            std::swprintf(pattern, 64, L"pole_dom_transport%i_anim%i_%%.2d", v, a);
            std::swprintf(key, 32, L"transport%i_anim%i", v, a);
            // Animations 2 and 3 of vehicle 1 have 17 frames, the others 16.
            const int last = v == 1 && a > 1 ? 17 : 16;
            mTransportAnim->AddAnimRange(L"dhw_dom_01.QELM", pattern, 1, last, 0.05f, loadParam, key);
        }
    mTransportAnim->PlaceByAnimIndex(0);
    mTransportAnim->PlayIndex(0);
    if (mBuildFx) mBuildFx->SetPosition3D(mTransportAnim->GetPosition3D());

    // The transport works on the panel's own objects: button, animation and effect are shared
    // pointers to the same things, not copies.
    mTransport.mUpgradeButton = mUpCart;
    mTransport.mIdleAnim = mTransportAnim;
    mTransport.mEffect = mBuildFx;
    mTransport.mRoad1 = ChildModel(mForm, L"BGLogistics");
    mTransport.mRoad2 = ChildModel(mForm, L"BGLogistics2");
    mTransport.mVehicles[0] = ChildModel(mForm, L"MountIco0");
    mTransport.mVehicles[1] = ChildModel(mForm, L"MountIco2");
    mTransport.mVehicles[2] = ChildModel(mForm, L"MountIco1");
    mTransport.mCargoIcon = ChildModel(mForm, L"MountIco_2");
    mTransport.mLabel = Child(mForm, L"LCartTime");
    mTransport.Load();

    mRedWork = Child(mForm, L"BGRedWork");
    mSilverBadge = Child(mForm, L"BGSilverT");
    mGoldBadge = Child(mForm, L"BGGoldT");
    mSlotBack = LoadModel(L"DHW_GP.QELM", L"pod_pokup", loadParam);
    if (!mSlotBack) LOG_WARNING(L"failed load pod_pokup");
    mSlotBackDis = LoadModel(L"DHW_GP.QELM", L"pod_pokup_dis", loadParam);
    mCheck = LoadModel(L"DHW_GP.QELM", L"task_check", loadParam);
    for (int n = 0; n < kTaskLineCount; ++n) {
        wchar_t name[32];
        std::swprintf(name, 32, L"LNumHas%i", n);
        mHaveLabels[n] = Child(mForm, name);
        std::swprintf(name, 32, L"LNumTask%i", n);
        mNeedLabels[n] = Child(mForm, name);
        std::swprintf(name, 32, L"task_ico_%.2d_T", n + 1);
        mTaskPos[n] = GetPosFromT(L"DHW_GP.QELT", name);
    }
    LoadGoalIconTable(loadParam);
    CreateBuyButtons();
    // Takes the first gap as valid for the whole row, so the slots are expected to be evenly
    // spaced.
    g_BuySlotSpacing = mSlotPos[1].x - mSlotPos[0].x;
    for (int i = 0; i < kBuyIconCount; ++i) {
        mBuyIconsDis[i] = LoadModel(L"DHW_GP.QELM", (std::wstring(kBuyIconNames[i]) + L"_dis").c_str(), loadParam);
        mBuyIcons[i] = LoadModel(L"DHW_GP.QELM", kBuyIconNames[i], loadParam);
        if (!mBuyIcons[i]) LOG_WARNING(L"failed BuyIco load");
    }
    return true;
}

// Returns the panel to the start of a level. mLevel should be set beforehand: without it the ware
// and its button count as present and the money label is left as it was.
void CGamePanel::Reset(int bonusesLevel)
{
    mBonusesLevel = bonusesLevel;
    mBonuses.Reset(bonusesLevel);
    // Goes together with the "00:00" text below: Update rewrites the label only when the whole
    // second differs from mShownTime.
    mShownTime = 0;
    ClearBuyables();
    mTransport.Reset();
    mTransport.mHasWare = !mLevel || mLevel->mHasWare;
    if (mUpCart && g_ShopMenu) {
        SetText(mUpCart, IntText(kUpgradePrices[0]));
        // The same test as in UpgradeTransport for vehicle level 0: the first upgrade is offered
        // only from shop level 2 on.
        mUpCart->SetVisible(1 < ShopLevel(kShopItemTransport));
        mUpCart->SetEnable(false);
    }
    SetText(mTimeLabel, L"00:00");
    if (mLevel) SetMoney(mLevel->mMoney);
    if (mMountButton) mMountButton->SetVisible(!mLevel || mLevel->mHasWare);
    if (mSilverBadge) mSilverBadge->SetVisible(true);
    if (mGoldBadge) mGoldBadge->SetVisible(true);
    for (int n = 0; n < kTaskLineCount; ++n) {
        // A negative alpha means the line has no check mark; 0 to 1 is the fade-in of a finished
        // line.
        mCheckAlpha[n] = -1.0f;
        mTaskIcons[n] = nullptr;
        SetText(mHaveLabels[n], L"");
        SetText(mNeedLabels[n], L"");
    }
}

// A kind outside 1 to 5 is logged and then used directly as a creature number, since the mapping
// table has no entry for it.
int CGamePanel::GetBuyablePrice(int kind) const
{
    if (kind < 1 || kind > 5) {
        LOG_WARNING(L"wrong buyable");
        return GetCreaturePrice(kind);
    }
    return GetCreaturePrice(kCreatureOfBuyable[kind]);
}

// Accepts 0 to 6; with any other index the former weapon stays.
void CGamePanel::SetWeapon(int index)
{
    if (index < 0 || index > 6) {
        LOG_ERROR(L"WRONG WEAPON!");
        return;
    }
    mWeapon = index;
}

// Works out which slots can be bought now. Money equal to the price is enough. Kinds 1 to 3 also
// need a free worker, while kinds 4 and 5 need room below the level's helper or protector maximum.
// Slots not yet available are skipped and so stay disabled as AddBuyable left them.
void CGamePanel::UpdateBuyButtons(int money, bool hasFreeWorkers)
{
    mRedWorkShown = !hasFreeWorkers;
    if (mRedWork) mRedWork->SetVisible(!hasFreeWorkers);
    for (int i = 0; i < kBuySlotCount; ++i) {
        SBuySlot& s = mSlots[i];
        // An emptied slot keeps its available flag; it has nothing to buy.
        if (!s.available || s.kind == 0) continue;
        bool enabled = money >= s.price;
        if (mLevel && s.kind == 4 && mLevel->mHelperCount >= mLevel->mHelperMax) enabled = false;
        if (mLevel && s.kind == 5 && mLevel->mProtectorCount >= mLevel->mProtectorMax) enabled = false;
        if (s.kind >= 1 && s.kind <= 3 && !hasFreeWorkers) enabled = false;
        s.enabled = enabled;
        if (mBuyButtons[i]) mBuyButtons[i]->SetEnable(enabled);
    }
}

// Mode 0 clears the goal time and hides both badges, mode 1 shows the time with silver only, and
// any other mode shows both badges and ignores seconds. Nothing changes unless both badges exist.
void CGamePanel::ShowGoalTime(int mode, int seconds)
{
    if (!mGoldBadge || !mSilverBadge) return;
    if (mode == 0) {
        SetText(mGoldTimeLabel, L"");
        mGoldBadge->SetVisible(false);
        mSilverBadge->SetVisible(false);
    } else if (mode == 1) {
        SetGoalTimeText(seconds);
        mGoldBadge->SetVisible(false);
        mSilverBadge->SetVisible(true);
    } else {
        mGoldBadge->SetVisible(true);
        mSilverBadge->SetVisible(true);
    }
}

void CGamePanel::SetGoalTimeText(int seconds)
{
    std::wstring text;
    FormatTime(seconds, text);
    SetText(mGoldTimeLabel, text);
}

void CGamePanel::AddIncome(int amount)
{
    if (mLevel) mLevel->AddIncome(amount);
}

// Changes only what is shown and what the bonuses calculate with; the level's own amount is
// changed through mLevel->AddMoney.
void CGamePanel::SetMoney(int money)
{
    mBonuses.SetMoney(money);
    mMoney = money;
    SetText(mMoneyLabel, IntText(money));
}

void CGamePanel::SetWorkersNum(int count)
{
    mWorkers = count;
    SetText(mWorkersLabel, IntText(count));
}

// Like the two methods after it, pays and acts only when the level can afford the price, and
// returns false with nothing spent otherwise.
bool CGamePanel::UseBonusEndProduction(int price)
{
    if (!mLevel || mLevel->mMoney < price) return false;
    mLevel->AddMoney(-price);
    mLevel->EndProductionAll();
    return true;
}

bool CGamePanel::UseBonusDropProducts(int price)
{
    if (!mLevel || mLevel->mMoney < price) return false;
    mLevel->AddMoney(-price);
    mLevel->DropProductsAll();
    return true;
}

// Needs the level's mWin as well, because that object carries the clock; this is checked before
// paying.
bool CGamePanel::UseBonusTimeStop(int price, float seconds)
{
    if (!mLevel || !mLevel->mWin || mLevel->mMoney < price) return false;
    mLevel->AddMoney(-price);
    mLevel->mWin->StopTime(seconds);
    return true;
}

// Upgrades the panel's transport and the ware menu's together so that they stay at the same level,
// then offers the next step.
void CGamePanel::UpgradeTransport()
{
    mTransport.Upgrade();
    if (mLevel && mLevel->mWareMenu) mLevel->mWareMenu->UpgradeTransport();
    if (!mUpCart) return;
    // Read after the upgrade. At new level 1 with shop level 3 the test 2 < 3 holds and 150 is
    // shown; with shop level 2 it fails and the button disappears.
    const int level = mTransport.mVehicleLevel;
    if (level + 1 < ShopLevel(kShopItemTransport) && level < 2) {
        SetText(mUpCart, IntText(kUpgradePrices[level]));
    } else {
        mUpCart->SetVisible(false);
    }
}

// Puts a kind into the first empty slot, disabled until UpdateBuyButtons runs. When no slot is
// empty, only slot kind - 1 is looked at, and if it holds this kind a locked entry can be made
// available: kind 3 looks at slot 2.
void CGamePanel::AddBuyable(int kind, bool available)
{
    int target = -1;
    for (int i = 0; i < kBuySlotCount && target < 0; ++i)
        if (mSlots[i].kind == 0) target = i;
    if (target < 0) {
        const int i = kind - 1;
        if (i < 0 || i >= kBuySlotCount) {
            // No slot is numbered for this kind: it is refused.
            LOG_WARNING(L"AddBuyable warning, wrong kind %i!", kind);
            return;
        }
        SBuySlot& s = mSlots[i];
        if (s.kind == kind) {
            if (available && !s.available) s.available = true;
            else LOG_WARNING(L"AddBuyable warning, has such thing!");
        } else {
            LOG_WARNING(L"AddBuyable warning, all filled!");
        }
        return;
    }
    if (kind < 1 || kind > 5) {
        // Only the five buyable kinds have a slot look and a creature to buy.
        LOG_WARNING(L"AddBuyable warning, wrong kind %i!", kind);
        return;
    }
    SBuySlot& s = mSlots[target];
    s.price = GetBuyablePrice(kind);
    if (mBuyButtons[target]) {
        SetText(mBuyButtons[target], IntText(s.price));
        mBuyButtons[target]->SetEnable(false);
    }
    s.kind = kind;
    s.available = available;
    s.enabled = false;
    s.subLevel = 0;
    // The button follows the slot of kind 5. Its home belongs to slot 4, so in slot 2 it moves two
    // spacings towards smaller x.
    if (kind == 5 && mDefUpgrade)
        mDefUpgrade->SetPosition3D(g_DefUpgradeHome.x - static_cast<float>(4 - target) * g_BuySlotSpacing,
                                   g_DefUpgradeHome.y, g_DefUpgradeHome.z);
    // Shop levels count from 1 and icon levels from 0: shop level 3 gives subLevel 2, and the max
    // keeps level 0 from giving -1.
    if (kind == 4) s.subLevel = std::max(ShopLevel(kShopItemHelper) - 1, 0);
}

// Kind 0 is what marks a slot as empty; the other fields are overwritten when AddBuyable uses the
// slot again.
void CGamePanel::ClearBuyables()
{
    for (SBuySlot& s : mSlots) {
        s.kind = 0;
        s.enabled = false;
    }
}

// Tells whether something can be bought at this moment, not whether slots are filled: a panel full
// of disabled slots gives false.
bool CGamePanel::HasBuyables() const
{
    for (const SBuySlot& s : mSlots)
        if (s.enabled) return true;
    return false;
}

// Returns a pointer into mSlots, whose content changes when the slots are cleared and refilled, so
// it should not be kept across a Reset. Null when the kind has no slot.
const CGamePanel::SBuySlot* CGamePanel::FindSlot(int kind) const
{
    for (const SBuySlot& s : mSlots)
        if (s.kind == kind) return &s;
    return nullptr;
}

// Sets the look of the kind 5 slot and does nothing when there is none, so the buyable has to be
// added first.
void CGamePanel::SetProtectorBuyLevel(int level)
{
    // Levels 2 and 3 change places in the icon order: level 2 gives subLevel 3, which is icon 9.
    static const int kSub[4] = {0, 1, 3, 2};
    if (level < 0 || level > 3) return;
    for (SBuySlot& s : mSlots)
        if (s.kind == 5) {
            s.subLevel = kSub[level];
            return;
        }
}

// Levels 0 to 2 are used directly as subLevel and select icons 3 to 5; others are ignored.
void CGamePanel::SetHelperBuyLevel(int level)
{
    if (level < 0 || level > 2) return;
    for (SBuySlot& s : mSlots)
        if (s.kind == 4) {
            s.subLevel = level;
            return;
        }
}

qelgame::CStaticObject3D* CGamePanel::GetBuyIcon(int kind, int subLevel) const
{
    const int index = GetBuySlotIndex(kind, subLevel);
    if (index < 0 || index >= kBuyIconCount) {
        LOG_ERROR(L"WRONG SLOT NUM");
        return nullptr;
    }
    return mBuyIcons[index];
}

// Sets icon and numbers of one task line. A line that was finished once stays finished until
// Reset, even if have drops below need again, because its check alpha is no longer negative.
void CGamePanel::SetTask(int line, int iconIndex, int have, int need, const wchar_t* textKey)
{
    if (line < 0 || line >= kTaskLineCount || iconIndex < 0 || iconIndex >= kGoalKeyCount) return;
    const bool done = have >= need || mCheckAlpha[line] >= 0.0f;
    // The model is shared with mGoalIcons and gets its position here, not in Render. Lines shown
    // together therefore need different icons, or both would draw at the place set last.
    mTaskIcons[line] = mGoalIcons[iconIndex];
    if (mTaskIcons[line]) {
        float dz = -5.0f;
        if (iconIndex >= 1 && iconIndex <= 4) dz = 5.0f;
        else if (iconIndex == 10) dz = 7.0f;
        else if (iconIndex == 0) dz = 0.0f;
        mTaskIcons[line]->SetPosition3D(mTaskPos[line].x, mTaskPos[line].y, mTaskPos[line].z + dz);
    }
    if (textKey) mTaskKeys[line] = textKey;
    // Bound to exact equality, so a count already above need stays silent.
    if (have == need && g_SoundSystem) g_SoundSystem->Play(L"Vypolnenie_punkta_zadaniya", 0.0f, 1);
    if (!mHaveLabels[line] || !mNeedLabels[line]) return;
    if (!done) {
        SetText(mNeedLabels[line], IntText(need));
        SetText(mHaveLabels[line], IntText(have));
    } else {
        // Starts the fade of the check mark, which replaces both numbers.
        mCheckAlpha[line] = 0.0f;
        SetText(mNeedLabels[line], L"");
        SetText(mHaveLabels[line], L"");
    }
}

// Fades check marks in at 2 per second, so one is complete after half a second. Negative values
// are left alone, as they mark unfinished lines. Update does not call this; its caller has to.
void CGamePanel::UpdateFades(float dt)
{
    for (float& a : mCheckAlpha)
        if (a >= 0.0f && a < 1.0f) a = std::min(a + 2.0f * dt, 1.0f);
}

// Updates the button even while the slot is disabled, then handles a purchase. The slot position
// is passed on to the level's Buy.
void CGamePanel::UpdateSlot(int i, float dt, qelgame::CMouseCursor* cursor)
{
    qelgame::CGUIButton* button = mBuyButtons[i];
    if (!button) return;
    button->Update(dt, cursor);
    SBuySlot& s = mSlots[i];
    if (!s.enabled || !g_ClickPending || s.kind == 0 || !Pressed(button)) return;
    // The click is used up before Buy is tried, so a refused purchase doesn't pass it on to
    // another handler.
    g_ClickPending = 0;
    if (mLevel && mLevel->Buy(s.kind, mSlotPos[i].x, mSlotPos[i].y, mSlotPos[i].z)) {
        // Blocks a second purchase until UpdateBuyButtons has judged the slot with the new amount
        // of money.
        s.enabled = false;
        button->SetEnable(false);
    }
}

// Handles the ware button and returns true only when it opened the ware menu. The hover flag it
// stores in the ware is what Render uses for the highlight, and it is set from either the button
// or the ware itself.
bool CGamePanel::UpdateButtons(float dt, qelgame::CMouseCursor* cursor)
{
    if (mMountButton) mMountButton->Update(dt, cursor);
    if (mLevel && mLevel->mWare)
        mLevel->mWare->mHover = (mMountButton && (mMountButton->GetEvent() & 1)) ||
                                mLevel->mWare->IsUnderCursor(cursor);
    // The menu stays closed while the transport is away or the market menu is open.
    if (Pressed(mMountButton) && g_ClickPending && !IsTransportAway() && mLevel && mLevel->mMarketMenu &&
        !mLevel->mMarketMenu->IsOpen() && mLevel->mWare && mLevel->mWareMenu) {
        g_ClickPending = 0;
        mLevel->mWareMenu->Open();
        return true;
    }
    return false;
}

// Serves the first slot alone, unlike Update, which goes through all of them.
void CGamePanel::UpdateBuying(float dt, qelgame::CMouseCursor* cursor) { UpdateSlot(0, dt, cursor); }

// Advances the panel by one frame. The build effect comes before the pause test and keeps moving
// in a paused level; everything after it stands still.
void CGamePanel::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mBuildFx) mBuildFx->Update(dt, cursor);
    if (mLevel && mLevel->IsPaused()) return;

    if (g_HintMenu && !g_HintMenu->IsShown()) {
        struct SBonusHint { int flag; const wchar_t* name; float x; };
        static const SBonusHint kHints[3] = {{30, L"hint_bonus_01", -280.0f}, {31, L"hint_bonus_02", -220.0f},
                                             {32, L"hint_bonus_03", -160.0f}};
        const int usable = mBonuses.mUsable;
        if (usable >= 1 && usable <= 3) {
            const SBonusHint& h = kHints[usable - 1];
            // The flag lives in the profile, so each bonus hint appears once per profile and not
            // once per level.
            if (!g_CurrentProfile.HintDone[h.flag]) {
                g_CurrentProfile.HintDone[h.flag] = 1;
                g_HintMenu->Close(1, 0.0f);
                g_HintMenu->SelectHint(h.name);
                g_HintMenu->Show(h.x, 0.0f, -305.0f, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
            }
        }
    }

    if (mForm) mForm->Update(dt, cursor);
    mBonuses.Update(dt, cursor);

    const int level = mTransport.mVehicleLevel;
    // The level test protects the price table, which ends at index 1.
    if (mUpCart && mLevel && mLevel->mMoney >= 0 && level < 2) {
        const int price = kUpgradePrices[level];
        // With vehicle level 0 and 120 money the price of 100 enables the button; at level 1 the
        // price of 150 disables it.
        mUpCart->SetEnable(price <= mLevel->mMoney);
        if (Pressed(mUpCart) && level + 1 < ShopLevel(kShopItemTransport) && price <= mLevel->mMoney &&
            g_ClickPending) {
            mLevel->AddMoney(-price);
            if (g_InputSystem) g_InputSystem->ClearStateButtons();
            g_ClickPending = 0;
            UpgradeTransport();
        }
    }

    if (Pressed(mDefUpgrade) && mLevel && g_ArmoryMenu) g_ArmoryMenu->Open();

    // The cast drops the fraction, so the text is rebuilt once a second instead of every frame.
    // Without a level or its mWin the time is 0.
    const int seconds = mLevel && mLevel->mWin ? static_cast<int>(mLevel->mWin->mLevelTime) : 0;
    if (seconds != mShownTime) {
        mShownTime = seconds;
        FormatTime(seconds, mTimeText);
        SetText(mTimeLabel, mTimeText);
    }
    if (mTimeAlert) mTimeAlert->Update(dt, cursor);

    if (Pressed(mMenuButton) && g_ClickPending) {
        g_ClickPending = 0;
        if (mLevel) mLevel->ShowEscMenu();
    }

    if (cursor) {
        const Vec3 p = cursor->GetPosition3D(1);
        for (int n = 0; n < kTaskLineCount; ++n) {
            // The cursor must be less than 15 units away in both x and z, a square around the
            // icon; y plays no part.
            if (!mTaskIcons[n] || std::fabs(p.x - mTaskPos[n].x) >= 15.0f || std::fabs(p.z - mTaskPos[n].z) >= 15.0f)
                continue;
            const wchar_t* text = g_TextManager ? g_TextManager->GetText(L"k_market_menu", mTaskKeys[n].c_str()) : nullptr;
            // Falls back to the key itself when no text is found.
            ShowProductHint(mTaskPos[n].x, mTaskPos[n].y, mTaskPos[n].z, text ? text : mTaskKeys[n], 15.0f);
        }
    }

    // Runs before the slots, so a click that opens the ware menu cannot also buy something.
    UpdateButtons(dt, cursor);
    for (int i = 0; i < kBuySlotCount; ++i) UpdateSlot(i, dt, cursor);
    mTransport.Update(dt);
}

// Draws in layers, with the effects last. Models used for several lines or slots are positioned
// right before each draw, so position and Render calls must stay paired.
void CGamePanel::Render()
{
    if (mLevel && mLevel->mHasWare && mTransportAnim) {
        mTransportAnim->Render();
        if (mLevel->mWare && mLevel->mWare->mHover) mTransportAnim->RenderSpecial(1.0f);
    }
    if (mForm) mForm->Render();
    mBonuses.Render();
    for (int n = 0; n < kTaskLineCount; ++n) {
        if (mTaskIcons[n]) mTaskIcons[n]->Render();
        if (mHaveLabels[n]) mHaveLabels[n]->Render();
        if (mCheckAlpha[n] >= 0.0f && mCheck) {
            const float a = mCheckAlpha[n];
            mCheck->SetPosition3D(mTaskPos[n]);
            mCheck->SetAlpha(a);
            // Shrinks the mark while it fades in: scale 6 at alpha 0, 2.25 at 0.5 and 1 at the
            // end.
            mCheck->SetScale((1.0f - a) * 5.0f * (1.0f - a) + 1.0f);
            mCheck->Render();
        }
    }
    if (mSlotBack && mSlotBackDis) {
        for (int i = 0; i < kBuySlotCount; ++i) {
            const SBuySlot& s = mSlots[i];
            if (s.kind == 0) continue;
            qelgame::CStaticObject3D* back = s.enabled ? mSlotBack : mSlotBackDis;
            const int index = GetBuySlotIndex(s.kind, s.subLevel);
            qelgame::CStaticObject3D* icon = nullptr;
            if (s.enabled) icon = GetBuyIcon(s.kind, s.subLevel);
            else if (index >= 0 && index < kBuyIconCount) icon = mBuyIconsDis[index];
            back->SetPosition3D(mSlotPos[i]);
            back->Render();
            if (icon) {
                icon->SetPosition3D(mSlotPos[i]);
                icon->Render();
            }
            // Drawn after background and icon so that the price text lies on top.
            if (mBuyButtons[i]) mBuyButtons[i]->Render();
        }
    }
    if (mBuildFx) mBuildFx->Render();
    if (mTimeAlert) mTimeAlert->Render();
}
