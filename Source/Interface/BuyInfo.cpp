/*
 * Shows a confirmation window for one shop upgrade and records the answer. Show loads the scene,
 * the icon and the form and fills in the texts; Update then fades all three together and watches
 * the two buttons. A click only sets mConfirmed and mClosing, and mDone follows when the fade-out
 * has ended. The price is just displayed: no money is checked or taken here.
 */
#include "Interface/BuyInfo.h"

#include "EngineGlobals.h"
#include "Interface/ShopMenu.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <algorithm>

namespace {

// Where each building's icon sits beside the point of the window's icon.
const float kIconOffsets[11] = {30, 10, 10, 30, 30, 5, 30, 30, 5, 5, 5};

// The scene's pictures of the eleven building upgrades, with the level number.
const wchar_t* const kHintObjects[11] = {
    L"dom_morda%i_hint", L"dom_bomby%i_hint", L"dom_bombox%i_hint", L"dom_tkamen%i_hint",
    L"dom_golem%i_hint", L"dom_golems%i_hint", L"dom_sok%i_hint",   L"dom_gaz%i_hint",
    L"dom_web%i_hint",   L"dom_rope%i_hint",  L"dom_katapulty%i_hint"};

// Indexed by shop item. Entry 15 takes a word from kProtectorPieces, entries from 17 on have no
// placeholder, and the rest take the level counted from 1; Show splits the cases the same way.
const wchar_t* const kIconFormats[CShopMenu::kItemCount] = {
    L"ico_morda%i", L"ico_bomby%i", L"ico_bombox%i", L"ico_tkamen%i", L"ico_golem%i", L"ico_golems%i",
    L"ico_sok%i",   L"ico_gaz%i",   L"ico_web%i",    L"ico_rope%i",   L"ico_katapulty%i", L"ico_market%i",
    L"ico_sklad%i", L"ico_transport%i", L"ico_neft%i", L"ico_ment_%ls", L"ico_helper%i", L"ico_boloto",
    L"ico_gribnik", L"ico_item_05", L"ico_item_06", L"ico_item_03"};
const wchar_t* const kProtectorPieces[3] = {L"sablya", L"shlem", L"karabin"};

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

std::wstring Text(const wchar_t* section, const wchar_t* key)
{
    return g_TextManager ? std::wstring(g_TextManager->GetText(section, key)) : std::wstring();
}

} // namespace

CBuyInfo::CBuyInfo(qelgame::CGameCore* core) : CInterfaceBack(core)
{
    // Registered by address, so a form or icon that a later Show puts into these pointers needs no
    // new registration.
    mRegistry.Register(&mForm);
    mRegistry.Register(&mIcon);
}

CBuyInfo::~CBuyInfo() { mRegistry.Release(); }

int CBuyInfo::DescriptionLevel(int item, int level)
{
    // Items 13 and 15 have their second and third texts swapped: level 0 gives 1, level 1 gives 4
    // - 1 = 3, and level 2 gives 4 - 2 = 2.
    const int d = level + 1;
    if ((item == 15 || item == 13) && d > 1) return 4 - level;
    return d;
}

