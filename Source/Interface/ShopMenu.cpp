/*
 * Runs the shop in which stars buy levels of numbered items, and lets the player go on to the
 * level or back. Load builds one cell per item; SetLevels and BuyLevel change mLevels and call
 * RefreshItems, which derives buttons, marks and prices from it. Update is a chain of early
 * returns: the purchase window, then the fades, then the chest hint each take the frame before
 * items and buttons get it. mState goes 0 closed, 1 fading in, 2 open, 3 fading out. A click on a
 * price only opens the purchase window; stars are taken when a later frame finds it confirmed.
 */
#include "Interface/ShopMenu.h"

#include "AppConfig.h"
#include "AwardsTracker.h"
#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/BuyInfo.h"
#include "Interface/GunsMenu.h"
#include "Interface/NewMap.h"
#include "Interface/ProductHint.h"
#include "LoadProgress.h"
#include "Logic.h"
#include "Meta/MetaScreen.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <algorithm>

CShopMenu* g_ShopMenu = nullptr;
bool g_ShopCloseDisabled = false;
int g_ShopChestHintUp = 0;

namespace {

using V3 = qelmath::Vec3<float>;

// The position is the item number, shared with kDefaultPrices, kIconFormats, mItems and mLevels,
// so a new entry has to go into each table at the same place.
const wchar_t* const kItemKeys[CShopMenu::kItemCount] = {
    L"t_b_morda", L"t_b_bomby", L"t_b_bombox", L"t_b_tkamen", L"t_b_golem", L"t_b_golems",
    L"t_b_sok",   L"t_b_gaz",   L"t_b_web",    L"t_b_rope",   L"t_b_katapulty", L"t_market",
    L"t_ware",    L"t_transport", L"t_fuel",   L"t_protector", L"t_helper", L"t_w_boloto",
    L"t_w_gribnik", L"t_bonus1", L"t_bonus2",  L"t_bonus3"};

// Star prices of levels 1..3 before the building table replaces those of items 0..10.
const int kDefaultPrices[CShopMenu::kItemCount][3] = {
    {5, 5, 5},       {5, 5, 5},       {5, 5, 5},       {5, 5, 5},       {5, 5, 5},      {5, 5, 5},
    {5, 5, 5},       {5, 5, 5},       {5, 5, 5},       {5, 5, 5},       {5, 5, 5},      {500, 1000, 3000},
    {200, 1000, 3000}, {200, 1000, 3000}, {200, 1000, 3000}, {500, 1000, 3000}, {500, 1000, 3000},
    {150, 5, 5},     {100, 5, 5},     {300, 5, 5},     {1600, 5, 5},    {2050, 5, 5}};

// The level icons: items 0..14 and 16 by level number, the protector's three
// pieces, the one icon of each well and bonus.
const wchar_t* const kIconFormats[CShopMenu::kItemCount] = {
    L"ico_morda%i", L"ico_bomby%i", L"ico_bombox%i", L"ico_tkamen%i", L"ico_golem%i", L"ico_golems%i",
    L"ico_sok%i",   L"ico_gaz%i",   L"ico_web%i",    L"ico_rope%i",   L"ico_katapulty%i", L"ico_market%i",
    L"ico_sklad%i", L"ico_transport%i", L"ico_neft%i", L"ico_ment_%ls", L"ico_helper%i", L"ico_boloto",
    L"ico_gribnik", L"ico_item_05", L"ico_item_06", L"ico_item_03"};
const wchar_t* const kProtectorPieces[3] = {L"sablya", L"shlem", L"karabin"};

// Items that keep at least level 1 whatever a profile says.
constexpr int kAlwaysOwned[] = {13, 12, 14, 11, 16};

// Hint steps of the profile.
constexpr int kHintLabVisited = 18, kHintShopFirst = 19, kHintShopBought = 20, kHintChest = 44;

constexpr int kVkF1 = 0x70;
constexpr int kKeyS = 0x1F;

// How many levels an item has.
int LevelCount(int item)
{
    // The result is also the highest value mLevels may hold for the item: item 10 stops at 2,
    // items from 17 on at 1.
    if (item == 10) return 2;
    if (item >= 17) return 1;
    return 3;
}

bool HintUp() { return g_HintMenu && g_HintMenu->IsShown(); }

void CloseHint()
{
    if (HintUp()) g_HintMenu->Close(0, 0.0f);
}

void ShowHint(const wchar_t* name, float x, float y, float z, int a, int b, int c, float d, float e, int f, int g,
              int sound)
{
    // Show runs only after SelectHint has accepted the name; otherwise nothing is shown.
    if (g_HintMenu && g_HintMenu->SelectHint(name)) g_HintMenu->Show(x, y, z, a, b, c, d, e, f, g, sound);
}

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

int Stars() { return g_LogicInstance ? g_LogicInstance->mStars : 0; }

std::wstring Text(const wchar_t* section, const wchar_t* key)
{
    return g_TextManager ? std::wstring(g_TextManager->GetText(section, key)) : std::wstring();
}

void SetVisibleOf(qelgame::CGUIBaseObject* o, bool v)
{
    if (o) o->SetVisible(v);
}

// Tests one bit of the event, so it serves for eGUIOver as well as for eGUIPressed.
bool Pressed(qelgame::CGUIBaseObject* o, int bit) { return o && (o->GetEvent() & bit) != 0; }

// The icon name of an item's level index (0..2).
std::wstring IconName(int item, int level)
{
    // Item 15 has a word in its format where the others have a number: level index 1 gives
    // ico_ment_shlem, while item 0 with index 0 gives ico_morda1. From item 17 on the name has no
    // level part.
    if (item == 15) return qelcore::FormatW(kIconFormats[15], kProtectorPieces[std::clamp(level, 0, 2)]);
    if (item >= 17) return kIconFormats[item];
    return qelcore::FormatW(kIconFormats[item], level + 1);
}

} // namespace

