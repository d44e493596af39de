// The animations of the bundled data set play from its own files.
#include "Anim/AnimFixture.h"
#include "Objects/MaxAnim.h"
#include "Objects/SimpleFrameAnim.h"
#include "qelgame/Models.h"

// Points the fixture's core at the GameData folder under DUSK_SOURCE_DIR, so these tests leave the
// temp folder unused.
class AnimData : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mData = std::make_unique<qelfile::CFileSystem>(std::wstring(DUSK_SOURCE_DIR L"/GameData"));
        // Must follow the base SetUp, which installs its own file system over the temp folder.
        qelfile::SetFileSystem(mData.get());
    }
    void TearDown() override
    {
        AnimFixture::TearDown();
        // Freed only after the base TearDown has destroyed the core and unset the file system, so
        // the global pointer is never left on a dead object.
        mData.reset();
    }
    std::unique_ptr<qelfile::CFileSystem> mData;
};

TEST_F(AnimData, MeteorBakedKeysMatchItsExport)
{
    std::unique_ptr<CMaxAnim> meteor(LoadMaxAnim(L"Data\\Models\\dhw_meteor_01.qelm", L"meteorit",
                                                 L"Data\\Animation\\meteorit.xaf", L"meteorit", 11));
    ASSERT_NE(meteor, nullptr);
    ASSERT_NE(meteor->GetCurrentModel(), nullptr);
    ASSERT_EQ(meteor->GetKeyCount(), 37); // the baked file
    EXPECT_NEAR(meteor->GetLength(), 1.2f, 1e-6f);

    // LoadAnimXml reads the export directly, so the two key tables come from different files. 37
    // keys make 36 steps over 1.2 s, or 1/30 s a step.
    CMaxAnim exported(mCore.get());
    ASSERT_EQ(exported.LoadAnimXml(L"Data\\Animation\\meteorit.xaf", L"meteorit"), 1);
    ASSERT_EQ(exported.GetKeyCount(), 37);
    EXPECT_NEAR(exported.GetLength(), meteor->GetLength(), 1e-6f);
    for (int i = 0; i < 37; ++i) {
        SCOPED_TRACE(i);
        const SMaxAnimKey& a = meteor->GetKey(i);
        const SMaxAnimKey& b = exported.GetKey(i);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.direction, b.direction);
        EXPECT_EQ(a.up, b.up);
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_NEAR(a.alpha, b.alpha, 1e-5f);
    }

    meteor->PlayAndHold();
    EXPECT_FLOAT_EQ(meteor->GetCurrentModel()->GetAlpha(), 0.0f); // it fades in from the crater
    meteor->Update(0.6f, nullptr);
    EXPECT_FLOAT_EQ(meteor->GetCurrentModel()->GetAlpha(), 1.0f);
    // 0.6 + 1.0 is past the 1.2 s length, so the flight ends here and the model stays on the last
    // key.
    meteor->Update(1.0f, nullptr);
    EXPECT_EQ(meteor->GetPlayMode(), CMaxAnim::eHeld);
    EXPECT_EQ(meteor->GetCurrentModel()->GetPosition3D(), (qelmath::Vec3<float>(-260.0f, 150.0f, -180.0f)));
}

TEST_F(AnimData, BatFlipBookBeatsItsWings)
{
    CSimpleFrameAnim bat(mCore.get());
    bat.LoadFrames(L"Data\\Animation\\frame_bat.xml");
    ASSERT_EQ(bat.GetFrameCount(), 5);
    EXPECT_EQ(bat.GetHitFrameCount(), 5);
    EXPECT_FLOAT_EQ(bat.GetFrame(4)->GetScale().x, -1.0f);
    bat.PlayLoopUpDown();
    bat.SetFactorSpeed(1.0f);
    std::vector<int> shown;
    for (int i = 0; i < 10; ++i) {
        bat.Update(0.25f, nullptr);
        shown.push_back(bat.GetFrameIndex());
    }
    // Each 0.25 s update moves one frame. The index turns at 4 and at 0 without repeating either
    // end, so a full round takes 8 steps.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2}));
    bat.SetPosition3D({-300.0f, 150.0f, 100.0f});
    // The point lies 150 below the bat in y and 1 away in z, and still counts as a hit.
    EXPECT_EQ(bat.HitTest({-300.0f, 0.0f, 101.0f}), 1);
}
