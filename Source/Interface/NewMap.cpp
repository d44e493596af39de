/*
 * Holds the campaign map's cell data and drives its screen. Init builds the visual parts,
 * RegisterLevel and the setters for times, goals and requirements fill mCells, and SetCellState
 * then raises cells as the player advances. SelectCell and SelectLocation keep the shown location,
 * the selection frame, the level panel and the profile's stored cell in step. Update runs the
 * slide states, and a button only sets a pending flag and calls Close, so the flag is acted on
 * when the slide out ends. Update and Render both do nothing until a location has been shown, so
 * one has to be selected before Show can have a visible effect.
 */
#include "Interface/NewMap.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/InterfaceBack.h"
#include "Interface/MapClouds.h"
#include "Interface/MapInfo.h"
#include "Interface/MapMinigameMenu.h"
#include "Interface/MapProgress.h"
#include "Interface/ShopMenu.h"
#include "LoadProgress.h"
#include "Logic.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

CNewMap* g_NewMap = nullptr;
// This is an alias, not a copy: SelectCell writes straight into the profile through it, and
// ReselectCell reads the choice back.
std::int32_t& g_MapSelectedCell = g_CurrentProfile.SelectedCell;
std::map<int, int> g_RequiredItemLevels;

namespace {

const wchar_t* const kLocationFile = L"dhw_map_location_01.QELM";
const wchar_t* const kLocationPickFile = L"dhw_map_location_01.QELT";
// This table and the three tables of highlight, pick and sound names below are indexed by location
// number, so all must keep the same order of locations.
const wchar_t* const kGlowNames[CNewMap::kLocationCount] = {
    L"loc_select_ogorod", L"loc_select_boloto", L"loc_select_kladbishe", L"loc_select_fire", L"loc_select_razvaliny"};
const wchar_t* const kSceneHighlightNames[CNewMap::kLocationCount] = {
    L"sel_loc_ogorod", L"sel_loc_boloto", L"sel_loc_kladbishe", L"sel_loc_fire", L"sel_loc_razvaliny"};
const wchar_t* const kPickNames[CNewMap::kLocationCount] = {
    L"loc_select_ogorod_T", L"loc_select_boloto_T", L"loc_select_kladbishe_T", L"loc_select_fire0_T",
    L"loc_select_razvaliny_T"};
const wchar_t* const kLocationSounds[CNewMap::kLocationCount] = {
    L"Select_Ogorod", L"Select_Boloto", L"Select_Kladbische", L"Select_Vulkan", L"Select_Zamok"};
// The order must match the image enum in SMapCell, because Init uses the enum value as the index
// into this table.
const wchar_t* const kImageNames[SMapCell::eImageCount] = {L"Open",   L"Gold",   L"Silver", L"Passed",
                                                          L"Closed", L"Select", L"LNum"};

constexpr int kLastCell = CNewMap::kCellCount - 1;
constexpr int kMinigameCell = 74;
constexpr int kMinigameTalk = 32;
// Slide units per second: mSlide runs between 0 and 1, so a full slide takes a quarter of a
// second.
constexpr float kSlideSpeed = 4.0f;

// Building kind (1..11) -> shop item.
int ShopItemOfBuilding(int kind)
{
    // Kind 3 gives item 7, for example. Index 0 is only a filler, and a kind outside 1 to 11
    // yields -1, which SetRequirement ignores.
    static const int kTable[12] = {-1, 0, 1, 7, 10, 6, 2, 3, 4, 5, 9, 8};
    return kind >= 1 && kind <= 11 ? kTable[kind] : -1;
}

// The flags live in the profile, so a hint marked as done stays done for that player, whichever
// map object is in use.
bool HintDone(int flag) { return g_CurrentProfile.HintDone[static_cast<std::size_t>(flag)] != 0; }
void SetHintDone(int flag) { g_CurrentProfile.HintDone[static_cast<std::size_t>(flag)] = 1; }
bool TalkSeen(int flag) { return g_CurrentProfile.StoryFlags[static_cast<std::size_t>(flag)] != 0; }

void Play(const wchar_t* sound)
{
    if (g_SoundSystem) g_SoundSystem->Play(sound, 0.0f, 1);
}

void SetVisibleOf(qelgame::CGUIBaseObject* o, bool v)
{
    if (o) o->SetVisible(v);
}

// GetEvent is read as a bit mask, so a press is found even when other events are set in the same
// frame. A null object counts as not pressed, which lets callers pass the image of a closed cell.
bool Pressed(const qelgame::CGUIBaseObject* o) { return o && (o->GetEvent() & qelgame::eGUIPressed) != 0; }

// One row per hint: its name, followed by the eleven arguments that ShowHint hands on to the hint
// menu in this order.
struct SHintPlace {
    const wchar_t* name;
    float x, y, z;
    int a, b, c;
    float d, e;
    int f, g, h;
};
const SHintPlace kHints[] = {
    {L"hint_map_01", 400, 0, -320, 1, 1, 0, 0.0f, 2.0f, 2, 8, 1},
    {L"hint_shop_01", -420, 0, -320, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1},
    {L"hint_shop_08", 420, 0, -340, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1},
    {L"hint_shop_08_2", 420, 0, -340, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1},
    {L"hint_no_stars_01", 0, 0, 30, 1, 0, 1, 0.0f, 2.0f, 1, 1, 1},
    {L"hint_no_stars_02", 0, 0, 30, 1, 0, 1, 0.0f, 2.0f, 1, 1, 1},
};

} // namespace

