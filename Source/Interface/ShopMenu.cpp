#include "Interface/ShopMenu.h"

#include "EngineGlobals.h"
#include "Interface/NewMap.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

CShopMenu* g_ShopMenu = nullptr;

namespace {

constexpr int kNoItem = 22;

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

// The map's required item and the shop level it needs (0: nothing needed).
int RequiredItem(int& need)
{
    need = 0;
    if (!g_NewMap) return kNoItem;
    const int item = g_NewMap->GetRequiredItem();
    if (item < 0 || item >= CShopMenu::kItemCount) return kNoItem;
    need = g_NewMap->GetRequiredItemLevel();
    return item;
}

} // namespace

qelgame::CStaticObject3D* CShopMenu::GetItemIcon(int item, int level)
{
    static const wchar_t* const kIconNames[11 + 5] = {
        L"ico_morda%i", L"ico_bomby%i", L"ico_bombox%i", L"ico_tkamen%i", L"ico_golem%i", L"ico_golems%i",
        L"ico_sok%i",   L"ico_gaz%i",   L"ico_web%i",    L"ico_rope%i",   L"ico_katapulty%i", L"ico_market%i",
        L"ico_sklad%i", L"ico_transport%i", L"ico_neft%i", L"ico_helper%i"};
    static const wchar_t* const kProtector[3] = {L"ico_ment_sablya", L"ico_ment_shlem", L"ico_ment_karabin"};
    static const wchar_t* const kSingle[5] = {L"ico_boloto", L"ico_gribnik", L"ico_item_05", L"ico_item_06",
                                              L"ico_item_03"};
    if (item < 0 || item >= kItemCount || level < 0 || level > 2) return nullptr;
    if (item >= 17) level = 0; // one level only
    qelgame::CStaticObject3D*& icon = mIcons[item][level];
    if (icon) return icon;
    std::wstring name;
    if (item == 15)
        name = kProtector[level];
    else if (item >= 17)
        name = kSingle[item - 17];
    else
        name = qelcore::FormatW(kIconNames[item < 15 ? item : 15], level + 1);
    icon = LoadModel(L"dhw_ico_house.QELM", name.c_str(), 11);
    return icon;
}

const wchar_t* CShopMenu::GetItemKey(int item)
{
    return item >= 0 && item < kItemCount ? kItemKeys[item] : L"";
}

bool CShopMenu::HasRequiredItem() const
{
    int need = 0;
    const int item = RequiredItem(need);
    return item == kNoItem || mLevels[item] >= need;
}

bool CShopMenu::CanAffordRequiredItem() const
{
    int need = 0;
    const int item = RequiredItem(need);
    if (item == kNoItem || mLevels[item] >= need) return true;
    int price = 0;
    for (int level = mLevels[item]; level < need && level < 3; ++level) price += kDefaultPrices[item][level];
    const int stars = g_LogicInstance ? g_LogicInstance->mStars : 0;
    return stars >= price;
}

CShopMenu::CShopMenu() { g_ShopMenu = this; }

CShopMenu::~CShopMenu()
{
    for (auto& icons : mIcons)
        for (qelgame::CStaticObject3D*& icon : icons) {
            delete icon;
            icon = nullptr;
        }
    if (g_ShopMenu == this) g_ShopMenu = nullptr;
}

bool CShopMenu::Load(int, bool) { return true; }

void CShopMenu::Open()
{
    if (mState != 0) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"AS_Vhod_na_chertej", 0.0f, 1);
    mState = 1;
    mPlayRequested = false;
}

void CShopMenu::SetLevels(const int levels[kItemCount])
{
    for (int i = 0; i < kItemCount; ++i) mLevels[i] = levels[i];
}

void CShopMenu::GetLevels(int levels[kItemCount]) const
{
    for (int i = 0; i < kItemCount; ++i) levels[i] = mLevels[i];
}
