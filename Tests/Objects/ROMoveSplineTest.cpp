#include "Interface/InterfaceBack.h"
#include "Objects/DecoFixture.h"
#include "Objects/ROMoveSpline.h"
#include "qelgame/Models.h"

#include <cmath>

namespace {

using V3 = qelmath::Vec3<float>;

class ROMoveSplineTest : public DecoFixture {
protected:
    // Two frames of a bird; its path: 100 and 100 along x, then two climbs of
    // 50 across and 10 up each.
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/fly.qelm", "o Bird01\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 2 3 4\n"
                                          "o Bird02\nv -5 0 -4\nv 5 0 -4\nv 5 0 4\nv -5 0 4\nf 5 6 7 8\n"
                                          "o Cart\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nf 9 10 11\n");
        mDir.Write("Data/Backs/fly.qelp", "o Bird\nv 0 0 0\nv 100 0 0\nv 200 0 0\nv 250 10 0\nv 300 20 0\np 1 2 3 4 5\n"
                                          "o Dot\nv 7 0 7\np 12\n");
        mDir.Write("Data/Textures/wheel1.tga", Tga(1, 1, {0xFF0000FFu}));
        mDir.Write("Data/Textures/wheel2.tga", Tga(1, 1, {0xFF00FF00u}));
        mDir.Write("Data/Textures/wheel3.tga", Tga(1, 1, {0xFFFF0000u}));
    }

    std::unique_ptr<CROMoveSpline> MakeMover(const std::string& model, const std::string& move)
    {
        auto mover = std::make_unique<CROMoveSpline>(mCore.get());
        mResult = mover->Load(Props("<Properties><Model " + model + "/><Move " + move + "/></Properties>"),
                              L"Data\\Backs\\fly.qelm", 0);
        return mover;
    }

    int Draws()
    {
        Render().Begin();
        mover->Render();
        const int n = static_cast<int>(Render().FrameJournal().size());
        Render().End();
        return n;
    }

    std::unique_ptr<CROMoveSpline> mover;
    long mResult = 0;
};

void ExpectNear(const V3& a, const V3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

} // namespace

TEST_F(ROMoveSplineTest, PositionHeadingAndRateAtFixedTimes)
{
    mover = MakeMover("Model='Bird' CountKadr='2' TimeAnim='1'",
                      "TimeMove='1' Loop='1' Rand='0' SmoothDir='1' MinScale='1' MaxScale='3'");
    ASSERT_EQ(mResult, 0);
    EXPECT_EQ(std::wstring(mover->GetSplineFile()), L"Data\\Backs\\fly.qelP");
    std::vector<std::wstring> names{L"left over"};
    mover->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Bird01", L"Bird02"}));

    struct SStep {
        float dt;
        int point;
        V3 position, heading;
        float rate;
    } steps[] = {
        // Half of the first straight: the heading turns half way from none.
        {0.5f, 1, {150, 0, 0}, {0.5f, 0, 0}, 1.0f},
        // Into the shorter climb: 0.1 along it, the old heading still weighs 0.9.
        {0.6f, 2, {205, 1, 0}, {0.55f, 0, 0}, 1.0f},
        // The climb starts at twice the rate (100 after 50, capped at 2),
        // blending to the plain rate at 40 % of it.
        {0.1f, 2, {213.75f, 2.75f, 0}, {0.6375f, 0, 0}, 1.75f},
        {0.1f, 2, {220.3125f, 4.0625f, 0}, {0.703125f, 0, 0}, 1.3125f},
        {0.1f, 2, {225.3125f, 5.0625f, 0}, {0.753125f, 0, 0}, 1.0f},
    };
    mover->SetRun(1, 1, 0.0f);
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.position.x);
        mover->Update(s.dt, nullptr);
        EXPECT_EQ(mover->GetCurrentPoint(), s.point);
        ExpectNear(mover->GetPosition(), s.position);
        ExpectNear(mover->GetHeading(), s.heading);
        EXPECT_NEAR(mover->GetSegmentRate(), s.rate, 1e-4f);
    }
    // Scale from the height (5.06 of 0..20) on x and z only; 1.4 s into a
    // cycle of 1 s the first of the two frames shows.
    qelgame::CStaticObject3D* frame = mover->GetFrameModel(mover->GetCurrentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->GetScale().x, 1.0f + 2.0f * 5.0625f / 20.0f, 1e-4f);
    EXPECT_EQ(frame->GetScale().y, 1.0f);
    EXPECT_EQ(mover->GetCurrentFrame(), 0);

    // A loop runs on past its last point to point 0, and backwards from 0 to the last.
    mover->SetRun(4, 1, 0.9f);
    mover->Update(0.2f, nullptr);
    EXPECT_EQ(mover->GetCurrentPoint(), 0);
    ExpectNear(mover->GetPosition(), V3(10, 0, 0));
    mover->SetRun(0, -1, 0.9f);
    mover->Update(0.2f, nullptr);
    EXPECT_EQ(mover->GetCurrentPoint(), 4);
    ExpectNear(mover->GetPosition(), V3(295, 19, 0));
    // Moving backwards the model's up vector points the other way.
    EXPECT_EQ(mover->GetCurrentFrame(), 1); // at 0.8 of the cycle
    EXPECT_EQ(mover->GetFrameModel(1)->GetUp3D(), V3(0, -1, 0));
    EXPECT_EQ(Draws(), 1);
}

