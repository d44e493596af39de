/*
 * Runs a level from the goals window to the results window and keeps its goals, clock and reward.
 * Load reads the goals and time limits from the level's element, and Start resets the run. Update
 * then walks through numbered states while the level reports products, creatures and money to the
 * progress methods. Once the goals are done, ShowResults fixes the time, grade and bonus, and
 * GetResult tells the caller when the closing fade is over. The icons and both forms are globals
 * that the goals only borrow, so they must outlive their use here.
 */
#include "Left/Win.h"

#include "AwardsTracker.h"
#include "Container.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/NewMap.h"
#include "Interface/ProductHint.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// The index decides what a goal counts: 0 is money, 1 to 5 are creatures, and from 6 on they are
// products. The same index selects the icon, so the two arrays must keep the same order.
const wchar_t* const g_GoalKeys[kGoalKeyCount] = {
    L"Money",  L"tykva",    L"kamen",    L"chesnok", L"helper",    L"protector", L"tykva", L"morda",
    L"bomby",  L"sok",      L"katapulty", L"gaz",    L"chesnok",   L"kamen",     L"doski", L"brain",
    L"bombox", L"dynomite", L"tkamen",   L"golem",   L"golems",    L"glass",     L"katushka", L"knife",
    L"web",    L"crystal",  L"spider",   L"rope",    L"metall"};

// Owned here and filled by LoadGoalIcons. Goals copy these pointers in Load, so the icons have to
// be loaded before it and kept while the goals exist.
qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount] = {};
CContainer* g_GoalsForm = nullptr;
CContainer* g_WinLevelForm = nullptr;
// Its remainder by 2 picks the music track. It moves on when a level is won or left, so the next
// level plays the other track.
int g_LevelMusicCounter = 0;

namespace {

// Creatures need attribute names of their own because words such as "tykva" and "kamen" stand in
// the key table twice, once as creature and once as product.
const wchar_t* const kCreatureAttrs[5] = {L"crTykva", L"crKamen", L"crChesnok", L"crHelper", L"crProtector"};
const wchar_t* const kMusic[2] = {L"Music_Level1", L"Music_Level2"};
const wchar_t* const kRain = L"AS_Dojd";
const wchar_t* const kRecountSound = L"Pereschet_monet";
// Pairs of x and z for the five result effects, in order of appearance; the height comes from the
// loaded effect.
constexpr float kSparkles[5][2] = {{-7, 113}, {-7, 60}, {-7, 3}, {-7, -54}, {57, -120}};

const int kPassBonus[kBonusTableSize] = {
    20,   30,   50,   50,   100,  100,  100,  100,  150,  150,  150,  200,  200,  200,  250,
    250,  250,  300,  300,  300,  350,  350,  400,  400,  400,  450,  450,  500,  500,  550,
    550,  600,  600,  650,  650,  700,  700,  750,  800,  800,  850,  850,  900,  950,  950,
    1000, 1050, 1050, 1100, 1150, 1150, 1200, 1250, 1300, 1300, 1350, 1400, 1400, 1450, 1500,
    1550, 1600, 1600, 1650, 1700, 1750, 1800, 1850, 1900, 1900, 1950, 2000, 2050, 2100, 2150};

void Play(const wchar_t* name, int flag = 1)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, flag);
}

// The test for an empty name lets callers pass the level's ambience directly, which is empty when
// the level has none.
void Stop(const wchar_t* name, float fade)
{
    if (g_SoundSystem && name && *name) g_SoundSystem->Stop(name, fade);
}

std::wstring Text(const wchar_t* section, const wchar_t* key)
{
    const wchar_t* t = g_TextManager ? g_TextManager->GetText(section, key) : nullptr;
    // A text that cannot be found shows its own key, so the result is usable even without a text
    // manager.
    return t ? t : key;
}

std::wstring IntText(int value)
{
    std::wstring s;
    FormatInt(value, s);
    return s;
}

std::wstring TimeText(int seconds)
{
    std::wstring s;
    FormatTime(seconds, s);
    return s;
}

