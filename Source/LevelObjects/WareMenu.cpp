/*
 * Runs the window in which goods and vampires are moved from the warehouse onto the transport.
 * Open fills the lines from the stock and the level, Update turns clicks into LoadLine and
 * UnloadSlot, and these two only shift counts between mLines and mSlots. The stock itself shrinks
 * in Close(true), which removes what was loaded and hands its value to the level. mState runs 0
 * hidden, 1 fading in, 2 open, 3 fading out, and clicks count only in 2. The forms and icons are
 * globals shared by the menus, so LoadStatic and Init come before Open.
 */
#include "LevelObjects/WareMenu.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Interface/ProductHint.h"
#include "Left/Contracts.h"
#include "Left/Win.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Meta/MetaScreen.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwchar>
#include <map>
#include <string>

// Slots in use by transport level 0, 1 and 2. The slot arrays are indexed up to these counts, so
// kWareMenuSlots must not be smaller than the largest of them.
const int g_TransportSlotCounts[3] = {2, 3, 4};

// The first Init creates the window and its lines, later menus reuse them, and ReleaseStatic
// deletes them.
CContainer* g_WareMenuForm = nullptr;
CContainer* g_WareMenuLineForms[kWareMenuLines] = {};
// Both labels are children looked up in g_WareMenuForm. They are not deleted on their own and mean
// nothing once the form is gone.
qelgame::CGUIBaseObject* g_WareMenuProfitLabel = nullptr;
qelgame::CGUIBaseObject* g_WareMenuMoneyLabel = nullptr;
// Where the icon of each line stands. LoadStatic reads the points from the pick models; drawing,
// hover tests and the start of a flight use them.
qelmath::Vec3<float> g_WareMenuLinePoints[kWareMenuLines] = {};

namespace {

const wchar_t* const kMenuModels = L"dhw_sklad_menu_01.QELM";
const wchar_t* const kMenuPicks = L"dhw_sklad_menu_01.QELT";
const wchar_t* const kIconModels = L"dhw_pole_ico_01.QELM";
constexpr unsigned kFlags = 11;

// Kinds with an icon of their own (the others borrow the catapult's), with
// their product words: the icons are loaded before the product table is.
struct SIconKind {
    int kind;
    const wchar_t* word;
};
// The kinds are not consecutive: 10, 11, 20, 22 and 24, for example, have no entry. For such a
// kind GetProductIcon returns null and EntryIcon falls back to the catapult's icon.
const SIconKind kIconKinds[] = {{1, L"bomby"},   {2, L"morda"},   {3, L"sok"},       {4, L"katapulty"},
                                {5, L"gaz"},     {6, L"tykva"},   {7, L"chesnok"},   {8, L"kamen"},
                                {9, L"doski"},   {12, L"brain"},  {13, L"dynomite"}, {14, L"box"},
                                {15, L"bombox"}, {16, L"musor1"}, {17, L"tkamen"},   {18, L"golem"},
                                {19, L"golems"}, {21, L"katushka"}, {23, L"web"},    {25, L"spider"},
                                {26, L"rope"}};
// An entry can hold null when its model failed to load, so finding the kind is not enough to draw
// it.
std::map<int, qelgame::CStaticObject3D*> g_WareMenuIcons;
qelgame::CStaticObject3D* g_WareMenuCreatureIcons[3] = {};

void SetNumber(qelgame::CGUIBaseObject* control, int value)
{
    if (!control) return;
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    wchar_t text[16];
    std::swprintf(text, 16, L"%i", value);
    control->SetText(text);
}

void Enable(qelgame::CGUIBaseObject* control, bool on)
{
    if (control) control->SetEnable(on);
}

// The event is tested by its bit, so other bits set in the same frame do not hide the click.
bool Clicked(const qelgame::CGUIBaseObject* control) { return control && (control->GetEvent() & 0x10) != 0; }

qelmath::Vec3<float> Lerp(const qelmath::Vec3<float>& a, const qelmath::Vec3<float>& b, float f)
{
    return a * (1.0f - f) + b * f;
}

// The element "Form" of the line file: its root, or the root's child.
TiXmlElement* LineFormElement(TiXmlDocument& doc)
{
    TiXmlElement* root = doc.RootElement();
    if (!root) return nullptr;
    std::string name = root->Value();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "FORM" ? root : FirstChildElementUpper(root, "Form");
}

} // namespace

// --- shared resources -----------------------------------------------------------

bool CWareMenu::LoadStatic()
{
    // A failed icon turns the result false, but the loop goes on loading the rest, because each
    // load stands before the test of ok. The line points do not affect the result.
    bool ok = true;
    for (const SIconKind& k : kIconKinds) {
        const int kind = k.kind;
        const std::wstring name = std::wstring(L"sklad_ico_") + k.word;
        // Frees the model of an earlier call. On the first call the map creates a null entry here,
        // and deleting null does nothing.
        delete g_WareMenuIcons[kind];
        g_WareMenuIcons[kind] = LoadModel(kIconModels, name.c_str(), kFlags);
        ok = ok && g_WareMenuIcons[kind];
    }
    const wchar_t* const vampires[3] = {L"sklad_ico_vamp_tykva", L"sklad_ico_vamp_kamen", L"sklad_ico_vamp_chesnok"};
    for (int c = 0; c < 3; ++c) {
        delete g_WareMenuCreatureIcons[c];
        g_WareMenuCreatureIcons[c] = LoadModel(kIconModels, vampires[c], kFlags);
        ok = ok && g_WareMenuCreatureIcons[c];
    }
    wchar_t name[64];
    for (int n = 1; n <= kWareMenuLines; ++n) {
        std::swprintf(name, 64, L"sklad_menu_ico_%.2d_T", n);
        if (qelgame::CTriangleObject3D* pick = LoadTModel(kMenuPicks, name, 8)) {
            // Only the position is wanted, so the pick model is deleted at once. A missing model
            // leaves the point as it was.
            g_WareMenuLinePoints[n - 1] = pick->GetPosition3D();
            delete pick;
        }
    }
    return ok;
}

