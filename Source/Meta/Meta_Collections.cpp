/*
 * Shows one page of a collection book. Init builds the fixed parts once (cell frames, labels, page
 * markers), and ShowPage swaps in everything that depends on the page. Update turns button clicks
 * and marker sweeps into ShowPage calls, and Render picks the lit or the grey set of each cell by
 * the found flag that ShowPage stored. The methods share mPage, and ShowPage keeps texts, items
 * and markers in step with it, so turn a page by calling ShowPage, not by writing mPage. What the
 * player has found is read from g_CollectionItems only when a page is shown.
 */
#include "Meta/Meta_Collections.h"

#include "EngineGlobals.h"
#include "Left/CollectionsCommon.h"
#include "Meta/MetaManager.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <algorithm>

namespace {

const wchar_t* const kModels = L"Collections_window.QELM";
const wchar_t* const kPicks = L"Collections_window.QELT";
const wchar_t* const kSection = L"k_collections";

// The chest's six weapons in slot order (the weapon chest names them so too).
const wchar_t* const kWeaponNames[6] = {L"posoh_violet", L"molot", L"bulava", L"posoh_zmeya", L"dubina", L"topor"};
// The collections whose names head the two groups of each page.
const int kHeaders[CMeta_Collections::kPages][2] = {{0, 1}, {2, 3}, {8, 6}, {9, 4}, {5, 7}};

// The cell and marker labels: text only, centred and wrapped in a small box.
const char* const kCellLabel = "<Label Name=\"LName\" LoadName=\"sklad_menu_ico_name_01\" Width=\"110\" Height=\"36\">"
                               "<BaseProperty><TriggerMouse3D/><Transform/></BaseProperty>"
                               "<Font Name=\"Font_info_gold\" MaxChar=\"1024\" Dynamic=\"1\"/>"
                               "<Text fPerenos=\"1\" HOrientation=\"CENTER\" VOrientation=\"CENTER\"/>"
                               "</Label>";
const char* const kMarkerLabel = "<Label Name=\"LNum\" LoadName=\"sklad_menu_ico_name_01\" Width=\"40\" Height=\"30\">"
                                 "<BaseProperty><TriggerMouse3D/><Transform/></BaseProperty>"
                                 "<Font Name=\"Font_info_gold\" MaxChar=\"1024\" Dynamic=\"1\"/>"
                                 "<Text fPerenos=\"1\" HOrientation=\"CENTER\" VOrientation=\"CENTER\"/>"
                                 "</Label>";

// Gives an empty text when there is no text manager, so callers can set labels without a check of
// their own.
const wchar_t* Text(const wchar_t* section, const std::wstring& key)
{
    return g_TextManager ? g_TextManager->GetText(section, key.c_str()) : L"";
}

// The text with its first placeholder ("%s", "%ls", "%i" or "%d") replaced
// by the value. The texts come from data files, so they never serve as a
// printf format.
std::wstring FillIn(const std::wstring& text, const std::wstring& value)
{
    // Tries each percent sign in turn, so one that starts no known tag is passed over: "50% of %d"
    // with 7 becomes "50% of 7". The value is not scanned again, so a percent sign inside it stays
    // as it is.
    for (std::size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at + 1)) {
        for (const wchar_t* p : {L"%ls", L"%s", L"%i", L"%d"}) {
            const std::wstring tag = p;
            if (text.compare(at, tag.size(), tag) == 0) return text.substr(0, at) + value + text.substr(at + tag.size());
        }
    }
    // Without a placeholder the value is dropped and the text is used unchanged.
    return text;
}

// Text keys count items from 1 while the code counts from 0, so item 2 gives a key ending in "_3".
// The collection must be in range, as its name is looked up unchecked.
std::wstring ItemKey(int collection, int item)
{
    return qelcore::FormatW(L"t_%ls_%i", g_CollectionNames[collection].c_str(), item + 1);
}

// Returns a label the caller owns, or null when the template is missing or does not load; a label
// whose Load fails is deleted here.
qelgame::CGUILabel* MakeLabel(TiXmlElement* element)
{
    if (!element) return nullptr;
    auto* label = new qelgame::CGUILabel(g_GameCore, nullptr);
    if (label->Load(element, 11) < 0) {
        delete label;
        return nullptr;
    }
    return label;
}

// The caller owns the model. Null means it did not load, which is why Render tests each model
// before drawing it.
qelgame::CStaticObject3D* Model(const wchar_t* name, const qelmath::Vec3<float>& at)
{
    qelgame::CStaticObject3D* m = LoadModel(kModels, name, 11);
    if (m) {
        m->SetRender2D(1);
        m->SetPosition3D(at);
    }
    return m;
}

// Nulls the caller's pointer as well, so a cell can be emptied again at the next page turn or in
// the destructor without a double delete.
void Delete(qelgame::CStaticObject3D*& m)
{
    delete m;
    m = nullptr;
}

} // namespace

// A slot outside 0 to 5 gives an empty name instead of a read past the table.
const wchar_t* CollectionWeaponName(int slot) { return slot >= 0 && slot < 6 ? kWeaponNames[slot] : L""; }

