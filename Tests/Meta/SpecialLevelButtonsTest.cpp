// The flicker of the catapult field's glow and the weapon buttons.
#include "Meta/SpecialLevelFlicker.h"
#include "Meta/SpecialLevelFixture.h"
#include "qelgame/GUI.h"

#include <cmath>

// Drives three small pieces with chosen frame times: a random flicker, the ammunition record, and
// that record joined to a button, a label and an icon. The first two run bare and have their
// fields read directly; the third goes through a fixture whose frame sets the input, then updates
// the button, then the record. What the record decides shows in g_CatapultWeapon and in the result
// of its Update, which is false while the cursor is on a usable button, so that a click there
// fires no shot.
TEST(RandomFlicker, RisesOverItsFirstSecondThenWandersInItsBand)
{
    GameSrand(3);
    CRandomFlicker f;
    for (int i = 0; i < 10; ++i) f.Update(0.1f);
    EXPECT_NEAR(f.GetValue(), 1.0f, 1e-4f);
    float before = f.GetValue();
    bool wasStepEnd = false;
    for (int i = 0; i < 2000; ++i) {
        // Read before Update, because the frame that begins a new step also draws the target and
        // duration checked below.
        const bool stepEnds = f.mT >= 1.0f;
        f.Update(0.01f);
        if (stepEnds) {
            EXPECT_EQ(f.GetValue(), before) << "a frame that begins a step keeps the value";
            EXPECT_GE(f.mTarget, 0.2f);
            EXPECT_LE(f.mTarget, 0.7f);
            EXPECT_GE(f.mDuration, 0.05f);
            EXPECT_LE(f.mDuration, 0.18f);
            wasStepEnd = true;
        }
        before = f.GetValue();
    }
    // Without one finished step the range checks in the loop would pass by not running at all.
    EXPECT_TRUE(wasStepEnd);
    // A frame longer than the step runs past the target once, and the next starts from there.
    f.mT = 0.0f;
    // With mT at 0, 0.15 s of a 0.1 s step gives 1.5, so the value is 0.2 + 0.4 * 1.5 = 0.8,
    // beyond the target of 0.6.
    f.mStart = 0.2f;
    f.mTarget = 0.6f;
    f.mDuration = 0.1f;
    f.Update(0.15f);
    EXPECT_NEAR(f.GetValue(), 0.8f, 1e-5f);
    f.Update(0.01f);
    EXPECT_NEAR(f.mStart, 0.8f, 1e-5f);
}

TEST(WeaponAmmo, UseSpendsShellsOfEveryWeaponButThePlainPumpkin)
{
    // Use tells whether shells are left afterwards, not whether one was spent: weapon 2 with 1
    // shell drops to 0 and gives false, with 3 it drops to 2 and gives true. Weapon 0 keeps its 5.
    struct Case {
        int weapon, count;
        bool result;
        int left;
    } cases[] = {{0, 5, true, 5}, {0, 0, false, 0}, {2, 1, false, 0}, {2, 3, true, 2}, {4, 0, false, 0}};
    for (const Case& c : cases) {
        SWeaponAmmo a;
        a.SetWeapon(c.weapon);
        a.SetCount(c.count);
        EXPECT_EQ(a.Use(), c.result) << c.weapon << "/" << c.count;
        EXPECT_EQ(a.mCount, c.left) << c.weapon << "/" << c.count;
    }
    SWeaponAmmo a;
    a.SetCount(4);
    // A negative count is ignored rather than clamped to 0, so the 4 stays.
    a.SetCount(-3);
    EXPECT_EQ(a.mCount, 4);
}

