// Falling bonuses, stars and miss markers; drum machines and the flying vampire.
#include "HintMenu.h"
#include "Game.h"
#include "Meta/SpecialLevelFixture.h"
#include "UserProfile.h"
#include "qelgame/GUI.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file of the game's own data set, whole.
std::string ReadGameFile(const char* relative)
{
    // Opened as binary so that the bytes arrive unchanged. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
using CDropDownItem = CMeta_SpecialLevel::CDropDownItem;
using CDropStar = CMeta_SpecialLevel::CDropStar;
using CZombieMissEffect = CMeta_SpecialLevel::CZombieMissEffect;
using CFlyingVampire = CMeta_SpecialLevel::CFlyingVampire;
} // namespace

// Sets up what a falling item deals with: a catapult that can catch it, the hint menu its arrival
// may open, and the catapult's position in mAt. Tests drop items relative to mAt: straight above
// it to have them caught, 300 units to the side to have them missed.
class Drops : public SpecialLevelFixture {
protected:
    void SetUp() override
    {
        SpecialLevelFixture::SetUp();
        mCatapult = std::make_unique<CMeta_SpecialLevel::CCatapult>();
        mCatapult->Init();
        g_Catapult = mCatapult.get();
        mCatapult->GetPosition(&mAt);
        // The real hint file is copied into the fixture's own data folder, where the relative path
        // used by Load finds it.
        mData.Write("Data/Interface/HintMenu.xml", ReadGameFile("Data/Interface/HintMenu.xml"));
        mHints = std::make_unique<CHintMenu>(mCore.get());
        ASSERT_TRUE(mHints->Load(L"Data\\Interface\\HintMenu.xml"));
        g_HintMenu = mHints.get();
        // Marks the shell hint as not yet shown, so the first arrival in a test can queue it.
        g_CurrentProfile.HintDone[41] = 0;
    }
    void TearDown() override
    {
        g_HintMenu = nullptr;
        g_Catapult = nullptr;
        mCatapult.reset();
        SpecialLevelFixture::TearDown();
    }
    template <class T>
    static float Run(T& item, float seconds, float dt = 1.0f / 60.0f)
    {
        // Returns the time before the frame in which the item finished, as the break skips the
        // last step; callers who need the full time add one dt. An item that does not finish gives
        // at least the seconds asked for.
        float t = 0.0f;
        for (; t < seconds; t += dt)
            if (!item.Update(dt)) break;
        return t;
    }
    std::unique_ptr<CMeta_SpecialLevel::CCatapult> mCatapult;
    std::unique_ptr<CHintMenu> mHints;
    Vec3 mAt;
};

TEST_F(Drops, AnUncaughtItemRunsOutOfLifeOrFallsOffTheNearEdge)
{
    // Set before Drop, so that the item starts with this lifetime. It ends in the eighth frame of
    // 0.25 s: Run gives 1.75, and the added 0.25 makes 2.0.
    LifeTimeDropDownItem = 2.0f;
    CDropDownItem thrown;
    thrown.Reset();
    thrown.Drop(mAt.x + 300.0f, 200.0f, 0.0f, 2);
    thrown.SetVelocity(0.0f, 0.0f, 1000.0f); // up the field, so it stays on it
    EXPECT_NEAR(Run(thrown, 10.0f, 0.25f) + 0.25f, 2.0f, 0.01f) << "finished in the frame that ends its LifeTimeDropDownItem";
    // A lifetime this long leaves the near edge at z -650 as the one thing that can end the fall
    // within the 10 s.
    LifeTimeDropDownItem = 60.0f;
    CDropDownItem falling;
    falling.Drop(mAt.x + 300.0f, 200.0f, 0.0f, 2);
    falling.SetVelocity(0.0f, 0.0f, -100.0f);
    Run(falling, 10.0f);
    EXPECT_LE(falling.mPosition.z, -650.0f);
    EXPECT_LT(falling.mLife, 59.0f);
    EXPECT_FALSE(falling.IsCaught());
}

