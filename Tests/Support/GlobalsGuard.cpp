// Every test leaves the game's global pointers as it found them: a form,
// window or registry made on a test's engine core and left behind would be
// drawn or freed by a later test in the same process, after that core is gone.
// Each test that changes one is named, and the run then fails. The game's
// random generator and the catapult game's balance are put back after each
// test.
#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GameRandom.h"
#include "GameApp.h"
#include "Hints.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/AwardsMenu.h"
#include "Interface/GunsMenu.h"
#include "Interface/MarketMenu.h"
#include "Interface/NewMap.h"
#include "Interface/NewTalker.h"
#include "Interface/ProductHint.h"
#include "Interface/ShopMenu.h"
#include "Left/LoadManager.h"
#include "Left/Win.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LoadProgress.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaScreen.h"
#include "Meta/Meta_SpecialLevel.h"
#include "ParticlesPool.h"
#include "ProfileStore.h"
#include "Weapon/Weapon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Snapshots a fixed set of engine and game globals before each test and checks them after it. A
// listener registered during static initialization receives the start, end and program-end events.
// The start event fills parallel vectors; the end event writes the random state and balance values
// back silently, but only compares the pointers and reports any that differ. Pointers are not put
// back, so a leftover one becomes the next test's starting value and only the test that changed it
// is named. The reports gather over the run and turn into a failing exit code at its end.
struct SGlobal {
    std::string name;
    // Where the global lives, not what it holds, so each read through it gives the current value.
    // The const lets the guard look at the global but not assign it.
    void* const* address;
};