// An attribute matched without regard to case.
const TiXmlAttribute* FindAttribute(const TiXmlElement* element, const wchar_t* name)
{
    std::string narrow;
    // The cast keeps one byte per character, which is enough for the plain ASCII names of the goal
    // tables.
    for (const wchar_t* c = name; *c; ++c) narrow += static_cast<char>(*c);
    return FindUpper(element, narrow.c_str());
}

void SetAlphaOf(qelgame::CBaseObject* o, float a)
{
    if (o) o->SetAlpha(a);
}

void RenderDimmer(float alpha)
{
    if (!g_Dimmer) return;
    g_Dimmer->SetAlpha(alpha);
    g_Dimmer->Render();
}

} // namespace

int LevelPassBonus(int levelNumber)
{
    // A level number outside the table gets the bonus of level 0, which is 20.
    if (levelNumber < 0 || levelNumber >= kBonusTableSize) levelNumber = 0;
    return kPassBonus[levelNumber];
}

// Both limits are inclusive and gold is tested first. With limits of 60 and 90 seconds, 60 gives
// 2, 61 gives 1 and 91 gives 0.
int GradeOfTime(int seconds, int goldTime, int silverTime)
{
    if (seconds <= goldTime) return 2;
    if (seconds <= silverTime) return 1;
    return 0;
}

void LoadGoalIcons()
{
    // The old icons are freed first, so a repeated load does not leak them. Goals that still hold
    // the old pointers must be rebuilt afterwards.
    FreeGoalIcons();
    for (int j = 0; j < kGoalKeyCount; ++j) {
        std::wstring file = L"dhw_pole_ico_01.QELM";
        std::wstring name;
        // The creatures' goal icons are the warehouse's: the buy slots' icons
        // of "DHW_GP.QELM" are drawn lifted over their price tags, so shown at
        // a goal's point they stood over the panel's title.
        static const wchar_t* const kCreatureIcons[5] = {L"sklad_ico_vamp_tykva", L"sklad_ico_vamp_kamen",
                                                         L"sklad_ico_vamp_chesnok", L"sklad_ico_pomoshnik_01",
                                                         L"sklad_ico_zashitnik_00"};
        if (j == 0) {
            name = L"ico_monetka";
        } else if (j <= 5) {
            name = kCreatureIcons[j - 1];
        } else {
            const int kind = ProductKindByName(g_GoalKeys[j]);
            // Most product icons are named after their key. These two kinds have names of their
            // own, and kind 4 also comes from another model file.
            if (kind == 19) {
                name = L"pole_ico_golems_01";
            } else if (kind == 4) {
                file = L"dhw_sklad_ico_01.QELM";
                name = L"ico_sklad_katapulty";
            } else {
                name = std::wstring(L"pole_ico_") + g_GoalKeys[j];
            }
        }
        g_GoalIcons[j] = LoadModel(file.c_str(), name.c_str(), 11);
    }
}

void FreeGoalIcons()
{
    for (qelgame::CStaticObject3D*& icon : g_GoalIcons) {
        delete icon;
        icon = nullptr;
    }
}

void FreeWinForms()
{
    delete g_GoalsForm;
    g_GoalsForm = nullptr;
    delete g_WinLevelForm;
    g_WinLevelForm = nullptr;
}

// The map owns its buttons: the values are deleted first, then the entries that still point to
// them are dropped.
void FreeButtonMap(std::map<std::wstring, qelgame::CGUIBaseObject*>& buttons)
{
    for (auto& entry : buttons) delete entry.second;
    buttons.clear();
}

CWin::CWin()
{
    // mCup is not registered because it only points at one of these three cups; registering it as
    // well would give one model two owners.
    mMemControl.Register(&mCupGold);
    mMemControl.Register(&mCupSilver);
    mMemControl.Register(&mCupTick);
    mMemControl.Register(&mResultFx);
}

CWin::~CWin()
{
    // Both tracks are stopped because the counter may already have moved on, and then it no longer
    // tells which one is playing.
    Stop(kMusic[0], 2.0f);
    Stop(kMusic[1], 2.0f);
    Release();
}

void CWin::Release()
{
    mMemControl.Release();
    // The cup that this pointed at has just been released, so the pointer must not survive it.
    mCup = nullptr;
    mGoals.clear();
    for (Sparvex::CParticleEffect* fx : mSparkles) delete fx;
    mSparkles.clear();
}