void CWareMenu::ReleaseStatic()
{
    for (auto& entry : g_WareMenuIcons) delete entry.second;
    // Clearing the map after the deletes keeps GetProductIcon from handing out dead pointers, and
    // lets LoadStatic start afresh.
    g_WareMenuIcons.clear();
    for (auto*& icon : g_WareMenuCreatureIcons) {
        delete icon;
        icon = nullptr;
    }
    for (auto*& line : g_WareMenuLineForms) {
        delete line;
        line = nullptr;
    }
    delete g_WareMenuForm;
    g_WareMenuForm = nullptr;
    // The labels went with the form. Nulling them turns a later SetNumber or RefreshLines into a
    // harmless no-op for them.
    g_WareMenuProfitLabel = nullptr;
    g_WareMenuMoneyLabel = nullptr;
}

bool CWareMenu::ReInitStatic()
{
    if (g_WareMenuForm) g_WareMenuForm->ReInit();
    for (CContainer* line : g_WareMenuLineForms)
        if (line) line->ReInit();
    return true;
}

qelgame::CStaticObject3D* CWareMenu::GetProductIcon(int kind)
{
    auto it = g_WareMenuIcons.find(kind);
    return it == g_WareMenuIcons.end() ? nullptr : it->second;
}

qelgame::CStaticObject3D* CWareMenu::GetCreatureIcon(int creatureKind)
{
    // creatureKind 6 marks goods, so it falls outside the range and yields null like any other
    // value that is not a vampire.
    return creatureKind >= 0 && creatureKind <= 2 ? g_WareMenuCreatureIcons[creatureKind] : nullptr;
}

// --- construction and engine life ----------------------------------------------------

CWareMenu::CWareMenu()
{
    // The address of each pointer is registered, not the model, so the pointers can be filled or
    // replaced later by Init and still be reached by Load, UnLoad and Release.
    for (auto*& box : mFillBoxes) mMemControl.Register(&box);
    mMemControl.Register(&mBoxModel);
    for (auto& slot : mSlotTModels)
        for (auto*& pick : slot) mMemControl.Register(&pick);
}

CWareMenu::~CWareMenu()
{
    // The class is named because a virtual call in a destructor goes no further than this class
    // anyway.
    CWareMenu::Release();
    // Only the list of pointers is dropped. The contracts come from FindContract and are not
    // deleted by the menu.
    mContracts.clear();
}

