/*
 * Keeps a warehouse's stock by product kind along with its load in weight, and shows it through
 * models, labels and icons held in globals. LoadStatic must fill these before Init or Clear picks
 * models from them, and ReleaseStatic frees them. Init reads sizes, weights and prices from
 * Ware.xml. Add and Remove change stock and load together, then call Refresh to rebuild what is
 * seen, and last tell the level's buildings. Update turns clicks into a paid upgrade or the open
 * menu, and runs the glow, the contract card and the product hints.
 */
#include "LevelObjects/Ware.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "Interface/ShopMenu.h"
#include "Left/Contracts.h"
#include "Left/Win.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/WareMenu.h"
#include "Levels/BaseLevel.h"
#include "Container.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"
#include "qelcore/RenderSystem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwchar>

qelgame::CGUIForm* g_WareForm = nullptr;
qelgame::CGUIBaseObject* g_WareUpButton = nullptr;
// These point at children of g_WareForm and must not be deleted on their own.
std::array<qelgame::CGUIBaseObject*, kWareIconSlots> g_WareCountLabels{};
std::array<qelmath::Vec3<float>, kWareIconSlots> g_WareIconPoints{};
std::array<qelgame::CStaticObject3D*, kWareMiniIconCount> g_WareMiniIcons{};
std::map<int, int> g_WareIconIndex;
// First index the warehouse level, second the picture: 0 the base, 1 the usual state, 2 the nearly
// full state.
qelgame::CStaticObject3D* g_WareModels[3][3] = {};
qelgame::CStaticObject3D* g_WareGlows[3] = {};
qelgame::CStaticObject3D* g_WareShelf = nullptr;
qelgame::CStaticObject3D* g_WareContractSign = nullptr;
qelgame::CStaticObject3D* g_WareBarBack = nullptr;
qelgame::CStaticObject3D* g_WareBar = nullptr;
qelgame::CStaticObject3D* g_WareBarFree = nullptr;
qelgame::CStaticObject3D* g_WareContractIcons[2] = {};
qelgame::CTriangleObject3D* g_WareContractTModels[2] = {};
float g_WareContractAlpha[2] = {};
qelgame::CTriangleObject3D* g_WarePickModel = nullptr;
Sparvex::CParticleEffect* g_WareBuildEffect = nullptr;
// Capacity by warehouse level. Init overwrites the defaults, and Upgrade and Clear read from here.
int g_WareSizes[3] = {CWare::kDefaultCapacity, CWare::kDefaultCapacity, CWare::kDefaultCapacity};
// The index is the level to be reached: going from 0 to 1 costs 150 and from 1 to 2 costs 250.
const int g_WareUpgradePrices[3] = {0, 150, 250};

namespace {

const wchar_t* const kModels = L"DHW_GP.QELM";
const wchar_t* const kPicks = L"DHW_GP.QELT";
constexpr unsigned kFlags = 11;

// The order matters: g_WareIconIndex, filled in LoadStatic, maps product kinds to places in this
// list.
const wchar_t* const kMiniIconNames[kWareMiniIconCount] = {
    L"GP_mini_ico_bomby",  L"GP_mini_ico_morda",    L"GP_mini_ico_sok",      L"GP_mini_ico_katapulty",
    L"GP_mini_ico_gaz",    L"GP_mini_ico_tykva",    L"GP_mini_ico_chesnok",  L"GP_mini_ico_kamen",
    L"GP_mini_ico_doski",  L"GP_mini_ico_brain",    L"GP_mini_ico_dynomite", L"GP_mini_ico_box",
    L"GP_mini_ico_bombox", L"GP_mini_ico_musor1",   L"GP_mini_ico_tkamen",   L"GP_mini_ico_golem",
    L"GP_mini_ico_golems", L"GP_mini_ico_katushka", L"GP_mini_ico_web",      L"GP_mini_ico_spider",
    L"GP_mini_ico_rope"};

// The shop's warehouse item level; 0 without the shop.
int ShopWareLevel() { return g_ShopMenu ? g_ShopMenu->mLevels[kShopWareItem] : 0; }

void SetNumber(qelgame::CGUIBaseObject* control, int value)
{
    if (!control) return;
    wchar_t text[16];
    // Sixteen characters are enough for a 32-bit value: a sign, ten digits and the closing zero.
    std::swprintf(text, 16, L"%i", value);
    control->SetText(text);
}

// Takes the pointer by reference and nulls it, so a repeated call deletes null, which does
// nothing.
template <typename T>
void Free(T*& p)
{
    delete p;
    p = nullptr;
}

// Characters outside ASCII become a question mark, and null gives an empty string.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) out += static_cast<char>(*p < 128 ? *p : '?');
    return out;
}