int CWin::Money() const { return mLevel ? mLevel->mMoney : 0; }

void CWin::SetFormText(CContainer* form, const wchar_t* child, const std::wstring& text)
{
    if (!form) return;
    if (qelgame::CGUIBaseObject* c = form->GetChild(child)) c->SetText(text.c_str());
}

// Fills the goals and both windows for one level; it may be called again, since it releases the
// earlier data first. The forms are loaded once and shared by later levels, which is why their
// texts are written anew on each call. A null element leaves the level without goals and with both
// time limits at 0.
void CWin::Load(TiXmlElement* win, int loadParam)
{
    Release();
    mResultFx = CreateParticleEffect(L"Data\\Particles\\dhw_result_fx_01", loadParam);
    if (!mResultFx) LOG_ERROR(L"Load effect: Data\\Particles\\dhw_result_fx_01");
    if (!g_GoalsForm) {
        g_GoalsForm = LoadContainer(L"Data\\Interface\\GoalsMenu.xml");
        if (!g_GoalsForm) LOG_ERROR(L"failed load GoalsMenu.xml!");
    }
    if (!g_WinLevelForm) {
        g_WinLevelForm = LoadContainer(L"Data\\Interface\\WinLevelMenu.xml");
        if (!g_WinLevelForm) LOG_ERROR(L"failed load WinLevelMenu.xml!");
    }
    mCupGold = LoadModel(L"Results_window.QELM", L"kubok_zoloto", loadParam);
    mCupSilver = LoadModel(L"Results_window.QELM", L"kubok_serebro", loadParam);
    mCupTick = LoadModel(L"Results_window.QELM", L"kubok_galka", loadParam);
    mCup = nullptr;
    mGoalsOk = g_GoalsForm ? g_GoalsForm->GetChild(L"BOk") : nullptr;
    mResultsOk = g_WinLevelForm ? g_WinLevelForm->GetChild(L"BOk") : nullptr;

    mGoals.clear();
    for (int i = 0; i < kMaxGoals; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"LGather%i", i);
        // Label names count from 0 and slot names from 1: the first goal uses "LGather0" and
        // "soberite_slot1_T".
        mGatherLabels[i] = g_GoalsForm ? g_GoalsForm->GetChild(name) : nullptr;
        std::swprintf(name, 32, L"soberite_slot%d_T", i + 1);
        mSlotPos[i] = GetPosFromT(L"Quest_window.QELT", name);
        mSlotPos[i].z -= 10.0f;
        mTaskKeys[i].clear();
    }

    const int level = mLevel ? mLevel->mLevelNumber : 0;
    const int best = mLevel ? mLevel->mBestTime : -1;
    // A negative best time means that the level has not been won yet. Level numbers start at 0, so
    // the lines below show them plus one.
    SetFormText(g_GoalsForm, L"LBestT", best < 0 ? std::wstring(L"-:--") : TimeText(best));
    wchar_t line[128];
    std::swprintf(line, 128, L"%ls %i", Text(L"k_goals_menu", L"t_level").c_str(), level + 1);
    SetFormText(g_GoalsForm, L"LLevel", line);
    std::swprintf(line, 128, L"%ls %i", Text(L"k_win_menu", L"t_level").c_str(), level + 1);
    SetFormText(g_WinLevelForm, L"LChapter", line);

    mGoldTime = mSilverTime = 0;
    if (win) {
        qelxml::ReadInt(win, "GoldT", mGoldTime, 0, qelxml::kNoLimit);
        qelxml::ReadInt(win, "SilverT", mSilverTime, 0, qelxml::kNoLimit);
    }

    const int pass = LevelPassBonus(level);
    if (mLevel) {
        mLevel->mPassBonus = pass;
        // The silver and gold amounts come on top of the pass bonus. Level 8 has a pass bonus of
        // 150, so silver adds 75 and gold another 150, as ShowResults pays them.
        mLevel->mSilverBonus = pass / 2;
        mLevel->mGoldBonus = pass;
    }
    CContainer* const forms[2] = {g_GoalsForm, g_WinLevelForm};
    for (CContainer* form : forms) {
        SetFormText(form, L"LBonusNum", IntText(pass));
        SetFormText(form, L"LBonusNumSilver", IntText(pass / 2));
        SetFormText(form, L"LBonusNumGold", IntText(pass));
        SetFormText(form, L"LBonusSilver", TimeText(mSilverTime));
        SetFormText(form, L"LBonusGold", TimeText(mGoldTime));
    }
    if (g_NewMap) g_NewMap->SetCellData(level, mSilverTime, mGoldTime);

    // Goals are taken in the order of the key table, whatever the order of the attributes in the
    // element.
    for (int j = 0; win && j < kGoalKeyCount; ++j) {
        const TiXmlAttribute* value = FindAttribute(win, j == 0 ? g_GoalKeys[0] : j <= 5 ? kCreatureAttrs[j - 1] : g_GoalKeys[j]);
        if (!value) continue;
        // The slot is the number of goals accepted so far. A goal dropped further down does not
        // use it up, and the next one overwrites its text key and label.
        const int n = static_cast<int>(mGoals.size());
        SGoal goal;
        goal.keyIndex = j;
        if (j == 0) {
            goal.description = L"t_gather_money";
            goal.test = &CWin::HasMoney;
            mTaskKeys[n] = L"t_money";
        } else if (j <= 5) {
            goal.kind = CreatureKindByName(g_GoalKeys[j]);
            mTaskKeys[n] = std::wstring(L"t_cr_") + g_GoalKeys[j];
        } else {
            goal.kind = ProductKindByName(g_GoalKeys[j]);
            mTaskKeys[n] = std::wstring(L"t_") + g_GoalKeys[j];
        }
        goal.need = 0; // a negative count is logged and counts as none
        qelxml::ReadInt(win, value, goal.need, 0, qelxml::kNoLimit);
        goal.icon = g_GoalIcons[j];
        if (goal.icon) goal.icon->SetPosition3D(mSlotPos[n]);
        if (mGatherLabels[n]) mGatherLabels[n]->SetText(IntText(goal.need).c_str());
        // Only a positive count makes a goal; a zero entry reaches neither the map nor the list.
        if (goal.need <= 0) continue;
        if (g_NewMap)
            g_NewMap->SetCellGoal(level, n, goal.kind, goal.mapValue, goal.need, goal.icon, mTaskKeys[n].c_str());
        mGoals.push_back(goal);
        // Four goals are the limit; later keys of the table are not looked at.
        if (mGoals.size() > 3) break;
    }
    // Clears the labels of unused slots, which may still show numbers from an earlier level or
    // from an entry that was dropped.
    for (int i = static_cast<int>(mGoals.size()); i < kMaxGoals; ++i)
        if (mGatherLabels[i]) mGatherLabels[i]->SetText(L"");
}