// Creates the shared forms if there are none yet, then loads this menu's own models and looks up
// its controls. Own models are deleted before each load, so Init can be called again. A line file
// that fails to load ends it with false before the controls are looked up.
bool CWareMenu::Init(const wchar_t*, int loadParam)
{
    mLineCount = 0;
    delete mBoxModel;
    mBoxModel = LoadModel(kMenuModels, L"sklad_pod_yashik_01", static_cast<unsigned>(loadParam));
    bool ok = true;
    // The form doubles as the flag that the shared part exists: a second menu skips both files and
    // only looks up the controls.
    if (!g_WareMenuForm) {
        g_WareMenuForm = new CContainer(g_GameCore, nullptr);
        if (g_WareMenuForm->Load(L"Data\\Interface\\WareMenu.xml", kFlags) < 0) {
            LOG_ERROR(L"failed load WareMenu.xml!");
            delete g_WareMenuForm;
            g_WareMenuForm = nullptr;
        }
        TiXmlDocument doc;
        TiXmlElement* lineElement = nullptr;
        if (!qelxml::LoadDocument(doc, L"Data\\Interface\\WareMenuLine.xml")) {
            LOG_ERROR(L"No load file xml WareMenuLine.xml.");
            ok = false;
        } else if (!(lineElement = LineFormElement(doc))) {
            LOG_ERROR(L"Ware menu line xml error");
            ok = false;
        } else {
            for (int i = 0; i < kWareMenuLines; ++i) {
                // All lines are built from the same element and so start in the same place; the
                // offsets below spread them out.
                auto* line = new CContainer(g_GameCore, nullptr);
                if (line->Load(lineElement, kFlags) < 0) {
                    delete line;
                    LOG_ERROR(L"Ware menu line xml error 2");
                    ok = false;
                    break;
                }
                line->AddPositionZ3D(-37.0f * static_cast<float>(i % 12));
                if (i >= 24) line->AddPositionX3D(658.0f);
                else if (i >= 12) line->AddPositionX3D(276.0f);
                g_WareMenuLineForms[i] = line;
            }
        }
    }
    if (!ok) return false;

    mOkButton = g_WareMenuForm ? g_WareMenuForm->GetChild(L"BOK") : nullptr;
    mCancelButton = g_WareMenuForm ? g_WareMenuForm->GetChild(L"BCancel") : nullptr;
    mAlpha = 0.0f;
    mState = 0;
    wchar_t name[64];
    for (int i = 0; i < 5; ++i) {
        std::swprintf(name, 64, L"sklad_yashik_progres_%.2d", i + 1);
        delete mFillBoxes[i];
        mFillBoxes[i] = LoadModel(kMenuModels, name, static_cast<unsigned>(loadParam));
    }
    g_WareMenuProfitLabel = g_WareMenuForm ? g_WareMenuForm->GetChild(L"LProfit") : nullptr;
    g_WareMenuMoneyLabel = g_WareMenuForm ? g_WareMenuForm->GetChild(L"LMoney") : nullptr;
    for (int i = 0; i < kWareMenuLines; ++i) {
        // The lines are shared but these pointers belong to the menu, so they are fetched in each
        // Init, even when the forms already existed.
        CContainer* line = g_WareMenuLineForms[i];
        mLineCountLabels[i] = line ? line->GetChild(L"LPNum") : nullptr;
        mLinePriceLabels[i] = line ? line->GetChild(L"LPrice") : nullptr;
        mLineOneButtons[i] = line ? line->GetChild(L"BOne") : nullptr;
        mLineAllButtons[i] = line ? line->GetChild(L"BAll") : nullptr;
    }
    if (g_WareMenuForm) {
        for (int l = 0; l < 3; ++l) {
            std::swprintf(name, 64, L"BGTransport%i", l);
            mTransportPics[l] = g_WareMenuForm->GetChild(name);
            // Each level has its own picture and its own slot layout, so the pick models and
            // points are indexed by slot first and level second.
            for (int s = 0; s < g_TransportSlotCounts[l]; ++s) {
                std::swprintf(name, 64, L"sklad_pod_yashik%i_%.2d_T", l + 1, s + 1);
                delete mSlotTModels[s][l];
                mSlotTModels[s][l] = LoadTModel(kMenuPicks, name, static_cast<unsigned>(loadParam));
                if (mSlotTModels[s][l]) {
                    mSlotPoints[s][l] = mSlotTModels[s][l]->GetPosition3D();
                    // Icons and boxes are drawn 15 below the centre of the pick model. The model
                    // itself stays put, so the click area does not shift.
                    mSlotPoints[s][l].z -= 15.0f;
                }
            }
        }
    }
    ClearTransport();
    return true;
}

int CWareMenu::Load(int loadParam)
{
    // The shared forms are not registered in mMemControl and need their own call here and in
    // UnLoad; the registered models follow last.
    if (g_WareMenuForm) g_WareMenuForm->Load(static_cast<qelgame::DWORD>(loadParam));
    for (CContainer* line : g_WareMenuLineForms)
        if (line) line->Load(static_cast<qelgame::DWORD>(loadParam));
    return mMemControl.Load(static_cast<unsigned>(loadParam));
}

int CWareMenu::UnLoad(int loadParam)
{
    if (g_WareMenuForm) g_WareMenuForm->UnLoad(static_cast<qelgame::DWORD>(loadParam));
    for (CContainer* line : g_WareMenuLineForms)
        if (line) line->UnLoad(static_cast<qelgame::DWORD>(loadParam));
    return mMemControl.UnLoad(static_cast<unsigned>(loadParam));
}

bool CWareMenu::ReInit() { return ReInitStatic(); }

void CWareMenu::Release() { mMemControl.Release(); }

void CWareMenu::Reset()
{
    // Hides the window at once, without a fade and without resuming the level. Slots, lines and
    // contracts stay as they are; Open clears the first two.
    mState = 0;
    mTransportLevel = 0;
}

void CWareMenu::UpgradeTransport()
{
    // Level 2 is the last one, the highest index of g_TransportSlotCounts; further upgrades change
    // nothing.
    if (mTransportLevel < 2) ++mTransportLevel;
}

// --- weights and room -------------------------------------------------------------

int CWareMenu::UnitWeight(int kind, int creatureKind) const
{
    // creatureKind 6 means goods, weighed by the warehouse; any other value is a vampire, weighed
    // by its own table, and kind is then ignored.
    int w = 1;
    if (creatureKind != 6) w = GetCreatureWeight(creatureKind);
    else if (mWare) w = mWare->GetWeight(kind);
    // A kind the tables give no weight still takes room, as in the goods code.
    return std::max(w, 1);
}

// Returns how many more units fit, not how much weight. The division rounds down, so a rest
// smaller than one unit counts as no room. UnitWeight is at least 1, which keeps the division
// valid.
int CWareMenu::Room(int slot, int kind, int creatureKind) const
{
    const SWareEntry& s = mSlots[slot];
    const int w = UnitWeight(kind, creatureKind);
    if (s.IsEmpty()) return kWareSlotRoom / w;
    // A slot holds one sort at a time, so another kind or creature finds no room in it however
    // little it carries.
    if (s.kind != kind || s.creatureKind != creatureKind) return 0;
    return std::max((kWareSlotRoom - w * s.count) / w, 0);
}

// The clamp keeps the index inside the table whatever the level holds.
int CWareMenu::SlotsInUse() const { return g_TransportSlotCounts[std::clamp(mTransportLevel, 0, 2)]; }

