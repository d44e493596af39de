#include "Interface/InterfaceBack.h"
#include "Objects/DecoFixture.h"
#include "Objects/Derevo.h"

#include <cmath>
#include <numbers>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

class DerevoTest : public DecoFixture {
protected:
    // The trunk's box is centred on its base (0, 3, 0), z -100..100; the twig
    // sits at (20, 4, 60) with x -20..20, z -10..10; the bush lies deepest.
    static constexpr const char* kTree = "o Stvol\nv -5 3 -100\nv 5 3 -100\nv 5 3 100\nv -5 3 100\nf 1 2 3 4\n"
                                         "o Vetka\nv 0 4 50\nv 40 4 50\nv 40 4 70\nv 0 4 70\nf 5 6 7 8\n"
                                         "o Kust\nv -90 1 -10\nv -70 1 -10\nv -70 1 10\nv -90 1 10\nf 9 10 11 12\n";

    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/tree.qelm", kTree);
    }

    std::unique_ptr<CDerevo> MakeTree(const std::string& xml)
    {
        auto tree = std::make_unique<CDerevo>(mCore.get());
        mResult = tree->Load(Props(xml), L"Data\\Backs\\tree.qelm", 0);
        return tree;
    }

    // One trunk in a steady gust along +x of the given force and length
    // (the next gust waits 1000 s).
    std::unique_ptr<CDerevo> GustTree(const char* elasticity, const char* force)
    {
        return MakeTree(std::string("<Properties KoefSopr='0.002'><Veter MinDTime='1000' MaxDTime='1000' "
                                    "MinTimeSila='1' MaxTimeSila='1' MinSila='") +
                        force + "' MaxSila='" + force + "'><Dir x='1'/></Veter><Korni><Koren NameModel='Stvol' KoefUprugosti='" +
                        elasticity + "'/></Korni></Properties>");
    }

    long mResult = 0;
};

V3 At(const M4& m) { return V3(m(3, 0), m(3, 1), m(3, 2)); }

} // namespace

TEST_F(DerevoTest, GustSwingsTheBranchAwayAndTheSwingDies)
{
    auto tree = GustTree("0.5", "0.01");
    ASSERT_EQ(mResult, 0);
    ASSERT_EQ(tree->GetRoots().size(), 1u);
    const SDerevoBranch& trunk = tree->GetRoots()[0].branch;
    EXPECT_FLOAT_EQ(trunk.zReach, 100.0f);
    EXPECT_FLOAT_EQ(trunk.xReach, 5.0f);

    // The gust is drawn in the first step and pushes from the second: a
    // half-sine reaching its force half-way through its second.
    constexpr float dt = 0.01f;
    float strongest = 0.0f;
    for (int i = 0; i < 101; ++i) {
        tree->Update(dt, nullptr);
        strongest = std::max(strongest, tree->GetLastWind());
    }
    EXPECT_NEAR(strongest, 0.01f, 1e-5f);
    EXPECT_NEAR(tree->GetLastWind(), 0.0f, 1e-6f); // the gust has ended
    // A gust along +x turns the branch's top towards -x.
    EXPECT_LT(trunk.direction.x, -0.05f);
    EXPECT_LT(trunk.angularVelocity, 0.0f);

    // Free swinging: spring 0.5, damping 0.002 x 100 = 0.2, so successive
    // swings to the same side shrink by exp(-0.1 x 2 pi / 0.7) = 0.41.
    std::vector<float> peaks;
    float last = trunk.direction.x, before = last;
    for (int i = 0; i < 4000; ++i) {
        tree->Update(dt, nullptr);
        const float now = trunk.direction.x;
        if (std::fabs(last) > std::fabs(before) && std::fabs(last) > std::fabs(now)) peaks.push_back(last);
        before = last;
        last = now;
    }
    ASSERT_GE(peaks.size(), 4u);
    EXPECT_LT(peaks[0], 0.0f);
    EXPECT_GT(peaks[1], 0.0f);
    for (std::size_t i = 2; i < 4; ++i) EXPECT_NEAR(peaks[i] / peaks[i - 2], 0.41f, 0.03f) << i;
    // The branch's own drawing follows its direction (the top of the trunk).
    EXPECT_NEAR(trunk.draw(2, 0), trunk.direction.x, 1e-4f);
}

