/*
 * Runs the market window as a small state machine over forms, icons and slots shared between
 * instances. LoadStatics supplies icons and slots, Init builds the forms once and fetches each
 * instance's controls, and LoadFromLevel decides what is offered. OpenWindow pauses the level and
 * resets lines and crates; Update then turns clicks into AddGoods and RemoveBox, both of which end
 * in Refresh. No money moves until CloseWindow, so the crates themselves are the running bill. The
 * level resumes when the closing fade ends.
 */
#include "Interface/MarketMenu.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Interface/ProductHint.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"
#include "LoadProgress.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

CContainer* g_MarketMenuForm = nullptr;
CContainer* g_MarketLineForms[CMarketMenu::kLines] = {};

namespace {

using V3 = qelmath::Vec3<float>;

// Both labels are children of the shared window form, looked up by Init and cleared together with
// the form in ReleaseStatics.
qelgame::CGUIBaseObject* g_ProfitLabel = nullptr;
qelgame::CGUIBaseObject* g_MoneyLabel = nullptr;
// One model serves a kind wherever it appears, in a line or in a crate, so its position and alpha
// must be set right before each draw.
qelgame::CStaticObject3D* g_Icons[CMarketMenu::kIconCount] = {};
V3 g_Slots[CMarketMenu::kLines];

// The kinds the market can sell, in the order of their icons.
const int kIconKinds[CMarketMenu::kIconCount] = {
    ePrKatapulty, ePrDoski, ePrBomby, ePrGaz,   ePrMorda, ePrSok,    ePrKamen,    ePrChesnok, ePrTykva, ePrBrain,
    ePrDynomite,  ePrBox,   ePrBombox, ePrTkamen, ePrGolem, ePrGolems, ePrKatushka, ePrWeb,     ePrSpider, ePrRope};

const wchar_t* const kMenuModels = L"dhw_rinok_menu_01.QELM";
const wchar_t* const kMenuPicks = L"dhw_rinok_menu_01.QELT";
// Half the side of the square around an icon in which the cursor counts as hovering.
constexpr float kHover = 15.0f;

// Kinds outside the twenty find the first icon.
int IconIndex(int kind)
{
    for (int i = 0; i < CMarketMenu::kIconCount; ++i)
        if (kIconKinds[i] == kind) return i;
    return 0;
}

// Null until LoadStatics has run, or when the model failed to load, so Refresh and Render test the
// result.
qelgame::CStaticObject3D* IconOf(int kind) { return g_Icons[IconIndex(kind)]; }

std::wstring NameOf(int kind)
{
    // A lookup with find leaves the shared name table unchanged for an unknown kind, which gets an
    // empty name.
    auto it = g_ProductNames.find(kind);
    return it == g_ProductNames.end() ? std::wstring() : it->second;
}

std::wstring Text(const wchar_t* section, const std::wstring& key)
{
    return g_TextManager ? std::wstring(g_TextManager->GetText(section, key.c_str())) : std::wstring();
}

void SetText(qelgame::CGUIBaseObject* o, int value)
{
    if (o) o->SetText(qelcore::FormatW(L"%i", value).c_str());
}

bool Pressed(qelgame::CGUIBaseObject* o) { return o && (o->GetEvent() & qelgame::eGUIPressed) != 0; }

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

} // namespace

const std::vector<int>& CMarketMenu::OfferingOrder()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Ten kinds have a fixed place at the front; the rest follow in enum order from
    // ePrBrain to ePrMetall.
    static const std::vector<int> kOrder = [] {
        std::vector<int> order = {ePrTykva, ePrMorda, ePrChesnok, ePrMonetka, ePrBomby,
                                  ePrSok,   ePrKatapulty, ePrGaz, ePrKamen, ePrDoski};
        for (int kind = ePrBrain; kind <= ePrMetall; ++kind) order.push_back(kind);
        return order;
    }();
    return kOrder;
}

// --- shared resources ----------------------------------------------------------