// The addresses of the pointers are registered while they are still null, so the base class can
// find whatever Init stores in them later.
CNewMap::CNewMap()
{
    mMemControl.Register(&mInfo);
    mMemControl.Register(&mScene);
    mMemControl.Register(&mForm);
    for (int i = 0; i < kLocationCount; ++i) {
        mMemControl.Register(&mGlow[i]);
        mMemControl.Register(&mPick[i]);
    }
    for (qelgame::CGUIForm*& f : mCellForms) mMemControl.Register(&f);
    mMemControl.Register(&mProgress);
    mMemControl.Register(&mSelectionEffect);
    mMemControl.Register(&mMinigame);
    for (int n = 0; n < kCellCount; ++n) {
        // Default names step by location first and by cell second: cell 17 is index 2 of location
        // 1, which gives 1 + 1 + 15 * 2 = 32 and so Level32.xml. RegisterLevel replaces the name.
        const int location = n / kCellsPerLocation, index = n % kCellsPerLocation;
        mCells[n].fileName = qelcore::FormatW(L"Level%i.xml", 1 + location + 15 * index);
    }
    g_NewMap = this;
}

CNewMap::~CNewMap()
{
    Release();
    // Another map may have been constructed since and taken over the global pointer, which must
    // then be left alone.
    if (g_NewMap == this) g_NewMap = nullptr;
}

bool CNewMap::Load(unsigned loadParam)
{
    // The clouds are not registered with the base class, so Load, UnLoad and Release each have to
    // handle them by hand.
    if (mClouds) mClouds->Load(loadParam);
    return CMemControlInitter::Load(loadParam);
}

bool CNewMap::UnLoad(unsigned loadParam)
{
    if (mClouds) mClouds->UnLoad(loadParam);
    return CMemControlInitter::UnLoad(loadParam);
}

void CNewMap::Release()
{
    if (mClouds) {
        mClouds->Release();
        delete mClouds;
        mClouds = nullptr;
    }
    CMemControlInitter::Release();
    // The cells only borrow their forms and images, so these pointers are cleared together with
    // the registered objects. The levels, states and results in the cells are kept.
    for (SMapCell& c : mCells) {
        c.form = nullptr;
        c.shown = nullptr;
        for (qelgame::CGUIBaseObject*& i : c.images) i = nullptr;
    }
    for (auto*& h : mSceneHighlight) h = nullptr;
    mPlay = mShop = mMainMenu = mRealMainMenu = nullptr;
}