TEST_F(DerevoTest, FullElasticityCancelsTheGust)
{
    auto tree = GustTree("1", "5");
    for (int i = 0; i < 100; ++i) tree->Update(0.01f, nullptr);
    EXPECT_FLOAT_EQ(tree->GetRoots()[0].branch.direction.x, 0.0f);
    EXPECT_FLOAT_EQ(tree->GetRoots()[0].branch.angularVelocity, 0.0f);
}

TEST_F(DerevoTest, ChildRidesOnItsParentThroughTheMatrixChain)
{
    auto tree = MakeTree("<Properties><Korni>"
                         "<Koren NameModel='Stvol'><Child NameModel='Vetka'/><Child NameModel='Lost'><Child NameModel='Kust'/></Child></Koren>"
                         "<Koren NameModel='Kust'/><Koren/><Koren NameModel='Nowhere'/></Korni></Properties>");
    ASSERT_EQ(mResult, 0);
    EXPECT_TRUE(Logged(L"LoadDerevo. Load model file = Data\\Backs\\tree.qelm model = Lost"));
    EXPECT_TRUE(Logged(L"No find attribute  NameModel"));
    EXPECT_TRUE(Logged(L"LoadDerevo. Load koren transform file = Data\\Backs\\tree.qelm model = Nowhere"));
    ASSERT_EQ(tree->GetRoots().size(), 2u);
    SDerevoRoot& root = tree->Roots()[0];
    ASSERT_EQ(root.branch.children.size(), 1u); // the lost twig went with its whole subtree
    SDerevoBranch& twig = root.branch.children[0];

    std::vector<std::wstring> names;
    tree->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Stvol", L"Vetka", L"Kust"}));
    // Drawn deepest first: the bush (y 1), the trunk (3), the twig (4).
    const std::vector<SDerevoBranch*>& list = tree->GetRenderList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->name, L"Kust");
    EXPECT_EQ(list[1]->name, L"Stvol");
    EXPECT_EQ(list[2]->name, L"Vetka");

    // At rest every branch stands where it was drawn.
    EXPECT_EQ(At(tree->GetBranchMatrix(L"Vetka")), V3(20.0f, 4.0f, 60.0f));
    const M4 none = tree->GetBranchMatrix(L"vetka"); // names compare exactly: the identity
    for (int i = 0; i < 16; ++i) EXPECT_EQ(none.m[i], M4::Identity().m[i]);

    // Trunk turned a quarter about its base, the twig a further quarter about
    // its own pivot, the whole tree moved 100 to the right by its world matrix.
    const float q = std::numbers::pi_v<float> / 2.0f;
    root.branch.sway = M4::RotationY(q);
    twig.sway = M4::RotationY(q);
    tree->SetWorldMatrix3D(M4::Translation(100.0f, 0.0f, 0.0f));
    tree->UpdateTempMatrix();
    const M4 trunk = tree->GetBranchMatrix(L"Stvol");
    const M4 child = tree->GetBranchMatrix(L"Vetka");
    const V3 trunkAt = At(trunk), childAt = At(child);
    EXPECT_NEAR(trunkAt.x, 100.0f, 1e-4f);
    EXPECT_NEAR(trunkAt.z, 0.0f, 1e-4f);
    // (20, 1, 60) from the trunk's base turned a quarter: (-60, 1, 20).
    EXPECT_NEAR(childAt.x, 40.0f, 1e-3f);
    EXPECT_NEAR(childAt.y, 4.0f, 1e-4f);
    EXPECT_NEAR(childAt.z, 20.0f, 1e-3f);
    // The twig's axes are turned by both: half a turn.
    EXPECT_NEAR(child(0, 0), -1.0f, 1e-5f);
    EXPECT_NEAR(child(2, 2), -1.0f, 1e-5f);
    EXPECT_NEAR(trunk(0, 2), 1.0f, 1e-5f);

    // An outside force on the twig grows over its time and then stops.
    EXPECT_EQ(tree->SetBranchForce(L"Nope", V3(1, 0, 0), 1.0f, 1.0f), nullptr);
    ASSERT_EQ(tree->SetBranchForce(L"Vetka", V3(1, 0, 0), 1.0f, 0.5f), &twig);
    for (int i = 0; i < 60; ++i) tree->Update(0.01f, nullptr);
    EXPECT_FLOAT_EQ(twig.outsideForce, 0.0f);

    tree->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(twig.mesh.GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(tree->GetAlpha(), 1.0f);
    Render().Begin();
    tree->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 3u);
    EXPECT_EQ(Render().FrameJournal()[2].name, L"Vetka");
    Render().End();
}