bool CMarketMenu::LoadStatics()
{
    bool ok = true;
    for (int i = 0; i < kIconCount; ++i) {
        // Deleting the old icon first lets this run again without leaking. A failed icon does not
        // stop the loop; it only makes the final result false.
        delete g_Icons[i];
        g_Icons[i] = LoadModel(L"dhw_pole_ico_01.QELM", (L"sklad_ico_" + NameOf(kIconKinds[i])).c_str(), 11);
        ok = ok && g_Icons[i];
    }
    for (int i = 0; i < kLines; ++i)
        g_Slots[i] = GetPosFromT(kMenuPicks, qelcore::FormatW(L"sklad_menu_ico_%.2d_T", i + 1).c_str());
    return ok;
}

void CMarketMenu::ReleaseStatics()
{
    for (qelgame::CStaticObject3D*& icon : g_Icons) {
        delete icon;
        icon = nullptr;
    }
    for (CContainer*& form : g_MarketLineForms) {
        delete form;
        form = nullptr;
    }
    delete g_MarketMenuForm;
    g_MarketMenuForm = nullptr;
    // These point into the form just deleted. Menus also keep pointers to children of the shared
    // forms, so a menu needs a new Init before it is used again.
    g_ProfitLabel = g_MoneyLabel = nullptr;
}

void CMarketMenu::ReInitStatics()
{
    if (g_MarketMenuForm) g_MarketMenuForm->ReInit();
    for (CContainer* form : g_MarketLineForms)
        if (form) form->ReInit();
}

// --- instance ------------------------------------------------------------------

CMarketMenu::CMarketMenu()
{
    // The registry gets the addresses of the pointers, which are still null here, so Init can put
    // models in them later, or replace them, without registering again.
    mRegistry.Register(&mBoxBase);
    for (auto& fill : mFill) mRegistry.Register(&fill);
    for (auto& pick : mBoxPick) mRegistry.Register(&pick);
}

CMarketMenu::~CMarketMenu() { mRegistry.Release(); }

bool CMarketMenu::Init(int loadParam)
{
    const auto flags = static_cast<unsigned>(loadParam);
    delete mBoxBase;
    mBoxBase = LoadModel(kMenuModels, L"sklad_pod_yashik_01", flags);

    // The shared forms are built when no window form exists yet; later menus skip this block and
    // just look up their controls below.
    if (!g_MarketMenuForm) {
        g_MarketMenuForm = new CContainer(g_GameCore, nullptr);
        if (g_MarketMenuForm->Load(L"Data\\Interface\\MarketMenu.xml", 11) < 0) {
            LOG_ERROR(L"failed load MarketMenu.xml!");
            delete g_MarketMenuForm;
            g_MarketMenuForm = nullptr;
        }
        if (g_LoadProgress) g_LoadProgress->Step();
        TiXmlDocument doc;
        if (!qelxml::LoadDocument(doc, L"Data\\Interface\\MarketMenuLine.xml")) {
            LOG_ERROR(L"No load file xml MarketMenuLine.xml.");
            return false;
        }
        TiXmlElement* root = doc.RootElement();
        if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Form")) {
            LOG_ERROR(L"Market menu line xml error");
            return false;
        }
        // The line layout is parsed once and the same root element loads all eight forms.
        for (int i = 0; i < kLines; ++i) {
            delete g_MarketLineForms[i];
            g_MarketLineForms[i] = new CContainer(g_GameCore, nullptr);
            if (g_MarketLineForms[i]->Load(root, 11) < 0) {
                LOG_ERROR(L"MARKET menu line xml error 2");
                delete g_MarketLineForms[i];
                g_MarketLineForms[i] = nullptr;
                return false;
            }
            g_MarketLineForms[i]->AddPositionZ3D(-45.0f * static_cast<float>(i));
            if (g_LoadProgress) g_LoadProgress->Step();
        }
    }

    mOk = g_MarketMenuForm ? g_MarketMenuForm->GetChild(L"BOK") : nullptr;
    mCancel = g_MarketMenuForm ? g_MarketMenuForm->GetChild(L"BCancel") : nullptr;
    mAlpha = 0.0f;
    mState = 0;
    for (int i = 0; i < 5; ++i) {
        delete mFill[i];
        mFill[i] = LoadModel(kMenuModels, qelcore::FormatW(L"sklad_yashik_progres_%.2d", i + 1).c_str(), flags);
    }
    g_ProfitLabel = g_MarketMenuForm ? g_MarketMenuForm->GetChild(L"LProfit") : nullptr;
    g_MoneyLabel = g_MarketMenuForm ? g_MarketMenuForm->GetChild(L"LMoney") : nullptr;
    for (int i = 0; i < kLines; ++i) {
        CContainer* line = g_MarketLineForms[i];
        mLinePrice[i] = line ? line->GetChild(L"LPrice") : nullptr;
        mLineName[i] = line ? line->GetChild(L"LName") : nullptr;
        // The column order of these three buttons has to match kTakes in Update, where column 0
        // takes 1, column 1 takes 5 and column 2 takes 10.
        mLineButtons[i][0] = line ? line->GetChild(L"B1") : nullptr;
        mLineButtons[i][1] = line ? line->GetChild(L"B5") : nullptr;
        mLineButtons[i][2] = line ? line->GetChild(L"B10") : nullptr;
    }
    if (g_MarketMenuForm) {
        // Layout n has n + 2 crates, so 9 of the 12 entries are filled. The index is layout + 3 *
        // crate: the third crate of layout 1 is entry 7. BoxPos uses the same formula, and the
        // crate's position is taken from its pick model.
        for (int layout = 0; layout < 3; ++layout)
            for (int b = 0; b < layout + 2; ++b) {
                qelgame::CTriangleObject3D*& pick = mBoxPick[layout + 3 * b];
                delete pick;
                pick = LoadTModel(kMenuPicks, qelcore::FormatW(L"sklad_pod_yashik%i_%.2d_T", layout + 1, b + 1).c_str(),
                                  flags);
                if (pick) mBoxPos[3 * b + layout] = pick->GetPosition3D();
            }
    }
    ClearBoxes();
    return true;
}

