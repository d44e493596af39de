/*
 * Shows the card for the selected map cell: its level number, the gold and silver times, the goals
 * and a tab with the required item that slides out sideways. LoadPanel must run first, because it
 * stores the resting positions as bases; ShowLevel derives the points for the cell from them,
 * fills in the texts and restarts the clock. Update then moves the tab, opens hints under the
 * mouse and pulses the frame, and Render draws the icon models at the computed points.
 */
#include "Interface/MapInfo.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Interface/NewMap.h"
#include "Interface/ProductHint.h"
#include "Interface/ShopMenu.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <cmath>
#include <cwctype>

CMapInfo::V3 CMapInfo::s_LabelBases[CMapInfo::kGoals];
CMapInfo::V3 CMapInfo::s_GoldTimePoint;
CMapInfo::V3 CMapInfo::s_SilverTimePoint;

namespace {

constexpr int kNoItem = 22;
constexpr float kTabTravel = 208.0f;
constexpr float kCellStep = 40.0f;
constexpr float kHover = 15.0f;

std::wstring Text(const wchar_t* section, const wchar_t* key)
{
    return g_TextManager ? std::wstring(g_TextManager->GetText(section, key)) : std::wstring();
}

void SetAlphaOf(qelgame::CGUIBaseObject* o, float a)
{
    if (o) o->SetAlpha(a);
}

void SetVisibleOf(qelgame::CGUIBaseObject* o, bool v)
{
    if (o) o->SetVisible(v);
}

} // namespace

// Checks the format before it reaches FormatW, since one that asks for more than a single int
// would read values never passed. "Level %i%%" with 5 gives "Level 5%"; "%i of %i" or "%s" is
// logged and returned unchanged.
std::wstring FormatTextWithInt(const std::wstring& format, int value)
{
    std::wstring out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::wcschr(L"-+ 0#", format[j])) ++j;
        while (j < format.size() && std::iswdigit(format[j])) ++j;
        if (j < format.size() && format[j] == L'.') {
            ++j;
            while (j < format.size() && std::iswdigit(format[j])) ++j;
        }
        if (used || j >= format.size() || (format[j] != L'i' && format[j] != L'd')) {
            LOG_WARNING(L"text \"%ls\" is not a format of one number", format.c_str());
            return format;
        }
        // Takes one conversion from the percent sign to its letter: in "%03d" i is 0 and j is 3,
        // so four characters go to FormatW and 7 becomes "007".
        out += qelcore::FormatW(format.substr(i, j - i + 1).c_str(), value);
        used = true;
        i = j;
    }
    return out;
}

CMapInfo::CMapInfo() : qelgame::CGUIForm(g_GameCore, nullptr) {}

CMapInfo::~CMapInfo() { delete mSlide; }

bool CMapInfo::LoadPanel()
{
    if (Load(L"Data\\Interface\\MapInfo.xml", 11) < 0) LOG_ERROR(L"Data\\Interface\\MapInfo.xml load failed");
    mSlide = LoadContainer(L"Data\\Interface\\MapInfoSlide.xml");
    // Must be read before ShowLevel first moves the panel; each later shift starts from this base
    // again, so shifts do not add up.
    mPanelBase = GetPosition3D();

    mGreen[0] = GetChild(L"BackGreen");
    mGreen[1] = GetChild(L"HLGreenRight");
    mGreen[2] = GetChild(L"HLGreenLeft");
    mRed[0] = GetChild(L"BackRed");
    mRed[1] = GetChild(L"HLRedRight");
    mRed[2] = GetChild(L"HLRedLeft");

    if (mSlide) {
        mTabBase = mSlide->GetPosition3D();
        mLevelMarks[0] = mSlide->GetChild(L"Up0");
        for (int i = 1; i < 4; ++i) mLevelMarks[i] = mSlide->GetChild(qelcore::FormatW(L"Up%i", i).c_str());
        for (qelgame::CGUIBaseObject* m : mLevelMarks) SetVisibleOf(m, false);
        mSlideCaption = mSlide->GetChild(L"LCaption");
        if (mSlideCaption) mSlideCaption->SetText(Text(L"k_shop_menu", L"t_need").c_str());
    }

    mCaption = GetChild(L"LCaption");
    // The highlights belong to two sets: these side lists decide which are visible, while mGreen
    // and mRed decide their alpha.
    mLeftParts[0] = GetChild(L"HLRedLeft");
    mLeftParts[1] = GetChild(L"HLGreenLeft");
    mLeftParts[2] = GetChild(L"ArrowLeft");
    mLeftParts[3] = mSlide ? mSlide->GetChild(L"BackLeft") : nullptr;
    mRightParts[0] = GetChild(L"HLRedRight");
    mRightParts[1] = GetChild(L"HLGreenRight");
    mRightParts[2] = GetChild(L"ArrowRight");
    mRightParts[3] = mSlide ? mSlide->GetChild(L"BackRight") : nullptr;

    for (int k = 0; k < kGoals; ++k) {
        // Icon names count from 1 and label names from 0, so slot 0 pairs quest_item_ico_01_T with
        // LNum0.
        mGoalBases[k] = GetPosFromT(L"dhw_map_info_01.QELT", qelcore::FormatW(L"quest_item_ico_%.2d_T", k + 1).c_str());
        mGoalPoints[k] = mGoalBases[k];
        mGoalLabels[k] = GetChild(qelcore::FormatW(L"LNum%i", k).c_str());
        if (mGoalLabels[k]) s_LabelBases[k] = mGoalLabels[k]->GetPosition3D();
    }
    mNeedBase = GetPosFromT(L"dhw_map_info_01.QELT", L"need_01_T");
    mNeedPoint = mNeedBase;
    return true;
}