bool CNewMap::Init(int loadFlags, bool withProgress)
{
    const unsigned flags = static_cast<unsigned>(loadFlags);
    // With progress on, Init makes seven steps: one after the scene and the effect, one after the
    // clouds and one for each of the five locations.
    auto step = [withProgress] {
        if (withProgress && g_LoadProgress) g_LoadProgress->Step();
    };
    mForm = LoadForm(L"Data\\Interface\\NewMapMenu.xml");
    mScene = new CInterfaceBack(g_GameCore);
    // A scene that fails to load is dropped and left null; the rest of the class checks for that,
    // and the map carries on without its background.
    if (!mScene->LoadBack(L"Data\\Backs\\map_back.xml")) {
        delete mScene;
        mScene = nullptr;
    }
    mSelectionEffect = CreateParticleEffect(L"Data\\Particles\\dhw_trophy_room_01", flags);
    step();

    mClouds = new CMapClouds();
    mClouds->Load(flags);
    step();

    mMinigame = new CMapMinigameMenu();
    mMinigame->LoadMenu();
    mInfo = new CMapInfo();
    mInfo->LoadPanel();
    mProgress = new CMapProgress();
    mProgress->LoadModels();
    mProgress->SetProgress(0.0f);

    if (mScene) {
        mScene->Load(flags);
        mScene->ResetBack();
    }
    if (mForm) {
        mPlay = mForm->GetChild(L"BPlay");
        mShop = mForm->GetChild(L"BShop");
        mMainMenu = mForm->GetChild(L"BMainMenu");
        mRealMainMenu = mForm->GetChild(L"BRealMainMenu");
    }

    for (qelgame::CGUIForm*& f : mCellForms) f = LoadForm(L"Data\\Interface\\NewMapMenuCell.xml");
    // Read once, before the loop moves the forms. Form 0 is among those moved, so the original
    // position has to be kept here for all five locations.
    const qelmath::Vec3<float> base = mCellForms[0] ? mCellForms[0]->GetPosition3D() : qelmath::Vec3<float>{};

    for (int l = 0; l < kLocationCount; ++l) {
        qelmath::Vec3<float> first{};
        for (int i = 0; i < kCellsPerLocation; ++i) {
            SMapCell& cell = mCells[l * kCellsPerLocation + i];
            cell.position = GetPosFromT(kLocationPickFile, qelcore::FormatW(L"yacheika_%.2d_T", i + 1).c_str());
            if (i == 0) first = cell.position;
            cell.form = mCellForms[i];
            if (!cell.form) continue;
            // Only the offset from the first cell's point is used, so form 0 stays at its own
            // place. With points at x 10 and 25 and a base of 100, the second form goes to 100 +
            // 25 - 10 = 115.
            cell.form->SetPosition3D(cell.position + base - first);
            for (int k = 0; k < SMapCell::eImageCount; ++k) cell.images[k] = cell.form->GetChild(kImageNames[k]);
            SetVisibleOf(cell.images[SMapCell::eSelect], false);
        }
        mSceneHighlight[l] = mScene ? mScene->GetObject(kSceneHighlightNames[l]) : nullptr;
        if (mSceneHighlight[l]) mSceneHighlight[l]->SetAlpha(0.0f);
        mGlow[l] = LoadModel(kLocationFile, kGlowNames[l], flags);
        mPick[l] = LoadTModel(kLocationPickFile, kPickNames[l], flags);
        step();
    }
    return true;
}

// --- cells -------------------------------------------------------------------

bool CNewMap::IsLocationOpen(int location) const
{
    if (location < 0 || location >= kLocationCount) return false;
    const int s = mCells[location * kCellsPerLocation].state;
    return s != eCellNone && s != eCellClosed;
}

// Redraws one cell of the shown location, with index counting within that location. The state is a
// parameter rather than read from the cell, because SetCellState draws the new state before
// storing it.
void CNewMap::ShowCell(int index, int state)
{
    if (index < 0 || index >= kCellsPerLocation || mShownLocation < 0) return;
    const int n = mShownLocation * kCellsPerLocation + index;
    SMapCell& c = mCells[n];
    for (int k : {SMapCell::eOpen, SMapCell::eGold, SMapCell::eSilver, SMapCell::ePassed, SMapCell::eClosed})
        SetVisibleOf(c.images[k], false);
    // Closed and empty cells leave this null, so Update never sees a press on them and they cannot
    // be selected by a click.
    c.shown = nullptr;
    if (qelgame::CGUIBaseObject* num = c.images[SMapCell::eNum])
        num->SetText(state != eCellNone ? qelcore::FormatW(L"%i", n + 1).c_str() : L"");
    auto show = [&c](int k, bool stands) {
        SetVisibleOf(c.images[k], true);
        if (stands) c.shown = c.images[k];
    };
    switch (state) {
    case eCellClosed: show(SMapCell::eClosed, false); break;
    case eCellOpen: show(SMapCell::eOpen, true); break;
    case eCellPassed:
        // The passed mark lies on top of the open image, and it is the open image that takes the
        // clicks.
        show(SMapCell::eOpen, true);
        show(SMapCell::ePassed, false);
        break;
    case eCellSilver: show(SMapCell::eSilver, true); break;
    case eCellGold: show(SMapCell::eGold, true); break;
    default: break;
    }
}

