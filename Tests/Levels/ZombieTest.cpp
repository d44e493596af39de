/*
 * Checks zombie behaviour at two levels: weapons and attacker rules on bare zombies without a
 * level, and whole life cycles (digging out, walking, catching, splitting, dying) inside a level
 * stepped frame by frame. The Zombies fixture writes pick geometry and fixed zombie stats before a
 * level is entered; a test then calls Running for the level, Walker or AddZombie for the zombie,
 * and advances time with Frame and Run. State is read straight from the zombies' fields, and many
 * tests write those fields to set up a moment directly. Where a result depends on chance, the test
 * seeds the game's generator first, and in the weapon tests works out the coming draw itself.
 */
#include "GameRandom.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieBig.h"
#include "Objects/AnimManagerKt.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "LevelObjects/ZombieSlug.h"
#include "AwardsTracker.h"
#include "Levels/LevelFixture.h"
#include "UserProfile.h"

#include <algorithm>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A zombie whose head the test decides; it counts stuns.
struct SDummy : CZombie {
    // Reads the roam position directly, so a test places the dummy by writing mRoam.mPos, with no
    // model or level needed.
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    bool HitsHead(qelgame::CMouseCursor*) override { return head; }
    // Only counts the call. The state stays as it was, so the same dummy can be hit again under
    // the same conditions.
    bool Stun() override
    {
        ++stuns;
        return false;
    }
    bool head = false;
    int stuns = 0;
};

// One pick object for every pick of the first look, large enough to be under
// the cursor wherever the zombie stands.
std::string ZombiePicks()
{
    // One name pair for each of the eight walking directions plus the three fixed ones gives 3 +
    // 16 = 19 pick objects.
    const char* const sectors[8] = {"l", "bl", "b", "br", "r", "fr", "f", "fl"};
    std::vector<std::string> names = {"vigreb_fr_T", "vigreb_fr_head_T", "attack_fr_head_T"};
    for (const char* s : sectors) {
        names.push_back(std::string("hod_") + s + "_T");
        names.push_back(std::string("hod_") + s + "_head_T");
    }
    std::string obj;
    // OBJ face indices start at 1 and run on through the whole file instead of restarting per
    // object. With four vertices each, the first object's triangles are 1 2 3 and 1 3 4, the
    // second's 5 6 7 and 5 7 8.
    int base = 0;
    for (const std::string& n : names) {
        obj += "o zomb_02_" + n + "\nv -3000 0 -3000\nv 3000 0 -3000\nv 3000 0 3000\nv -3000 0 3000\n";
        obj += "f " + std::to_string(base + 1) + " " + std::to_string(base + 2) + " " + std::to_string(base + 3) + "\n";
        obj += "f " + std::to_string(base + 1) + " " + std::to_string(base + 3) + " " + std::to_string(base + 4) + "\n";
        base += 4;
    }
    return obj;
}

} // namespace

// Gives each test the same zombie stats and a pick mesh that a click at the origin hits. Tests
// that need other values change them after SetUp and before the zombie is created.
class Zombies : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // Has to be on disk before a level loads the zombie model. The test that clicks on the
        // real body overwrites this file with the game's own.
        mData.Write("Data/Models/dhw_pers_zomb_02_01.QELT", ZombiePicks());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel); // as the game's settings give it
        // With 4 health and plain hits of 2, a zombie of this kind dies on its second click.
        for (float& hp : g_DohlHP) hp = 4.0f;
        for (float& s : g_DohlSpeed) s = 20.0f;
        for (SZombieInfo& z : g_ZombieInfo) z = {20.0f, 4.0f, 60.0f, 5.0f};
        // The mutant-mode test writes this flag in the global profile, so it is put back to a
        // known value before each test.
        g_CurrentProfile.HintDone[13] = 0;
    }
    // Enters a minimal level and waits until it runs. The file names no zombie waves, so the tests
    // bring in their own zombies. The level number matters only to tests about mutants, which
    // depend on it.
    CBaseLevel& Running(int levelNumber = 0)
    {
        WriteLevel("L.xml", "<Level StartMoney='1000'/>");
        CBaseLevel* level = Enter(L"L.xml", levelNumber);
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        for (CSkyLight* s : level->mSkyLights) s->mActive = false;
        return *level;
    }
    // A first-look zombie of the level that has dug out and walks.
    CZombieDohl* Walker(CBaseLevel& level)
    {
        auto* z = dynamic_cast<CZombieDohl*>(level.AddZombie(eZombieDohl, 1));
        EXPECT_NE(z, nullptr);
        // The 16 frames of 0.08 s take 1.28 s, about 77 steps of a sixtieth of a second, so the
        // limit of 200 leaves room and still ends the loop if the zombie gets stuck.
        for (int i = 0; i < 200 && z->mState == eZsAppearing; ++i) Frame(); // digging out: 16 frames of 0.08 s
        EXPECT_EQ(z->mState, eZsWalking);
        return z;
    }
    // A press and a release in separate frames, so each click also moves the level on by two
    // frames. The point (0, 0) hits a zombie anywhere on the field because the fixture's pick
    // quads reach 3000 units each way.
    void Click()
    {
        Frame(1.0f / 60.0f, 0, 0, true);
        Frame(1.0f / 60.0f, 0, 0, false);
    }
    // Counts what is in the level's list now, not what was ever made, so the tests compare it with
    // a count taken beforehand.
    static int Made(const CBaseLevel& level, int kind)
    {
        return static_cast<int>(std::count_if(level.mProducts.begin(), level.mProducts.end(),
                                              [kind](const CProduct* p) { return p->mKind == kind; }));
    }
};

