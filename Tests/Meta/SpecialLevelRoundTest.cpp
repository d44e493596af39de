// The catapult room on a data folder of the test's own: the level file and
// its balance, the pools, restart, the spawn rules, the round's time and end.
#include "AppConfig.h"
#include "Game.h"
#include "Meta/SpecialLevelFixture.h"
#include "qelgame/GUI.h"

#include <functional>
#include <typeinfo>

namespace {

// The balance settings as the program starts with them.
void RestoreBalanceDefaults()
{
    // InitBalance writes some of these globals from the level's attributes, and some tests set
    // them directly, so a value left behind would change what the next test reads. They are plain
    // globals outside ResetGame's reach, which is why they are put back by hand here.
    ZombieAppearRectLeft = -200.0f;
    ZombieAppearRectRight = 200.0f;
    ZombieAppearRectTop = 200.0f;
    ZombieAppearRectBottom = 100.0f;
    CostOneMissedZombieInStars = 1;
    CostOneKilledZombieInStars = 1;
    CostOfCapInStars_Netting = 0;
    CostOfCapInStars_Silver = 20;
    CostOfCapInStars_Gold = 50;
}

} // namespace

// Every test gets a fresh room built on the null-device core. Zombies that the room is to handle
// must come from RoomWalker or from the room's own pools, not from Walker: the base fixture
// deletes what Walker makes, and the room deletes what is in its lists.
class SpecialLevelRound : public SpecialLevelFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because it creates mCore, which the room's
        // constructor takes, and empties the global lists the room works on.
        SpecialLevelFixture::SetUp();
        RestoreBalanceDefaults();
        mRoom = std::make_unique<CMeta_SpecialLevel>(mCore.get());
    }
    void TearDown() override
    {
        // The room has to go before the base tear-down. That one clears the global lists without
        // deleting the objects in them and then destroys the core the room was built on.
        mRoom.reset(); // its pools and lists go with it
        RestoreBalanceDefaults();
        SpecialLevelFixture::TearDown();
    }
    // Writes "Data\Levels\SpecialLevels\<name>.xml" and points the game at it.
    void Level(const std::string& attributes, const std::string& children = "", const char* name = "T")
    {
        // The file name defaults to "T", so a second call in the same test replaces the earlier
        // level. Attributes and children go in as raw XML text, so the caller must keep the quotes
        // and tags well formed.
        mData.Write(std::string("Data/Levels/SpecialLevels/") + name + ".xml",
                    "<Level " + attributes + ">" + children + "</Level>");
        // Each char is widened on its own, which is right for plain ASCII names only.
        const std::string n(name);
        SetSpecialLevelPath(std::wstring(n.begin(), n.end()).c_str());
    }
    // A walking zombie in play that the room owns (and deletes).
    static CEnemy* RoomWalker(float x, float z)
    {
        // A bare new instead of Own(), as Own() would delete the zombie a second time after the
        // room has done so. Start, goal and position of the walk are set to the same point, so it
        // has no distance to cover.
        auto* e = new CEnemy();
        e->InitVariant(11, 1);
        e->SetType(0);
        e->mRoam.mFrom = e->mRoam.mTo = e->mRoam.mPos = {x, 120.0f, z};
        e->mState = 2;
        g_ActiveEnemies.push_back(e);
        return e;
    }
    // One walking zombie goes back to its pool.
    static void FreeOne()
    {
        // The common zombies go first, and a big one only when no common one is left. At least one
        // zombie must be in play, since back() on an empty list is undefined. The zombie is put in
        // the pool of its own type, so the room still owns it.
        if (!g_ActiveEnemies.empty()) {
            CEnemy* e = g_ActiveEnemies.back();
            g_EnemyPools[static_cast<std::size_t>(e->mType)].push_back(e);
            g_ActiveEnemies.pop_back();
        } else {
            // The pointer is copied to the pool before the list drops it; the other way round,
            // back() would name a different zombie or none.
            g_Enemy2Pool.push_back(g_ActiveEnemies2.back());
            g_ActiveEnemies2.pop_back();
        }
    }
    std::size_t Queued(int type) const { return mRoom->mSpawnQueues[static_cast<std::size_t>(type)].size(); }
    std::unique_ptr<CMeta_SpecialLevel> mRoom;
};