bool CNewMap::IsCellUsed(int cell) const { return Inside(cell) && mCells[cell].state != eCellNone; }

// Registering a cell again closes it, even if it was open, but leaves its result, times and goals
// as they are. A null file is stored as an empty name.
void CNewMap::RegisterLevel(int cell, const wchar_t* file)
{
    if (!Inside(cell)) return;
    mCells[cell].state = eCellClosed;
    mCells[cell].fileName = file ? file : L"";
    if (cell > mHighestRegistered) mHighestRegistered = cell;
}

bool CNewMap::SetCellBest(int cell, int value, bool force)
{
    if (!Inside(cell)) return false;
    int& stored = mCells[cell].bestTime;
    // With 40 stored, 35 is refused and 50 is taken. A negative value always replaces the stored
    // one, after which any result from 0 up is accepted again.
    if (force || stored < value || value < 0) {
        stored = value;
        return true;
    }
    return false;
}

void CNewMap::SetCellData(int cell, int silverTime, int goldTime)
{
    if (!Inside(cell)) return;
    mCells[cell].silverTime = silverTime;
    mCells[cell].goldTime = goldTime;
}

bool CNewMap::GetCellData(int cell, int& silverTime, int& goldTime) const
{
    if (cell < 0) cell = mSelected;
    if (!Inside(cell)) return false;
    silverTime = mCells[cell].silverTime;
    goldTime = mCells[cell].goldTime;
    return true;
}

int CNewMap::GetCellBest(int cell) const { return Inside(cell) ? mCells[cell].bestTime : 0; }

bool CNewMap::SetCellState(int cell, int state, bool instant)
{
    if (!Inside(cell)) return false;
    SMapCell& c = mCells[cell];
    if (c.state == eCellNone || c.state >= state) return false;
    // The forms show one location at a time, so a cell elsewhere is only stored and gets drawn
    // when SelectLocation shows its location.
    if (mShownLocation >= 0 && cell / kCellsPerLocation == mShownLocation) ShowCell(cell % kCellsPerLocation, state);
    // Clouds and progress follow the furthest cell reached, so raising an earlier cell to silver
    // or gold does not move them.
    if (cell > mFurthestOpened) {
        mFurthestOpened = cell;
        if (mClouds) {
            // The instant path sets the clouds straight to the cell's location, while the other
            // path clears one cloud, and only when the first cell of a location opens, such as
            // cell 15 or 30.
            if (instant)
                mClouds->SetOpenLocations(cell / kCellsPerLocation);
            else if (cell % kCellsPerLocation == 0)
                mClouds->ClearNextCloud();
        }
        if (mHighestRegistered > 0 && mProgress) {
            // With 74 as the highest registered cell and 37 as the furthest opened, the share is
            // 38 / 76 = 0.5. The divisor is one more than the number of cells up to the highest,
            // so the bar stays short of full even at the last one.
            const float share = static_cast<float>(mFurthestOpened + 1) / static_cast<float>(mHighestRegistered + 2);
            mProgress->SetProgress(share < 1.0f ? share : 1.0f);
        }
    }
    c.state = state;
    return true;
}

SMapCell* CNewMap::GetCell(int cell)
{
    if (cell == -3) cell = mSelected;
    return Inside(cell) ? &mCells[cell] : nullptr;
}

const wchar_t* CNewMap::GetSelectedLevelFile() const
{
    // The returned pointer refers to the cell's own string and is valid only until RegisterLevel
    // gives the cell another name.
    if (mSelected < 0 || !Inside(mSelected)) return nullptr;
    return mCells[mSelected].fileName.c_str();
}