// Puts the run back to state 0 and shows the opening counts. Money and creatures start from what
// the level already has, while products start at 0 because they are counted as they come in.
void CWin::Start()
{
    if (g_SoundSystem) {
        g_SoundSystem->PlayLoop(kMusic[g_LevelMusicCounter % 2], 1.0f);
        if (!g_LevelAmbience.empty()) g_SoundSystem->PlayLoop(g_LevelAmbience.c_str(), 1.0f);
        if (g_LevelRain) g_SoundSystem->PlayLoop(kRain, 1.0f);
    }
    if (g_AwardsTracker) g_AwardsTracker->mUntouchedLevel = true;
    mProgress = mLevelTime = mTimeStop = 0.0f;
    mLeft = false;
    mState = 0;
    CGamePanel* panel = mLevel ? mLevel->mPanel : nullptr;
    if (panel) panel->SetGoalTimeText(mGoldTime);
    for (int i = 0; i < static_cast<int>(mGoals.size()); ++i) {
        SGoal& g = mGoals[i];
        g.have = 0;
        // The icons are shared between levels, and closing the goals window fades them to 0, so
        // each start has to make them visible again.
        SetAlphaOf(g.icon, 1.0f);
        if (g.keyIndex == 0) g.have = Money();
        else if (g.keyIndex <= 5 && mLevel) g.have = mLevel->GetCreatureCount(g.kind);
        SetTaskLine(i, g, mTaskKeys[i].c_str());
    }
    SetAlphaOf(g_GoalsForm, 1.0f);
    SetAlphaOf(g_WinLevelForm, 0.0f);
}