// --- construction --------------------------------------------------------------

CShopMenu::CShopMenu()
{
    for (int i = 0; i < kItemCount; ++i) {
        for (int k = 0; k < 3; ++k) mItems[i].prices[k] = kDefaultPrices[i][k];
        // The forms and cells are registered here; icons, locked models, the chest and the
        // purchase window are not, so the destructor deletes those itself.
        mMemControl.Register(&mItems[i].form);
        mMemControl.Register(&mItems[i].cell);
    }
    mMemControl.Register(&mForm);
    g_ShopMenu = this;
}

CShopMenu::~CShopMenu()
{
    delete mBuyInfo;
    mBuyInfo = nullptr;
    for (auto& icons : mIcons)
        for (qelgame::CStaticObject3D*& icon : icons) {
            delete icon;
            icon = nullptr;
        }
    for (SShopItem& item : mItems) {
        for (qelgame::CStaticObject3D*& icon : item.icons) {
            delete icon;
            icon = nullptr;
        }
        delete item.locked;
        item.locked = nullptr;
    }
    mMemControl.Release();
    delete mChest;
    mChest = nullptr;
    if (g_ShopMenu == this) g_ShopMenu = nullptr;
}

// --- tables --------------------------------------------------------------------

int CShopMenu::ShopItemOfBuildingType(int buildingKind)
{
    // Index 0 is a filler, since building kinds start at 1. Kind 3 is item 7 and kind 4 is item
    // 10; the eleven kinds cover items 0 to 10 once each.
    static const int kItems[12] = {-1, 0, 1, 7, 10, 6, 2, 3, 4, 5, 9, 8};
    if (buildingKind >= 1 && buildingKind <= 11) return kItems[buildingKind];
    LOG_ERROR(L"no such building in shop menu");
    return -1;
}

void CShopMenu::SetPrice(int buildingKind, int price, int level)
{
    const int item = ShopItemOfBuildingType(buildingKind);
    // level is an index here: 0 holds the price of level 1. An unknown kind has already been
    // logged and changes nothing.
    if (item < 0 || level < 0 || level > 2) return;
    mItems[item].prices[level] = price;
}

int CShopMenu::GetPrice(int item, int level) const
{
    return item >= 0 && item < kItemCount && level >= 0 && level < 3 ? mItems[item].prices[level] : 0;
}