void CMapInfo::ShowParts(qelgame::CGUIBaseObject* const (&parts)[4], bool visible)
{
    for (qelgame::CGUIBaseObject* p : parts) SetVisibleOf(p, visible);
}

void CMapInfo::ShowLevel(int cell)
{
    // Brings the column into 0 to 14, also for a negative cell: 17 gives 2, and -1 gives 14.
    // Column 2 shifts the card by 80 units.
    const int c = ((cell % 15) + 15) % 15;
    const V3 dx{kCellStep * static_cast<float>(c), 0.0f, 0.0f};

    mSlideProgress = 0.0f;
    mTime = 0.0f;
    if (g_ProductHint) g_ProductHint->mShown = false;

    if (mCaption && g_NewMap) {
        mCaption->SetText(
            FormatTextWithInt(Text(L"k_shop_menu", L"t_level"), g_NewMap->GetSelectedCell() + 1).c_str());
        int silver = 0, gold = 0;
        g_NewMap->GetCellData(-1, silver, gold);
        std::wstring t;
        if (qelgame::CGUIBaseObject* l = GetChild(L"LTimeGold")) {
            FormatTime(gold, t);
            l->SetText(t.c_str());
        }
        if (qelgame::CGUIBaseObject* l = GetChild(L"LTimeSilver")) {
            FormatTime(silver, t);
            l->SetText(t.c_str());
        }
    }

    mHasItem = g_ShopMenu ? g_ShopMenu->HasRequiredItem() : true;
    mCanAfford = g_ShopMenu ? g_ShopMenu->CanAffordRequiredItem() : true;
    if (!mHasItem && g_SoundSystem) g_SoundSystem->Play(L"Otricatelnyi_zvuk", 0.0f, 1);

    mSlideVector = {kTabTravel, 0.0f, 0.0f};
    mPanelPos = mPanelBase + dx;
    mTabPos = mTabBase + dx;
    mNeedPoint = mNeedBase + dx;
    for (int k = 0; k < kGoals; ++k) mGoalPoints[k] = mGoalBases[k] + dx;
    // Taken after the column shift but before the goals are centred below, so the time hints stay
    // put whatever the number of goals.
    s_GoldTimePoint = mGoalPoints[0] + V3{55.0f, 0.0f, -70.0f};
    s_SilverTimePoint = mGoalPoints[0] + V3{165.0f, 0.0f, -70.0f};

    // Columns 0 to 7 open the tab to the right, 8 to 14 to the left. On the left the tab and the
    // icon must move by the same 38 units, or the icon would leave its place on the tab.
    if (c < 8) {
        ShowParts(mRightParts, true);
        ShowParts(mLeftParts, false);
    } else {
        mSlideVector = {-kTabTravel, 0.0f, 0.0f};
        mTabPos.x -= 38.0f;
        mNeedPoint.x -= 38.0f;
        ShowParts(mRightParts, false);
        ShowParts(mLeftParts, true);
    }

    // Update sets the alpha of one group only, so the other must be zeroed here or it would keep
    // the glow of an earlier cell.
    for (qelgame::CGUIBaseObject* g : mGreen) SetAlphaOf(g, 0.0f);
    for (qelgame::CGUIBaseObject* r : mRed) SetAlphaOf(r, 0.0f);
    for (qelgame::CGUIBaseObject* m : mLevelMarks) SetVisibleOf(m, false);
    const int item = g_NewMap ? g_NewMap->GetRequiredItem() : kNoItem;
    const int n = g_NewMap ? g_NewMap->GetRequiredItemLevel() : 0;
    if (item == 10 || (item >= 17 && item <= 21))
        SetVisibleOf(mLevelMarks[0], true);
    else if (n >= 1 && n <= 3)
        SetVisibleOf(mLevelMarks[n], true);

    mItemIcon = g_ShopMenu && item != kNoItem ? g_ShopMenu->GetItemIcon(item, n - 1) : nullptr;
    if (!mItemIcon) {
        // A negative progress means no tab: Update then neither slides it nor shows the item's
        // hint, and position sums use 0 in its place.
        mSlideProgress = -1.0f;
        ShowParts(mLeftParts, false);
        ShowParts(mRightParts, false);
    }

    // Goals: in order up to the first entry without an amount.
    int m = 0;
    const SMapGoal* goals = g_NewMap ? g_NewMap->GetSelectedCellInfo() : nullptr;
    for (; goals && m < kGoals && goals[m].need >= 1; ++m) {
        mGoals[m].textKey = goals[m].textKey;
        mGoals[m].amount = goals[m].need;
        mGoals[m].icon = goals[m].icon;
        if (mGoalLabels[m]) mGoalLabels[m]->SetText(qelcore::FormatW(L"%i", goals[m].need).c_str());
        if (goals[m].textKey == L"t_money") mGoalPoints[m].z += 7.0f;
    }
    for (int k = m; k < kGoals; ++k) {
        mGoals[k] = SGoalSlot();
        if (mGoalLabels[k]) mGoalLabels[k]->SetText(L"");
    }

    // Centre the goals taken on the four slots.
    float shift = 0.0f;
    int moved = 0;
    // Slots at x 0, 60, 120 and 180 have their middle at 90. One goal moves by 90; two move by 60,
    // to 60 and 120; three move by 30, to 30, 90 and 150. Four need no shift.
    if (m == 1) {
        shift = (mGoalPoints[3].x - mGoalPoints[0].x) * 0.5f;
        moved = 1;
    } else if (m == 2) {
        shift = mGoalPoints[1].x - mGoalPoints[0].x;
        moved = 2;
    } else if (m == 3) {
        shift = (mGoalPoints[1].x - mGoalPoints[0].x) * 0.5f;
        moved = 3;
    }
    for (int k = 0; k < kGoals; ++k) {
        const float s = k < moved ? shift : 0.0f;
        mGoalPoints[k].x += s;
        // Labels get only the centring shift, counted from their bases; the icon points also carry
        // the column shift.
        if (mGoalLabels[k]) mGoalLabels[k]->SetPosition3D(s_LabelBases[k] + V3{s, 0.0f, 0.0f});
    }

    if (mItemIcon && g_SoundSystem) g_SoundSystem->Play(L"Vyezjaet_tablichka", 0.0f, 1);
    SetPosition3D(mPanelPos);
    if (mSlide) mSlide->SetPosition3D(mTabPos);
}