int CWareMenu::FindLine(int kind, int creatureKind) const
{
    // Unused lines carry kind 0 and creatureKind 6, so a search for that pair would find one of
    // them. Callers must rule the pair out first, as UnloadSlot does.
    for (int i = 0; i < kWareMenuLines; ++i)
        if (mLines[i].kind == kind && mLines[i].creatureKind == creatureKind) return i;
    return -1;
}

bool CWareMenu::CanLoad(int kind, int creatureKind) const
{
    // Progress is not looked at, so a button can be enabled while the fitting slot is still
    // moving. LoadLine skips such a slot and the click then moves nothing.
    for (int s = 0; s < SlotsInUse(); ++s) {
        if (mSlots[s].IsEmpty()) return true;
        if (mSlots[s].kind == kind && mSlots[s].creatureKind == creatureKind && Room(s, kind, creatureKind) >= 1)
            return true;
    }
    return false;
}

int CWareMenu::UnitPrice(const SWareEntry& e) const
{
    // Vampires have a fixed selling price by kind, goods the price set in this warehouse.
    if (e.creatureKind != 6) return GetCreatureSellPrice(e.creatureKind);
    return mWare ? mWare->GetPrice(e.kind) : 0;
}

qelgame::CStaticObject3D* CWareMenu::EntryIcon(const SWareEntry& e) const
{
    if (e.creatureKind != 6) return GetCreatureIcon(e.creatureKind);
    if (qelgame::CStaticObject3D* icon = GetProductIcon(e.kind)) return icon;
    return GetProductIcon(ePrKatapulty);
}

// --- the list and the slots --------------------------------------------------------

void CWareMenu::ClearTransport()
{
    // Clears all slots, not only those in use at the current level, because GetProfit and Close
    // walk the whole array.
    for (int s = 0; s < kWareMenuSlots; ++s) {
        mSlots[s] = SWareEntry{};
        mSlotFill[s] = 0.0f;
    }
}

// With rebuild the counts are taken from the warehouse and the level. Without it mLines keeps its
// own counts, which already lack what was loaded, and only the controls are brought up to date.
// The stock does not change until Close, so both passes give a sort the same line.
void CWareMenu::RefreshLines(bool rebuild)
{
    mLineCount = 0;
    // Set first so that a return without a level does not leave an old sum on the label; GetProfit
    // writes the real one at the end.
    if (g_WareMenuProfitLabel) g_WareMenuProfitLabel->SetText(L"0");
    if (mWare) {
        for (int kind : g_ProductOrder) {
            if (mWare->GetCount(kind) <= 0) continue;
            const int i = mLineCount;
            // The product lines end where the vampire lines begin.
            if (i >= kWareMenuFirstVampireLine) break;
            // The 6 marks the line as goods.
            if (rebuild) mLines[i] = SWareEntry{kind, 6, mWare->GetCount(kind)};
            const bool can = CanLoad(kind, 6);
            Enable(mLineOneButtons[i], can);
            Enable(mLineAllButtons[i], can);
            if (qelgame::CStaticObject3D* icon = EntryIcon(mLines[i])) icon->SetPosition3D(g_WareMenuLinePoints[i]);
            SetNumber(mLineCountLabels[i], mLines[i].count);
            SetNumber(mLinePriceLabels[i], mWare->GetPrice(kind));
            mLineCount += 1;
        }
    }
    if (!mLevel) {
        LOG_ERROR(L"no level in ware menu");
        return;
    }
    int m = 0;
    for (int c = 0; c < 3; ++c) {
        const int count = mLevel->GetCreatureCount(c);
        if (count <= 0) continue;
        // Vampire lines are packed without gaps: with only kinds 0 and 2 present, they take the
        // first and the second vampire line.
        const int i = kWareMenuFirstVampireLine + m++;
        if (rebuild) mLines[i] = SWareEntry{0, c, count};
        // A vampire line whose units are all loaded stays visible with count 0, but its buttons go
        // off.
        const bool can = CanLoad(0, c) && mLines[i].count > 0;
        Enable(mLineOneButtons[i], can);
        Enable(mLineAllButtons[i], can);
        SetNumber(mLineCountLabels[i], mLines[i].count);
        SetNumber(mLinePriceLabels[i], GetCreatureSellPrice(c));
        mLineCount += 1;
    }
    // The order matters: GetProfit adds rewards by the ready flags that UpdateContracts sets.
    UpdateContracts();
    GetProfit();
}