const wchar_t* CShopMenu::GetItemKey(int item)
{
    return item >= 0 && item < kItemCount ? kItemKeys[item] : L"";
}

qelgame::CStaticObject3D* CShopMenu::GetItemIcon(int item, int level)
{
    if (item < 0 || item >= kItemCount || level < 0 || level > 2) return nullptr;
    if (item >= 17) level = 0; // one level only
    // Loaded on first request and kept in mIcons. These are separate from the icons in mItems,
    // which Load places on the cells.
    qelgame::CStaticObject3D*& icon = mIcons[item][level];
    if (!icon) icon = LoadModel(L"dhw_ico_house.QELM", IconName(item, level).c_str(), 11);
    return icon;
}

int CShopMenu::RequiredItem(int& need) const
{
    // Set before the early returns, so the caller has a valid 0 when nothing is required.
    need = 0;
    if (!g_NewMap) return kNoItem;
    const int item = g_NewMap->GetRequiredItem();
    if (item < 0 || item >= kItemCount) return kNoItem;
    // A level file may ask for more than the three levels there are.
    need = std::clamp(g_NewMap->GetRequiredItemLevel(), 0, kMaxLevel);
    return item;
}

bool CShopMenu::HasRequiredItem() const
{
    int need = 0;
    const int item = RequiredItem(need);
    // Nothing required counts as fulfilled.
    return item == kNoItem || mLevels[item] >= need;
}

bool CShopMenu::CanAffordRequiredItem() const
{
    int need = 0;
    const int item = RequiredItem(need);
    if (item == kNoItem || mLevels[item] >= need) return true;
    int price = 0;
    // Adds up the levels still to be bought. For item 11 at level 1 with level 3 needed and the
    // default prices that is prices[1] + prices[2] = 1000 + 3000 = 4000.
    for (int level = std::max(mLevels[item], 0); level < need; ++level) price += mItems[item].prices[level];
    return Stars() >= price;
}

// --- levels --------------------------------------------------------------------

void CShopMenu::SetLevels(const int levels[kItemCount])
{
    // A damaged profile must not index past the prices, icons and marks an item has.
    for (int i = 0; i < kItemCount; ++i) mLevels[i] = std::clamp(levels[i], 0, LevelCount(i));
    // Comes after the clamp, so a stored 0 for one of these items ends up as 1.
    for (int item : kAlwaysOwned) mLevels[item] = std::max(mLevels[item], 1);
    RefreshItems();
}

void CShopMenu::GetLevels(int levels[kItemCount]) const
{
    for (int i = 0; i < kItemCount; ++i) levels[i] = mLevels[i];
}

// Takes no stars: Update pays before calling it, because the price is looked up with the level the
// item has before the raise. The limit here is kMaxLevel, so a caller must check an item's own
// level count first.
void CShopMenu::BuyLevel(int item)
{
    if (item < 0 || item >= kItemCount || mLevels[item] >= kMaxLevel) return;
    ++mLevels[item];
    // Reached only by the purchase that completes the item, as a full item returns above. Levels
    // set through SetLevels grant nothing.
    if (mLevels[item] == kMaxLevel && g_AwardsTracker) {
        if (item == 13) g_AwardsTracker->Grant(2);
        if (item == 11) g_AwardsTracker->Grant(12);
    }
    RefreshItems();
}