bool CNewMap::SelectCell(int cell)
{
    // A cell read from a profile may be anything: it stays on the map.
    if (cell > kLastCell) cell = kLastCell;
    if (cell < 0) cell = 0;
    // The old frame must be hidden before the new one is shown. Cells 2 and 17 share one form and
    // so one frame image, and the reverse order would leave cell 17 without a frame.
    if (Inside(mSelected)) {
        SetVisibleOf(mCells[mSelected].images[SMapCell::eSelect], false);
        mCells[mSelected].selected = 0;
    }
    mCells[cell].selected = 1;
    bool changed = false;
    if (cell / kCellsPerLocation != mShownLocation) {
        // Passing false keeps SelectLocation from choosing a cell of its own and calling back into
        // this method.
        SelectLocation(cell / kCellsPerLocation, false);
        changed = true;
    }
    mSelected = cell;
    SetVisibleOf(mCells[cell].images[SMapCell::eSelect], true);
    if (mMinigame) mMinigame->SetLevel(cell);
    if (mInfo) mInfo->ShowLevel(cell);
    g_MapSelectedCell = cell;
    return changed;
}

void CNewMap::ReselectCell() { SelectCell(g_MapSelectedCell); }

void CNewMap::SelectLocation(int location, bool selectCell)
{
    // This check also covers the range, since IsLocationOpen is false for numbers outside 0 to 4,
    // so the tables below can be indexed directly.
    if (location == mShownLocation || !IsLocationOpen(location)) return;
    // The first location ever shown appears without sounds, as the player has not switched from
    // anything.
    if (mShownLocation != -1) {
        Play(kLocationSounds[location]);
        Play(L"Vydelenie_urovnya");
    }
    if (mShownLocation >= 0 && mSceneHighlight[mShownLocation]) mSceneHighlight[mShownLocation]->SetAlpha(0.0f);
    if (mSceneHighlight[location]) mSceneHighlight[location]->SetAlpha(1.0f);
    // Set before the loop because ShowCell works on mShownLocation, and before SelectCell, which
    // would otherwise call back to switch location.
    mShownLocation = location;
    int last = 0;
    for (int i = 0; i < kCellsPerLocation; ++i) {
        const int s = mCells[location * kCellsPerLocation + i].state;
        ShowCell(i, s);
        // The last cell that is not closed wins: if cells 15 to 19 are open, index 4 is kept and
        // cell 19 is selected.
        if (s != eCellNone && s != eCellClosed) last = i;
    }
    if (selectCell) SelectCell(location * kCellsPerLocation + last);
}

void CNewMap::Reset()
{
    mPhase = 0.0f;
    mFurthestOpened = 0;
    // This has to come before ClearCells, which closes cell 0: SelectLocation refuses a location
    // whose first cell is closed.
    SelectLocation(0, true);
    ClearCells();
    // Redrawn as they now are: closed, or empty where no level is.
    if (mShownLocation >= 0)
        for (int i = 0; i < kCellsPerLocation; ++i) ShowCell(i, mCells[mShownLocation * kCellsPerLocation + i].state);
    if (mProgress) mProgress->SetProgress(0.0f);
    mFurthestOpened = 0;
    // ClearCells wiped the selected marks, so the selection is made again at the end, which also
    // updates the panel and the profile.
    SelectCell(0);
}

void CNewMap::ClearCells()
{
    // A cell without a level stays without one: closing it would make it a
    // cell that opens and starts a level that does not exist.
    for (SMapCell& c : mCells) {
        c.bestTime = 0;
        c.selected = 0;
        if (c.state != eCellNone) c.state = eCellClosed;
    }
}

void CNewMap::ResetCells()
{
    ClearCells();
    for (float& h : mHighlight) h = 0.0f;
}

int CNewMap::GetRequiredItem() const { return Inside(mSelected) ? mCells[mSelected].requiredItem : kNoItem; }

int CNewMap::GetRequiredItemLevel() const { return Inside(mSelected) ? mCells[mSelected].requiredLevel + 1 : 0; }

// Points at the first of the cell's four goals inside mCells; entries not in use are included, so
// the reader has to check need.
const SMapGoal* CNewMap::GetSelectedCellInfo() const { return Inside(mSelected) ? mCells[mSelected].goals : nullptr; }

// --- level list writers --------------------------------------------------------

void CNewMap::SetCellGoal(int cell, int goal, int kind, int value, int need, qelgame::CStaticObject3D* icon,
                          const wchar_t* textKey)
{
    if (!Inside(cell) || goal < 0 || goal > 3) return;
    SMapGoal& g = mCells[cell].goals[goal];
    g.kind = kind;
    g.value = value;
    g.need = need;
    g.icon = icon;
    g.textKey = textKey ? textKey : L"";
}