// The globals have different pointer types, so each is viewed as an untyped pointer through a
// cast. Only pointer values are compared, and the objects behind them are not touched, so an entry
// may point to an object already deleted. A new global is watched only once it has a line here.
const SGlobal kPointers[] = {
    {"g_GameCore", reinterpret_cast<void* const*>(&g_GameCore)},
    {"g_WindowSystem", reinterpret_cast<void* const*>(&g_WindowSystem)},
    {"g_InputSystem", reinterpret_cast<void* const*>(&g_InputSystem)},
    {"g_RenderSystem", reinterpret_cast<void* const*>(&g_RenderSystem)},
    {"g_SoundSystem", reinterpret_cast<void* const*>(&g_SoundSystem)},
    {"g_AnimModelManager", reinterpret_cast<void* const*>(&g_AnimModelManager)},
    {"g_TextManager", reinterpret_cast<void* const*>(&g_TextManager)},
    {"g_ParticleStateManager", reinterpret_cast<void* const*>(&g_ParticleStateManager)},
    {"g_VideoPlayer", reinterpret_cast<void* const*>(&g_VideoPlayer)},
    {"g_Camera", reinterpret_cast<void* const*>(&g_Camera)},
    {"g_GameLight", reinterpret_cast<void* const*>(&g_GameLight)},
    {"g_MouseCursor", reinterpret_cast<void* const*>(&g_MouseCursor)},
    {"g_AwardsTracker", reinterpret_cast<void* const*>(&g_AwardsTracker)},
    {"g_UserDestroyMenu", reinterpret_cast<void* const*>(&g_UserDestroyMenu)},
    {"g_MainMenu", reinterpret_cast<void* const*>(&g_MainMenu)},
    {"g_UserMenu", reinterpret_cast<void* const*>(&g_UserMenu)},
    {"g_UserNameMenu", reinterpret_cast<void* const*>(&g_UserNameMenu)},
    {"g_UserDeleteMenu", reinterpret_cast<void* const*>(&g_UserDeleteMenu)},
    {"g_UserExistMenu", reinterpret_cast<void* const*>(&g_UserExistMenu)},
    {"g_OptionsMenu", reinterpret_cast<void* const*>(&g_OptionsMenu)},
    {"g_SaveOptionsMenu", reinterpret_cast<void* const*>(&g_SaveOptionsMenu)},
    {"g_EscMenu", reinterpret_cast<void* const*>(&g_EscMenu)},
    {"g_CreditsMenu", reinterpret_cast<void* const*>(&g_CreditsMenu)},
    {"g_ExitMenu", reinterpret_cast<void* const*>(&g_ExitMenu)},
    {"g_InfoMenu", reinterpret_cast<void* const*>(&g_InfoMenu)},
    {"g_HintMenu", reinterpret_cast<void* const*>(&g_HintMenu)},
    {"g_Logic", reinterpret_cast<void* const*>(&g_Logic)},
    {"g_GameApp", reinterpret_cast<void* const*>(&g_GameApp)},
    {"g_InstanceLock", reinterpret_cast<void* const*>(&g_InstanceLock)},
    {"g_Hints", reinterpret_cast<void* const*>(&g_Hints)},
    {"g_HintArrow", reinterpret_cast<void* const*>(&g_HintArrow)},
    {"g_ArmoryMenu", reinterpret_cast<void* const*>(&g_ArmoryMenu)},
    {"g_ArmoryForm", reinterpret_cast<void* const*>(&g_ArmoryForm)},
    {"g_AwardsMenu", reinterpret_cast<void* const*>(&g_AwardsMenu)},
    {"g_GunsMenu", reinterpret_cast<void* const*>(&g_GunsMenu)},
    {"g_MarketMenuForm", reinterpret_cast<void* const*>(&g_MarketMenuForm)},
    {"g_NewMap", reinterpret_cast<void* const*>(&g_NewMap)},
    {"g_NewTalker", reinterpret_cast<void* const*>(&g_NewTalker)},
    {"g_ProductHint", reinterpret_cast<void* const*>(&g_ProductHint)},
    {"g_ShopMenu", reinterpret_cast<void* const*>(&g_ShopMenu)},
    {"g_LoadManager", reinterpret_cast<void* const*>(&g_LoadManager)},
    {"g_GoalsForm", reinterpret_cast<void* const*>(&g_GoalsForm)},
    {"g_WinLevelForm", reinterpret_cast<void* const*>(&g_WinLevelForm)},
    {"g_MarketForm", reinterpret_cast<void* const*>(&g_MarketForm)},
    {"g_WareForm", reinterpret_cast<void* const*>(&g_WareForm)},
    {"g_WareUpButton", reinterpret_cast<void* const*>(&g_WareUpButton)},
    {"g_WareBuildEffect", reinterpret_cast<void* const*>(&g_WareBuildEffect)},
    {"g_WareMenuForm", reinterpret_cast<void* const*>(&g_WareMenuForm)},
    {"g_WareMenuProfitLabel", reinterpret_cast<void* const*>(&g_WareMenuProfitLabel)},
    {"g_WareMenuMoneyLabel", reinterpret_cast<void* const*>(&g_WareMenuMoneyLabel)},
    {"g_WellGribnikForm", reinterpret_cast<void* const*>(&g_WellGribnikForm)},
    {"g_WellAptekaForm", reinterpret_cast<void* const*>(&g_WellAptekaForm)},
    {"g_WellBolotoForm", reinterpret_cast<void* const*>(&g_WellBolotoForm)},
    {"g_WellFuelForm", reinterpret_cast<void* const*>(&g_WellFuelForm)},
    {"g_LoadProgress", reinterpret_cast<void* const*>(&g_LoadProgress)},
    {"g_LogicInstance", reinterpret_cast<void* const*>(&g_LogicInstance)},
    {"g_DialogManager", reinterpret_cast<void* const*>(&g_DialogManager)},
    {"g_MetaManager", reinterpret_cast<void* const*>(&g_MetaManager)},
    {"g_MetaButtonsForm", reinterpret_cast<void* const*>(&g_MetaButtonsForm)},
    {"g_MetaScreen", reinterpret_cast<void* const*>(&g_MetaScreen)},
    {"g_Catapult", reinterpret_cast<void* const*>(&g_Catapult)},
    {"g_PrizeStarEffect", reinterpret_cast<void* const*>(&g_PrizeStarEffect)},
    {"g_StrangeZombieEffect", reinterpret_cast<void* const*>(&g_StrangeZombieEffect)},
    {"g_ParticlesPool", reinterpret_cast<void* const*>(&g_ParticlesPool)},
    {"g_ProfileStore", reinterpret_cast<void* const*>(&g_ProfileStore)},
    {"g_Dimmer", reinterpret_cast<void* const*>(&g_Dimmer)},
};

// The pointers above and those of the goal icons.
const std::vector<SGlobal>& Globals()
{
    // Built on the first call and unchanged afterwards. The snapshot is matched to this list by
    // position, so the order must stay the same between a test's start and its end.
    static const std::vector<SGlobal> all = [] {
        std::vector<SGlobal> v(std::begin(kPointers), std::end(kPointers));
        // Each slot of the icon array is watched as a pointer of its own, so a report names the
        // exact one, such as g_GoalIcons[2].
        for (int i = 0; i < kGoalKeyCount; ++i)
            v.push_back({"g_GoalIcons[" + std::to_string(i) + "]", reinterpret_cast<void* const*>(&g_GoalIcons[i])});
        return v;
    }();
    return all;
}