void CShopMenu::RefreshItems()
{
    if (mStarsLabel) mStarsLabel->SetText(qelcore::FormatW(L"%i", Stars()).c_str());
    // Enabled first and switched off again in the loop if the required item is below its needed
    // level.
    if (mPlayButton) mPlayButton->SetEnable(true);
    int need = 0;
    const int required = RequiredItem(need);
    for (int i = 0; i < kItemCount; ++i) {
        SShopItem& it = mItems[i];
        if (!it.icons[0] || !it.buy) continue;
        const int itemNeed = i == required ? need : 0;
        const bool missing = mLevels[i] < itemNeed;
        // Stays set once it is true, so an item bought up to the needed level is still treated as
        // open by Update and Render. Load clears it.
        it.needed = it.needed || missing;
        if (missing && mPlayButton) mPlayButton->SetEnable(false);
        if (it.effect) it.effect->SetVisible(missing);
        const int level = mLevels[i];
        if (level >= LevelCount(i)) {
            it.buy->SetVisible(false);
        } else {
            // The current level is the index of the next price: at level 1, prices[1] is the cost
            // of level 2. The test above keeps the index inside the item's levels.
            const int price = it.prices[level];
            it.buy->SetVisible(true);
            it.buy->SetText(qelcore::FormatW(L"%i", price).c_str());
            it.buy->SetEnable(Stars() >= price);
        }
        // Level 2 shows marks 0 and 1 and hides mark 2.
        for (int k = 0; k < 3; ++k) SetVisibleOf(it.marks[k], k < level);
    }
}

// --- loading -------------------------------------------------------------------

bool CShopMenu::Load(int loadParam, bool withProgress)
{
    const auto flags = static_cast<qelgame::DWORD>(loadParam);
    delete mChest;
    mChest = new CGunsMenu(); // becomes g_GunsMenu
    mChest->Load();

    mForm = new CContainer(g_GameCore, nullptr);
    if (mForm->Load(L"Data\\Interface\\ShopMenu.xml", 11) < 0) {
        delete mForm;
        // The other methods test mForm, so it must be null after a failed load.
        mForm = nullptr;
        LOG_ERROR(L"CShopMenu.xml load failed");
        return false;
    }
    // One step for the main form here and one for each item at the end of the loop.
    if (withProgress && g_LoadProgress) g_LoadProgress->Step();
    mCloseButton = mForm->GetChild(L"BClose");
    mPlayButton = mForm->GetChild(L"BPlay");
    mStarsLabel = mForm->GetChild(L"LStars");
    mChestButton = mForm->GetChild(L"BCHest");

    for (int n = 0; n < kItemCount; ++n) {
        SShopItem& it = mItems[n];
        it.form = new CContainer(g_GameCore, nullptr);
        if (it.form->Load(L"Data\\Interface\\ShopMenuItem.xml", 11) < 0) {
            delete it.form;
            it.form = nullptr;
            LOG_ERROR(L"ShopMenuItem.xml load failed");
            return false;
        }
        // Items 0 to 16 use cells 01 to 17; from item 17 on a second series starts at 01, so item
        // 17 gets yacheyka_artefakt_01_T.
        const std::wstring cellName = n <= 16 ? qelcore::FormatW(L"yacheyka_%.2d_T", n + 1)
                                              : qelcore::FormatW(L"yacheyka_artefakt_%.2d_T", n - 16);
        it.cell = LoadTModel(L"Shop_window.QELT", cellName.c_str(), flags);
        if (!it.cell) {
            LOG_ERROR(L"no yacheyka_T");
            return false;
        }
        const V3 at = it.cell->GetPosition3D();
        // The form keeps its own offset and is moved by the cell's position. Icons are placed
        // right on the cell.
        it.form->SetPosition3D(it.form->GetPosition3D() + at);
        it.buy = it.form->GetChild(L"BBuy");
        for (int k = 0; k < 3; ++k) {
            delete it.icons[k];
            it.icons[k] = nullptr;
            // These items have one level, so slots 1 and 2 stay null.
            if (n >= 17 && k > 0) continue;
            it.icons[k] = LoadModel(L"dhw_ico_house.QELM", IconName(n, k).c_str(), flags);
            if (it.icons[k]) it.icons[k]->SetPosition3D(at);
        }
        for (int k = 0; k < 3; ++k) it.marks[k] = it.form->GetChild(qelcore::FormatW(L"Check%i", k + 1).c_str());
        // Item 10 has two levels and hides its third mark and box; the block below does the same
        // with the boxes of the single-level items.
        if (n == 10) {
            SetVisibleOf(it.marks[2], false);
            SetVisibleOf(it.form->GetChild(L"Box3"), false);
        }
        if (n >= 17) {
            SetVisibleOf(it.form->GetChild(L"Box2"), false);
            SetVisibleOf(it.form->GetChild(L"Box3"), false);
        }
        delete it.locked;
        it.locked = nullptr;
        // Items 11 to 14 and 16 keep at least level 1, and Render draws 15 open even at level 0,
        // so none of these needs a locked model. Item 0 gets ico_morda0_dis, item 17
        // ico_boloto_dis.
        if (n <= 10 || n >= 17) {
            // The first icon's name with level 0, and "_dis".
            const std::wstring base = n >= 17 ? std::wstring(kIconFormats[n]) : qelcore::FormatW(kIconFormats[n], 0);
            it.locked = LoadModel(L"dhw_ico_house.QELM", (base + L"_dis").c_str(), flags);
            if (it.locked) it.locked->SetPosition3D(at);
        }
        it.backDis = it.form->GetChild(L"BackDis");
        it.red = it.form->GetChild(L"BuyRed");
        SetVisibleOf(it.backDis, false);
        SetVisibleOf(it.red, false);
        it.effect = it.form->GetChildModel(L"Effect");
        if (it.effect) it.effect->SetVisible(false);
        it.needed = false;
        if (withProgress && g_LoadProgress) g_LoadProgress->Step();
    }
    mFade = 0.0f;
    return true;
}