long CMapInfo::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    qelgame::CGUIForm::Update(seconds, cursor);
    mTime += seconds;

    if (mSlideProgress >= 0.0f && mSlideProgress < 1.0f && mSlide) {
        // Two per second, so the full travel takes half a second; the clamp stops the tab exactly
        // at its end.
        mSlideProgress += 2.0f * seconds;
        if (mSlideProgress > 1.0f) mSlideProgress = 1.0f;
        mSlide->SetPosition3D(mTabPos + mSlideVector * mSlideProgress);
    }

    if (cursor) {
        const V3 p = cursor->GetPosition3D(1);
        // The same point at which Render draws the icon, so the hint follows it while the tab
        // moves.
        const V3 q = mNeedPoint + mSlideVector * (mSlideProgress < 0.0f ? 0.0f : mSlideProgress);
        // The box is centred on q.z - 4, so with 15 to each side it reaches from q.z - 19 to q.z +
        // 11.
        if (mSlideProgress >= 0.0f && std::fabs(p.x - q.x) < kHover && std::fabs(p.z - q.z + 4.0f) < kHover && g_NewMap)
            ShowProductHint(q.x, q.y, q.z, Text(L"k_shop_menu", CShopMenu::GetItemKey(g_NewMap->GetRequiredItem())),
                            kHover);
        if (std::fabs(p.x - s_GoldTimePoint.x) < 30.0f && std::fabs(p.z - s_GoldTimePoint.z) < kHover)
            ShowProductHint(s_GoldTimePoint.x, s_GoldTimePoint.y, s_GoldTimePoint.z,
                            Text(L"k_map", L"t_gold_time_hint"), kHover);
        if (std::fabs(p.x - s_SilverTimePoint.x) < 30.0f && std::fabs(p.z - s_SilverTimePoint.z) < kHover)
            ShowProductHint(s_SilverTimePoint.x, s_SilverTimePoint.y, s_SilverTimePoint.z,
                            Text(L"k_map", L"t_silver_time_hint"), kHover);
        for (int k = 0; k < kGoals; ++k) {
            const V3& g = mGoalPoints[k];
            if (mGoals[k].amount > 0 && std::fabs(p.x - g.x) < kHover && std::fabs(p.z - g.z - 2.0f) < kHover &&
                g_ProductHint)
                g_ProductHint->Show(g.x, g.y, g.z, Text(L"k_market_menu", mGoals[k].textKey.c_str()), kHover);
        }
    }

    // The frame of the tab pulses green when the item is owned, red when not.
    qelgame::CGUIBaseObject* const* group = mHasItem ? mGreen : mRed;
    const float s = std::sin(8.0f * mTime);
    // Holds back the two side highlights while the tab comes out. At 0.5 s the progress is 1, so h
    // is clamped to 0; it grows from 1 s and is full at 2 s.
    float h = mTime - (mSlideProgress < 0.0f ? 0.0f : mSlideProgress);
    h = h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
    // The back swings between 0.6 and 1.0 and the sides in opposite phase: when s is 1, the back
    // is at 1.0 and the sides at 0.6 times h.
    SetAlphaOf(group[0], 0.2f * s + 0.8f);
    SetAlphaOf(group[1], (0.8f - 0.2f * s) * h);
    SetAlphaOf(group[2], (0.8f - 0.2f * s) * h);

    if (mSlide) mSlide->Update(seconds, cursor);
    if (g_ProductHint) g_ProductHint->Update(seconds, cursor);
    return 0;
}