bool SameUpper(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    // True only if both texts ended together, so a mere prefix such as WAR doesn't match WARE.
    return *a == *b;
}

// One attribute per product word of the list order; an absent one gives 1.
void ReadGoods(const TiXmlElement* element, std::map<int, int>& out)
{
    // Emptied first, so that nothing from an earlier table remains.
    out.clear();
    for (int kind : g_ProductOrder) {
        int value = 1;
        qelxml::ReadInt(element, Narrow(ProductName(kind).c_str()).c_str(), value, 0, qelxml::kNoLimit);
        out[kind] = value;
    }
}

} // namespace

int CWare::IconIndexOf(int kind)
{
    // Looked up with find, which adds no entry. An unknown kind gives 0, still a valid index, so
    // Render shows the first icon for it.
    auto it = g_WareIconIndex.find(kind);
    return it == g_WareIconIndex.end() ? 0 : it->second;
}

// A form that fails to load ends the work at once with false; models loaded by then stay until
// ReleaseStatic. Later on, a missing mini icon, warehouse picture or glow makes the result false
// but loading goes on. Other missing models don't affect the result.
bool CWare::LoadStatic()
{
    g_WareContractSign = LoadModel(kModels, L"pole_dom_sklad_plus", kFlags);
    g_WareBarBack = LoadModel(kModels, L"sklad_progress_background", kFlags);
    g_WareBar = LoadModel(kModels, L"sklad_progress", kFlags);
    g_WareBarFree = LoadModel(kModels, L"sklad_progress_alfa", kFlags);

    g_WareForm = new qelgame::CGUIForm(g_GameCore, nullptr);
    if (g_WareForm->Load(L"Data\\Interface\\WareForm.xml", kFlags) < 0) {
        Free(g_WareForm);
        LOG_ERROR(L"WareForm.xml load failed");
        return false;
    }
    g_WareUpButton = g_WareForm->GetChild(L"BUp");
    SetNumber(g_WareUpButton, g_WareUpgradePrices[1]);
    if (g_WareUpButton) g_WareUpButton->SetVisible(true);

    bool ok = true;
    wchar_t name[64];
    // The names count from 1 and the arrays from 0, hence the i - 1.
    for (int i = 1; i <= 2; ++i) {
        g_WareContractAlpha[i - 1] = 0.0f;
        std::swprintf(name, 64, L"pole_dom_sklad_kontrakt%i", i);
        g_WareContractIcons[i - 1] = LoadModel(kModels, name, kFlags);
        std::swprintf(name, 64, L"pole_dom_sklad_kontrakt%i_T", i);
        g_WareContractTModels[i - 1] = LoadTModel(kPicks, name, kFlags);
    }
    // Slot i joins a position and a label whose names count differently: slot 0 takes
    // sklad_mini_ico_01_T and LPNum0.
    for (int i = 0; i < kWareIconSlots; ++i) {
        std::swprintf(name, 64, L"sklad_mini_ico_%.2d_T", i + 1);
        g_WareIconPoints[static_cast<std::size_t>(i)] = GetPosFromT(kPicks, name);
        std::swprintf(name, 64, L"LPNum%i", i);
        g_WareCountLabels[static_cast<std::size_t>(i)] = g_WareForm->GetChild(name);
    }
    for (int i = 0; i < kWareMiniIconCount; ++i) {
        // The load stands apart from the test, because inside the && it would be skipped after the
        // first failure.
        g_WareMiniIcons[static_cast<std::size_t>(i)] = LoadModel(kModels, kMiniIconNames[i], kFlags);
        ok = ok && g_WareMiniIcons[static_cast<std::size_t>(i)];
    }
    g_WareIconIndex.clear();
    // Kinds 1 to 9 take icons 0 to 8, and kinds 12 to 19 take icons 9 to 16; the four named kinds
    // take the last four icons.
    for (int kind = 1; kind <= 9; ++kind) g_WareIconIndex[kind] = kind - 1;
    for (int kind = 12; kind <= 19; ++kind) g_WareIconIndex[kind] = kind - 3;
    g_WareIconIndex[ePrKatushka] = 17;
    g_WareIconIndex[ePrWeb] = 18;
    g_WareIconIndex[ePrSpider] = 19;
    g_WareIconIndex[ePrRope] = 20;

    g_WareShelf = LoadModel(kModels, L"pod_sklad_list_02", kFlags);
    for (int level = 0; level < 3; ++level) {
        for (int picture = 0; picture < 3; ++picture) {
            std::swprintf(name, 64, L"sklad%i_%.2d", level + 1, picture + 1);
            g_WareModels[level][picture] = LoadModel(kModels, name, kFlags);
            ok = ok && g_WareModels[level][picture];
        }
        // The three levels load the same picture, but as separate objects, so ReleaseStatic frees
        // them one by one.
        g_WareGlows[level] = LoadModel(kModels, L"sklad1_full_glow", kFlags);
        ok = ok && g_WareGlows[level];
    }
    g_WarePickModel = LoadTModel(kPicks, L"sklad_T", kFlags);
    g_WareBuildEffect = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_02", kFlags);
    if (g_WareBuildEffect) g_WareBuildEffect->SetPosition3D(350.0f, 10.0f, -310.0f);
    return ok;
}