bool CShopMenu::ReInit()
{
    CMemControlInitter::ReInit();
    for (SShopItem& it : mItems) {
        // Icons and locked models are not registered with mMemControl, so they get their own
        // calls.
        for (qelgame::CStaticObject3D* icon : it.icons)
            if (icon) icon->ReInit();
        if (it.locked) it.locked->ReInit();
    }
    if (mBuyInfo) mBuyInfo->ReInit();
    return true;
}

// --- opening and closing ---------------------------------------------------------

void CShopMenu::Open()
{
    // Ignored while the shop is open or still fading, so the fade and the sound do not start
    // again.
    if (mState != 0) return;
    mPlayRequested = false;
    PlaySound(L"AS_Vhod_na_chertej");
    mState = 1;
    RefreshItems();
}

void CShopMenu::Close(bool toLevel)
{
    // Tells whether the shop was left for the level or just left; Open clears it.
    mPlayRequested = toLevel;
    mState = 3;
    PlaySound(L"AS_Vyhod_s_cherteja");
    if (toLevel && g_SoundSystem) g_SoundSystem->Stop(L"AS_Laboratoriya", 0.7f);
}

void CShopMenu::ShowBuyInfo(int item, int level, int price)
{
    // One purchase window at a time: a further request is dropped while one is up.
    if (mBuyInfo) return;
    mBuyInfo = new CBuyInfo(g_GameCore);
    if (!mBuyInfo->Show(item, level, price)) {
        // Without its form the window could never be answered.
        delete mBuyInfo;
        mBuyInfo = nullptr;
    }
}

// --- frame ---------------------------------------------------------------------

void CShopMenu::SetFadeAlpha()
{
    if (mForm) mForm->SetAlpha(mFade);
    for (int i = 0; i < kItemCount; ++i) {
        SShopItem& it = mItems[i];
        if (it.form) it.form->SetAlpha(mFade);
        // Picks the same icon as Render: the first at level 0, otherwise index level - 1, so level
        // 2 uses icons[1].
        qelgame::CStaticObject3D* icon = it.icons[mLevels[i] > 0 ? std::min(mLevels[i], LevelCount(i)) - 1 : 0];
        if (icon) icon->SetAlpha(mFade);
        if (it.locked) it.locked->SetAlpha(mFade);
    }
}

void CShopMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // While the purchase window exists it gets all the input; fades, hints and the rest of the
    // shop wait.
    if (mBuyInfo) {
        mBuyInfo->Update(dt, cursor);
        if (mBuyInfo->mDone) {
            const int item = mBuyInfo->mItem;
            if (mBuyInfo->mConfirmed && item >= 0 && item < kItemCount && mLevels[item] < kMaxLevel) {
                // Paid before BuyLevel, which raises the level this price is indexed by and then
                // refreshes the buttons with the stars that are left.
                if (g_LogicInstance) g_LogicInstance->AddStars(-mItems[item].prices[mLevels[item]]);
                BuyLevel(item);
            }
            delete mBuyInfo;
            mBuyInfo = nullptr;
        }
        return;
    }

    if (mState == 1 || mState == 3) {
        if (mState == 1) {
            // A full fade takes a sixth of a second: with frames of 0.05 s the value goes 0.3,
            // 0.6, 0.9 and is then capped at 1.
            mFade += 6.0f * dt;
            if (mFade >= 1.0f) {
                mFade = 1.0f;
                mState = 2;
            }
        } else {
            // Hints do not outlive the shop, and Back is enabled again for the next opening.
            if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
            if (g_ShopCloseDisabled) {
                g_ShopCloseDisabled = false;
                if (mCloseButton) mCloseButton->SetEnable(true);
            }
            mFade -= 6.0f * dt;
            if (mFade <= 0.0f) {
                mFade = 0.0f;
                mState = 0;
            }
        }
        SetFadeAlpha();
        return;
    }

    // A closed shop, state 0, also gets this far; the flag keeps its chest, play and close buttons
    // from acting.
    const bool open = mState == 2;
    if (g_ConfigApp.IsCheatOn() && g_InputSystem && g_InputSystem->IsVKey(kVkF1, qelcore::eKeyHeld) &&
        g_InputSystem->IsKey(kKeyS, qelcore::eKeyPressed)) {
        if (g_LogicInstance) g_LogicInstance->AddStars(1000);
        // Which buy buttons are enabled depends on the stars, so they must be worked out again.
        RefreshItems();
    }

    // Back is held only while the first visit's hint is up: once it has gone, by a
    // purchase or otherwise, the player may leave again.
    if (g_ShopCloseDisabled && !HintUp()) {
        g_ShopCloseDisabled = false;
        if (mCloseButton) mCloseButton->SetEnable(true);
    }

    // The first visit: how to buy, and nothing else to do until it is done.
    if (mItems[0].buy && mItems[0].buy->GetVisible() && g_HintDone[kHintLabVisited] && !g_HintDone[kHintShopFirst]) {
        g_HintDone[kHintShopFirst] = 1;
        ShowHint(L"hint_shop_06", -380, 10, 185, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
        if (mCloseButton) mCloseButton->SetEnable(false);
        g_ShopCloseDisabled = true;
    }

    // The chest, once the player owns a weapon to choose.
    if (!g_HintDone[kHintChest] && !HintUp() && g_CurrentProfile.SavedWeaponCount >= 1) {
        g_HintDone[kHintChest] = 1;
        ShowHint(L"t_hint_chest_01", 350, 10, -50, 1, 1, 1, 0.0f, 2.0f, 2, 1, 1);
        g_ShopChestHintUp = 1;
    }
    // While this hint is up only the hint and the chest button are updated. The return at the end
    // keeps clicks from reaching the items and the other buttons.
    if (g_ShopChestHintUp) {
        if (g_HintMenu) g_HintMenu->Update(dt, cursor);
        if (mChestButton) mChestButton->Update(dt, cursor);
        if (open && Pressed(mChestButton, qelgame::eGUIPressed)) {
            CloseHint();
            if (mChest) mChest->Open();
        }
        g_ShopChestHintUp = HintUp() ? 1 : 0;
        if (g_ShopChestHintUp) return;
    }

    const V3 p = cursor ? cursor->GetPosition3D(1) : V3{};
    for (int i = 0; i < kItemCount; ++i) {
        SShopItem& it = mItems[i];
        // The same condition by which Render draws an item open: a locked one gets no input.
        if (it.form && (mLevels[i] > 0 || it.needed || i == 15 || i == 16)) it.form->Update(dt, cursor);
        if (it.effect) it.effect->RotateAxisY(dt);
        const int level = mLevels[i];
        // The price index is checked against the item's level count before it is used. While a
        // hint is up only item 0 can be bought, which lets the player follow the first-visit hint.
        if (level < kMaxLevel && level < LevelCount(i) && Pressed(it.buy, qelgame::eGUIPressed) &&
            Stars() >= it.prices[level] && !mChestOpen && (!HintUp() || i == 0)) {
            if (HintUp()) {
                CloseHint();
                if (g_ShopCloseDisabled) {
                    g_ShopCloseDisabled = false;
                    if (mCloseButton) mCloseButton->SetEnable(true);
                }
            }
            // Shown once, after the earlier hint has been closed. From here on HintUp holds, so
            // the later items of this loop react neither to clicks nor with tooltips.
            if (!g_HintDone[kHintShopBought]) {
                g_HintDone[kHintShopBought] = 1;
                ShowHint(L"hint_shop_07", 260, 10, -340, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
            }
            ShowBuyInfo(i, level, it.prices[level]);
        }
        // 15 is the distance the cursor may move from this point before the tooltip goes.
        if (cursor && it.cell && it.cell->PickOrthoPointY(p) && !mChestOpen && !HintUp())
            ShowProductHint(p.x, p.y, p.z, Text(L"k_shop_menu", kItemKeys[i]), 15.0f);
    }

    if (mChest) mChest->Update(dt, cursor);
    // Read after the chest's own Update. The item loop above worked with the value of the previous
    // frame, the buttons below use the new one.
    mChestOpen = mChest && !mChest->IsClosed();
    if (g_ProductHint) g_ProductHint->Update(dt, cursor);
    if (g_HintMenu) g_HintMenu->Update(dt, cursor);
    if (mForm) mForm->Update(dt, cursor);

    if (open && !mChestOpen) {
        if (Pressed(mPlayButton, qelgame::eGUIPressed)) {
            // A player who goes on to the level without buying will not be shown the purchase hint
            // later.
            g_HintDone[kHintShopBought] = 1;
            CloseHint();
            Close(true);
            return;
        }
        if (Pressed(mCloseButton, qelgame::eGUIPressed)) {
            Close(false);
            return;
        }
    }

    const bool hover = open && !mChestOpen && !HintUp() && Pressed(mChestButton, qelgame::eGUIOver);
    if (hover) {
        ShowProductHint(p.x, p.y, p.z, Text(L"k_shop_menu", L"t_chest"), 15.0f);
        // Sounds mark the change and not the state: once when the cursor comes onto the chest and
        // once when it leaves, but not when leaving means that the chest has opened.
        if (!mChestHover) PlaySound(L"AS_Sunduk_otkrylsya");
    } else if (mChestHover && !mChestOpen) {
        PlaySound(L"AS_Sunduk_zakrylsya");
    }
    // Stored after the comparison above, which needs the value of the frame before.
    mChestHover = hover;
    if (hover && Pressed(mChestButton, qelgame::eGUIPressed) && mChest) {
        mChest->Open();
        // Read back at once, so the next frame's item loop already knows that the chest is open.
        mChestOpen = !mChest->IsClosed();
    }
}

void CShopMenu::Render()
{
    if (mForm) mForm->Render();
    for (int i = 0; i < kItemCount; ++i) {
        SShopItem& it = mItems[i];
        if (!it.form) continue;
        if (mLevels[i] == 0 && !it.needed && i != 15 && i != 16) {
            if (it.backDis) {
                // A locked item draws just this child of its form and then the locked model. It is
                // hidden again below once the item is open, before the form's own children are
                // drawn.
                it.backDis->SetVisible(true);
                it.backDis->Render();
            }
            if (it.locked) it.locked->Render();
            continue;
        }
        SetVisibleOf(it.backDis, false);
        // The form is drawn in two parts with the icon between them, so what the second call draws
        // lies over the icon. Reordering the form's children moves this split.
        it.form->RenderRange(0, 6);
        const int level = std::min(mLevels[i], LevelCount(i));
        if (qelgame::CStaticObject3D* icon = it.icons[level > 0 ? level - 1 : 0]) icon->Render();
        it.form->RenderRange(6, -1);
    }
    // Drawn after the cells so that they lie on top, with the purchase window over the hints and
    // the chest last.
    if (g_ProductHint) g_ProductHint->Render();
    if (g_HintMenu) g_HintMenu->Render();
    if (mBuyInfo) mBuyInfo->Render();
    if (mChest) mChest->Render();
}