void CNewMap::SetRequirement(int cell, int item, int level)
{
    if (!Inside(cell) || item < 0) return;
    // A requirement is attached only to the cell that raises the item's level. If cell 3 asks for
    // item 7 at level 0, cell 8 asking for the same gets none, and cell 12 asking for level 1
    // does. The result therefore depends on the order in which levels are written.
    auto it = g_RequiredItemLevels.find(item);
    if (it != g_RequiredItemLevels.end() && it->second >= level) return;
    g_RequiredItemLevels[item] = level;
    mCells[cell].requiredItem = item;
    mCells[cell].requiredLevel = level;
}

void CNewMap::SetLevelRequirement(int cell, int buildingKind, int maxUpLevel)
{
    SetRequirement(cell, ShopItemOfBuilding(buildingKind), maxUpLevel);
}

void CNewMap::SetSwampRequirement(int cell) { SetRequirement(cell, 17, 0); }

void CNewMap::SetMushroomRequirement(int cell) { SetRequirement(cell, 18, 0); }

void CNewMap::SetBonusRequirement(int cell, int bonusLevel)
{
    // Bonus levels 1 to 3 map to items 19 to 21, just below 22, which means no item.
    if (bonusLevel >= 1 && bonusLevel <= 3) SetRequirement(cell, 18 + bonusLevel, 0);
}

// --- showing and closing -------------------------------------------------------

void CNewMap::Show()
{
    // A call during the slide out is ignored, so a pending action still runs to its end.
    if (mState == eShown || mState == eSlidingOut) return;
    PlayMenuMusic();
    if (g_SoundSystem) g_SoundSystem->PlayLoop(L"AS_Vampirskii_mir", 0.5f, 0);
    mToHub = false;
    mToMainMenu = false;
    if (mInfo) mInfo->ShowLevel(mSelected);
    mState = eSlidingIn;
}

void CNewMap::Close()
{
    // Closing is allowed during the slide in. The slide then turns back from where it is: from 0.5
    // it needs only an eighth of a second.
    if (mState == eClosedState || mState == eSlidingOut) return;
    if (g_SoundSystem) g_SoundSystem->Stop(L"AS_Vampirskii_mir", 1.0f);
    mState = eSlidingOut;
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
}

void CNewMap::StartMinigame()
{
    mToMinigame = true;
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
    Close();
}

void CNewMap::StartSelectionEffect()
{
    // Set even when there is no glow or effect to start. The sounds wait until Update runs in the
    // shown state, so this may be called before the map is open.
    mSoundCue = true;
    if (mShownLocation < 0 || !mGlow[mShownLocation] || !mSelectionEffect) return;
    mSelectionEffect->SetPosition3D(mGlow[mShownLocation]->GetPosition3D());
    mSelectionEffect->Start(1);
}

void CNewMap::SetButtonsEnabled(bool on, bool withMainMenu)
{
    for (qelgame::CGUIBaseObject* b : {mPlay, mShop, mRealMainMenu})
        if (b) b->SetEnable(on);
    if (withMainMenu && mMainMenu) mMainMenu->SetEnable(on);
}

void CNewMap::DisableButtons()
{
    SetButtonsEnabled(false, true);
    // Recording this lets Update turn the buttons on again as soon as no hint is up. A direct call
    // of SetButtonsEnabled leaves no such record.
    mButtonsEnabled = false;
}

void CNewMap::EnableButtons()
{
    SetButtonsEnabled(true, true);
    mButtonsEnabled = true;
}

bool CNewMap::HintUp() const { return g_HintMenu && g_HintMenu->IsShown(); }

void CNewMap::ShowHint(const wchar_t* name)
{
    if (!g_HintMenu) return;
    for (const SHintPlace& h : kHints) {
        // Going through wstring compares the text; comparing the two pointers could fail for equal
        // names.
        if (std::wstring(h.name) != name) continue;
        if (g_HintMenu->SelectHint(h.name)) g_HintMenu->Show(h.x, h.y, h.z, h.a, h.b, h.c, h.d, h.e, h.f, h.g, h.h);
        return;
    }
}