// Moves up to amount units from a line into the slots, or as many as fit for -1. Slots are tried
// in order, so an empty slot 0 is filled before a half full slot 1 of the same sort. Slots still
// moving are passed over. Returns false only when the line is not found; moving nothing still
// gives true.
bool CWareMenu::LoadLine(int kind, int creatureKind, int amount)
{
    const int line = FindLine(kind, creatureKind);
    if (line < 0) {
        LOG_ERROR(L"infoInd = -1 0____0");
        return false;
    }
    SWareEntry& from = mLines[line];
    const int w = UnitWeight(kind, creatureKind);
    for (int j = 0; j < SlotsInUse(); ++j) {
        SWareEntry& s = mSlots[j];
        if (s.kind == kind && s.creatureKind == creatureKind && s.progress >= 1.0f) {
            int n = Room(j, kind, creatureKind);
            // n is capped by room, by the request and by what the line has left. With room for 4,
            // a request of 1 and 3 left, one unit moves.
            if (amount != -1) n = std::min(n, amount);
            n = std::min(n, from.count);
            if (n > 0) {
                s.count += n;
                s.progress = 0.0f;
                s.loading = true;
                // Tells Render to keep drawing the icon at rest in the slot while the new units
                // fly in.
                s.topUp = true;
                // The fill jumps to its final value at once; it does not wait for the icon to
                // arrive.
                mSlotFill[j] = static_cast<float>(s.count * w) / 10.0f;
                from.count -= n;
                // Since n never exceeds amount, the rest stops at 0 and cannot turn into -1. At 0
                // the following slots get n = 0 and stay unchanged.
                if (amount != -1) amount -= n;
            }
        }
        // A slot topped up just above has progress 0 by now, so it cannot be loaded a second time
        // here.
        if (s.IsEmpty() && s.progress >= 1.0f) {
            int n = kWareSlotRoom / w;
            if (amount != -1) n = std::min(n, amount);
            n = std::min(n, from.count);
            if (n > 0) {
                s.kind = kind;
                s.creatureKind = creatureKind;
                s.count += n;
                s.progress = 0.0f;
                s.loading = true;
                s.topUp = false;
                mSlotFill[j] = static_cast<float>(s.count * w) / 10.0f;
                from.count -= n;
                if (amount != -1) amount -= n;
            }
        }
    }
    RefreshLines(false);
    return true;
}

void CWareMenu::UnloadSlot(int kind, int creatureKind, int slot)
{
    // A click on an empty slot arrives with this pair and would otherwise match an unused line.
    if (kind == 0 && creatureKind == 6) return;
    if (slot < 0 || slot >= kWareMenuSlots) return;
    const int line = FindLine(kind, creatureKind);
    if (line < 0) {
        LOG_ERROR(L"infoInd = -1 0____0 2");
        return;
    }
    Enable(mLineOneButtons[line], true);
    Enable(mLineAllButtons[line], true);
    SWareEntry& s = mSlots[slot];
    // The units are back on the line at once, but the slot keeps its kind and count so that Render
    // can fly the icon home. Update empties the slot when progress reaches 1 and refreshes
    // contracts and profit again.
    mLines[line].count += s.count;
    s.progress = 0.0f;
    s.loading = false;
    s.topUp = false;
    mSlotFill[slot] = 0.0f;
    RefreshLines(false);
}

// Adds the value of the slots and the rewards of the ready contracts that have a form. Three units
// at 20 with a ready contract of 50 show 110. It is a forecast for the label; Close works out the
// payment anew.
int CWareMenu::GetProfit()
{
    int sum = 0;
    for (const SWareEntry& s : mSlots)
        if (!s.IsEmpty() && s.count > 0) sum += s.count * UnitPrice(s);
    for (const SContract* c : mContracts)
        if (c && c->formIndex >= 0 && c->ready) sum += c->reward;
    SetNumber(g_WareMenuProfitLabel, sum);
    return sum;
}

// Works in two passes: the first gives the forms to contracts that have started, the second ticks
// their goods against the slots. The number of forms must be known before they are placed, which
// is why the passes are separate.
void CWareMenu::UpdateContracts()
{
    // Without a level or its win object the time is 0, so only contracts that start at 0 or
    // earlier get a form.
    const float now = mLevel && mLevel->mWin ? mLevel->mWin->mLevelTime : 0.0f;
    int i = 0;
    for (SContract* c : mContracts) {
        if (!c) continue;
        c->ready = 0;
        // There are two forms, given out in list order. A third started contract gets formIndex -1
        // and waits until an earlier one is gone from the list.
        if (i < 2 && !(c->startTime > now)) {
            c->formIndex = i;
            contractWare& form = g_ContractWare[i];
            // The first time a contract is shown its form starts at 0 and opens from there; each
            // later pass sets it fully open.
            if (c->shown) {
                form.open = 1.0f;
                form.SetOpen(1.0f);
            } else {
                c->shown = 1;
                form.open = 0.0f;
            }
            form.SetReward(c->reward);
            ++i;
        } else {
            c->formIndex = -1;
        }
    }
    setupContractsPoss(i, 0.0f, 0.0f, 0.0f);
    for (SContract* c : mContracts) {
        if (!c || c->formIndex < 0) continue;
        contractWare& form = g_ContractWare[c->formIndex];
        bool ready = true;
        bool newlyChecked = false;
        form.Fill(c, false);
        int q = 0;
        for (const auto& [kind, need] : c->goods) {
            // Goods are added up over all slots, so a need of 5 is met by 3 in one slot and 2 in
            // another. Vampires are left out by creatureKind, since their kind of 0 says nothing
            // about goods.
            int loaded = 0;
            for (const SWareEntry& s : mSlots)
                if (s.kind == kind && s.creatureKind == 6) loaded += s.count;
            if (loaded < need) {
                form.SetSlotCheck(q, false);
                ready = false;
            } else {
                // Read before the tick is set: the sound plays only on the change from unticked to
                // ticked, not on each refresh.
                const bool before = form.IsSlotChecked(q);
                form.SetSlotCheck(q, true);
                if (!before) {
                    if (g_SoundSystem) g_SoundSystem->Play(L"Vycherkivanie_stroki", 0.0f, 1);
                    newlyChecked = true;
                }
            }
            ++q;
        }
        c->ready = ready ? 1 : 0;
        form.SetDone(ready);
        // Needs a fresh tick in this pass, so a contract that was already complete does not sound
        // again.
        if (newlyChecked && ready && g_SoundSystem) g_SoundSystem->Play(L"Sbrannyi_kontrakt", 0.0f, 1);
    }
}