// The catapult game's balance, read from its level file into globals; a
// test that read one leaves the next test the values it found.
float* const kBalanceFloats[] = {&ZombieAppearRectLeft, &ZombieAppearRectRight, &ZombieAppearRectTop, &ZombieAppearRectBottom, &MissileRedPumpkinStayOnGroundTime, &MissileRedPumpkinMagnetRange, &MissileBlackPumpkinEffectiveKillRange, &MissileGarlicJuiceStayOnGroundTime, &MissileGasStayOnGroundTime, &MissileGarlicJuiceDamagePerSec, &MissileGarlicJuiceEffectiveRange, &MissileGasEffectiveRange, &MissileGasIncubationPeriod, &LifeTimeDropDownItem, &g_ResultsFade, &g_DangerGlow};
// Addresses let one list serve both for reading before a test and for writing back after it.
// Position ties a value to its global: g_KilledCount is entry 5, so its saved value is mInts[5].
int* const kBalanceInts[] = {&CostOneMissedZombieInStars, &CostOneKilledZombieInStars, &CostOfCapInStars_Netting, &CostOfCapInStars_Silver, &CostOfCapInStars_Gold, &g_KilledCount, &g_RoundStars, &g_CaughtStars, &g_HelperDropCount};

class CGlobalsGuard : public ::testing::EmptyTestEventListener {
public:
    // Runs before the test's fixture is constructed, so whatever the fixture sets up counts as a
    // change unless it is undone.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        mRandState = GameRandState();
        // One listener serves the whole run. Without clearing, a second test's values would be
        // appended behind the first's, and index 0 would still give the first test's value.
        mFloats.clear();
        for (float* f : kBalanceFloats) mFloats.push_back(*f);
        mInts.clear();
        for (int* i : kBalanceInts) mInts.push_back(*i);
        mBefore.clear();
        for (const SGlobal& g : Globals()) mBefore.push_back(*g.address);
    }
    // Runs after TearDown and after the fixture is destroyed, so globals reset in either place
    // pass the check.
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        // The game's random numbers go on for the next test as they stood
        // before this one, so each test draws what it draws in a process of
        // its own.
        GameSrand(mRandState);
        // Written back whether or not the test changed them; a change here is not reported as a
        // failure.
        for (std::size_t i = 0; i < std::size(kBalanceFloats); ++i) *kBalanceFloats[i] = mFloats[i];
        for (std::size_t i = 0; i < std::size(kBalanceInts); ++i) *kBalanceInts[i] = mInts[i];
        const std::vector<SGlobal>& globals = Globals();
        for (std::size_t i = 0; i < globals.size(); ++i) {
            // Compares addresses only: a global set and then reset to its old value within the
            // test passes.
            if (*globals[i].address == mBefore[i]) continue;
            // The prototype registry is no engine object: one made anew in
            // place of the one a game's release deleted serves as well.
            if (globals[i].address == reinterpret_cast<void* const*>(&g_LoadManager) &&
                (*globals[i].address != nullptr) == (mBefore[i] != nullptr))
                continue;
            // For g_LoadManager this is reached only when it went from null to set or from set to
            // null. The suite and test names are joined by a dot, the form a test filter takes.
            std::string line = std::string(test.test_suite_name()) + "." + test.name() + " changed " + globals[i].name;
            std::fprintf(stderr, "[ GLOBALS  ] %s\n", line.c_str());
            // Printed at once beside the test's own output, and kept so the summary can repeat it
            // at the end.
            mChanged.push_back(line);
        }
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        // With nothing changed, the exit code is left to the test results.
        if (mChanged.empty()) return;
        // Counts pairs of test and pointer: two tests that both change g_Dimmer give 2.
        std::fprintf(stderr, "[ GLOBALS  ] %zu global pointer(s) left changed by a test:\n", mChanged.size());
        for (const std::string& line : mChanged) std::fprintf(stderr, "[ GLOBALS  ]   %s\n", line.c_str());
        // _Exit need not flush open streams, so the report is pushed out first.
        std::fflush(stderr);
        // Ends the process here with code 1, even if every test passed, without running static
        // destructors or returning to main.
        std::_Exit(1);
    }

private:
    std::vector<void*> mBefore;
    unsigned mRandState = 0;
    std::vector<float> mFloats;
    std::vector<int> mInts;
    // Not cleared between tests, unlike the snapshots, since the verdict covers the whole run.
    std::vector<std::string> mChanged;
};

// The initializer does the work: it registers the listener before main runs the tests. The list of
// listeners takes ownership of the object, so nothing here deletes it.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CGlobalsGuard);
    return true;
}();

} // namespace