// Warehouses keep mBaseModel, mStateModel and mGlow as plain pointers to these models, so none may
// be updated or drawn after this until Clear has taken them anew.
void CWare::ReleaseStatic()
{
    Free(g_WareForm); // owns the button and the labels
    // These went with the form; other methods test them for null, so they can't be left pointing
    // at it.
    g_WareUpButton = nullptr;
    g_WareCountLabels.fill(nullptr);
    for (auto*& icon : g_WareMiniIcons) Free(icon);
    for (auto& level : g_WareModels)
        for (auto*& picture : level) Free(picture);
    for (auto*& glow : g_WareGlows) Free(glow);
    Free(g_WareShelf);
    Free(g_WareContractSign);
    Free(g_WareBarBack);
    Free(g_WareBar);
    Free(g_WareBarFree);
    for (auto*& icon : g_WareContractIcons) Free(icon);
    for (auto*& pick : g_WareContractTModels) Free(pick);
    Free(g_WarePickModel);
    Free(g_WareBuildEffect);
    g_WareIconIndex.clear();
}

void CWare::ResetUpButton()
{
    if (!g_WareUpButton) return;
    // The first upgrade needs a shop level of 2, the same limit that Upgrade applies.
    g_WareUpButton->SetVisible(ShopWareLevel() > 1);
    SetNumber(g_WareUpButton, g_WareUpgradePrices[1]);
}

// Stops with false at the first required part that is missing, and what was read before it stays
// in place. A missing PricesMarket is only logged.
bool CWare::Init(const wchar_t* type)
{
    mWareLevel = 0;
    if (g_ShopMenu && g_WareUpButton) g_WareUpButton->SetVisible(ShopWareLevel() > 1);
    mLoad = 0;
    // The level sizes start from this warehouse's capacity, so that a table
    // that cannot be read gives every level the defined default.
    std::fill(std::begin(g_WareSizes), std::end(g_WareSizes), mCapacity);

    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, L"Data\\Logic\\Ware.xml")) {
        LOG_ERROR(L"CWare::Init failed load Ware.xml!");
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || !SameUpper(root->Value(), "WARE")) {
        LOG_ERROR(L"no Ware tag!");
        return false;
    }
    const std::string typeName = Narrow(type);
    const TiXmlElement* kind = FirstChildElementUpper(root, typeName.c_str());
    if (!kind) {
        LOG_ERROR(L"no such Ware type in ware tags!");
        return false;
    }
    // Only the Basic type reads its sizes and takes its two models here; for another type the
    // capacity stays as it was.
    if (type && std::wcscmp(type, L"Basic") == 0) {
        qelxml::ReadInt(kind, "Size", mCapacity, 0, qelxml::kNoLimit);
        g_WareSizes[0] = mCapacity;
        qelxml::ReadInt(kind, "Width", mWidth, 0, qelxml::kNoLimit);
        qelxml::ReadInt(kind, "Height", mHeight, 0, qelxml::kNoLimit);
        mBaseModel = g_WareModels[0][0];
        mStateModel = g_WareModels[0][1];
        // A missing size falls back on the level below: with Size 100, no Size2 and Size3 300, the
        // sizes are 100, 100 and 300.
        g_WareSizes[1] = g_WareSizes[0];
        qelxml::ReadInt(kind, "Size2", g_WareSizes[1], 0, qelxml::kNoLimit);
        g_WareSizes[2] = g_WareSizes[1];
        qelxml::ReadInt(kind, "Size3", g_WareSizes[2], 0, qelxml::kNoLimit);
    }
    const TiXmlElement* weights = FirstChildElementUpper(root, "Weights");
    if (!weights) {
        LOG_ERROR(L"no Weights tag!");
        return false;
    }
    ReadGoods(weights, mWeights);
    const TiXmlElement* prices = FirstChildElementUpper(root, "Prices");
    if (!prices) {
        LOG_ERROR(L"no Prices tag!");
        return false;
    }
    ReadGoods(prices, mPrices);
    if (const TiXmlElement* market = FirstChildElementUpper(root, "PricesMarket")) ReadGoods(market, mMarketPrices);
    else LOG_ERROR(L"no PricesMarket tag!");
    const TiXmlElement* cart = FirstChildElementUpper(root, "Cart");
    if (!cart) {
        LOG_ERROR(L"no Cart tag!");
        return false;
    }
    qelxml::ReadFloat(cart, "Time", mCartTime, 0.0f, qelxml::kNoLimitF);
    return true;
}