void CWin::SetTaskLine(int line, const SGoal& goal, const wchar_t* textKey)
{
    CGamePanel* panel = mLevel ? mLevel->mPanel : nullptr;
    if (panel) panel->SetTask(line, goal.keyIndex, goal.have, goal.need, textKey);
}

bool CWin::HasMoney(int amount) const { return Money() >= amount; }

// Products are added up, unlike creatures and money, for which the caller gives the current total.
// Once a goal is done its count is frozen.
void CWin::AddGoalProgress(int productKind, int amount)
{
    for (int i = 0; i < static_cast<int>(mGoals.size()); ++i) {
        SGoal& g = mGoals[i];
        // Kind numbers of creatures and products overlap: 4 is the protector among creatures and
        // also a product kind. The key index must therefore be tested along with the kind.
        if (g.keyIndex <= 5 || g.kind != productKind) continue;
        if (g.done) return;
        g.have += amount;
        g.done = g.have >= g.need;
        SetTaskLine(i, g, nullptr);
    }
}

void CWin::SetGoalProgress(int creatureKind, int count)
{
    for (int i = 0; i < static_cast<int>(mGoals.size()); ++i) {
        SGoal& g = mGoals[i];
        if (g.keyIndex < 1 || g.keyIndex > 5 || g.kind != creatureKind) continue;
        if (g.done) return;
        // The count replaces the old one, so it can fall again while the goal is open. When it has
        // once reached the need, the goal stays done even if creatures are lost later.
        g.have = count;
        g.done = g.have >= g.need;
        SetTaskLine(i, g, nullptr);
    }
}

void CWin::SetMoneyProgress(int money)
{
    for (int i = 0; i < static_cast<int>(mGoals.size()); ++i) {
        SGoal& g = mGoals[i];
        // A finished money goal ignores later changes. With a need of 500, reaching 510 completes
        // it, and spending down to 200 does not reopen it.
        if (g.keyIndex != 0 || g.done) continue;
        g.have = money;
        g.done = g.have >= g.need;
        SetTaskLine(i, g, nullptr);
    }
}

// More than a query: when no goal is open it also starts the results. A level without goals counts
// as done, so it is won on its first update in state 3.
bool CWin::IsGoalDone()
{
    for (const SGoal& g : mGoals)
        if (!g.done) return false;
    ShowResults();
    return true;
}

void CWin::SetIconsAlpha(float alpha)
{
    for (SGoal& g : mGoals) SetAlphaOf(g.icon, alpha);
}

void CWin::ShowHoverTexts(qelgame::CMouseCursor* cursor)
{
    if (!cursor) return;
    const qelmath::Vec3<float> p = cursor->GetPosition3D(1);
    for (int i = 0; i < static_cast<int>(mGoals.size()); ++i) {
        // The hit area is a square reaching 15 units to each side of the slot's centre in x and z;
        // the height plays no part.
        if (std::fabs(p.x - mSlotPos[i].x) < 15.0f && std::fabs(p.z - mSlotPos[i].z) < 15.0f)
            ShowProductHint(mSlotPos[i].x, mSlotPos[i].y, mSlotPos[i].z, Text(L"k_market_menu", mTaskKeys[i].c_str()),
                            15.0f);
    }
}