int CMarketMenu::Load(int loadParam)
{
    const auto flags = static_cast<qelgame::DWORD>(loadParam);
    if (g_MarketMenuForm) g_MarketMenuForm->Load(flags);
    for (CContainer* form : g_MarketLineForms)
        if (form) form->Load(flags);
    // The shared forms are forwarded by hand because the registry holds just this instance's
    // models; the result is the registry's alone.
    return mRegistry.Load(flags);
}

int CMarketMenu::UnLoad(int loadParam)
{
    const auto flags = static_cast<qelgame::DWORD>(loadParam);
    if (g_MarketMenuForm) g_MarketMenuForm->UnLoad(flags);
    for (CContainer* form : g_MarketLineForms)
        if (form) form->UnLoad(flags);
    return mRegistry.UnLoad(flags);
}

void CMarketMenu::ReInit() { ReInitStatics(); }

void CMarketMenu::Release() { mRegistry.Release(); }

void CMarketMenu::Reset()
{
    // Shuts the window at once, without a fade, a payment or a Resume of the level, and goes back
    // to two crates.
    mState = 0;
    mLayout = 0;
}

// The clamp protects the crate arrays, since mLayout is part of their index: a level of 7 becomes
// 2, which means four crates.
void CMarketMenu::SetLevel(int level) { mLayout = std::clamp(level, 0, 2); }

void CMarketMenu::LoadFromLevel(TiXmlElement* element)
{
    // Cleared before the null test, so a level without the element offers nothing rather than
    // keeping the previous level's goods.
    mOffered.clear();
    if (!element) return;
    for (int kind : OfferingOrder()) {
        const TiXmlAttribute* a = FindUpper(element, qelcore::WideToUtf8(NameOf(kind)).c_str());
        int offered = 0;
        // The lower limit is the smallest int, written as a subtraction because its positive
        // literal does not fit an int. A negative number therefore counts as offered too.
        if (qelxml::ReadInt(element, a, offered, -2147483647 - 1, qelxml::kNoLimit) && offered != 0) mOffered.push_back(kind);
    }
}

// --- goods -----------------------------------------------------------------------

int CMarketMenu::LineOf(int kind) const
{
    // Kind 0 marks an unused line, so it must not match one.
    if (kind == 0) return -1;
    for (int i = 0; i < kLines; ++i)
        if (mLines[i].kind == kind) return i;
    return -1;
}