void CNewMap::UpdateStarHints()
{
    // The two hints come one after the other, each once per profile: flag 39 marks the first, and
    // the second waits until the first has gone. Both need flag 21 and a required item that is
    // missing and cannot be afforded.
    if (!HintDone(21) || !mInfo || mInfo->mHasItem || mInfo->mCanAfford) return;
    if (!HintDone(39) && !HintUp()) {
        SetHintDone(39);
        ShowHint(L"hint_no_stars_01");
        DisableButtons();
    } else if (HintDone(39) && !HintDone(40) && !HintUp()) {
        SetHintDone(40);
        ShowHint(L"hint_no_stars_02");
        DisableButtons();
    }
}

bool CNewMap::MinigameShown() const { return mSelected == kMinigameCell && TalkSeen(kMinigameTalk); }

// --- frame ---------------------------------------------------------------------

void CNewMap::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mShownLocation < 0) return;
    mPhase += seconds;
    // Subtracting 1 instead of resetting to 0 keeps the remainder, so the moving glow texture does
    // not jerk.
    if (mPhase > 1.0f) mPhase -= 1.0f;

    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    if (mScene) mScene->Update(seconds, cursor);
    if (mClouds) mClouds->Update(seconds, cursor);

    if (mState == eSlidingIn) {
        if (mForm) mForm->Update(seconds, cursor);
        mSlide += kSlideSpeed * seconds;
        if (mSlide >= 1.0f) {
            mSlide = 1.0f;
            mState = eShown;
            if (!HintDone(0)) {
                SetHintDone(0);
                if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
                ShowHint(L"hint_map_01");
            }
        }
    } else if (mState == eSlidingOut) {
        // Undoes a disabling that did not go through DisableButtons, so the buttons are usable
        // when the map is next shown.
        if (!HintUp()) SetButtonsEnabled(true, false);
        if (mForm) mForm->Update(seconds, cursor);
        mSlide -= kSlideSpeed * seconds;
        if (mSlide <= 0.0f) {
            mSlide = 0.0f;
            // The state is final before the logic is called, so IsClosed already holds for code
            // reached from there. Each flag is cleared before its call for the same reason, and
            // only the first one set, in this order, is acted on.
            mState = eClosedState;
            CLogic* logic = g_LogicInstance;
            if (mToHub) {
                mToHub = false;
                if (logic) logic->GoToHub();
            } else if (mToShop) {
                mToShop = false;
                if (logic) logic->GoToHubRoom(6);
            } else if (mToMainMenu) {
                mToMainMenu = false;
                if (logic) logic->GoToMainMenu();
            } else if (mToMinigame) {
                mToMinigame = false;
                StopMenuMusic();
                if (logic) logic->GoToSpecialLevel(mMinigame ? mMinigame->mFile.c_str() : L"");
            } else {
                // The music stops only on the way into play, here and for the mini-game; the hub,
                // the shop and the main menu are entered with it still running.
                StopMenuMusic();
            }
        }
    } else if (mState == eShown) {
        if (mSoundCue) {
            mSoundCue = false;
            Play(L"Tocatta");
            Play(L"Krov_ili_jija");
        }
        if (!mButtonsEnabled && !HintUp()) EnableButtons();
        if (MinigameShown() && mMinigame) mMinigame->Update(seconds, cursor);
        UpdateStarHints();
        if (g_ShopMenu && !g_ShopMenu->HasRequiredItem() && !HintDone(14)) {
            SetHintDone(14);
            ShowHint(L"hint_shop_01");
            // This leaves mButtonsEnabled as it was, so the check above does not undo it when the
            // hint goes. The mMainMenu button is left on, which keeps the way to the hub open.
            SetButtonsEnabled(false, false);
        }
        // Flag 21 also unlocks the star hints. UpdateStarHints has already run in this frame, so
        // they come in a later one at the earliest.
        if (HintDone(15) && !HintDone(21)) {
            SetHintDone(21);
            ShowHint(L"hint_shop_08");
        }
        if (mForm) mForm->Update(seconds, cursor);
        if (mInfo) mInfo->Update(seconds, cursor);

        const qelmath::Vec3<float> p = cursor ? cursor->GetPosition3D(1) : qelmath::Vec3<float>{};
        const bool clicked = g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyReleased);
        for (int i = 0; i < kLocationCount; ++i) {
            const bool over = cursor && mPick[i] && mPick[i]->PickOrthoPointY(p) != 0;
            if (clicked && over && !HintUp()) {
                SelectLocation(i, true);
                // Picking ends at the first location hit, even when SelectLocation refuses it; the
                // fades of this and the later locations wait for the next frame.
                break;
            }
            // The glow of the shown location rises by 1 per second and the others fall at the same
            // rate. Clamping ends the fall at exactly 0, which Render relies on to skip a glow.
            if (i == mShownLocation)
                mHighlight[i] = mHighlight[i] + seconds > 1.0f ? 1.0f : mHighlight[i] + seconds;
            else
                mHighlight[i] = mHighlight[i] - seconds < 0.0f ? 0.0f : mHighlight[i] - seconds;
            if (IsLocationOpen(i) && mSceneHighlight[i] && mPick[i])
                mSceneHighlight[i]->SetAlpha(i == mShownLocation || over ? 1.0f : 0.0f);
        }

        for (int j = 0; j < kCellsPerLocation; ++j) {
            if (!mCellForms[j]) continue;
            mCellForms[j]->Update(seconds, cursor);
            // Worked out after the picking loop, so if the location changed in this frame the
            // cells are already those of the new one.
            const int n = mShownLocation * kCellsPerLocation + j;
            if (Pressed(mCells[n].shown) && !HintUp()) SelectCell(n);
        }

        if (Pressed(mPlay)) {
            if (HintUp()) g_HintMenu->Close(1, 0.0f);
            // No pending flag is set here; closing without one is what marks the choice to play
            // the selected level.
            if (!g_ShopMenu || g_ShopMenu->HasRequiredItem())
                Close();
            else
                ShowHint(L"hint_shop_08_2");
        }
        if (Pressed(mShop)) {
            mToShop = true;
            Close();
        }
        if (Pressed(mMainMenu)) {
            if (HintUp()) g_HintMenu->Close(1, 0.0f);
            // The mMainMenu button leads to the hub, while mRealMainMenu is the one that leads to
            // the main menu.
            mToHub = true;
            Close();
        }
        if (Pressed(mRealMainMenu)) {
            if (HintUp()) g_HintMenu->Close(1, 0.0f);
            mToMainMenu = true;
            Close();
        }
    }
    if (mSelectionEffect) mSelectionEffect->Update(seconds, cursor);
}