// --- opening and closing -----------------------------------------------------------

void CWareMenu::Open()
{
    // Opens only from the hidden state, so a call during a fade is ignored, and not while the
    // transport is on its way.
    if (!mWare || !g_WareMenuForm || mState != 0 || !mLevel) return;
    if (mLevel->mPanel && mLevel->mPanel->IsTransportAway()) return;
    if (g_SoundSystem) {
        g_SoundSystem->Pause(L"Podhod_k_koncu_vremeni");
        g_SoundSystem->Play(L"Otkrytie_okna", 0.0f, 1);
    }
    g_HintDone[7] = 1;
    // The level stands still while the window is up; Update resumes it when the closing fade ends.
    mLevel->Pause();
    mState = 1;
    for (auto* pic : mTransportPics)
        if (pic) pic->SetVisible(false);
    const int vehicle = mLevel->mPanel ? std::clamp(mLevel->mPanel->GetTransportLevel(), 0, 2) : 0;
    if (mTransportPics[vehicle]) mTransportPics[vehicle]->SetVisible(true);
    // RefreshLines writes only the lines it needs, so sorts from the last visit would stay in the
    // others.
    for (SWareEntry& line : mLines) {
        line.kind = 0;
        line.creatureKind = 6;
    }
    SetNumber(g_WareMenuMoneyLabel, mLevel->GetMoney());
    // The slots must be empty before RefreshLines, which reads them for the buttons, the contracts
    // and the profit.
    ClearTransport();
    RefreshLines(true);
}

void CWareMenu::Close(bool apply)
{
    // Only starts the fade; Update finishes it. With apply false the slots are simply ignored,
    // since the stock was not touched while loading.
    mState = 3;
    if (g_SoundSystem) g_SoundSystem->Play(L"Zakrytie_okna", 0.0f, 1);
    if (g_HintMenu && g_HintMenu->IsShown()) g_HintMenu->Close(1, 0.0f);
    if (!apply || !mLevel || !mWare) return;

    // Only what really leaves is paid: goods the warehouse gave up and
    // vampires the level sold. A slot may ask for more than is left (units
    // given back to a line during their animation and loaded again), and the
    // vampire count may include creatures that never came onto the field.
    std::map<int, int> removed;
    int paid = 0;
    bool shipped = false;
    for (const SWareEntry& s : mSlots) {
        if (s.IsEmpty() || s.count <= 0) continue;
        if (s.creatureKind == 6) {
            // The stock is read anew for each slot. If two slots ask for 5 of a kind with 7 in
            // stock, the first takes 5 and the second 2.
            const int n = std::min(s.count, mWare->GetCount(s.kind));
            if (n <= 0 || !mWare->Remove(s.kind, n)) continue;
            removed[s.kind] += n;
            paid += n * mWare->GetPrice(s.kind);
            shipped = true;
        } else {
            // The level reports how many it really sold, and only those are paid.
            const int n = mLevel->SellCreatures(s.creatureKind, s.count);
            if (n <= 0) continue;
            paid += n * GetCreatureSellPrice(s.creatureKind);
            shipped = true;
        }
    }
    for (const SContract* c : mContracts) {
        if (!c || c->formIndex < 0 || !c->ready) continue;
        bool delivered = true;
        // Tested against what left the warehouse, not against the slots. A kind that was not
        // removed reads as 0 through the map's operator[].
        for (const auto& [kind, need] : c->goods)
            if (removed[kind] < need) delivered = false;
        if (delivered) paid += c->reward;
    }
    // When nothing left, the transport is given no value.
    if (shipped) mLevel->SetTransportValue(paid);
}

// --- frame ---------------------------------------------------------------------

void CWareMenu::SetWindowAlpha(float alpha)
{
    // Product icons and fill boxes are not set here; Render gives them mAlpha as it draws them.
    if (g_WareMenuForm) g_WareMenuForm->SetAlpha(alpha);
    if (mBoxModel) mBoxModel->SetAlpha(alpha);
    for (CContainer* line : g_WareMenuLineForms)
        if (line) line->SetAlpha(alpha);
    for (const SContract* c : mContracts)
        if (c && c->formIndex >= 0) SetContractFormAlpha(c->formIndex, alpha);
}

void CWareMenu::ShowEntryHint(const SWareEntry& e, const Vec3& point) const
{
    std::wstring key;
    if (e.creatureKind != 6) key = std::wstring(L"t_cr_") + CreatureNameByKind(e.creatureKind);
    else key = L"t_" + ProductName(e.kind);
    // A missing text or text manager gives null, and the hint is then shown with an empty string.
    const wchar_t* text = g_TextManager ? g_TextManager->GetText(L"k_market_menu", key.c_str()) : nullptr;
    ShowProductHint(point.x, point.y, point.z, text ? text : L"", 15.0f);
}