// Clamps the page and takes any non-zero which as the second group. Page 2 gives 8 and 6 while its
// cells hold collections 4 and 5, so the result must not be used to look up items.
int CollectionHeader(int page, int which)
{
    page = std::clamp(page, 0, CMeta_Collections::kPages - 1);
    return kHeaders[page][which != 0 ? 1 : 0];
}

// Weapons are handed out first, counted across both groups of a page, then stars in steps of ten.
// Pages 0 and 1 give slots 1 to 4; no page gives slot 0. The page is not clamped here; ShowPage
// passes one that already is.
SCollectionReward CollectionReward(int page, int which)
{
    SCollectionReward r;
    if (which == 0) {
        // True up to page 2, whose first group gives the last weapon, slot 5. Page 3 gives 20 * 3
        // - 10 = 50 stars and page 4 gives 70.
        r.weapon = 2 * page <= 4;
        r.value = r.weapon ? 2 * page + 1 : 20 * page - 10;
    } else {
        // The second group runs out of weapons a page earlier: page 1 gives slot 4, page 2 already
        // 20 * 2 = 40 stars.
        r.weapon = 2 * page <= 2;
        r.value = r.weapon ? 2 * page + 2 : 20 * page;
    }
    return r;
}

// Frees the models and labels made by Init and ShowPage. The buttons and name fields taken from
// mForm are its children and are not deleted here.
CMeta_Collections::~CMeta_Collections()
{
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    for (SCell& c : mCells) {
        Delete(c.frame);
        Delete(c.frameGrey);
        Delete(c.item);
        Delete(c.itemGrey);
        delete c.label;
        c.label = nullptr;
    }
    for (SMarker& m : mMarkers) {
        delete m.pick;
        m.pick = nullptr;
        Delete(m.current);
        Delete(m.pressedModel);
        Delete(m.hoveredModel);
        Delete(m.unavailable);
        delete m.label;
        m.label = nullptr;
    }
}

bool CMeta_Collections::Init(const wchar_t* backFile, int)
{
    CMetaScreen::Init(backFile, 3);
    if (mForm) {
        mLeft = mForm->GetChild(L"BLeft");
        mRight = mForm->GetChild(L"BRight");
        mColName[0] = mForm->GetChild(L"LColName1");
        mColName[1] = mForm->GetChild(L"LColName2");
        mRewardName[0] = mForm->GetChild(L"LRewardName1");
        mRewardName[1] = mForm->GetChild(L"LRewardName2");
        if (qelgame::CGUIBaseObject* back = mForm->GetChild(L"BBack")) back->AddPositionX3D(409.0f);
    }

    // The templates point into these two documents, so both must live until the last label below
    // has been made.
    TiXmlDocument cellDoc, markerDoc;
    TiXmlElement* cellTemplate =
        qelxml::ParseDocument(cellDoc, kCellLabel) ? FirstChildElementUpper(&cellDoc, "Label") : nullptr;
    TiXmlElement* markerTemplate =
        qelxml::ParseDocument(markerDoc, kMarkerLabel) ? FirstChildElementUpper(&markerDoc, "Label") : nullptr;

    for (int c = 0; c < kCells; ++c) {
        SCell& cell = mCells[static_cast<std::size_t>(c)];
        // Names count from 1 with two digits: cell 0 is "yacheyka_01_T" and cell 9 is
        // "yacheyka_10_T".
        cell.position = GetPosFromT(kPicks, qelcore::FormatW(L"yacheyka_%.2d_T", c + 1).c_str());
        cell.frame = Model(L"yacheyka_def", cell.position);
        cell.frameGrey = Model(L"yacheyka_dis", cell.position);
        cell.label = MakeLabel(cellTemplate);
        if (cell.label) {
            cell.label->SetPosition3D(cell.position + qelmath::Vec3<float>(0.0f, 0.0f, 55.0f));
            cell.label->SetText(Text(kSection, ItemKey(c / 5 + 2 * mPage, c % 5)));
        }
    }
    for (int i = 0; i < kMarkers; ++i) {
        SMarker& m = mMarkers[static_cast<std::size_t>(i)];
        m.pick = LoadTModel(kPicks, qelcore::FormatW(L"page_sel_%.2d_T", i + 1).c_str(), 11);
        if (m.pick) m.position = m.pick->GetPosition3D();
        m.current = Model(L"page_sel2", m.position);
        // Pressed and hovered show the same model name but are separate objects, so the destructor
        // can delete each of them.
        m.pressedModel = Model(L"page_sel", m.position);
        m.hoveredModel = Model(L"page_sel", m.position);
        m.unavailable = Model(L"page_dis", m.position);
        m.label = MakeLabel(markerTemplate);
        if (m.label) {
            m.label->SetPosition3D(m.position);
            m.label->SetText(qelcore::FormatW(L"%i", i).c_str());
        }
    }
    UpdateGroupStates();
    // Must follow the two loops: it fills the labels they made and adds the item models and reward
    // texts they leave out.
    ShowPage(mPage);
    mHeld = false;
    return true;
}