TEST_F(Drops, ACaughtPackGivesOneShellAndFliesToItsButtonWhichPulsesOnArrival)
{
    qelgame::CGUIButton button(mCore.get());
    button.SetPosition3D(-480.0f, 0.0f, -230.0f);
    g_WeaponAmmo[3].SetWeapon(3);
    g_WeaponAmmo[3].SetButton(&button);
    g_WeaponAmmo[3].SetCount(2);
    qelgame::CStaticObject3D box(mCore.get()), shell(mCore.get());
    g_ShellBoxModels[3] = &box;
    g_ShellModels[3] = &shell;

    CDropDownItem item;
    item.Reset();
    item.Drop(mAt.x, 200.0f, mAt.z + 100.0f, 3);
    EXPECT_EQ(item.mModel, &box);
    // The limit of 60 frames keeps a missed catch from looping on; the assertion after it reports
    // the miss.
    for (int i = 0; i < 60 && !item.IsCaught(); ++i) item.Update(1.0f / 60.0f);
    ASSERT_TRUE(item.IsCaught());
    // The shell is credited at the catch, not on arrival: 2 becomes 3 here and is still 3 when the
    // flight ends. The model changes from box to shell at the same moment.
    EXPECT_EQ(g_WeaponAmmo[3].mCount, 3);
    EXPECT_EQ(item.mModel, &shell);
    EXPECT_EQ(Played(L"Vzyate_padayuschego_bonusa"), 1);
    Run(item, 0.5f);
    EXPECT_EQ(g_WeaponAmmo[3].mPulse, 0.0f);
    // Halfway, z is the mean of the start and the button's -230, raised by the arc's 100. The
    // tolerance of 10 covers the catch not falling exactly on the half second.
    EXPECT_NEAR(item.mPosition.z, (item.mFlightStart.z + -230.0f) * 0.5f + 100.0f, 10.0f) << "the arc at mid-flight";
    EXPECT_LT(Run(item, 1.0f), 0.6f);
    EXPECT_NEAR(item.mPosition.x, -480.0f, 1e-3f);
    EXPECT_EQ(g_WeaponAmmo[3].mCount, 3);
    // Exactly the starting value: the arrival started the pulse, and no Update of the record has
    // moved it on.
    EXPECT_EQ(g_WeaponAmmo[3].mPulse, 0.001f);
    EXPECT_EQ(Played(L"Popadanie_padayuschego_bonusa"), 1);
    // The first arrival of a profile shows the shell hint, once.
    ASSERT_EQ(mHints->GetQueue().size(), 1u);
    EXPECT_EQ(mHints->GetQueue()[0].name, L"hint_mg_01");
    EXPECT_EQ(mHints->GetQueue()[0].anchor.x, -480.0f);
    CDropDownItem next;
    next.Drop(mAt.x, 200.0f, mAt.z + 100.0f, 3);
    // Three seconds cover the fall, the catch and the flight. The count goes to 4, but the hint
    // queue does not grow.
    Run(next, 3.0f);
    EXPECT_EQ(mHints->GetQueue().size(), 1u);
    EXPECT_EQ(g_WeaponAmmo[3].mCount, 4);
}

TEST_F(Drops, AThrownStarRisesAbout218UnitsAndIsCaughtOnItsWayBack)
{
    CDropStar star(nullptr, nullptr, 0.0f, 0.0f, 0.0f);
    star.SetEffect(Effect());
    star.Reset();
    // Thrown from 80 units left of the catapult with 80 a second to the right, so the star drifts
    // over the catapult by the time it comes back down.
    star.Drop(mAt.x - 80.0f, 200.0f, mAt.z + 200.0f);
    star.SetVelocity(80.0f, 0.0f, 650.0f);
    float top = -1e9f;
    for (int i = 0; i < 300 && !star.IsCaught(); ++i) {
        star.Update(1.0f / 60.0f);
        top = std::max(top, star.mPosition.z);
    }
    // Under a constant pull g the rise is 650 * 650 / (2 * g), so 218 units go with a g of about
    // 969.
    EXPECT_NEAR(top - (mAt.z + 200.0f), 218.0f, 4.0f);
    ASSERT_TRUE(star.IsCaught());
    EXPECT_EQ(star.mPosition.y, 200.0f) << "stars fall in x and z only";
    // Two counters: g_RoundStars rises at the catch, g_CaughtStars when the star reaches its place
    // on the interface.
    EXPECT_EQ(g_RoundStars, 1);
    EXPECT_EQ(g_CaughtStars, 0);
    EXPECT_EQ(Played(L"Vzyate_padayuschei_zvezdy"), 1);
    Run(star, 1.0f);
    EXPECT_EQ(g_CaughtStars, 1);
    EXPECT_EQ(star.mPosition, (Vec3{372.0f, 200.0f, -345.0f}));
    EXPECT_FALSE(star.mEffect->IsEmitting());
    EXPECT_LT(Run(star, 2.0f), 1.0f) << "finished once its sparkle has gone";

    // A star nobody catches falls until z -1000.
    CDropStar lost(nullptr, nullptr, 0.0f, 0.0f, 0.0f);
    lost.Drop(mAt.x + 300.0f, 200.0f, 0.0f);
    Run(lost, 10.0f);
    EXPECT_LE(lost.mPosition.z, -1000.0f);
    // The lower limit leaves room for the last frame's step beyond -1000.
    EXPECT_GT(lost.mPosition.z, -1100.0f);
}