class WeaponButtons : public SpecialLevelFixture {
protected:
    void SetUp() override
    {
        SpecialLevelFixture::SetUp();
        mButton = std::make_unique<qelgame::CGUIButton>(mCore.get());
        mButton->SetSize(60.0f, 60.0f);
        mLabel = std::make_unique<qelgame::CGUILabel>(mCore.get());
        mIcon = std::make_unique<qelgame::CStaticObject3D>(mCore.get());
        mAmmo.SetWeapon(2);
        mAmmo.SetButton(mButton.get());
        mAmmo.SetLabel(mLabel.get());
        mAmmo.SetIcon(mIcon.get());
        mAmmo.SetPosition(-480.0f, 0.0f, -230.0f);
    }
    // The button's frame as the room's form would run it, then the record's.
    bool Frame(float dt, bool down)
    {
        Input(down, -480.0f, -230.0f);
        // The button runs before the record, so whatever the record's Update sets on the button
        // meets the button's own Update a frame later.
        mButton->Update(dt, mCursor.get());
        return mAmmo.Update(dt, mCursor.get());
    }
    std::unique_ptr<qelgame::CGUIButton> mButton;
    std::unique_ptr<qelgame::CGUILabel> mLabel;
    std::unique_ptr<qelgame::CStaticObject3D> mIcon;
    SWeaponAmmo mAmmo;
};

TEST_F(WeaponButtons, AButtonShowsItsCountAndSelectsItsWeaponOnlyWhileShellsAreLeft)
{
    Vec3 at;
    EXPECT_EQ(mAmmo.GetButtonPosition(&at)->x, -480.0f);
    EXPECT_EQ(at.z, -230.0f);
    // No shells: hidden, disabled, a click selects nothing (and the catapult may fire).
    EXPECT_TRUE(Frame(0.02f, false));
    EXPECT_EQ(mButton->GetAlpha(), 0.0f);
    EXPECT_FALSE(mButton->GetEnable());
    Frame(0.02f, true);
    Frame(0.02f, false);
    EXPECT_EQ(g_CatapultWeapon, 0);

    mAmmo.SetCount(3);
    Frame(0.02f, false);
    EXPECT_EQ(mButton->GetAlpha(), 1.0f);
    EXPECT_EQ(mIcon->GetAlpha(), 1.0f);
    EXPECT_EQ(std::wstring(mLabel->GetText()), L"3");
    EXPECT_FALSE(Frame(0.02f, false)) << "the cursor is on the button: no shot this frame";
    // The press alone selects the weapon; no release is needed.
    Frame(0.02f, true);
    EXPECT_EQ(g_CatapultWeapon, 2);

    // Disabled for good whatever its count.
    mAmmo.Disable();
    Frame(0.02f, false);
    EXPECT_EQ(mButton->GetAlpha(), 0.0f);
    EXPECT_FALSE(mButton->GetEnable());
}

TEST_F(WeaponButtons, APulseSwellsOnceInHalfASecondAndRestartsWhenStartedAgain)
{
    mAmmo.SetCount(1);
    mAmmo.StartPulse();
    // mPulse starts at 0.001 and grows by 2 a second, so 0.1245 s brings it to 0.25, where the
    // scale is 1.15.
    mAmmo.Update(0.125f - 0.0005f, nullptr);
    EXPECT_NEAR(mButton->GetScale().x, 1.15f, 1e-3f);
    mAmmo.StartPulse();
    // The second start put mPulse back to 0.001, so 0.05 s gives 0.101 instead of going on from
    // 0.25 to 0.35.
    mAmmo.Update(0.05f, nullptr);
    EXPECT_NEAR(mAmmo.mPulse, 0.101f, 1e-5f);
    mAmmo.Update(0.2f, nullptr);
    mAmmo.Update(0.2f, nullptr);
    EXPECT_GT(mAmmo.mPulse, 0.0f);
    // Two frames of 0.2 s took 0.101 to 0.901; this one passes 1, which ends the pulse and sets
    // mPulse to 0.
    mAmmo.Update(0.05f, nullptr);
    EXPECT_EQ(mAmmo.mPulse, 0.0f);
    EXPECT_NEAR(mButton->GetScale().x, 1.0f, 1e-5f);
}