void CNewMap::Render()
{
    // From here on the order of the calls is the drawing order: later parts cover earlier ones,
    // with hints above the panels and the dimmer over everything.
    if (mShownLocation < 0) return;
    if (mScene) mScene->Render();
    if (mForm) mForm->Render();
    for (qelgame::CGUIForm* f : mCellForms)
        if (f) f->Render();

    qelcore::CRenderSystem* render = g_RenderSystem;
    for (int i = 0; i < kLocationCount; ++i) {
        const float a = mHighlight[i];
        if (a == 0.0f || !mGlow[i]) continue;
        if (render) {
            qelmath::Mat4<float> shift = qelmath::Mat4<float>::Identity();
            shift(2, 0) = mPhase; // u moves by the phase
            render->SetTransform(qelcore::eTransformTexture0, shift);
            render->SetTextureStageState(0, 24, 2);
        }
        // The glow shrinks into place as it brightens: at 0.5 the scale is 0.75 * 4 + 1 = 4 and
        // the alpha 0.125, and at 1 both are 1.
        mGlow[i]->SetScale((1.0f - a * a) * 4.0f + 1.0f);
        mGlow[i]->SetAlpha(a * a * a);
        mGlow[i]->Render();
        if (render) {
            // The texture settings stay in force until changed, so they are put back here;
            // otherwise whatever is drawn next would slide its texture too.
            render->SetTransform(qelcore::eTransformTexture0, qelmath::Mat4<float>::Identity());
            render->SetTextureStageState(0, 24, 0);
        }
    }

    if (mClouds) mClouds->Render();
    if (mProgress) mProgress->Render();
    if (mInfo) mInfo->Render();
    if (mSelectionEffect) mSelectionEffect->Render();
    if (MinigameShown() && mMinigame) mMinigame->Render();
    if (g_HintMenu) g_HintMenu->Render();

    if (g_Dimmer && mState != eShown) {
        // The dimmer fades against the slide: at a slide of 0.25 its alpha is 0.75. A closed map
        // is covered completely.
        g_Dimmer->SetAlpha(mState == eClosedState ? 1.0f : 1.0f - mSlide);
        g_Dimmer->Render();
    }
}