bool CWare::ReInit()
{
    if (g_WareForm) g_WareForm->ReInit();
    for (auto* icon : g_WareMiniIcons)
        if (icon) icon->ReInit();
    return true;
}

float CWare::FreeShare() const
{
    // Guards the division; a warehouse without capacity counts as having no room. Otherwise a load
    // of 30 in 40 gives 0.25.
    if (mCapacity <= 0) return 0.0f;
    return 1.0f - static_cast<float>(mLoad) / static_cast<float>(mCapacity);
}

void CWare::Refresh()
{
    // A kind sold out stays in mStock with a count of 0 but is left out here. The place in mShown
    // is the shelf slot, by which labels, icons and hints find the same product.
    mShown.clear();
    for (const auto& [kind, count] : mStock)
        if (count > 0) mShown.push_back(kind);
    for (std::size_t i = 0; i < g_WareCountLabels.size(); ++i) {
        qelgame::CGUIBaseObject* label = g_WareCountLabels[i];
        if (!label) continue;
        // Slots past the last product are blanked, or they would keep an old number.
        if (i < mShown.size()) SetNumber(label, mStock[mShown[i]]);
        else label->SetText(L"");
    }
    if (g_WareBarFree) g_WareBarFree->SetScaleZ(FreeShare());
    // Whole-number arithmetic: a capacity of 45 gives a limit of 40, so the nearly full state
    // begins at 41.
    mNearlyFull = mLoad > mCapacity * 9 / 10;
    mStateModel = g_WareModels[mWareLevel][mNearlyFull ? 2 : 1];
}

bool CWare::IsUnderCursor(qelgame::CMouseCursor* cursor)
{
    return g_WarePickModel && cursor && g_WarePickModel->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
}

// Takes no money; Update compares the level before and after the call and charges only if it rose.
void CWare::Upgrade()
{
    if (!g_WareUpButton || !g_ShopMenu) return;
    // The shop level must exceed the next warehouse level: 2 in the shop allows level 1, and 3
    // allows level 2.
    if (mWareLevel + 1 >= ShopWareLevel() || mWareLevel >= 2) return;
    mWareLevel += 1;
    if (g_SoundSystem) g_SoundSystem->Play(L"Apgreid_zdaniya", 0.0f, 1);
    // The same limits, now with the new level, decide whether another upgrade remains to be
    // priced. With shop level 3, the button shows 250 after the first upgrade and disappears after
    // the second.
    if (mWareLevel + 1 < ShopWareLevel() && mWareLevel < 2) SetNumber(g_WareUpButton, g_WareUpgradePrices[mWareLevel + 1]);
    else g_WareUpButton->SetVisible(false);
    // The order counts: Refresh works out mNearlyFull from the new capacity, and the glow test
    // below reads that result.
    mCapacity = g_WareSizes[mWareLevel];
    Refresh();
    mBaseModel = g_WareModels[mWareLevel][0];
    mGlow = g_WareGlows[mWareLevel];
    if (mGlow && !mNearlyFull) mGlow->SetAlpha(0.0f);
    if (g_WareBuildEffect) g_WareBuildEffect->Start();
}

bool CWare::Remove(int kind, int count)
{
    auto it = mStock.find(kind);
    // An unknown kind or too small a stock fails before anything is changed.
    if (it == mStock.end() || it->second < count) return false;
    it->second -= count;
    mLoad -= count * GetWeight(kind);
    Refresh();
    // Told last, so that buildings asking back find stock, load and labels already agreeing.
    if (mLevel) mLevel->NotifyBuildings(kind, it->second);
    return true;
}