TEST_F(Drops, AMissMarkerPopsUpFliesToTheCounterAndBursts)
{
    // The pop overshoots: the scale climbs from 0 to 4/3 at two thirds of the way and then settles
    // at 1.
    EXPECT_NEAR(CZombieMissEffect::PopScale(2.0f / 3.0f), 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(CZombieMissEffect::PopScale(0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(CZombieMissEffect::PopScale(0.999f), 1.0f, 0.01f);
    CZombieMissEffect miss(nullptr, Effect(), Effect());
    miss.Start();
    miss.SetPoints(-100.0f, 200.0f, -375.0f);
    miss.Update(1.0f / 3.0f);
    EXPECT_EQ(miss.mPop, 1.0f);
    // The whole frame counts for the flight, not just what the pop left over: 1/3 s at half a unit
    // a second gives 1/6. A full flight therefore takes 2 s.
    EXPECT_NEAR(miss.mFlight, 1.0f / 6.0f, 1e-4f) << "the flight begins in the frame the pop ends";
    for (int i = 0; i < 67; ++i) miss.Update(0.01f);
    EXPECT_NEAR(miss.mFlight, 0.5f, 0.005f);
    const float h = miss.mFlight;
    // h is read back, since 1/6 + 67 * 0.005 is slightly over 0.5. The last term bows the path
    // sideways by 125 units halfway and is 0 at both ends, so the marker goes from x -100 to 50.
    EXPECT_NEAR(miss.mPosition.x, -100.0f * (1.0f - h) + 50.0f * h + 500.0f * h * (1.0f - h), 1e-3f);
    EXPECT_NEAR(miss.mPosition.z, -375.0f * (1.0f - h) + 350.0f * h, 1e-3f);
    bool running = true;
    float t = 0.0f;
    // The 5 s limit ends the loop if the marker does not finish, and the check on running then
    // fails.
    for (; running && t < 5.0f; t += 0.01f) running = miss.Update(0.01f);
    EXPECT_TRUE(miss.mBurstStarted);
    EXPECT_GT(t, 1.0f);
    EXPECT_FALSE(running);
}

TEST_F(Drops, ADrumMachineSmokesWhenWeakExplodesAtNothingAndStaysASecond)
{
    CCollider* c = Collider(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(c->GetHealth(), 10.0f);
    c->SetHealth(2.0f);
    c->SetEffects(Effect(), Effect());
    EXPECT_FALSE(c->mSmoke->IsEmitting());
    // Health goes from 2 to 1: the smoke starts but the machine stands. The second hit takes it to
    // 0, which swaps the smoke for the explosion.
    c->TakeHit(1.0f);
    EXPECT_TRUE(c->mSmoke->IsEmitting());
    EXPECT_EQ(Played(L"Popadanie_v_barabano-mashinu"), 1);
    EXPECT_FALSE(c->IsDestroyed());
    c->TakeHit(1.0f);
    EXPECT_TRUE(c->IsDestroyed());
    EXPECT_EQ(Played(L"Vzryv_barabano-mashiny"), 1);
    EXPECT_FALSE(c->mSmoke->IsEmitting());
    c->TakeHit(1.0f);
    EXPECT_EQ(c->GetHealth(), 0.0f) << "a destroyed machine takes no more hits";
    EXPECT_TRUE(c->Update(0.6f));
    // 0.6 + 0.5 = 1.1 s after the explosion, past the second it stays.
    EXPECT_FALSE(c->Update(0.5f));
}

TEST_F(Drops, FlyingVampiresDropAStarEveryTenthPassAndShellPacksOtherwise)
{
    std::vector<CDropDownItem*> packs;
    // Twelve packs are enough: eleven of the twelve passes take one, and the tenth takes the star.
    for (int i = 0; i < 12; ++i) packs.push_back(Own(new CDropDownItem()));
    g_DropItemPool = packs;
    auto* star = Own(new CDropStar(nullptr, nullptr, 0.0f, 0.0f, 0.0f));
    g_DropStarPool = {star};
    auto* v = Own(new CFlyingVampire());
    ASSERT_TRUE(v->Init(11, 1));
    v->Load(11);
    EXPECT_EQ(v->mBodyOffset.z, 150.0f);
    for (int pass = 1; pass <= 11; ++pass) {
        v->Place(600.0f, 100.0f, 250.0f);
        EXPECT_EQ(Played(L"Proletayuschii_pomoshnik"), pass);
        float t = 0.0f;
        while (v->UpdateFlight(0.05f) && t < 5.0f) t += 0.05f;
        // From x 600 it crosses to about -600. The tolerance covers one frame of 0.05 s, as the
        // last frame is not added to t.
        EXPECT_NEAR(t, 2.4f, 0.06f) << "1200 units at 500 a second";
        EXPECT_TRUE(v->mDropped);
        EXPECT_EQ(g_HelperDropCount, pass);
        EXPECT_EQ(g_FallingItems.size(), static_cast<std::size_t>(pass));
    }
    EXPECT_EQ(g_FallingItems[9], star);
    // The items are not updated here, so the star is still where it was released: the height of
    // the flight plus the body offset of 150.
    EXPECT_EQ(star->mPosition.z, 250.0f + 150.0f);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        // Packs hold weapons 1 to 4, not the plain pumpkin, which needs no refill. Index 9 is left
        // out because it is the star.
        EXPECT_GE(g_FallingItems[i]->GetWeapon(), 1);
        EXPECT_LE(g_FallingItems[i]->GetWeapon(), 4);
    }
    // Placed beyond its drop point, it drops at once.
    v->Place(-300.0f, 100.0f, 250.0f);
    v->UpdateFlight(0.01f);
    EXPECT_TRUE(v->mDropped);
    EXPECT_EQ(Played(L"Padayuschii_bonus"), 12);
}