void CWareMenu::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mState == 0) return;
    // The controls are updated before their events are read below, so a click is handled in the
    // same frame.
    if (g_WareMenuForm) g_WareMenuForm->Update(dt, cursor);
    for (CContainer* line : g_WareMenuLineForms)
        if (line) line->Update(dt, cursor);

    if (mState == 1) {
        // The fade takes 1/6 of a second. The return below keeps buttons and slots dead until the
        // window is fully open.
        mAlpha += 6.0f * dt;
        if (mAlpha >= 1.0f) {
            mAlpha = 1.0f;
            mState = 2;
        }
        SetWindowAlpha(mAlpha);
        return;
    }
    if (mState == 3) {
        mAlpha -= 6.0f * dt;
        if (mAlpha <= 0.0f) {
            mAlpha = 0.0f;
            // Reached only when the fade is over: the hint goes, the sound paused by Open
            // continues and the level runs again.
            mState = 0;
            if (g_ProductHint) g_ProductHint->mShown = false;
            if (g_SoundSystem) g_SoundSystem->UnPause(L"Podhod_k_koncu_vremeni");
            if (mLevel) mLevel->Resume();
        }
        SetWindowAlpha(mAlpha);
        return;
    }

    ShowHints(dt, cursor);
    if (Clicked(mOkButton)) {
        Close(true);
        // Leaving here keeps the same frame from loading or unloading anything after Close has
        // settled the payment.
        return;
    }
    if (Clicked(mCancelButton)) {
        Close(false);
        return;
    }
    for (const SContract* c : mContracts)
        if (c && c->formIndex >= 0) g_ContractWare[c->formIndex].Update(dt);

    // Without a cursor this is the zero point; each test below checks cursor before using it.
    const Vec3 p = cursor ? cursor->GetPosition3D(1) : Vec3{};
    for (int s = 0; s < SlotsInUse(); ++s) {
        SWareEntry& slot = mSlots[s];
        if (slot.progress < 1.0f) {
            // A flight takes a quarter of a second. At 0.05 s a frame, progress rises by 0.2 and
            // ends after five frames.
            slot.progress += 4.0f * dt;
            if (slot.progress >= 1.0f) {
                slot.progress = 1.0f;
                // The end of an unloading flight: only now does the slot become empty and open to
                // another sort.
                if (!slot.loading) {
                    slot.kind = 0;
                    slot.creatureKind = 6;
                    slot.count = 0;
                }
                UpdateContracts();
                GetProfit();
                RefreshLines(false);
            }
        } else if (qelgame::CTriangleObject3D* pick = mSlotTModels[s][std::clamp(mTransportLevel, 0, 2)]) {
            if (cursor && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed) && pick->PickOrthoPointY(p))
                UnloadSlot(slot.kind, slot.creatureKind, s);
        }
    }
    for (int i = 0; i < kWareMenuLines; ++i) {
        const SWareEntry& line = mLines[i];
        if (line.IsEmpty()) continue;
        const Vec3& point = g_WareMenuLinePoints[i];
        // The hover area is a square of 30 centred 4 below the point in z: for a point at z = 100
        // it runs from 81 to 111.
        if (cursor && std::fabs(p.x - point.x) < 15.0f && std::fabs(p.z - point.z + 4.0f) < 15.0f)
            ShowEntryHint(line, point);
        const int kind = line.kind;
        const int creatureKind = line.creatureKind;
        if (Clicked(mLineOneButtons[i])) LoadLine(kind, creatureKind, 1);
        if (Clicked(mLineAllButtons[i])) LoadLine(kind, creatureKind, -1);
    }
    const int level = std::clamp(mTransportLevel, 0, 2);
    for (int s = 0; s < kWareMenuSlots; ++s) {
        const SWareEntry& slot = mSlots[s];
        if (slot.IsEmpty()) continue;
        const Vec3& point = mSlotPoints[s][level];
        // Here the square lies 4 above the point instead: for z = 100 it runs from 89 to 119.
        if (cursor && std::fabs(p.x - point.x) < 15.0f && std::fabs(p.z - point.z - 4.0f) < 15.0f)
            ShowEntryHint(slot, point);
    }
}