TEST_F(DerevoTest, SceneStopsDrawingTheBranchesItself)
{
    mDir.Write("Data/Backs/grove.xml",
               "<Level FileRender='Data\\Backs\\tree.qelm' FileTriangle='Data\\Backs\\tree.qelm'><RenderObject>"
               "<Object NameModel='Stvol'/><Object NameModel='Vetka'/><Object NameModel='Kust'/></RenderObject></Level>");
    mDir.Write("Data/Backs/grove_anim.xml", "<Objects><Object Type='derevo' NameObj='Stvol'><Properties><Korni>"
                                            "<Koren NameModel='Stvol'><Child NameModel='Vetka'/></Koren></Korni>"
                                            "</Properties></Object></Objects>");
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\grove.xml"), 1);
    EXPECT_NE(dynamic_cast<CDerevo*>(back.GetBackObject(0)->object.get()), nullptr);
    EXPECT_EQ(back.GetBackObject(1)->object, nullptr); // the twig is the tree's
    EXPECT_NE(back.GetBackObject(2)->object, nullptr); // the bush is a plain model
    Render().Begin();
    back.Render();
    EXPECT_EQ(Render().FrameJournal().size(), 3u); // each drawn once
    Render().End();
}

TEST_F(DerevoTest, ValueReverseTurnsThatShareOfTheGustsRound)
{
    // A new gust almost every step (pause 1 ms), each of force 0.01.
    const auto share = [this](const char* reverse) {
        auto tree = MakeTree(std::string("<Properties><Veter MinDTime='0.001' MaxDTime='0.001' MinTimeSila='1' "
                                         "MaxTimeSila='1' MinSila='0.01' MaxSila='0.01' ValueReverse='") +
                             reverse + "'><Dir x='1'/></Veter><Korni><Koren NameModel='Stvol'/></Korni></Properties>");
        int reversed = 0, gusts = 0;
        for (int i = 0; i < 400; ++i) {
            tree->Update(0.01f, nullptr);
            if (tree->GetGustForce() == 0.0f) continue;
            ++gusts;
            reversed += tree->GetGustForce() < 0.0f ? 1 : 0;
        }
        EXPECT_GT(gusts, 300);
        return static_cast<float>(reversed) / static_cast<float>(gusts);
    };
    GameSrand(9);
    EXPECT_EQ(share("0"), 0.0f);
    EXPECT_EQ(share("1"), 1.0f);
    const float half = share("0.5");
    EXPECT_GT(half, 0.4f);
    EXPECT_LT(half, 0.6f);
    const float tenth = share("0.1");
    EXPECT_GT(tenth, 0.04f);
    EXPECT_LT(tenth, 0.16f);
}

TEST_F(DerevoTest, SilaPritLeansTheBranchSteadilyAlongItsDirection)
{
    // No wind: only the steady pull. It acts like a lasting gust along its
    // direction, the branch's top settling on the other side.
    const auto settled = [this](const char* pull) {
        auto tree = MakeTree(std::string("<Properties KoefSopr='0.01'>") + pull +
                             "<Korni><Koren NameModel='Stvol' KoefUprugosti='0.5'/></Korni></Properties>");
        for (int i = 0; i < 3000; ++i) tree->Update(0.01f, nullptr);
        return tree->GetRoots()[0].branch.direction.x;
    };
    EXPECT_EQ(settled(""), 0.0f);
    // At rest the spring (elasticity 0.5, force 1) holds the pull of strength
    // v on the branch's turned x axis: tan(angle) = -v.
    const float along = settled("<SilaPrit Value='0.2'><Dir x='1'/></SilaPrit>");
    EXPECT_NEAR(along, std::sin(std::atan(-0.2f)), 2e-3f);
    EXPECT_NEAR(settled("<SilaPrit Value='0.2'><Dir x='-1'/></SilaPrit>"), -along, 1e-4f);
    EXPECT_NEAR(settled("<SilaPrit Value='0.4'><Dir x='1'/></SilaPrit>"), std::sin(std::atan(-0.4f)), 2e-3f);
    EXPECT_EQ(settled("<SilaPrit Value='0'><Dir x='1'/></SilaPrit>"), 0.0f);
}