bool CWare::Add(int kind, int count)
{
    if (!CanFit(kind, 1)) return false;
    // A kind not held before is created at 0 and then raised by count.
    const int stock = mStock[kind] += count;
    mLoad += count * GetWeight(kind);
    Refresh();
    if (mLevel) mLevel->NotifyBuildings(kind, stock);
    return true;
}

// Empties the warehouse and returns it to level 0. The capacity comes from g_WareSizes, so Init
// has to have read the sizes first.
void CWare::Clear()
{
    mContractHoverTime = 0.0f;
    mStock.clear();
    mShown.clear();
    mLoad = 0;
    mCapacity = g_WareSizes[0];
    mWareLevel = 0;
    ResetUpButton();
    g_WareContractAlpha[0] = g_WareContractAlpha[1] = 0.0f;
    for (auto* label : g_WareCountLabels)
        if (label) label->SetText(L"");
    mGlowTime = 0.0f;
    mNearlyFull = false;
    mBaseModel = g_WareModels[0][0];
    // Clear gives the first glow; after that Upgrade exchanges it for that of the new level.
    mGlow = g_WareGlows[0];
    if (mGlow) mGlow->SetAlpha(0.0f);
    mStateModel = g_WareModels[0][1];
    if (g_WareBarFree) g_WareBarFree->SetScaleZ(1.0f);
}

void CWare::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // Past this point mLevel is used without a test, also in UpdateContracts.
    if (!mLevel || !mLevel->mHasWare) return;
    if (g_WareBuildEffect) g_WareBuildEffect->Update(dt);
    const int money = mLevel->GetMoney();
    // The button's state is set only when the money has changed. The level test comes before the
    // price lookup, as level 2 would read past the table.
    if (mLevel->mMoneyChanged && mWareLevel < 2 && g_WareUpButton)
        g_WareUpButton->SetEnable(money >= g_WareUpgradePrices[mWareLevel + 1]);
    if (g_WareForm) g_WareForm->Update(dt, cursor);
    if (g_WareUpButton && (g_WareUpButton->GetEvent() & 0x10) && mWareLevel < 2 &&
        money >= g_WareUpgradePrices[mWareLevel + 1] && g_ClickPending) {
        // Using up the click here keeps the same click from also opening the menu below.
        g_ClickPending = 0;
        const int before = mWareLevel;
        Upgrade();
        // Paid only for an upgrade the shop allowed.
        if (mWareLevel != before) mLevel->AddMoney(-g_WareUpgradePrices[mWareLevel]);
    }
    if (g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyReleased) && mHover && g_ClickPending) {
        g_InputSystem->ClearStateButtons();
        g_ClickPending = 0;
        if (mLevel->mWareMenu && mLevel->mWare) mLevel->mWareMenu->Open();
    }
    if (mNearlyFull) {
        mGlowTime += dt;
        // The glow swings between 0.6 and 1.0 about every 0.79 s, and the second factor fades it
        // in over the first half second.
        if (mGlow) mGlow->SetAlpha((0.2f * std::sin(8.0f * mGlowTime) + 0.8f) * std::min(2.0f * mGlowTime, 1.0f));
    } else if (mGlowTime != 0.0f) {
        mGlowTime = 0.0f;
        if (mGlow) mGlow->SetAlpha(0.0f);
    }
    UpdateContracts(dt, cursor);
    ShowStockHints(cursor);
}