void CMapInfo::RenderAt(qelgame::CStaticObject3D* model, const V3& point)
{
    if (!model) return;
    // The model is borrowed, for instance from the shop menu, so its position and alpha are put
    // back after the draw.
    const V3 was = model->GetPosition3D();
    const float alpha = model->GetAlpha();
    model->SetPosition3D(point);
    model->SetAlpha(1.0f);
    model->Render();
    model->SetAlpha(alpha);
    model->SetPosition3D(was);
}

long CMapInfo::Render()
{
    // The tab is drawn in two ranges with the icon between them. The form comes after, so it
    // covers the tab where they overlap.
    if (mSlide) mSlide->RenderRange(0, 2);
    if (mItemIcon)
        RenderAt(mItemIcon, mNeedPoint + mSlideVector * (mSlideProgress < 0.0f ? 0.0f : mSlideProgress));
    if (mSlide) mSlide->RenderRange(2, -1);
    qelgame::CGUIForm::Render();
    for (int k = 0; k < kGoals; ++k) RenderAt(mGoals[k].icon, mGoalPoints[k]);
    if (g_ProductHint) g_ProductHint->Render();
    return 0;
}

long CMapInfo::ReInit()
{
    // The tab is a container of its own, loaded apart from the form, so it needs this separate
    // call; only the form's result is returned.
    if (mSlide) mSlide->ReInit();
    return qelgame::CGUIForm::ReInit();
}
