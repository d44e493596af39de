// The product hint on the null devices over the game's data set.
#include "Interface/ProductHint.h"
#include "Logic/LogicFixture.h"
#include "qelgame/GUI.h"

// Shows the hint at a point, moves a mouse over it and reads the hint's own state back. Points are
// in interface units with the origin mid-screen and z upwards. Each test starts from a loaded hint
// that has its form and label.
class ProductHintTest : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        ASSERT_TRUE(mHint.Load());
        ASSERT_NE(mHint.mForm, nullptr);
        ASSERT_NE(mHint.mLabel, nullptr);
    }
    void MouseAt(float x, float z)
    {
        // Turns interface units into cursor pixels with y downwards: (200, 50) becomes (712, 334).
        mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        mHint.Update(0.02f, mCursor.get());
    }
    CProductHint mHint;
};

TEST_F(ProductHintTest, ItSitsTowardsTheMiddleAndKeepsItsPlaceForTheSameText)
{
    mHint.Show(200.0f, 0.0f, 50.0f, L"Pumpkin", 15.0f);
    EXPECT_TRUE(mHint.mShown);
    EXPECT_STREQ(mHint.mLabel->GetText(), L"Pumpkin");
    // A point right of zero puts the form 100 further left (200 gives 100); zero or less puts it
    // 100 further right (-1 gives 99).
    EXPECT_FLOAT_EQ(mHint.mForm->GetPosition3D().x, 100.0f - 512.0f);
    EXPECT_FLOAT_EQ(mHint.mForm->GetPosition3D().z, 50.0f + 384.0f);
    mHint.Show(-300.0f, 0.0f, 0.0f, L"Pumpkin", 15.0f); // same text: stays
    EXPECT_FLOAT_EQ(mHint.mX, 200.0f);
    // x = 0 counts as the left side.
    EXPECT_FLOAT_EQ(CProductHint::ScreenPos({0.0f, 0.0f, 0.0f}).x, 100.0f - 512.0f);
    EXPECT_FLOAT_EQ(CProductHint::ScreenPos({-1.0f, 0.0f, 0.0f}).x, 99.0f - 512.0f);
}

TEST_F(ProductHintTest, AnEmptyTextMovesThePointAndTheSameTextThenShowsAnew)
{
    mHint.Show(200.0f, 0.0f, 50.0f, L"Pumpkin", 15.0f);
    mHint.Show(-100.0f, 0.0f, 0.0f, L"", 15.0f);
    EXPECT_TRUE(mHint.mShown); // still up, with its label,
    EXPECT_STREQ(mHint.mLabel->GetText(), L"Pumpkin");
    // The point is now (-100, 0), so this mouse is 300 away on x, far beyond the reach of 15.
    MouseAt(200.0f, 50.0f); // but it now hides by the new point
    EXPECT_FALSE(mHint.mShown);
    mHint.Show(200.0f, 0.0f, 50.0f, L"Pumpkin", 15.0f);
    EXPECT_TRUE(mHint.mShown);
}

TEST_F(ProductHintTest, TheMouseLeavingTheSquareOnEitherAxisHidesIt)
{
    // With a reach of 15 around (200, 50), 16 off on one axis hides the hint, while exactly 15 off
    // on both still keeps it.
    const struct { float x, z; bool stays; } moves[] = {
        {210.0f, 60.0f, true}, {216.0f, 50.0f, false}, {200.0f, 34.0f, false}, {185.0f, 65.0f, true}};
    for (const auto& m : moves) {
        mHint.mShown = false;
        mHint.Show(200.0f, 0.0f, 50.0f, L"Bat", 15.0f);
        MouseAt(m.x, m.z);
        EXPECT_EQ(mHint.mShown, m.stays) << m.x << "," << m.z;
    }
}