void CMeta_Collections::UpdateGroupStates()
{
    for (int i = 0; i < kMarkers; ++i) {
        SMarker& m = mMarkers[static_cast<std::size_t>(i)];
        m.isCurrent = i == mPage;
        m.available = true;
    }
}

void CMeta_Collections::ShowPage(int page)
{
    // The clamp makes the left button on page 0 and the right button on page 4 show the same page
    // again instead of wrapping round.
    mPage = std::clamp(page, 0, kPages - 1);
    for (int g = 0; g < 2; ++g) {
        if (mColName[g]) {
            const int header = CollectionHeader(mPage, g);
            mColName[g]->SetText(Text(kSection, L"t_group_" + g_CollectionNames[header]));
        }
        if (!mRewardName[g]) continue;
        const SCollectionReward r = CollectionReward(mPage, g);
        if (r.weapon) {
            const std::wstring weapon = Text(L"k_guns_menu", std::wstring(L"t_name_") + CollectionWeaponName(r.value));
            mRewardName[g]->SetText(FillIn(Text(kSection, L"t_reward"), weapon).c_str());
        } else {
            mRewardName[g]->SetText(FillIn(Text(kSection, L"t_reward_stars"), std::to_wstring(r.value)).c_str());
        }
    }
    for (int c = 0; c < kCells; ++c) {
        SCell& cell = mCells[static_cast<std::size_t>(c)];
        // Both models go before a new one is made, so a cell holds at most one of them and the old
        // page's models do not leak.
        Delete(cell.item);
        Delete(cell.itemGrey);
        // The first five cells hold one collection and the next five the one after it. On page 3,
        // cell 7 gives k = 6 + 1 = 7 and j = 2.
        const int k = 2 * mPage + c / 5;
        const int j = c % 5;
        // The items lie in one flat array, kCollectionItemCount to a collection. The answer is
        // kept in the cell because Render chooses frame, item and label by it.
        cell.found = g_CollectionItems[k * kCollectionItemCount + j] != 0;
        qelgame::CStaticObject3D* item =
            cell.found ? CreateCollectionShelfModel(k, j) : CreateCollectionShelfModelGrey(k, j);
        if (item) {
            item->SetRender2D(1);
            item->SetPosition3D(cell.position + qelmath::Vec3<float>(0.0f, 0.0f, -10.0f));
        }
        (cell.found ? cell.item : cell.itemGrey) = item;
        // Missing items get their name too, but Render draws the label only for found ones.
        if (cell.label) cell.label->SetText(Text(kSection, ItemKey(k, j)));
    }
    UpdateGroupStates();
}

long CMeta_Collections::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    if (mLeft && (mLeft->GetEvent() & qelgame::eGUIClick) != 0) ShowPage(mPage - 1);
    if (mRight && (mRight->GetEvent() & qelgame::eGUIClick) != 0) ShowPage(mPage + 1);
    // The flag follows the button and not the marker, so a press begun elsewhere counts once the
    // cursor reaches a marker. With the release tested last, a press and a release in one frame
    // end as not held.
    if (MetaButton(qelcore::eKeyPressed)) mHeld = true;
    if (MetaButton(qelcore::eKeyReleased)) mHeld = false;
    for (int i = 0; i < kMarkers; ++i) {
        SMarker& m = mMarkers[static_cast<std::size_t>(i)];
        if (m.available && MetaPicked(m.pick, cursor)) {
            m.hovered = true;
            m.pressed = mHeld;
        } else {
            m.hovered = m.pressed = false;
        }
        // A marker stays pressed while the button is held over it. The page test keeps it from
        // rebuilding the page and playing the sound again on every frame.
        if (m.pressed && i != mPage) {
            ShowPage(i);
            if (g_SoundSystem) g_SoundSystem->Play(L"I_Button_Small_Down", 0.0f, 1);
        }
    }
    return 0;
}

long CMeta_Collections::Render()
{
    // The form, the buttons form and the dimmer are drawn by hand further down, so that they come
    // on top of the cells.
    CInterfaceBack::Render();
    for (SMarker& m : mMarkers) {
        if (m.available) {
            // Pressed wins over hovered; a marker that is neither shows just its label, and the
            // current mark if it has one.
            qelgame::CStaticObject3D* look = m.pressed ? m.pressedModel : m.hovered ? m.hoveredModel : nullptr;
            if (look) look->Render();
        } else if (m.unavailable) {
            m.unavailable->Render();
        }
        if (m.label) m.label->Render();
        if (m.isCurrent && m.current) m.current->Render();
    }
    for (SCell& c : mCells) {
        if (c.found) {
            if (c.frame) c.frame->Render();
            if (c.item) c.item->Render();
            if (c.label) c.label->Render();
        } else {
            if (c.frameGrey) c.frameGrey->Render();
            if (c.itemGrey) c.itemGrey->Render();
        }
    }
    if (mForm) mForm->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderDimmer();
    return 0;
}