int CMarketMenu::WeightOf(int kind) const
{
    const int w = mWare ? mWare->GetWeight(kind) : 1;
    // AddGoods divides by this weight, so it must never be 0.
    return w > 0 ? w : 1; // a weightless good (a coin) still takes a place
}

int CMarketMenu::PriceOf(int kind) const { return mWare ? mWare->GetMarketPrice(kind) : 0; }

int CMarketMenu::GetCost()
{
    // Recomputed from the crates on each call instead of being kept as a total, so adding or
    // emptying a crate cannot leave it out of date.
    int sum = 0;
    for (const SBox& b : mBox)
        if (b.kind) sum += PriceOf(b.kind) * b.count;
    return sum;
}

bool CMarketMenu::CanAdd(int kind) const
{
    const int w = WeightOf(kind);
    for (int b = 0; b < BoxCount(); ++b) {
        if (mBox[b].kind == 0) return true;
        // With a weight of 3 a crate takes three pieces (9), and a fourth would make 12, so
        // another crate is needed. Money is not looked at here: the buttons can be enabled while
        // AddGoods finds nothing affordable.
        if (mBox[b].kind == kind && (mBox[b].count + 1) * w <= kBoxWeight) return true;
    }
    return false;
}

void CMarketMenu::ClearBoxes()
{
    for (SBox& b : mBox) b = SBox{};
    for (float& f : mFillLevel) f = 0.0f;
}

void CMarketMenu::Fly(int kind, const V3& from, const V3& to)
{
    mFly.Add(from.x, from.y, from.z, to.x, to.y, to.z, IconOf(kind), 0.3f, true, true);
}

// Spreads the goods over the crates in index order, so an empty crate ahead of a half-full one of
// the same kind is filled first. For weight 3, price 20, 100 to spend and count 5, with two pieces
// in the first crate: it takes 1 more, the next empty crate takes 3, and the one after takes the
// last, leaving a budget of 0. The result is true even when nothing fitted.
bool CMarketMenu::AddGoods(int kind, int count)
{
    const int line = LineOf(kind);
    if (line < 0) {
        LOG_ERROR(L"infoInd = -1 0____0");
        return false;
    }
    // The level's money is untouched until the window closes, so what the crates already cost has
    // to be subtracted here.
    int budget = (mLevel ? mLevel->GetMoney() : 0) - GetCost();
    const int w = WeightOf(kind);
    const int p = PriceOf(kind);
    // A good that costs nothing is limited by the room alone.
    auto limit = [&](int room) {
        if (count >= 0) room = std::min(room, count);
        // A negative budget is raised to 0 first, so the room becomes 0 instead of negative.
        if (p > 0) room = std::min(room, std::max(budget, 0) / p);
        return room;
    };
    for (int b = 0; b < BoxCount(); ++b) {
        SBox& box = mBox[b];
        if (box.kind == kind) {
            const int room = limit((kBoxWeight - box.count * w) / w);
            if (room > 0) {
                box.count += room;
                box.filled = box.topped = 1;
                // A negative count means no limit and must stay negative; a positive one runs down
                // to 0, after which limit gives no room in the remaining crates.
                if (count >= 0) count -= room;
                budget -= room * p;
                // The share of the weight limit, not of the pieces: two pieces of weight 3 give
                // 0.6.
                mFillLevel[b] = static_cast<float>(box.count * w) / kBoxWeight;
                Fly(kind, g_Slots[line], BoxPos(b));
            }
        }
        if (box.kind == 0) {
            const int room = limit(kBoxWeight / w);
            if (room > 0) {
                box.kind = kind;
                box.count = room;
                box.filled = 1;
                box.topped = 0;
                if (count >= 0) {
                    mLines[line].stock -= room;
                    count -= room;
                }
                budget -= room * p;
                mFillLevel[b] = static_cast<float>(box.count * w) / kBoxWeight;
                Fly(kind, g_Slots[line], BoxPos(b));
            }
        }
    }
    Refresh(false);
    return true;
}

void CMarketMenu::RemoveBox(int kind, int box)
{
    // The line is found before the crate is emptied because its slot is where the icon flies to.
    // There is no money to return, as none has been taken yet.
    const int line = LineOf(kind);
    if (line < 0) {
        LOG_ERROR(L"infoInd = -1 0____0 2");
        return;
    }
    if (box < 0 || box >= kBoxes) return;
    mBox[box] = SBox{};
    mFillLevel[box] = 0.0f;
    Fly(kind, BoxPos(box), g_Slots[line]);
    Refresh(false);
}