void CWareMenu::ShowHints(float, qelgame::CMouseCursor*)
{
    // The hints wait for a warehouse that holds at least one ePrTykva.
    if (!mLevel || !mWare || mWare->GetCount(ePrTykva) <= 0 || !g_HintMenu) return;
    Vec3 point{};
    if (!g_HintDone[8] && !g_HintMenu->IsShown()) {
        // Marked before showing, so each hint appears once. The second one waits until the first
        // is no longer on screen.
        g_HintDone[8] = 1;
        g_HintMenu->Close(1, 0.0f);
        g_HintMenu->SelectHint(L"hint_ware_02");
        point = {-280.0f, 10.0f, 215.0f};
    } else if (!g_HintDone[9] && !g_HintMenu->IsShown()) {
        g_HintDone[9] = 1;
        g_HintMenu->Close(1, 0.0f);
        g_HintMenu->SelectHint(L"hint_ware_03");
        point = {-230.0f, 10.0f, 215.0f};
    } else {
        return;
    }
    g_HintMenu->Show(point, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
}

void CWareMenu::Render()
{
    // Drawing goes from back to front: the dimmer, the window, the lines, their icons, the slots
    // and last the contract forms.
    if (mState == 0 || !g_WareMenuForm) return;
    if (g_Dimmer) {
        g_Dimmer->SetAlpha(mAlpha); // the darkening fades with the window
        g_Dimmer->Render();
    }
    g_WareMenuForm->Render();
    for (int i = 0; i < kWareMenuLines; ++i)
        if (!mLines[i].IsEmpty() && g_WareMenuLineForms[i]) g_WareMenuLineForms[i]->Render();
    for (int i = 0; i < kWareMenuLines; ++i) {
        const SWareEntry& line = mLines[i];
        if (line.IsEmpty()) continue;
        qelgame::CStaticObject3D* icon = EntryIcon(line);
        if (!icon) continue;
        Vec3 at = g_WareMenuLinePoints[i];
        // Vampire icons stand 4 to the right; the flight below starts from the same shifted place,
        // so the icon does not jump.
        if (line.creatureKind != 6) at.x += 4.0f;
        icon->SetPosition3D(at);
        icon->SetAlpha(mAlpha);
        icon->Render();
    }
    const int level = std::clamp(mTransportLevel, 0, 2);
    for (int s = 0; s < SlotsInUse(); ++s) {
        RenderSlot(s, mSlotFill[s]);
        const SWareEntry& slot = mSlots[s];
        if (slot.IsEmpty()) continue;
        qelgame::CStaticObject3D* icon = EntryIcon(slot);
        if (!icon) continue;
        // One model serves the line and all slots of its sort, so its position is saved here and
        // put back after each draw.
        const Vec3 rest = icon->GetPosition3D();
        const Vec3& to = mSlotPoints[s][level];
        icon->SetAlpha(mAlpha);
        if (slot.progress < 1.0f) {
            const int line = FindLine(slot.kind, slot.creatureKind);
            // With no matching line the flight starts and ends at the slot, leaving just the arc.
            Vec3 from = line >= 0 ? g_WareMenuLinePoints[line] : to;
            if (line >= 0 && slot.creatureKind != 6) from.x += 4.0f;
            // Unloading runs the same path backwards: f goes from 1 at the slot to 0 at the line.
            const float f = slot.loading ? slot.progress : 1.0f - slot.progress;
            Vec3 at = Lerp(from, to, f);
            // Bends the path into an arc: nothing is added at either end and the peak is 600 * 0.5
            // * 0.5 = 150 halfway.
            at.z += 600.0f * f * (1.0f - f);
            icon->SetPosition3D(at);
            icon->Render();
            icon->SetPosition3D(rest);
        }
        // At rest the icon is in the slot. In a top-up it is drawn there as well as in flight, for
        // the units already loaded.
        if (slot.progress >= 1.0f || slot.topUp) {
            icon->SetPosition3D(to);
            icon->Render();
            icon->SetPosition3D(rest);
        }
    }
    for (const SContract* c : mContracts)
        if (c && c->formIndex >= 0) RenderContractForm(c->formIndex);
}

void CWareMenu::RenderSlot(int slot, float fill)
{
    if (slot < 0 || slot >= kWareMenuSlots) return;
    const Vec3& at = mSlotPoints[slot][std::clamp(mTransportLevel, 0, 2)];
    if (mBoxModel) {
        mBoxModel->SetPosition3D(at);
        mBoxModel->Render();
    }
    for (int i = 0; i < 5; ++i) {
        if (!mFillBoxes[i]) continue;
        mFillBoxes[i]->SetPosition3D(at);
        // Each box stands for a fifth of the fill. A fill of 0.5 gives 2.5, so boxes 0 and 1 are
        // full, box 2 is half visible and the last two are invisible, all times the window's
        // alpha.
        mFillBoxes[i]->SetAlpha(std::clamp(fill * 5.0f - static_cast<float>(i), 0.0f, 1.0f) * mAlpha);
        mFillBoxes[i]->Render();
    }
}

// --- the level file ------------------------------------------------------------------

void CWareMenu::LoadFromLevel(TiXmlElement* element)
{
    // The old contracts go even when the level has no element for this menu, so none carry over
    // from the level before.
    mContracts.clear();
    if (!element) return;
    int ups = 0;
    qelxml::ReadInt(element, "transporUpLevel", ups, 0, 2); // the vehicle has levels 0..2
    for (int i = 0; i < ups; ++i) {
        // The panel does the upgrade when there is one; the menu raises its own level only without
        // it.
        if (mLevel && mLevel->mPanel) mLevel->mPanel->UpgradeTransport();
        else UpgradeTransport();
    }
    TiXmlElement* list = FirstChildElementUpper(element, "Contracts");
    if (!list) return;
    for (TiXmlElement* e = IterateChildrenElementUpper(list, "Contract", nullptr); e;
         e = IterateChildrenElementUpper(list, "Contract", e)) {
        std::wstring name;
        if (!qelxml::ReadText(e, "Name", name)) {
            LOG_WARNING(L"no Name tag in level contracts!");
            continue;
        }
        SContract* contract = FindContract(name);
        if (!contract) continue;
        // The contract object outlives the level, so its start time and flags are reset here.
        // Without a Start tag the contract is open from the beginning.
        contract->startTime = 0.0f;
        qelxml::ReadFloat(e, "Start", contract->startTime, 0.0f, qelxml::kNoLimitF);
        contract->shown = 0;
        contract->ready = 0;
        mContracts.push_back(contract);
    }
}