TEST_F(ROMoveSplineTest, OpenPathHidesForItsPauseAndStartsAgainAtTheFront)
{
    mover = MakeMover("Model='Bird' CountKadr='2' zEnable='1' Alpha='0.6'",
                      "TimeMove='0.5' Rand='0' TimeStop1='2' TimeStop2='4'");
    mover->SetRun(3, 1, 0.9f);
    mover->Update(0.1f, nullptr);
    EXPECT_EQ(mover->GetCurrentPoint(), 0);
    EXPECT_EQ(mover->GetTravelDirection(), 1);
    const float pause = mover->GetPauseLength();
    EXPECT_GE(pause, 2.0f);
    EXPECT_LE(pause, 4.0f);
    EXPECT_EQ(Draws(), 0);
    mover->Update(pause - 0.05f, nullptr);
    EXPECT_EQ(Draws(), 0);
    mover->Update(0.1f, nullptr);
    ExpectNear(mover->GetPosition(), V3(30, 0, 0));
    EXPECT_EQ(Draws(), 1);
    EXPECT_FALSE(Render().GetZEnable()); // switched on only around the draw

    mover->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(mover->GetFrameModel(0)->GetMesh()->GetAlpha(), 0.3f);
    // The scene's reset stops only a mover that is not endless.
    mover->Stop(0);
    EXPECT_FALSE(mover->IsStopped());
    mover->Stop(1);
    mover->Update(0.1f, nullptr);
    ExpectNear(mover->GetPosition(), V3(30, 0, 0));
    EXPECT_EQ(Draws(), 1);
    auto once = MakeMover("Model='Bird' CountKadr='2'", "Infinity='0'");
    once->Stop(0);
    EXPECT_TRUE(once->IsStopped());
}

TEST_F(ROMoveSplineTest, FramesNamesAndPathsOutOfRangeAreMended)
{
    // A texture-mode cart: three frame textures, one model named as given.
    mover = MakeMover("Model='Cart' CountKadr='3' Texture='wheel' FileSpline='Data\\Backs\\fly.qelp' Spline='Bird'",
                      "Loop='1'");
    ASSERT_EQ(mResult, 0);
    EXPECT_NE(mover->GetFrameModel(0), nullptr);
    EXPECT_EQ(mover->GetFrameModel(1), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mover->GetFrameTexture(i).Empty()) << i;
    mover->Update(0.7f, nullptr); // the third frame's picture on the one model
    EXPECT_EQ(mover->GetCurrentFrame(), 0);
    EXPECT_EQ(mover->GetFrameModel(0)->GetMesh()->GetTexture(0, 0)->Pixels()[0], 0xFFFF0000u);

    // No time for the animation does not hang it; it stands on its first frame.
    auto still = MakeMover("Model='Bird' CountKadr='2' TimeAnim='0'", "Loop='1'");
    still->Update(1.5f, nullptr);
    EXPECT_EQ(still->GetCurrentFrame(), 0);
    // More than 40 frames are held to 40; long names are cut to the room there is.
    auto many = MakeMover("Model='" + std::string(100, 'B') + "' CountKadr='99'", "");
    EXPECT_EQ(many->GetFrameCount(), CROMoveSpline::kMaxFrames);
    EXPECT_EQ(std::wcslen(many->GetModelName()), CROMoveSpline::kNameSize - 1);
    EXPECT_FALSE(many->HasPath());
    // A path of one point is no path: Load says so, and the model stays put.
    auto dot = MakeMover("Model='Bird' CountKadr='2' Spline='Dot'", "Loop='1'");
    EXPECT_EQ(mResult, 1);
    EXPECT_FALSE(dot->HasPath());
    dot->Update(1.0f, nullptr);
    ExpectNear(dot->GetPosition(), V3(0, 0, 0));
}

TEST_F(ROMoveSplineTest, SceneLeavesTheFramesToTheMover)
{
    mDir.Write("Data/Backs/fly.xml", "<Level FileRender='Data\\Backs\\fly.qelm' FileTriangle='Data\\Backs\\fly.qelm'>"
                                     "<RenderObject><Object NameModel='Bird'/><Object NameModel='Bird01'/>"
                                     "<Object NameModel='Bird02'/></RenderObject></Level>");
    mDir.Write("Data/Backs/fly_anim.xml", "<Objects><Object Type='MOVE_SPLINE' NameObj='Bird'><Properties>"
                                          "<Model Model='Bird' CountKadr='2'/><Move Loop='1'/></Properties></Object></Objects>");
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\fly.xml"), 1);
    EXPECT_NE(dynamic_cast<CROMoveSpline*>(back.GetBackObject(0)->object.get()), nullptr);
    EXPECT_EQ(back.GetBackObject(1)->object, nullptr);
    EXPECT_EQ(back.GetBackObject(2)->object, nullptr);
}