// The states run in order: 0 fades the screen in, 1 shows the goals, 2 fades them out, 3 is play,
// 4 fades the results in, 5 counts the coins, 6 fades to the end. Only ShowResults leads from 3 to
// 4. mProgress is shared by the fades and the coin count, so each change of state starts it again
// from 0, apart from the one into play.
void CWin::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // Once the level is left the states stand still, and only the closing fade of a quarter second
    // goes on.
    if (mLeft) {
        mProgress += 4.0f * dt;
        return;
    }
    switch (mState) {
    case 0:
        mProgress += 4.0f * dt;
        if (mProgress >= 1.0f) {
            mProgress = 0.0f;
            mState = 1;
        }
        break;
    case 1:
        if (g_GoalsForm) g_GoalsForm->Update(dt, cursor);
        // Without the window's OK button there is nothing to answer: the window closes by itself.
        if (!mGoalsOk || (mGoalsOk->GetEvent() & 0x10)) {
            mState = 2;
            mProgress = 0.0f;
            mLevelTime = 0.0f;
        }
        ShowHoverTexts(cursor);
        break;
    case 2:
        mProgress += dt;
        if (mProgress >= 1.0f) {
            mProgress = 1.0f;
            mState = 3;
            // The level resumes only when the goals window has faded out completely, one second
            // after the answer.
            if (mLevel) mLevel->Resume();
        }
        SetAlphaOf(g_GoalsForm, 1.0f - mProgress);
        SetIconsAlpha(1.0f - mProgress);
        if (g_GoalsForm) g_GoalsForm->Update(dt, cursor);
        ShowHoverTexts(cursor);
        break;
    case 3: {
        // Tested before the pause, so a goal met while the level is paused still ends it.
        if (IsGoalDone()) break;
        if (mLevel && mLevel->IsPaused()) break;
        // While a time stop lasts, the level clock stands still and the marks below are not
        // tested.
        if (mTimeStop > 0.0f) {
            mTimeStop -= dt;
            break;
        }
        const float t = mLevelTime;
        const float t2 = t + dt;
        // True on the one update whose time span contains the mark. The next span starts where
        // this one ends and the end is excluded, so no mark fires twice. A negative mark, from a
        // limit below 7 seconds, is never reached.
        auto passes = [&](float mark) { return t <= mark && mark < t2; };
        const float silver = static_cast<float>(mSilverTime);
        const float gold = static_cast<float>(mGoldTime);
        // The grade uses whole seconds, so a limit of 90 still holds at 90.9 and is lost at 91,
        // hence the added second. For the same limit the panel's alert starts at 83 and the sound
        // plays at 84.
        if (passes(silver + 1.0f)) {
            if (mLevel) mLevel->ShowGoalTime(0, mSilverTime);
        } else if (passes(gold + 1.0f)) {
            if (mLevel) mLevel->ShowGoalTime(1, mSilverTime);
        }
        if (passes(silver - 7.0f) || passes(gold - 7.0f)) {
            if (mLevel && mLevel->mPanel && mLevel->mPanel->mTimeAlert) mLevel->mPanel->mTimeAlert->Start(1);
        }
        if (passes(silver - 6.0f) || passes(gold - 6.0f)) Play(L"Podhod_k_koncu_vremeni");
        mLevelTime = t2;
        break;
    }
    case 4:
        mProgress += 3.0f * dt;
        SetAlphaOf(g_WinLevelForm, std::min(mProgress, 1.0f));
        SetIconsAlpha(std::min(mProgress, 1.0f));
        if (mProgress >= 1.0f) {
            mProgress = 0.0f;
            mState = 5;
            mSparkleTimer = 0.5f;
            if (g_SoundSystem) g_SoundSystem->PlayLoop(kRecountSound);
        }
        break;
    case 5: {
        mSparkleTimer -= dt;
        // A new effect appears every half second until there are five. The number already made
        // selects the position of the next one.
        if (mSparkleTimer <= 0.0f && mSparkles.size() < 5 && mResultFx) {
            mSparkleTimer = 0.5f;
            if (Sparvex::CParticleEffect* fx = mResultFx->Clone()) {
                const float* p = kSparkles[mSparkles.size()];
                fx->SetPosition3D(p[0], mResultFx->GetPosition3D().y, p[1]);
                fx->Start(1);
                mSparkles.push_back(fx);
            }
            Play(L"00_Zvuk_result_fx");
        }
        for (Sparvex::CParticleEffect* fx : mSparkles) fx->Update(dt, cursor);
        if (g_WinLevelForm) g_WinLevelForm->Update(dt, cursor);
        if (mProgress < 1.0f) {
            // The count takes five seconds. The outer test makes the recount sound stop just once,
            // when the end is reached.
            mProgress += 0.2f * dt;
            if (mProgress >= 1.0f) {
                mProgress = 1.0f;
                Stop(kRecountSound, 0.0f);
            }
        }
        if (mCup) {
            // The cup lands within the first fifth of the count, that is in one second. At f = 0.5
            // its alpha is 0.125 and its scale 5.5; at 1 it is opaque and at normal size.
            const float f = std::min(5.0f * mProgress, 1.0f);
            mCup->SetAlpha(f * f * f);
            mCup->SetScale((1.0f - f * f) * 6.0f + 1.0f);
        }
        const int money = Money();
        // The total already includes this level's money, so the coins not yet counted are taken
        // off. With 200 coins and a total of 1200, a quarter of the way shows 150 coins and 1050
        // in the bank; the sum stays the same.
        const int bank = mLevel ? mLevel->mMoneyTotal : 0;
        const int coins = static_cast<int>(static_cast<float>(money) * (1.0f - mProgress));
        SetFormText(g_WinLevelForm, L"LCoins", IntText(coins));
        SetFormText(g_WinLevelForm, L"LBank", IntText(bank - coins));
        // Without the window's OK button the window closes once the coins are counted.
        if ((mResultsOk && (mResultsOk->GetEvent() & 0x10)) || (!mResultsOk && mProgress >= 1.0f)) {
            if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
            // The button may be pressed before the count ends, so the sound is stopped here too
            // and the final numbers are written at once.
            mState = 6;
            mProgress = 0.0f;
            Stop(kRecountSound, 0.0f);
            SetFormText(g_WinLevelForm, L"LCoins", L"0");
            SetFormText(g_WinLevelForm, L"LBank", IntText(bank));
        }
        break;
    }
    case 6:
        mProgress += 4.0f * dt;
        break;
    default:
        break;
    }
}