// Gives the first two contracts that have started the places 0 and 1 and shows a card once the
// cursor rests on a sign. Update calls it after testing mLevel.
void CWare::UpdateContracts(float dt, qelgame::CMouseCursor* cursor)
{
    bool hovered = false;
    if (mLevel->mWin && mLevel->mWareMenu) {
        int shown = 0;
        for (SContract* contract : mLevel->mWareMenu->mContracts) {
            if (!contract) continue;
            // Contracts still to start, and those beyond two, get -1 and no sign.
            if (shown < 2 && !(contract->startTime > mLevel->mWin->mLevelTime)) {
                contract->formIndex = shown++;
            } else {
                contract->formIndex = -1;
                continue;
            }
            const int i = contract->formIndex;
            g_WareContractAlpha[i] = std::min(g_WareContractAlpha[i] + dt, 1.0f);
            if (!cursor || !g_WareContractTModels[i] || !g_WareContractTModels[i]->PickOrthoPointY(cursor->GetPosition3D(1)))
                continue;
            hovered = true;
            contractWare& card = g_ContractWare[0];
            // Holds only in the step that crosses 0.3 s, so the card is filled and placed once,
            // not in each frame. It starts transparent.
            if (mContractHoverTime <= 0.3f && mContractHoverTime + dt > 0.3f && mBaseModel) {
                card.Fill(contract, 1);
                if (card.form) {
                    const qelmath::Vec3<float> at = mBaseModel->GetPosition3D();
                    card.form->SetPosition3D(at.x + 190.0f, at.y, at.z - 270.0f);
                    card.form->SetAlpha(0.0f);
                }
            }
            // Fades in over a third of a second: at a hover time of 0.5 s the alpha is 0.6.
            if (mContractHoverTime > 0.3f && card.form)
                card.form->SetAlpha(std::min(3.0f * (mContractHoverTime - 0.3f), 1.0f));
            mContractHoverTime += dt;
        }
    }
    // Leaving the signs restarts the wait and hides the card, as Render tests this time.
    if (!hovered) mContractHoverTime = 0.0f;
}

void CWare::ShowStockHints(qelgame::CMouseCursor* cursor)
{
    if (!cursor) return;
    const qelmath::Vec3<float> p = cursor->GetPosition3D(1);
    for (std::size_t i = 0; i < mShown.size() && i < g_WareIconPoints.size(); ++i) {
        const qelmath::Vec3<float>& point = g_WareIconPoints[i];
        // The cursor must be within 5 units of the slot's centre in both x and z, a square 10
        // units wide.
        if (std::fabs(p.x - point.x) >= 5.0f || std::fabs(p.z - point.z) >= 5.0f) continue;
        const std::wstring key = L"t_" + ProductName(mShown[i]);
        // Without the text manager or the text, the hint is shown with an empty string.
        const wchar_t* text = g_TextManager ? g_TextManager->GetText(L"k_market_menu", key.c_str()) : nullptr;
        ShowProductHint(point.x, point.y, point.z, text ? text : L"", 5.0f);
    }
}

void CWare::Render()
{
    const bool contracts = mLevel && mLevel->mWareMenu && !mLevel->mWareMenu->mContracts.empty();
    if (contracts && g_WareContractSign) g_WareContractSign->Render();
    if (g_WareShelf) g_WareShelf->Render();
    if (mGlow) mGlow->Render();
    if (mBaseModel) mBaseModel->Render();
    if (mStateModel) mStateModel->Render();
    if (mHover) {
        if (mBaseModel) mBaseModel->RenderAsOverlay(1.0f);
        // While the transport is away, the state picture isn't lit up under the cursor; the base
        // still is.
        const bool away = mLevel && mLevel->mPanel && mLevel->mPanel->IsTransportAway();
        if (mStateModel && !away) mStateModel->RenderAsOverlay(1.0f);
    }
    if (g_WareForm) g_WareForm->Render();
    if (g_WareBarBack) g_WareBarBack->Render();
    // Depth testing is on for just the two pieces of the bar, the free part first, and off again
    // before the icons.
    if (g_RenderSystem) g_RenderSystem->SetZEnable(1);
    if (g_WareBarFree) g_WareBarFree->RenderTruncateTexture();
    if (g_WareBar) g_WareBar->Render();
    if (g_RenderSystem) g_RenderSystem->SetZEnable(0);
    for (std::size_t i = 0; i < mShown.size() && i < g_WareIconPoints.size(); ++i) {
        qelgame::CStaticObject3D* icon = g_WareMiniIcons[static_cast<std::size_t>(IconIndexOf(mShown[i]))];
        if (!icon) continue;
        // Icons are placed just before drawing, since a product's slot shifts as kinds run out or
        // arrive.
        icon->SetPosition3D(g_WareIconPoints[i]);
        icon->Render();
    }
    if (mLevel && mLevel->mWin && mLevel->mWareMenu) {
        for (int i = 0; i < 2; ++i) {
            if (g_WareContractAlpha[i] <= 0.0f || !g_WareContractIcons[i]) continue;
            g_WareContractIcons[i]->SetAlpha(g_WareContractAlpha[i]);
            g_WareContractIcons[i]->Render();
        }
    }
    // The same 0.3 s limit as in UpdateContracts, so the card isn't drawn before it has been
    // filled.
    if (mContractHoverTime > 0.3f && g_ContractWare[0].form) g_ContractWare[0].form->Render();
    if (g_WareBuildEffect) g_WareBuildEffect->Render();
}