// Offered kinds are packed into lines without gaps, and kinds beyond the eighth are dropped with a
// warning. With resetLines false the lines keep their kinds, which relies on mOffered being the
// same as at the last reset. It must follow each change of the crates, as it also updates the
// buttons and the cost label.
void CMarketMenu::Refresh(bool resetLines)
{
    mOpenLines = 0;
    const int cost = GetCost();
    for (int kind : OfferingOrder()) {
        if (std::find(mOffered.begin(), mOffered.end(), kind) == mOffered.end()) continue;
        if (mOpenLines >= kLines) {
            LOG_WARNING(L"too many items opened at market");
            break;
        }
        const int i = mOpenLines;
        if (qelgame::CStaticObject3D* icon = IconOf(kind)) icon->SetPosition3D(g_Slots[i]);
        if (resetLines) mLines[i] = SLine{kind, kLineStock};
        const bool can = CanAdd(kind);
        for (qelgame::CGUIBaseObject* b : mLineButtons[i])
            if (b) b->SetEnable(can);
        SetText(mLinePrice[i], PriceOf(kind));
        if (mLineName[i]) mLineName[i]->SetText(Text(L"k_market_menu", L"t_" + NameOf(kind)).c_str());
        ++mOpenLines;
    }
    SetText(g_ProfitLabel, cost);
}

// --- window ------------------------------------------------------------------------

void CMarketMenu::OpenWindow()
{
    if (mState != 0 || !mLevel || mLevel->IsPaused()) return;
    mLevel->Pause();
    PlaySound(L"Otkrytie_okna");
    mState = 1;
    // Refresh writes just the lines it opens, so old ones are wiped first; otherwise Update, which
    // walks all eight, would still react to goods from an earlier opening.
    for (SLine& line : mLines) line = SLine{};
    SetText(g_MoneyLabel, mLevel->GetMoney());
    // The crates are emptied before Refresh so that it shows a cost of 0 and judges the take
    // buttons against empty crates.
    ClearBoxes();
    Refresh(true);
}

void CMarketMenu::CloseWindow(bool buy)
{
    // Payment happens now, while the fade and the level's Resume are left to Update. The crates
    // are not cleared, so they stay visible while fading; the next OpenWindow empties them. Update
    // calls this in state 2 alone, which keeps one purchase from being paid twice.
    mState = 3;
    if (buy && mLevel && mWare) {
        int sum = 0;
        for (const SBox& b : mBox) {
            if (b.kind == 0 || b.count <= 0) continue;
            if (mMarket) mMarket->AddGoods(b.kind, b.count);
            sum += PriceOf(b.kind) * b.count;
        }
        if (sum > 0) {
            mLevel->AddMoney(-sum);
            if (mMarket) mMarket->StartSale();
        }
    }
    PlaySound(L"Zakrytie_okna");
}

void CMarketMenu::SetFormsAlpha()
{
    if (mBoxBase) mBoxBase->SetAlpha(mAlpha);
    if (g_MarketMenuForm) g_MarketMenuForm->SetAlpha(mAlpha);
    for (CContainer* form : g_MarketLineForms)
        if (form) form->SetAlpha(mAlpha);
}

void CMarketMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mState == 0) return;
    mFly.Update(dt);
    if (g_MarketMenuForm) g_MarketMenuForm->Update(dt, cursor);
    for (CContainer* form : g_MarketLineForms)
        if (form) form->Update(dt, cursor);

    // A full fade takes about a sixth of a second. With dt = 0.05 alpha grows by 0.3 a step and
    // reaches 1 on the fourth. The return below keeps clicks from counting during either fade.
    if (mState == 1 || mState == 3) {
        if (mState == 1) {
            mAlpha += 6.0f * dt;
            if (mAlpha >= 1.0f) {
                mAlpha = 1.0f;
                mState = 2;
            }
        } else {
            mAlpha -= 6.0f * dt;
            if (mAlpha <= 0.0f) {
                mAlpha = 0.0f;
                mState = 0;
                // The level stays paused until the window has faded out completely.
                if (mLevel) mLevel->Resume();
            }
        }
        SetFormsAlpha();
        return;
    }

    if (Pressed(mOk)) {
        CloseWindow(true);
        return;
    }
    if (Pressed(mCancel)) {
        CloseWindow(false);
        return;
    }
    if (!cursor) return;
    const V3 p = cursor->GetPosition3D(1);
    const bool down = g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed);
    for (int b = 0; b < BoxCount(); ++b) {
        const V3 at = BoxPos(b);
        if (std::abs(p.x - at.x) < kHover && std::abs(p.z - (at.z + 4.0f)) < kHover && mBox[b].kind)
            ShowProductHint(at.x, at.y, at.z, Text(L"k_market_menu", L"t_" + NameOf(mBox[b].kind)), kHover);
        qelgame::CTriangleObject3D* pick = mBoxPick[mLayout + 3 * b];
        // The kind is passed by value, so RemoveBox can clear the crate it came from. The click is
        // tested against the crate's pick model, while the hint above uses the hover square.
        if (down && mBox[b].kind && pick && pick->PickOrthoPointY(p)) RemoveBox(mBox[b].kind, b);
    }
    static const int kTakes[3] = {1, 5, 10};
    for (int i = 0; i < kLines; ++i) {
        const int kind = mLines[i].kind;
        if (!kind) continue;
        const V3 at = g_Slots[i];
        if (std::abs(p.x - at.x) < kHover && std::abs(p.z - (at.z - 4.0f)) < kHover)
            ShowProductHint(at.x, at.y, at.z, Text(L"k_market_menu", L"t_" + NameOf(kind)), kHover);
        for (int k = 0; k < 3; ++k)
            if (Pressed(mLineButtons[i][k])) AddGoods(kind, kTakes[k]);
    }
}

void CMarketMenu::DrawBox(int box, float fill)
{
    const V3 at = BoxPos(box);
    if (mBoxBase) {
        mBoxBase->SetPosition3D(at);
        mBoxBase->Render();
    }
    for (int i = 0; i < 5; ++i) {
        if (!mFill[i]) continue;
        // Each of the five models stands for a fifth of the crate. A fill of 0.5 gives 1, 1, 0.5,
        // 0 and 0, so two are drawn in full, the third at half strength and the rest are skipped;
        // the window's alpha then scales them.
        const float a = std::clamp(5.0f * fill - static_cast<float>(i), 0.0f, 1.0f) * mAlpha;
        if (a <= 0.0f) continue;
        mFill[i]->SetPosition3D(at);
        mFill[i]->SetAlpha(a);
        mFill[i]->Render();
    }
}

void CMarketMenu::Render()
{
    if (mState == 0 || !g_MarketMenuForm) return;
    if (g_Dimmer) {
        g_Dimmer->SetAlpha(mAlpha); // the darkening fades with the window
        g_Dimmer->Render();
    }
    g_MarketMenuForm->Render();
    for (int i = 0; i < mOpenLines && i < kLines; ++i)
        if (g_MarketLineForms[i] && mLines[i].kind) g_MarketLineForms[i]->Render();
    // Icons have their own pass after the line forms, so that a later form is not drawn over an
    // earlier icon.
    for (int i = 0; i < mOpenLines && i < kLines; ++i) {
        if (!mLines[i].kind) continue;
        if (qelgame::CStaticObject3D* icon = IconOf(mLines[i].kind)) {
            icon->SetPosition3D(g_Slots[i]);
            icon->SetAlpha(mAlpha);
            icon->Render();
        }
    }
    for (int b = 0; b < BoxCount(); ++b) {
        DrawBox(b, mFillLevel[b]);
        if (!mBox[b].kind) continue;
        if (qelgame::CStaticObject3D* icon = IconOf(mBox[b].kind)) {
            // This may be the model just drawn in a line; moving it now is harmless because that
            // draw has already been issued.
            icon->SetPosition3D(BoxPos(b));
            icon->SetAlpha(mAlpha);
            icon->Render();
        }
    }
    // Flying icons come last, after both the lines and the crates they travel between.
    mFly.Render();
}