TEST_F(SpecialLevelRound, TheLevelFileSetsWhatItGivesWithinRangeAndKeepsTheRest)
{
    // The attributes of one level, and a check of the room and the globals after InitBalance has
    // read them.
    struct Case {
        const char* attributes;
        std::function<void(CMeta_SpecialLevel&)> check;
    };
    const Case cases[] = {
        {"", [](CMeta_SpecialLevel& r) {
             for (const SWeaponAmmo& a : g_WeaponAmmo) EXPECT_EQ(a.mCount, 0) << "no shells without their attributes";
             EXPECT_EQ(r.mTimeLeft, 5.0f);
             EXPECT_EQ(r.mSpawnInterval, 1.5f);
             EXPECT_EQ(r.mMaxZombies, 5);
         }},
        {"NumOfMissilesOnButton_Pumpkin='3' numofmissilesonbutton_gas='999998' NumOfMissilesOnButton_RedPumpkin='0'",
         [](CMeta_SpecialLevel&) {
             EXPECT_EQ(g_WeaponAmmo[0].mCount, 3);
             // The upper limit is exclusive: 999998 is taken as it stands, while 999999 in the
             // next case is refused and leaves 0.
             EXPECT_EQ(g_WeaponAmmo[4].mCount, 999998) << "names without regard to case";
             EXPECT_EQ(g_WeaponAmmo[3].mCount, 0);
         }},
        {"NumOfMissilesOnButton_Gas='999999'", [](CMeta_SpecialLevel&) { EXPECT_EQ(g_WeaponAmmo[4].mCount, 0); }},
        {"TimeForLevel='75.5' StarsForLevel='7' MaxNumOfZombiesAtTheSameTime='9' NextZombAppearTime='0.75'",
         [](CMeta_SpecialLevel& r) {
             EXPECT_EQ(r.mTimeLeft, 75.5f);
             EXPECT_EQ(g_RoundStars, 7);
             EXPECT_EQ(r.mBonusStars, 7);
             EXPECT_EQ(r.mMaxZombies, 9);
             EXPECT_EQ(r.mSpawnInterval, 0.75f);
         }},
        {"RandomPauseMinBeforeDropDownMissile='0'", [](CMeta_SpecialLevel& r) {
             // A minimum of 0 is refused and the 10 stays, so the pause is drawn between 10 and
             // 15.
             EXPECT_EQ(r.mVampirePauseMin, 10.0f);
             EXPECT_GE(r.mVampirePause, 10.0f);
             EXPECT_LE(r.mVampirePause, 15.0f);
         }},
        {"RandomPauseMinBeforeDropDownMissile='12' RandomPauseMaxBeforeDropDownMissile='8'",
         [](CMeta_SpecialLevel& r) {
             // A maximum below the minimum is raised to it: 8 becomes 12. The range is then the
             // single value 12, so the random pause can be compared exactly.
             EXPECT_EQ(r.mVampirePauseMax, 12.0f);
             EXPECT_EQ(r.mVampirePause, 12.0f);
         }},
        {"CostOneKilledZombieInStars='-3' CostOneMissedZombieInStars='4' CostOfCapInStars_Gold='-1' "
         "ZombieAppearRectTop='260'",
         [](CMeta_SpecialLevel&) {
             // Negative costs are refused one by one: -3 and -1 leave the defaults 1 and 50, while
             // the 4 and the 260 from the same element are still taken.
             EXPECT_EQ(CostOneKilledZombieInStars, 1);
             EXPECT_EQ(CostOneMissedZombieInStars, 4);
             EXPECT_EQ(CostOfCapInStars_Gold, 50);
             EXPECT_EQ(ZombieAppearRectTop, 260.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        RestoreBalanceDefaults();
        // The new room is built before the old one is destroyed, and the old one empties the
        // global pools as it goes. InitBalance therefore has to come after this line, or its pools
        // would be lost.
        mRoom = std::make_unique<CMeta_SpecialLevel>(mCore.get());
        // The counts start at 5 so that a 0 in a check shows that InitBalance wrote it, and was
        // not simply left from before.
        for (SWeaponAmmo& a : g_WeaponAmmo) a.SetCount(5);
        Level(c.attributes);
        ASSERT_TRUE(mRoom->InitBalance());
        c.check(*mRoom);
    }
}

TEST_F(SpecialLevelRound, ZombiesQueueByTypeInFileOrderAndDrumMachinesStandWhereTheFilePutsThem)
{
    // Only the first two entries may queue anything. The others each fail in one way: a type value
    // in the wrong case, a count of 0, no type at all, and an element name in the wrong case. So
    // type values and element names are matched by case, unlike attribute names. "Helth" is the
    // spelling the reader looks for.
    Level("", "<Zombie Type='eZombieType2' NumZombiesThatTypePerLevel='3' Health='4' Speed='1.5'/>"
              "<Zombie Type='eZombieType2' NumZombiesThatTypePerLevel='2' Health='9'/>"
              "<Zombie Type='eZombietype1' NumZombiesThatTypePerLevel='4'/>"
              "<Zombie Type='eZombieType6' NumZombiesThatTypePerLevel='0'/>"
              "<Zombie NumZombiesThatTypePerLevel='3'/>"
              "<zombie Type='eZombieType0' NumZombiesThatTypePerLevel='3'/>"
              "<Collider Helth='3' PosX='-100' PosY='150'/>");
    ASSERT_TRUE(mRoom->InitBalance());
    ASSERT_EQ(Queued(2), 5u);
    // Two entries of one type share a queue in file order: places 0 to 2 come from the first entry
    // (health 4, speed 1.5), places 3 and 4 from the second (health 9). A missing Speed is stored
    // as 0.
    EXPECT_EQ(mRoom->mSpawnQueues[2][0].health, 4.0f);
    EXPECT_EQ(mRoom->mSpawnQueues[2][2].speed, 1.5f);
    EXPECT_EQ(mRoom->mSpawnQueues[2][3].health, 9.0f);
    EXPECT_EQ(mRoom->mSpawnQueues[2][3].speed, 0.0f);
    for (int t : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(Queued(t), 0u) << t;
    EXPECT_TRUE(qelcore::JournalContains(L"Zombie type is undefined. Check the level XML file.", qelcore::ELogLevel::Error));
    ASSERT_EQ(g_Colliders.size(), 1u);
    EXPECT_TRUE(mRoom->HasColliders());
    Vec3 at;
    g_Colliders[0]->GetPosition(&at);
    EXPECT_EQ(at.x, -100.0f);
    // The file gives two coordinates only: PosX becomes x and PosY becomes z, while the height is
    // always 200 here.
    EXPECT_EQ(at.y, 200.0f);
    EXPECT_EQ(at.z, 150.0f);
    EXPECT_EQ(g_Colliders[0]->GetHealth(), 3.0f);
    EXPECT_EQ(Played(L"Barabano-mashina"), 0) << "looped, not played once";
}

TEST_F(SpecialLevelRound, AFileThatCannotBeReadChangesNothingAndOneWithoutItsRootStillStartsTheRound)
{
    SetSpecialLevelPath(L"Missing");
    EXPECT_FALSE(mRoom->InitBalance());
    EXPECT_TRUE(qelcore::JournalContains(
        L"Some error occurred when trying to initial balance by Data\\Levels\\SpecialLevels\\Missing.xml XML file.",
        qelcore::ELogLevel::Error));
    EXPECT_TRUE(g_ShellPools[0].empty()) << "no pools from a failed read";

    // The file is readable but its root is not "Level", so its 50 seconds are ignored and the room
    // keeps its starting 5.
    mData.Write("Data/Levels/SpecialLevels/Other.xml", "<Round TimeForLevel='50'/>");
    SetSpecialLevelPath(L"Other");
    EXPECT_TRUE(mRoom->InitBalance());
    EXPECT_EQ(mRoom->mTimeLeft, 5.0f);
    EXPECT_EQ(g_ShellPools[0].size(), 20u) << "the pools are filled all the same";
}

TEST_F(SpecialLevelRound, TheStarBalanceNeverGoesBelowZeroAndTheCupsBeginAtTheirThresholds)
{
    CostOneKilledZombieInStars = 2;
    CostOneMissedZombieInStars = 3;
    g_KilledCount = 10;
    g_RoundStars = 5;
    mRoom->mMissed = 4;
    // 5 round stars + 10 kills x 2 - 4 missed x 3 = 13. With 30 missed the sum is 5 + 20 - 90 =
    // -65, which is held at 0.
    EXPECT_EQ(mRoom->GetStarBalance(), 13);
    mRoom->mMissed = 30;
    EXPECT_EQ(mRoom->GetStarBalance(), 0);

    CostOfCapInStars_Netting = 5;
    CostOfCapInStars_Silver = 20;
    CostOfCapInStars_Gold = 50;
    struct Case {
        int balance, cup;
        const wchar_t* key;
    } cases[] = {{4, -1, nullptr}, {5, 0, L"t_pass"}, {19, 0, L"t_pass"}, {20, 1, L"t_silver"},
                 {49, 1, L"t_silver"}, {50, 2, L"t_gold"}};
    // The balances sit on both sides of each threshold, which belongs to the higher cup: 19 is
    // still cup 0 and 20 is already cup 1. Below the lowest threshold the cup is -1 and its key is
    // null.
    for (const Case& c : cases) {
        EXPECT_EQ(CupForBalance(c.balance), c.cup) << c.balance;
        const wchar_t* key = CupTextKey(c.cup);
        // Null keys are turned into a string first, as a std::wstring cannot be built from a null
        // pointer.
        EXPECT_EQ(key ? std::wstring(key) : L"", c.key ? std::wstring(c.key) : L"") << c.balance;
    }
}

TEST_F(SpecialLevelRound, PoolsHoldOneFillingAndGoWithTheRoom)
{
    Level("");
    ASSERT_TRUE(mRoom->InitBalance());
    // The second call must not add to the first: a shell pool has to stay at 20 and not grow to
    // 40.
    ASSERT_TRUE(mRoom->InitBalance());
    for (const auto& pool : g_EnemyPools) EXPECT_EQ(pool.size(), 10u);
    EXPECT_EQ(g_Enemy2Pool.size(), 10u);
    for (const auto& pool : g_ShellPools) EXPECT_EQ(pool.size(), 20u);
    // A shell pool's index is its weapon number, so code that takes a shell from pool w gets a
    // shell of weapon w.
    for (int w = 0; w < 5; ++w) EXPECT_EQ(g_ShellPools[static_cast<std::size_t>(w)][0]->GetWeapon(), w);
    EXPECT_EQ(g_DropStarPool.size(), 20u);
    EXPECT_EQ(g_VampirePool.size(), 3u);
    EXPECT_EQ(g_DropItemPool.size(), 3u);
    EXPECT_TRUE(g_MissEffectPool.empty()) << "no miss markers without their model and effects";

    mRoom.reset();
    // The pools are globals and outlive the room, so its destructor has to empty them as well as
    // delete the objects.
    for (const auto& pool : g_ShellPools) EXPECT_TRUE(pool.empty());
    EXPECT_TRUE(g_EnemyPools[0].empty());
    EXPECT_TRUE(g_DropStarPool.empty()) << "a later room whose file fails finds no shells on freed models";
}

TEST_F(SpecialLevelRound, ShellsOfEachWeaponAndAPlainPumpkinForAnythingElse)
{
    auto* splash = Effect();
    mRoom->mSplashEffects[3] = splash;
    // The unique_ptr deletes the shell, because one made directly by CreateMissile is in none of
    // the pools.
    std::unique_ptr<CMissile> red(mRoom->CreateMissile(3));
    EXPECT_NE(dynamic_cast<CMeta_SpecialLevel::CMissileRedPumpkin*>(red.get()), nullptr);
    EXPECT_NE(red->mEffect, nullptr);
    EXPECT_NE(red->mEffect, splash) << "a clone";
    std::unique_ptr<CMissile> gas(mRoom->CreateMissile(4));
    EXPECT_NE(dynamic_cast<CMeta_SpecialLevel::CMissileGas*>(gas.get()), nullptr);
    std::unique_ptr<CMissile> odd(mRoom->CreateMissile(7));
    // typeid compares the exact class. A dynamic_cast to CMissile would also succeed for every
    // derived kind and prove nothing.
    EXPECT_EQ(typeid(*odd), typeid(CMissile));
    EXPECT_EQ(odd->mEffect, nullptr);
}

TEST_F(SpecialLevelRound, ARestartStartsFromTheFileAloneWithItsStarsAndEmptyLists)
{
    Level("TimeForLevel='40' StarsForLevel='6'", "<Zombie Type='eZombieType1' NumZombiesThatTypePerLevel='4' Health='1'/>");
    ASSERT_TRUE(mRoom->InitBalance());
    // Leaves 3 of the 4 in the queue. If Restart added the file's zombies to what is there, the
    // count would be 7 and not 4.
    mRoom->mSpawnQueues[1].pop_front();
    mRoom->mSpawnQueues[4].push_back({4, 1.0f, 0.0f}); // left over from the round before
    g_KilledCount = 8;
    g_CaughtStars = 2;
    // Every value below differs from what a new round should hold, so each check fails if Restart
    // forgets that one.
    g_RoundStars = 9;
    mRoom->mMissed = 3;
    mRoom->mTimeLeft = 0.0f;
    mRoom->mRoundOver = true;
    mRoom->mPaused = true;
    mRoom->mCup = 2;
    g_ResultsFade = 1.0f;
    RoomWalker(0.0f, 100.0f);
    mRoom->Restart();
    EXPECT_EQ(g_KilledCount, 0);
    EXPECT_EQ(g_CaughtStars, 0);
    EXPECT_EQ(g_RoundStars, 6);
    EXPECT_EQ(mRoom->mMissed, 0);
    EXPECT_EQ(mRoom->mTimeLeft, 40.0f);
    EXPECT_FALSE(mRoom->IsRoundOver());
    EXPECT_FALSE(mRoom->mPaused);
    EXPECT_EQ(mRoom->mCup, -1);
    EXPECT_EQ(g_ResultsFade, 0.0f);
    EXPECT_TRUE(g_ActiveEnemies.empty());
    EXPECT_EQ(Queued(1), 4u);
    EXPECT_EQ(Queued(4), 0u) << "queues are emptied before the file fills them";

    // A file without a round time keeps the time the last round left.
    Level("", "", "NoTime");
    mRoom->mTimeLeft = 3.0f;
    mRoom->Restart();
    EXPECT_EQ(mRoom->mTimeLeft, 3.0f);
}

TEST_F(SpecialLevelRound, SpawningWaitsForRoomOnTheFieldAndFollowsTheQueuesRules)
{
    Level("MaxNumOfZombiesAtTheSameTime='2' NextZombAppearTime='1'",
          "<Zombie Type='eZombieType3' NumZombiesThatTypePerLevel='2' Health='2' Speed='1.5'/>"
          "<Zombie Type='eZombieType6' NumZombiesThatTypePerLevel='1' Health='5'/>");
    ASSERT_TRUE(mRoom->InitBalance());
    // Just short of the 1 s interval. The 0.01 s that follows completes it and brings the first
    // zombie.
    mRoom->UpdateSpawn(0.99f);
    EXPECT_TRUE(g_ActiveEnemies.empty() && g_ActiveEnemies2.empty());
    mRoom->UpdateSpawn(0.01f);
    mRoom->UpdateSpawn(1.0f);
    // The next type is picked at random, so the test counts both lists together. With two of type
    // 3 and one of type 6 queued, at least one of the two in play is in the first list, while the
    // second may be empty.
    ASSERT_EQ(g_ActiveEnemies.size() + g_ActiveEnemies2.size(), 2u);
    mRoom->UpdateSpawn(5.0f);
    // Five seconds on a full field earn nothing. Had they counted, the next zombie would appear as
    // soon as a place was free, and not after two further half seconds.
    EXPECT_EQ(mRoom->mSpawnTimer, 0.0f) << "the timer stands while the field is full";
    EXPECT_EQ(g_ActiveEnemies.size() + g_ActiveEnemies2.size(), 2u);
    for (CEnemy* e : g_ActiveEnemies) {
        EXPECT_TRUE(e->mWeavePath) << "type 3 weaves";
        EXPECT_EQ(e->mHealth, 2.0f);
        EXPECT_EQ(e->mSpeedFactor, 1.5f);
    }
    for (CEnemy2* e : g_ActiveEnemies2) EXPECT_EQ(e->mHealth, 5.0f);
    // Room again: the next one a full interval later; then the round is over once the queues are empty.
    FreeOne();
    mRoom->UpdateSpawn(0.5f);
    EXPECT_EQ(g_ActiveEnemies.size() + g_ActiveEnemies2.size(), 1u);
    mRoom->UpdateSpawn(0.5f);
    EXPECT_EQ(g_ActiveEnemies.size() + g_ActiveEnemies2.size(), 2u);
    EXPECT_FALSE(mRoom->IsRoundOver());
    FreeOne();
    mRoom->UpdateSpawn(1.0f);
    // The round ends when a spawn falls due and the queues are empty, even though one zombie is
    // still on the field.
    EXPECT_TRUE(mRoom->IsRoundOver());
}

TEST_F(SpecialLevelRound, AQueuedTypeFiveZombieChangesLookOrLeadsFiveCirclingZombies)
{
    int changed = 0, circled = 0;
    // Which of the two happens is random, so 24 seeds are tried and each outcome has to turn up at
    // least six times.
    for (unsigned seed = 1; seed <= 24; ++seed) {
        mRoom = std::make_unique<CMeta_SpecialLevel>(mCore.get());
        Level("MaxNumOfZombiesAtTheSameTime='20' NextZombAppearTime='0'",
              "<Zombie Type='eZombieType5' NumZombiesThatTypePerLevel='1' Health='1'/>");
        ASSERT_TRUE(mRoom->InitBalance());
        // Seeded after InitBalance, which draws random numbers itself; this way the spawn's draw
        // depends on the seed alone.
        GameSrand(seed);
        // With an interval of 0 a spawn is due at once, so a step of no time brings exactly one
        // zombie.
        mRoom->UpdateSpawn(0.0f);
        ASSERT_EQ(g_ActiveEnemies.size(), 1u);
        CEnemy* first = g_ActiveEnemies[0];
        if (first->mType == 5) {
            ++circled;
            EXPECT_TRUE(first->mCirclePath);
            // It takes the first of the five follow-ups itself; the next four
            // of the common looks circle too, the fifth walks its own way.
            EXPECT_EQ(mRoom->mFollowUp, 4);
            // Five are queued against a remaining count of 4, so the last one shows that the
            // circling stops.
            for (int i = 0; i < 5; ++i) mRoom->mSpawnQueues[0].push_back({0, 1.0f, 0.0f});
            for (int i = 0; i < 5; ++i) mRoom->UpdateSpawn(0.0f);
            ASSERT_EQ(g_ActiveEnemies.size(), 6u);
            for (int i = 1; i <= 4; ++i) EXPECT_TRUE(g_ActiveEnemies[static_cast<std::size_t>(i)]->mCirclePath) << i;
            EXPECT_FALSE(g_ActiveEnemies[5]->mCirclePath);
        } else {
            ++changed;
            EXPECT_GE(first->mType, 0);
            EXPECT_LE(first->mType, 4);
            EXPECT_FALSE(first->mCirclePath);
            EXPECT_EQ(mRoom->mFollowUp, 0);
        }
    }
    EXPECT_GT(changed, 5);
    EXPECT_GT(circled, 5);
}

TEST_F(SpecialLevelRound, TheRoundRunsOutOfTimeAndEndsOnceTheFieldIsClear)
{
    // The queues are empty, so the first spawn to fall due would end the round. An interval of 100
    // s keeps that away and leaves the clock as the only cause.
    Level("TimeForLevel='2' StarsForLevel='3' NextZombAppearTime='100'");
    ASSERT_TRUE(mRoom->InitBalance());
    mRoom->mState = CMetaScreen::eIdle;
    mRoom->mFade = 1.0f;
    CEnemy* walker = RoomWalker(0.0f, 150.0f);
    walker->Halt(1000.0f); // it stays on the field until the test takes it off
    // 60 steps of 1/30 s make the 2 s; the extra one covers rounding in the sum.
    for (int i = 0; i < 61; ++i) mRoom->Update(1.0f / 30.0f, mCursor.get());
    EXPECT_TRUE(mRoom->IsRoundOver());
    EXPECT_EQ(mRoom->mTimeLeft, 0.0f);
    mRoom->Update(5.0f, mCursor.get());
    EXPECT_EQ(mRoom->mCupDelay, CMeta_SpecialLevel::kCupDelay) << "a zombie still walks";
    EXPECT_EQ(mRoom->mCup, -1);
    walker->mRemoved = true;
    // This step does not count towards the cup's delay. If it did, 2 s would have passed after the
    // next one, and the win sound would already have played.
    mRoom->Update(1.0f, mCursor.get()); // back to its pool
    mRoom->Update(1.0f, mCursor.get());
    EXPECT_EQ(Played(L"I_Win"), 0) << "half a second of the delay is left";
    mRoom->Update(0.6f, mCursor.get());
    EXPECT_EQ(Played(L"I_Win"), 1);
    EXPECT_EQ(mRoom->mCup, 0) << "3 stars win the plain cup (from 0)";
    // Two more seconds, enough for the results to fade in fully and for a repeated win sound to
    // show.
    for (int i = 0; i < 10; ++i) mRoom->Update(0.2f, mCursor.get());
    EXPECT_EQ(Played(L"I_Win"), 1) << "once a round";
    EXPECT_EQ(Played(L"Vylet_kubka_ili_galochki"), 1);
    EXPECT_EQ(g_ResultsFade, 1.0f);
}

TEST_F(SpecialLevelRound, TheCheatEndsTheRoundAndSparesZombiesAlreadyDying)
{
    Level("TimeForLevel='60'");
    ASSERT_TRUE(mRoom->InitBalance());
    mRoom->mState = CMetaScreen::eIdle;
    mRoom->mFade = 1.0f;
    // The switch is a global that ResetGame does not touch, so the test has to turn it off again
    // itself.
    g_ConfigApp.mCheatOn = 1;
    CEnemy* walking = RoomWalker(0.0f, 150.0f);
    CEnemy* dying = RoomWalker(50.0f, 150.0f);
    dying->mState = 3;
    const float before = dying->mHealth;
    qelcore::CInputSystem* in = mCore->GetInput();
    in->InjectKey(0x3B, 112, true);
    in->InjectKey(0x19, 'P', true);
    // Injected keys reach the room through the input system's own Update, so that has to run
    // before the room's. Both keys are down in the same frame.
    in->Update();
    mRoom->Update(1.0f / 60.0f, mCursor.get());
    in->InjectKey(0x19, 'P', false);
    in->InjectKey(0x3B, 112, false);
    in->Update();
    g_ConfigApp.mCheatOn = 0;
    EXPECT_TRUE(mRoom->IsRoundOver());
    EXPECT_EQ(mRoom->mTimeLeft, 0.0f);
    // Either state will do, as the check is only that the cheat got to the walking zombie.
    EXPECT_TRUE(walking->IsDying() || walking->IsRemoved());
    // Unchanged health shows that the cheat dealt no damage to the one already dying.
    EXPECT_EQ(dying->mHealth, before);
}

TEST_F(SpecialLevelRound, TheCheatInALevelWithDrumMachinesZoomsInAndTheZoomsEndFinishesTheRound)
{
    Level("", "<Collider Helth='5' PosX='40' PosY='150'/><Collider Helth='5' PosX='-40' PosY='150'/>");
    ASSERT_TRUE(mRoom->InitBalance());
    mRoom->mState = CMetaScreen::eIdle;
    mRoom->mFade = 1.0f;
    g_ConfigApp.mCheatOn = 1;
    qelcore::CInputSystem* in = mCore->GetInput();
    in->InjectKey(0x3B, 112, true);
    in->InjectKey(0x19, 'P', true);
    in->Update();
    mRoom->Update(1.0f / 60.0f, mCursor.get());
    in->InjectKey(0x19, 'P', false);
    in->InjectKey(0x3B, 112, false);
    in->Update();
    g_ConfigApp.mCheatOn = 0;
    EXPECT_GT(g_FinalZoomProgress, 0.0f);
    EXPECT_EQ(g_FinalZoomPoint.x, 40.0f) << "at the first drum machine";
    // The zoom goes to the first machine of the file, but the cheat destroys both.
    for (CCollider* c : g_Colliders) EXPECT_TRUE(c->IsDestroyed());
    // The limit of 200 steps, about 6.7 s, makes a zoom that never finishes the round fail the
    // test instead of hanging it.
    for (int i = 0; i < 200 && mRoom->mFinishCount == 0; ++i) mRoom->Update(1.0f / 30.0f, mCursor.get());
    EXPECT_EQ(mRoom->mFinishCount, 1) << "not left standing in the zoomed room";
    EXPECT_TRUE(mRoom->IsRoundOver());
}

TEST_F(SpecialLevelRound, EscapeOpensThePauseScreenAndTheRoundStandsUntilItResumes)
{
    Level("TimeForLevel='30' NextZombAppearTime='100'");
    ASSERT_TRUE(mRoom->InitBalance());
    mRoom->mState = CMetaScreen::eIdle;
    mRoom->mFade = 1.0f;
    // Set to -1 so that the pause screen found afterwards can only come from the Escape key in
    // this test.
    g_NextScreen = -1;
    qelcore::CInputSystem* in = mCore->GetInput();
    in->InjectKey(0x01, 27, true);
    in->Update();
    mRoom->Update(0.5f, mCursor.get());
    in->InjectKey(0x01, 27, false);
    in->Update();
    EXPECT_EQ(g_NextScreen, eScreenPause);
    EXPECT_TRUE(mRoom->mPaused);
    // Read after the step that opened the pause, so it does not matter whether that step still
    // used up time.
    const float left = mRoom->mTimeLeft;
    mRoom->Update(5.0f, mCursor.get());
    EXPECT_EQ(mRoom->mTimeLeft, left) << "nothing runs while paused";
    mRoom->Resume();
    mRoom->Update(5.0f, mCursor.get());
    // The 5 s spent paused are not made up for: only the step after Resume comes off the clock.
    EXPECT_EQ(mRoom->mTimeLeft, left - 5.0f);
    g_NextScreen = -1;
}