bool CBuyInfo::Show(int item, int level, int price)
{
    // The level counts from 0 and indexes the three entries of kProtectorPieces, so a value out of
    // range falls back to the first level.
    if (level < 0 || level > 2) level = 0;
    mItem = item;
    LoadBack(L"Data\\Backs\\market_info.xml");
    Load(11);
    // Of the 33 pictures at most one is switched on; items above 10 have none, so the loop hides
    // them all.
    for (int i = 0; i < 11; ++i)
        for (int n = 1; n <= 3; ++n)
            SetObjectVisible(qelcore::FormatW(kHintObjects[i], n), i == item && n == level + 1 ? 1 : 0);

    if (item >= 0 && item < CShopMenu::kItemCount) {
        std::wstring name;
        if (item == 15)
            name = qelcore::FormatW(kIconFormats[15], kProtectorPieces[level]);
        else if (item >= 17)
            name = kIconFormats[item];
        else
            name = qelcore::FormatW(kIconFormats[item], level + 1);
        delete mIcon;
        mIcon = LoadModel(L"dhw_ico_house.QELM", name.c_str(), 11);
        if (mIcon) {
            // kIconOffsets ends at item 10, so later items use the second point without an offset.
            if (item > 10) {
                mIcon->SetPosition3D(GetPosFromT(L"dhw_market_info_01.QELT", L"market_info_ico_02_T"));
            } else {
                qelmath::Vec3<float> at = GetPosFromT(L"dhw_market_info_01.QELT", L"market_info_ico_01_T");
                at.x += kIconOffsets[item];
                mIcon->SetPosition3D(at);
            }
        }
    }

    delete mForm;
    mForm = LoadForm(L"Data\\Interface\\MarketInfo.xml");
    mFade = 0.0f;
    if (!mForm) return false;
    mOk = mForm->GetChild(L"BOk");
    mCancel = mForm->GetChild(L"BCancel");
    mCaption = mForm->GetChild(L"LCaption");
    mInfo = mForm->GetChild(L"LInfo");
    mPrice = mForm->GetChild(L"LPrice");
    if (mCaption) mCaption->SetText(Text(L"k_shop_menu", CShopMenu::GetItemKey(item)).c_str());
    if (mInfo) {
        // Item 15 at level 1 reads "t_up_16_3".
        const std::wstring key = qelcore::FormatW(L"t_up_%i_%i", item + 1, DescriptionLevel(item, level));
        mInfo->SetText(Text(L"k_news", key.c_str()).c_str());
    }
    if (mPrice) mPrice->SetText(qelcore::FormatW(L"%i", price).c_str());
    // Update sets the alpha only when the fade changes, so the invisible start has to be set here.
    SetAlpha(0.0f);
    mForm->SetAlpha(0.0f);
    if (mIcon) mIcon->SetAlpha(0.0f);
    PlaySound(L"Otkrytie_okna");
    return true;
}

long CBuyInfo::Update(float dt, qelgame::CMouseCursor* cursor)
{
    const float before = mFade;
    if (!mClosing && mFade < 1.0f) {
        mFade = std::min(1.0f, mFade + 3.0f * dt);
    } else if (mClosing && mFade > 0.0f) {
        mFade -= 3.0f * dt;
        if (mFade <= 0.0f) {
            mFade = 0.0f;
            mDone = true;
        }
    }
    if (mFade != before) {
        SetAlpha(mFade);
        if (mForm) mForm->SetAlpha(mFade);
        if (mIcon) mIcon->SetAlpha(mFade);
    }
    CInterfaceBack::Update(dt, cursor);
    if (mForm) mForm->Update(dt, cursor);
    // Cancel is tested first and sets mClosing, so it wins if both buttons report a click in one
    // frame; clicks during the fade-out are ignored.
    if (mCancel && (mCancel->GetEvent() & qelgame::eGUIClick) && !mClosing) {
        mConfirmed = false;
        mClosing = true;
        PlaySound(L"Zakrytie_okna");
    }
    if (mOk && (mOk->GetEvent() & qelgame::eGUIClick) && !mClosing) {
        mConfirmed = true;
        mClosing = true;
        PlaySound(L"Pokupka_v_laboratorii");
        PlaySound(L"Zakrytie_okna");
    }
    return 0;
}

long CBuyInfo::Render()
{
    // The dimmer is drawn first, under the window, and reaches an alpha of 0.5 at full fade; the
    // icon comes last, after the form.
    if (mFade > 0.0f && g_Dimmer) {
        g_Dimmer->SetAlpha(mFade * 0.5f);
        g_Dimmer->Render();
    }
    CInterfaceBack::Render();
    if (mForm) mForm->Render();
    if (mIcon) mIcon->Render();
    return 0;
}

long CBuyInfo::Release(int flags)
{
    CInterfaceBack::Release(flags);
    mRegistry.Release();
    return 0;
}

long CBuyInfo::ReInit()
{
    mRegistry.ReInit();
    return 0;
}