// Gives -1 while the screen is still in use, -2 when the level was left and its fade is over, and
// otherwise the grade from 0 to 2. The caller can ask on each update and act on the first value
// other than -1.
int CWin::GetResult() const
{
    if (mLeft) return mProgress >= 1.0f ? -2 : -1;
    if (mState != 6 || mProgress < 1.0f) return -1;
    return GradeOfTime(static_cast<int>(mLevelTime), mGoldTime, mSilverTime);
}

void CWin::StopLevelSounds()
{
    Stop(kMusic[g_LevelMusicCounter % 2], 2.0f);
    Stop(g_LevelAmbience.c_str(), 1.0f);
    Stop(kRain, 1.0f);
}

void CWin::ShowResults()
{
    // Accepting only state 3 ensures that the bonus and the money are booked once per run, since
    // the state changes below.
    if (mState != 3) return;
    StopLevelSounds();
    // Must follow StopLevelSounds, which uses the counter to find the track that is playing.
    ++g_LevelMusicCounter;
    Play(L"I_Win");
    Play(L"Vylet_kubka_ili_galochki");
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
    mProgress = 0.0f;
    mState = 4;
    if (g_ProductHint) g_ProductHint->mShown = false;

    const int t = static_cast<int>(mLevelTime);
    SetFormText(g_WinLevelForm, L"LTime", TimeText(t));
    if (mLevel) mLevel->Pause();
    const int level = mLevel ? mLevel->mLevelNumber : 0;
    // The record is updated before the best-time label is written, so a new record shows there at
    // once. A negative value counts as no record and is always replaced.
    if (mLevel && (t < mLevel->mBestTime || mLevel->mBestTime < 0)) {
        mLevel->mBestTime = t;
        if (g_NewMap) g_NewMap->SetCellBest(level, t, true);
    }
    SetFormText(g_WinLevelForm, L"LBestT", TimeText(mLevel ? mLevel->mBestTime : t));
    SetFormText(g_WinLevelForm, L"LCoins", IntText(Money()));

    const int pass = LevelPassBonus(level);
    int bonus = pass;
    const wchar_t* prize = L"t_pass";
    // The tick is the default for a win outside both limits; the grades below replace it with a
    // cup.
    mCup = mCupTick;
    switch (GradeOfTime(t, mGoldTime, mSilverTime)) {
    case 2:
        // For a pass bonus of 150 gold pays 300, and silver below pays 225.
        bonus = pass + pass;
        mCup = mCupGold;
        prize = L"t_gold";
        if (g_AwardsTracker) g_AwardsTracker->Grant(6);
        break;
    case 1:
        bonus = pass + pass / 2;
        mCup = mCupSilver;
        prize = L"t_silver";
        break;
    default:
        break;
    }
    SetFormText(g_WinLevelForm, L"LPrizeName", Text(L"k_win_menu", prize));
    if (mCup) {
        mCup->SetRender2D(0);
        mCup->SetAlpha(0.0f);
        // This is the size that the formula in state 5 gives at its start, so the cup does not
        // jump when the count begins.
        mCup->SetScale(7.0f);
    }
    SetFormText(g_WinLevelForm, L"LBonus", IntText(bonus));
    if (mLevel) {
        mLevel->mStarsAwarded = bonus;
        // The money is booked here, before the count is shown. The bank label takes it off again,
        // so the display starts from the old total.
        mLevel->mMoneyTotal += Money();
        if (mLevel->mMoneyTotal > 99999 && g_AwardsTracker) g_AwardsTracker->Grant(9);
        SetFormText(g_WinLevelForm, L"LBank", IntText(mLevel->mMoneyTotal - Money()));
    }
    // Start sets this flag for each run; the award is given only if nothing has cleared it since.
    if (g_AwardsTracker && g_AwardsTracker->mUntouchedLevel) g_AwardsTracker->Grant(3);
}