// Weapons are asked for their damage directly, with a null cursor: the dummy's HitsHead ignores
// its argument and answers from the head field.
TEST_F(Zombies, WeaponDamageTable)
{
    SDummy big, other;
    big.mKind = eZombieZdorov;
    // Only the headshot weapon cares about the head: off the head it deals 2, on the head 5 to the
    // big kind and a deadly 20000 to the other.
    struct { int type; bool head; float onBig, onOther; } cases[] = {
        {eWeaponPlain, true, 2, 2},       {eWeaponStunner, false, 2, 2}, {eWeaponObey, true, 2, 2},
        {eWeaponHeadshot, false, 2, 2},   {eWeaponHeadshot, true, 5, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        big.head = other.head = c.head;
        EXPECT_FLOAT_EQ(g_Weapons[c.type]->GetDamage(&big, nullptr), c.onBig);
        EXPECT_FLOAT_EQ(g_Weapons[c.type]->GetDamage(&other, nullptr), c.onOther);
    }
    // One stunner row, applied to both dummies, gives the two stuns; the other rows must add none.
    EXPECT_EQ(big.stuns + other.stuns, 2); // the stunner stuns each zombie it hits

    // Every third hit over all zombies is critical.
    std::vector<float> crits;
    // The targets alternate, so the third hit falls on the other dummy and the sixth on the big
    // one. Both being critical shows that the count belongs to the weapon and not to the target.
    // The sequence needs the weapon's count to start fresh.
    for (int i = 0; i < 7; ++i) crits.push_back(g_Weapons[eWeaponOfCrits]->GetDamage(i % 2 ? &big : &other, nullptr));
    EXPECT_EQ(crits, (std::vector<float>{2, 2, 6, 2, 2, 6, 2}));

    // Doom: deadly when the draw is at most a fifth of the range.
    for (unsigned seed = 1; seed < 40; ++seed) {
        std::uint32_t state = seed;
        GameSrand(seed);
        // Stepping a copy of the generator's state foretells the draw without using it up, so
        // GetDamage then draws the same number.
        state = GameRandState();
        const float r = static_cast<float>(GameRandStep(state)) / 32767.0f;
        // The limit falls between two draws: 6553 / 32767 is just under 0.2 and kills, 6554 /
        // 32767 is just over and deals 2.
        EXPECT_FLOAT_EQ(g_Weapons[eWeaponOfDoom]->GetDamage(&other, nullptr), r <= 0.2f ? 20000.0f : 2.0f) << seed;
    }

    // A weapon outside the table is never current.
    g_CurrentWeapon = nullptr;
    // With no current weapon the lookup matches no entry, returns 8 and logs a warning.
    EXPECT_EQ(GetCurrentWeaponType(), 8);
    EXPECT_TRUE(Logged(L"can't find weapon type!", qelcore::ELogLevel::Warning));
}

TEST_F(Zombies, RobberyDropsLootOnlyWithALevel)
{
    CBaseLevel& level = Running();
    SDummy z;
    z.mRoam.mPos = {0, 100, 0};
    int hits = 0, drops = 0;
    for (unsigned seed = 1; seed < 400; ++seed) {
        GameSrand(seed);
        std::uint32_t state = GameRandState();
        // Draws up to 2293 count as lucky, since 2293 / 32767 is about 0.06998. The copied state
        // gives the same draw that the weapon is about to make.
        const bool lucky = GameRandStep(state) / 32767.0f < 0.07f;
        const std::size_t before = level.mProducts.size();
        // Odd seeds hit with a level and even ones without, so lucky draws turn up in both groups.
        z.mLevel = seed % 2 ? &level : nullptr;
        EXPECT_FLOAT_EQ(g_Weapons[eWeaponGop]->GetDamage(&z, nullptr), 2.0f);
        const std::size_t made = level.mProducts.size() - before;
        EXPECT_EQ(made, lucky && z.mLevel ? 1u : 0u) << seed;
        if (made) {
            const int kind = level.mProducts.back()->mKind;
            EXPECT_TRUE(kind == ePrTykva || kind == ePrDynomite || kind == ePrMorda);
        }
        hits += lucky;
        drops += static_cast<int>(made);
    }
    // Guards the loop itself: some lucky hit had a level and dropped loot, and some lucky hit had
    // none and dropped nothing. Without both, the check per seed could pass without testing
    // anything.
    EXPECT_GT(drops, 0);
    EXPECT_LT(drops, hits);
}

TEST_F(Zombies, ClickedToDeathGivesItsBrainAtOneSecondAndIsGoneAtOneAndAHalf)
{
    CBaseLevel& level = Running();
    CZombieDohl* z = Walker(level);
    Click();
    EXPECT_FLOAT_EQ(z->mHealth, 2.0f);
    EXPECT_EQ(z->mState, eZsWalking);
    Click();
    ASSERT_EQ(z->mState, eZsDying);
    // Taken after the killing click, so the brain has to come from the death sequence that
    // follows.
    const int brains = Made(level, ePrBrain);
    // Runs alongside the frames, with checks on both sides of 1 s and 1.5 s. The margins of at
    // least 0.05 s absorb the frame or so of dying that the second click has already played.
    float t = 0.0f;
    for (; t < 0.95f; t += 1.0f / 60.0f) Frame();
    EXPECT_EQ(Made(level, ePrBrain), brains);
    for (; t < 1.05f; t += 1.0f / 60.0f) Frame();
    EXPECT_EQ(Made(level, ePrBrain), brains + 1);
    for (; t < 1.45f; t += 1.0f / 60.0f) Frame();
    ASSERT_EQ(level.mZombies.size(), 1u);
    for (; t < 1.6f; t += 1.0f / 60.0f) Frame();
    EXPECT_TRUE(level.mZombies.empty());
}

TEST_F(Zombies, WoundedZombieRegainsAPointASecond)
{
    CBaseLevel& level = Running();
    CZombieDohl* z = Walker(level);
    // Raised from 4 so that 3 points of damage wound the zombie instead of nearly killing it.
    z->mHealth = z->mMaxHealth = 10.0f;
    z->TakeDamage(3.0f);
    Run(2.05f);
    // 7 + 2 is exactly 9 after 2.05 s, not 9.05: health comes back in whole points, one for each
    // full second.
    EXPECT_FLOAT_EQ(z->mHealth, 9.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(z->mHealth, 10.0f);
}

TEST_F(Zombies, CaughtVampireIsBittenEveryFiveSecondsUntilTheZombieIsStunned)
{
    CBaseLevel& level = Running();
    level.AddCreature(eCrTykva, {0, 100, 0});
    auto* g = dynamic_cast<CCrGeneric*>(level.mCreatures.back());
    // The vampire has to finish appearing before the zombie is put next to it; the assertion below
    // repeats the check, because Walker lets more time pass.
    for (int i = 0; i < 100 && g->GetState() != eCsIdle; ++i) Frame();
    CZombieDohl* z = Walker(level);
    ASSERT_EQ(g->GetState(), eCsIdle);
    CCreature::Vec3 at;
    g->GetPosition(&at);
    z->mRoam.mPos = at + CCreature::Vec3{20, 0, 0};
    // Start and end of the walk are moved along with the position. Otherwise the next update would
    // place the zombie back on its old path, away from the vampire.
    z->mRoam.mFrom = z->mRoam.mTo = z->mRoam.mPos;
    Frame();
    ASSERT_EQ(z->mState, eZsCatching);
    EXPECT_EQ(z->mVictim, g);
    const int health = g->mHealth;
    // Bites fall at 5 s and 10 s after the catch. The checks come at 4.9, 5.1 and 10.1 s, so one
    // that is early, late or doubled shows up.
    Run(4.9f);
    EXPECT_EQ(g->mHealth, health);
    Run(0.2f);
    EXPECT_EQ(g->mHealth, health - 1);
    Run(5.0f);
    EXPECT_EQ(g->mHealth, health - 2);

    z->Stun(); // a stunned zombie lets the vampire go at once
    EXPECT_EQ(z->mState, eZsStunned);
    EXPECT_EQ(z->mVictim, nullptr);
    EXPECT_EQ(g->mEater, nullptr);
}

TEST_F(Zombies, MutantSplitsDuringTheLevelUpdateAndTurnsNormalAfterFiveSplits)
{
    CBaseLevel& level = Running(7);
    CZombieDohl* z = Walker(level);
    z->mStrangeTimer = 100.0f;
    z->SetStrange(1);
    ASSERT_TRUE(z->mStrange);
    // The level's address serves only as a non-null pointer. This works as long as the refusal
    // comes before the pointer is used as a creature.
    EXPECT_FALSE(z->SetAttacker(reinterpret_cast<CCreature*>(&level))); // a mutant cannot be fought
    const float health = z->mHealth;
    for (int split = 1; split <= 5; ++split) {
        SCOPED_TRACE(split);
        Click();
        ASSERT_EQ(z->mState, eZsSplitting);
        // A click on a mutant starts a split and costs it no health.
        EXPECT_FLOAT_EQ(z->mHealth, health);
        // The clone is made inside the level's update, appended to the list it walks.
        for (int i = 0; i < 120 && level.mZombies.size() < static_cast<std::size_t>(split + 1); ++i) Frame();
        // The original plus one clone for each split so far, so five splits end with six zombies.
        ASSERT_EQ(level.mZombies.size(), static_cast<std::size_t>(split + 1));
        // New zombies are appended, so the last entry is the clone just made.
        auto* clone = dynamic_cast<CZombieDohl*>(level.mZombies.back());
        EXPECT_TRUE(clone->mNoDrop);
        EXPECT_EQ(clone->mState, eZsSplitting);
        EXPECT_EQ(clone->mVariant, z->mVariant);
        for (int i = 0; i < 120 && z->mState != eZsWalking; ++i) Frame();
        ASSERT_EQ(z->mState, eZsWalking);
        // The pick quads cover the whole field, so a walking clone would lie under the next click
        // as well as the original. Reset after each split because clones dig out in the meantime.
        for (CZombie* c : level.mZombies) c->mState = c == z ? eZsWalking : eZsAppearing; // clones out of the click's way
        if (split < 5) {
            EXPECT_TRUE(z->mStrange);
        }
    }
    EXPECT_FALSE(z->mStrange);
    EXPECT_EQ(z->mSplitCount, 5);
}

TEST_F(Zombies, MutantModeByLevelNumberAndTheHint)
{
    // Level 5 yields no mutants, and level 6 yields only mutants until hint 13 is done. Level 6
    // after the hint, and level 9, leave it to chance.
    struct { int number; bool hintDone; bool alwaysMutant; bool neverMutant; } cases[] = {
        {5, false, false, true}, {6, false, true, false}, {6, true, false, false}, {9, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CBaseLevel& level = Running(c.number);
        int mutants = 0;
        for (int i = 0; i < 20; ++i) {
            // Set again for every zombie, so whatever the previous one did to the flag does not
            // carry over.
            g_CurrentProfile.HintDone[13] = c.hintDone;
            auto* z = dynamic_cast<CZombieDohl*>(level.AddZombie(eZombieDohl, 1));
            // Updates this zombie alone, without running the level; 200 steps of 0.02 s are 4 s,
            // well beyond the 1.28 s of digging out.
            for (int f = 0; f < 200 && z->mState == eZsAppearing; ++f) z->DoUpdate(0.02f, nullptr);
            mutants += z->mStrange;
            z->Remove();
            // An update of zero length lets the level drop the removed zombie from its list
            // without any time passing.
            level.Update(0.0f, nullptr);
        }
        // The chance cases are bounded loosely: more than 15 mutants out of 20 would look like the
        // rule that makes every zombie one, while none at all is accepted.
        const int expectedMax = c.alwaysMutant ? 20 : c.neverMutant ? 0 : 15;
        const int expectedMin = c.alwaysMutant ? 20 : 0;
        EXPECT_LE(mutants, expectedMax);
        EXPECT_GE(mutants, expectedMin);
        mLevel.reset();
    }
}

TEST_F(Zombies, DeathSoundAndHitVoiceGapsAndRefusedAttackers)
{
    SDummy a;
    a.mHealth = a.mMaxHealth = 4.0f;
    a.mState = eZsWalking;
    // A leaving zombie may still be fought while it is on the field, but not once it is outside.
    // Dying, stunned and appearing zombies refuse.
    struct { int state; bool outside; bool accepted; } cases[] = {
        {eZsCatching, false, true}, {eZsWalking, false, true}, {eZsLeaving, false, true}, {eZsLeaving, true, false},
        {eZsDying, false, false},   {eZsStunned, false, false}, {eZsAppearing, false, false},
    };
    for (const auto& c : cases) {
        SDummy z;
        z.mState = c.state;
        z.mOutside = c.outside;
        EXPECT_EQ(z.SetAttacker(reinterpret_cast<CCreature*>(&z)), c.accepted) << c.state;
        // The accepted pointer is no real creature, so it is cleared before z is destroyed at the
        // end of the pass.
        z.mAttacker = nullptr;
    }
    SDummy fought;
    fought.mState = eZsWalking;
    fought.mAttacker = reinterpret_cast<CCreature*>(&fought);
    // A zombie takes one attacker at a time. Its walking state would allow a fight, so the refusal
    // comes from the attacker it already has.
    EXPECT_FALSE(fought.SetAttacker(reinterpret_cast<CCreature*>(&a)));
    fought.mAttacker = nullptr;
    // With the attacker cleared and the state still walking, the removed flag alone has to cause
    // the refusal.
    fought.mRemoved = true;
    EXPECT_FALSE(fought.SetAttacker(reinterpret_cast<CCreature*>(&a)));

    // Set far past any gap between death sounds, so this death is due to play one, which puts the
    // timer back to 0.
    g_ZombieDeathSoundTimer = 100.0f;
    a.TakeDamage(10.0f);
    EXPECT_EQ(g_ZombieDeathSoundTimer, 0.0f);
    EXPECT_EQ(a.mState, eZsDying);
    EXPECT_FLOAT_EQ(a.mSinceHit, 0.0f);
}

TEST_F(Zombies, AWaveZombieDigsOutWalksToAVampireBitesItAndDiesUnderClicks)
{
    // Replaces the fixture's oversized pick quads with the game's own model before the level loads
    // it, so the clicks below must really land on the body.
    for (const char* name : {"dhw_pers_zomb_02_01.QELM", "dhw_pers_zomb_02_01.mtl", "dhw_pers_zomb_02_01.QELT"}) {
        std::ifstream in(std::string(DUSK_SOURCE_DIR) + "/GameData/Data/Models/" + name, std::ios::binary);
        mData.Write(std::string("Data/Models/") + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    WriteLevel("W.xml", "<Level StartMoney='1000'><ZombieWaves><Wave StartFrom='1' Dohl1='1'/></ZombieWaves></Level>");
    CBaseLevel* level = Enter(L"W.xml");
    ASSERT_NE(level, nullptr);
    RunUntilRunning();
    for (CSkyLight* s : level->mSkyLights) s->mActive = false;
    level->AddCreature(eCrTykva, {100, 100, -60});
    auto* g = dynamic_cast<CCrGeneric*>(level->mCreatures.back());
    for (int i = 0; i < 100 && g->GetState() != eCsIdle; ++i) Frame();
    const int health = g->mHealth;

    CZombieDohl* z = nullptr;
    for (int i = 0; i < 600 && !z; ++i) {
        Frame();
        if (!level->mZombies.empty()) z = dynamic_cast<CZombieDohl*>(level->mZombies.front());
    }
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->mState, eZsAppearing);
    bool walked = false;
    // Allows up to a minute of level time for the walk, since the wave decides where the zombie
    // comes up.
    for (int i = 0; i < 60 * 60 && z->mState != eZsCatching; ++i) {
        Frame();
        walked |= z->mState == eZsWalking;
        // A caught vampire is left alone; overwriting that state would undo the very catch the
        // loop waits for.
        if (g->GetState() != eCsIdle && g->GetState() != eCsCaught) g->mState = eCsIdle; // keep it catchable
    }
    EXPECT_TRUE(walked);
    ASSERT_EQ(z->mState, eZsCatching);
    EXPECT_EQ(z->mVictim, g);
    // Falls between the first bite at 5 s and the second at 10 s, so exactly one point is lost.
    Run(5.5f);
    EXPECT_EQ(g->mHealth, health - 1);

    // Clicks on its body bring it down; the vampire is free again.
    for (int i = 0; i < 10 && z->mState != eZsDying; ++i) {
        // Read afresh for each click, because the zombie may have moved since the last one.
        const CZombie::Vec3 at = z->mRoam.mPos;
        Frame(1.0f / 60.0f, at.x, at.z, true);
        Frame(1.0f / 60.0f, at.x, at.z, false);
    }
    EXPECT_EQ(z->mState, eZsDying);
    EXPECT_EQ(g->mEater, nullptr);
}

TEST_F(Zombies, BigZombieTramplesTheRunPastTheMostVampires)
{
    using V = CZombie::Vec3;
    // Half sizes of the border that runs end on: 210.6 by 149.4 around (0, -49), so x spans -210.6
    // to 210.6 and z spans -198.4 to 100.4.
    const float a = 0.9f * 468.0f / 2.0f, b = 0.9f * 332.0f / 2.0f, cx = 0.0f, cz = -49.0f;
    const V from{0, 100, -49};
    // No vampire near any run: the first border point.
    const V first = CZombieBig::ChooseTrampleTarget(std::vector<V>{{2000, 100, 2000}}, from);
    EXPECT_NEAR(first.x, cx - a, 1e-3f);
    EXPECT_NEAR(first.z, cz - b, 1e-3f);
    EXPECT_FLOAT_EQ(first.y, 100.0f);
    // Two vampires on the run to the right edge's middle beat one anywhere else.
    const V right = CZombieBig::ChooseTrampleTarget(std::vector<V>{{100, 100, -49}, {150, 100, -49}, {-100, 100, 50}}, from);
    EXPECT_NEAR(right.x, cx + a, 1e-3f);
    // The wider tolerance lets the chosen border point lie slightly off the exact middle of the
    // edge.
    EXPECT_NEAR(right.z, cz, 3.5f);
    // No vampire at all: a random field point.
    GameSrand(5);
    const V random = CZombieBig::ChooseTrampleTarget(std::vector<V>{}, from);
    EXPECT_TRUE(IsInsideField(random.x, random.y, random.z));
    EXPECT_FLOAT_EQ(CZombieBig::SegmentDistance({0, 0, 10}, {-5, 0, 0}, {5, 0, 0}), 10.0f);
    // The nearest point is the segment's end (5, 0, 0), not a point on the line beyond it: offsets
    // 3 and 4 give 5, where an endless line would give 4.
    EXPECT_FLOAT_EQ(CZombieBig::SegmentDistance({8, 0, 4}, {-5, 0, 0}, {5, 0, 0}), 5.0f);
}

TEST_F(Zombies, BigZombieFlinchesOnlyWhenStunnedAndKnocksVampiresDown)
{
    CBaseLevel& level = Running();
    auto* z = dynamic_cast<CZombieBig*>(level.AddZombie(eZombieZdorov, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->mKind, eZombieZdorov);
    z->mHealth = z->mMaxHealth = 100.0f;
    for (int i = 0; i < 200 && z->mState == eZsAppearing; ++i) Frame();
    ASSERT_EQ(z->mState, eZsWalking);
    z->TakeDamage(1.0f);
    // A hit on a walking big zombie costs health but must not switch it to the recoil animation;
    // the same hit after Stun does.
    EXPECT_NE(z->mAnim->GetCurrentAnim(), z->mRecoilAnim);
    z->Stun();
    ASSERT_EQ(z->mState, eZsStunned);
    z->TakeDamage(1.0f);
    EXPECT_EQ(z->mAnim->GetCurrentAnim(), z->mRecoilAnim);
    Run(5.1f);
    EXPECT_EQ(z->mState, eZsWalking);

    // A vampire on its run is knocked down and the flash lights up.
    level.AddCreature(eCrTykva, {0, 100, -49});
    auto* g = dynamic_cast<CCrGeneric*>(level.mCreatures.back());
    for (int i = 0; i < 100 && g->GetState() != eCsIdle; ++i) Frame();
    // Puts the zombie 200 units to the left of the vampire on the same z, ready to start a run.
    z->mRoam.mPos = {-200, 100, -49};
    z->mPhase = 0;
    z->mPhaseTimer = 1.0f;
    const int health = g->mHealth;
    bool flashed = false;
    for (int i = 0; i < 60 * 30 && !flashed; ++i) {
        // All three roam points are pinned every frame, so the vampire's own wandering cannot
        // carry it out of the path.
        g->mRoam.mPos = g->mRoam.mFrom = g->mRoam.mTo = {0, 100, -49}; // it stands in the way
        Frame();
        // Remembered across frames because the flash is short: the last test here sees it climb by
        // 0.1 in 0.02 s.
        flashed |= z->mTrampleFlash < 1.0f;
    }
    Run(2.0f);
    EXPECT_EQ(g->mHealth, health - 1);
    EXPECT_TRUE(flashed);
}

TEST_F(Zombies, FlyerCarriesAProductOffAndFallsWithTheNextWhenKilled)
{
    g_ZombieInfo[eZombieLet].Speed = 200.0f;
    CBaseLevel& level = Running();
    std::unique_ptr<CAwardsTracker> tracker;
    // Made only when no tracker exists yet; the unique_ptr then takes it down at the end of the
    // test.
    if (!g_AwardsTracker) tracker = std::make_unique<CAwardsTracker>();
    auto* z = dynamic_cast<CZombieFly*>(level.AddZombie(eZombieLet, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->mKind, eZombieDohl); // the flyer is told by its type
    EXPECT_TRUE(z->mBeyondField);
    EXPECT_FALSE(z->SetAttacker(reinterpret_cast<CCreature*>(&level)));
    for (int i = 0; i < 60 * 10 && z->mState == eZsAppearing; ++i) Frame();
    ASSERT_EQ(z->mState, eZsWalking);

    auto lying = [&](CProduct* p) {
        for (int i = 0; i < 120 && !p->IsLying(); ++i) Frame();
        return p->IsLying();
    };
    // Polls for up to 20 s of level time and reports whether the condition came true, so a flyer
    // that gets stuck fails an assertion instead of hanging the test.
    auto until = [&](auto done) {
        for (int i = 0; i < 60 * 20 && !done(); ++i) Frame();
        return done();
    };
    // The first product is carried beyond the far edge and lost; the flyer comes back.
    CProduct* first = level.CreateProduct(ePrMorda, 0, 100, -49);
    ASSERT_TRUE(lying(first));
    ASSERT_TRUE(until([&] { return z->mPhase == CZombieFly::ePhCarrying; }));
    EXPECT_EQ(first->mReserver, z);
    EXPECT_TRUE(first->IsCarriedOff());
    ASSERT_TRUE(until([&] { return z->mState == eZsAppearing; }));
    // Only the pointer's value is compared, since the lost product may already be deleted.
    EXPECT_EQ(std::find(level.mProducts.begin(), level.mProducts.end(), first), level.mProducts.end());
    ASSERT_TRUE(until([&] { return z->mState == eZsWalking; }));

    // Killed while carrying the second: it falls with it, counts once, and a
    // further hit neither drops again nor restarts the fall.
    CProduct* second = level.CreateProduct(ePrMorda, 0, 100, -49);
    ASSERT_TRUE(lying(second));
    ASSERT_TRUE(until([&] { return z->mPhase == CZombieFly::ePhCarrying; }));
    int counted = 0;
    // Sums all the counters, so the kill must add exactly one in total, whichever counter receives
    // it.
    for (int c : g_AwardCounters) counted += c;
    const std::size_t products = level.mProducts.size();
    z->TakeDamage(100.0f);
    ASSERT_EQ(z->mPhase, CZombieFly::ePhFalling);
    // Lets the fall begin, so that a restart by the second hit would show in the height and the
    // clock.
    Frame();
    const float fall = z->mFallHeight;
    const float clock = z->mLeapProgress;
    z->TakeDamage(100.0f);
    EXPECT_EQ(z->mPhase, CZombieFly::ePhFalling);
    EXPECT_FLOAT_EQ(z->mFallHeight, fall);
    EXPECT_FLOAT_EQ(z->mLeapProgress, clock);
    int countedAfter = 0;
    for (int c : g_AwardCounters) countedAfter += c;
    EXPECT_EQ(countedAfter, counted + 1);
    EXPECT_LE(level.mProducts.size(), products + 1); // at most the one collection item
    ASSERT_TRUE(until([&] { return level.mZombies.empty(); }));
    // Has to hold before the fields are read: only a product still in the list is known to exist.
    ASSERT_NE(std::find(level.mProducts.begin(), level.mProducts.end(), second), level.mProducts.end());
    EXPECT_EQ(second->mReserver, nullptr); // really let go
    EXPECT_FALSE(second->IsCarriedOff());
}

TEST_F(Zombies, SlugCrawlsToTheRottenPumpkinEatsItLeavesAndKilledDropsOneCoin)
{
    g_ZombieInfo[eZombieSlug].Speed = 100.0f;
    // Marks the entry points as already read, so that the four set here, two rows on each side,
    // are the ones the slug chooses from.
    g_SlugEntryPointsRead = true;
    g_SlugEntryPoints[0] = {-400, 100, -150};
    g_SlugEntryPoints[1] = {-400, 100, 50};
    g_SlugEntryPoints[2] = {400, 100, -150};
    g_SlugEntryPoints[3] = {400, 100, 50};
    CBaseLevel& level = Running();
    auto* pumpkin = dynamic_cast<CPrBadTykva*>(level.CreateProduct(ePrBadTykva, -100, 100, 30));
    ASSERT_NE(pumpkin, nullptr);
    // No frame has run yet: creating the rotten pumpkin is what brings the slug.
    ASSERT_EQ(level.mZombies.size(), 1u);
    auto* slug = dynamic_cast<CZombieSlug*>(level.mZombies.front());
    ASSERT_NE(slug, nullptr);
    EXPECT_EQ(slug->mState, eZsWalking);
    // The pumpkin at (-100, 30) lies on the left. Row 50 is 20 away from it and row -150 is 180
    // away, so the slug enters at (-400, 50).
    EXPECT_EQ(slug->mEntry.z, 50.0f); // the row nearer the pumpkin, on its side
    EXPECT_EQ(slug->mEntry.x, -400.0f);
    Frame();
    EXPECT_LT(slug->mAnim->GetAnimAlpha(), 0.2f); // fading in at its entry point
    for (int i = 0; i < 60 * 10 && slug->mPhase == 0; ++i) Frame();
    ASSERT_EQ(slug->mPhase, 1);
    EXPECT_EQ(std::count(level.mProducts.begin(), level.mProducts.end(), pumpkin), 0); // eaten
    for (int i = 0; i < 60 * 20 && !level.mZombies.empty(); ++i) Frame();
    EXPECT_TRUE(level.mZombies.empty());

    // A second slug clicked to death leaves exactly one coin, 0.2 s later.
    level.CreateProduct(ePrBadTykva, 100, 100, -100);
    ASSERT_EQ(level.mZombies.size(), 1u);
    slug = dynamic_cast<CZombieSlug*>(level.mZombies.front());
    slug->mNoDrop = true; // the slug ignores it
    const int coins = Made(level, ePrMonetka);
    slug->TakeDamage(100.0f);
    EXPECT_EQ(slug->mState, eZsDying);
    EXPECT_EQ(slug->mPumpkin, nullptr);
    // The coin is due at 0.2 s and checked at 0.15 and 0.25 s. After 1.65 s the slug is gone and
    // there is still just one coin.
    Run(0.15f);
    EXPECT_EQ(Made(level, ePrMonetka), coins);
    Run(0.1f);
    EXPECT_EQ(Made(level, ePrMonetka), coins + 1);
    Run(1.4f);
    EXPECT_TRUE(level.mZombies.empty());
    EXPECT_EQ(Made(level, ePrMonetka), coins + 1);
    // The flag is global and outlives the test, so it is cleared to keep these points from serving
    // later levels.
    g_SlugEntryPointsRead = false;
}

TEST_F(Zombies, PulledInByAFighterTheZombieHopsAsWhenItCatches)
{
    CBaseLevel& level = Running();
    CZombieDohl* z = Walker(level);
    z->mRoam.mPos = z->mRoam.mFrom = z->mRoam.mTo = {0, 100, -49};
    // The leap adds (37, 0, 4) to the walk's target (63, 100, -53). It therefore ends on the z it
    // started from, and any change of z on the way is the hop alone.
    z->WalkTo(100.0f - 37.0f, 100.0f, -49.0f - 4.0f); // the leap ends at (100, 100, -49): level
    z->Update(0.05f, nullptr);
    ASSERT_EQ(z->mState, eZsWalking);
    const float p = z->mRoam.mProgress;
    // At progress 0 or 1 the hop is zero, and the check below would pass for a zombie that does
    // not hop.
    ASSERT_GT(p, 0.0f);
    ASSERT_LT(p, 1.0f);
    // The hop is a parabola over the progress: at 0.1 it adds 100 * 0.1 * 0.9 = 9, and at halfway
    // it peaks at 25.
    EXPECT_NEAR(z->mRoam.mPos.z, -49.0f + 100.0f * p * (1.0f - p), 1e-3f);
}

TEST_F(Zombies, TheBigZombiesBodyAndFlashRunOnInTheFrameItTurnsToLeave)
{
    CBaseLevel& level = Running();
    auto* z = dynamic_cast<CZombieBig*>(level.AddZombie(eZombieZdorov, 0));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 200 && z->mState == eZsAppearing; ++i) Frame();
    ASSERT_EQ(z->mState, eZsWalking);
    z->mPhase = 0;
    z->mPhaseTimer = 1.0f;
    z->mWalkTime = 1000.0f; // its time is up
    z->mTrampleFlash = 0.0f;
    ASSERT_NE(z->mAnim, nullptr);
    // A single update both ends the walk and turns the zombie to leave. If it stopped at the
    // change of state, the flash and the animation time would still be 0.
    z->Update(0.02f, nullptr);
    ASSERT_EQ(z->mState, eZsLeaving);
    // From 0 to 0.1 in 0.02 s, a rate of 5 per second.
    EXPECT_FLOAT_EQ(z->mTrampleFlash, 0.1f);
    EXPECT_FLOAT_EQ(z->mAnim->GetTime(), 0.02f); // its walk animation, started this frame, ran on
}