// Leaves the level before it is finished. The flag makes a second call do nothing, so the counter
// moves on once and the fade is not restarted.
void CWin::StopMusic()
{
    if (mLeft) return;
    // After a win the counter already points at the next track, so both are stopped without asking
    // it.
    Stop(kMusic[0], 2.0f);
    Stop(kMusic[1], 2.0f);
    Stop(g_LevelAmbience.c_str(), 1.0f);
    Stop(kRain, 1.0f);
    ++g_LevelMusicCounter;
    mLeft = true;
    mProgress = 0.0f;
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
}

void CWin::PauseMusic()
{
    if (!g_SoundSystem) return;
    // The counter must not change between pausing and resuming, because both methods derive the
    // track name from it.
    g_SoundSystem->Pause(kMusic[g_LevelMusicCounter % 2]);
    if (!g_LevelAmbience.empty()) g_SoundSystem->Pause(g_LevelAmbience.c_str());
}

void CWin::ResumeMusic()
{
    if (!g_SoundSystem) return;
    g_SoundSystem->UnPause(kMusic[g_LevelMusicCounter % 2]);
    if (!g_LevelAmbience.empty()) g_SoundSystem->UnPause(g_LevelAmbience.c_str());
}

// Draws from back to front: the dimmer over the field, then the window with its icons or cup, and
// last a fade that covers everything. State 3 draws nothing of its own, so the field stays clear
// during play.
void CWin::RenderResult()
{
    switch (mState) {
    case 0:
    case 1:
    case 2: {
        // Behind the goals window the field is darkened to 0.6, and that shade lifts as the window
        // fades: halfway through state 2 it is 0.3.
        RenderDimmer(mState == 2 ? 0.6f * (1.0f - mProgress) : 0.6f);
        if (g_GoalsForm) g_GoalsForm->Render();
        for (SGoal& g : mGoals)
            if (g.icon) g.icon->Render();
        if (mState == 0) RenderDimmer(1.0f - mProgress);
        break;
    }
    case 4:
    case 5:
        RenderDimmer(mState == 4 ? 0.6f * std::min(mProgress, 1.0f) : 0.6f);
        if (g_WinLevelForm) g_WinLevelForm->Render();
        if (mCup) mCup->Render();
        for (Sparvex::CParticleEffect* fx : mSparkles) fx->Render();
        break;
    case 6:
        if (g_WinLevelForm) g_WinLevelForm->Render();
        if (mCup) mCup->Render();
        // Drawn after the window and the cup so that the closing fade covers them as well.
        RenderDimmer(std::min(mProgress, 1.0f));
        break;
    default:
        break;
    }
    // Leaving can happen in any state, so this fade lies over whatever that state has drawn.
    if (mLeft) RenderDimmer(std::min(mProgress, 1.0f));
}
