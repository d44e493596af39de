// The animation list: which animation is chosen, the pauses counted while
// still, the return to the still model, the place from "Pos", and the
// animations that cannot be played or do not fit.
#include "Objects/AnimModelBytes.h"
#include "Objects/DecoFixture.h"
#include "Objects/ROModelAnimatoinList.h"
#include "qelgame/AnimModels.h"
#include "qelgame/Models.h"

#include <cwchar>
#include <memory>
#include <set>

namespace {

class AnimListTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Models/Anim/hero.qelx", CAnimModelBytes::Fixture());
        mDir.Write("Data/Animation/hero.xml", CAnimModelBytes::kFixtureXml);
    }
    std::unique_ptr<CROModelAnimatoinList> Make(const std::string& anims, const std::string& model =
                                                    "<Model NameModel='Fire' T1='3' T2='5'/>")
    {
        auto l = std::make_unique<CROModelAnimatoinList>(mCore.get());
        EXPECT_EQ(l->Load(Props("<Properties><Pos NameModel='Marker'/>" + model + anims + "</Properties>"), kScene, 0),
                  0);
        return l;
    }
    static std::string Anim(const char* name, int click = 0)
    {
        return std::string("<Anim Name='") + name + "' File='Data\\Animation\\hero.xml' Click='" +
               std::to_string(click) + "'/>";
    }
    // Plays the list until `starts` animations began: the ones chosen, and
    // whether every still pause between them lay in 3..5 s.
    std::multiset<int> Play(CROModelAnimatoinList& l, int starts, bool& pausesInRange)
    {
        std::multiset<int> chosen;
        pausesInRange = true;
        float still = 0.0f;
        bool first = true;
        for (int frame = 0; frame < 100000 && static_cast<int>(chosen.size()) < starts; ++frame) {
            const bool wasStill = l.GetCurrent() == -1;
            l.Update(0.05f, nullptr);
            if (wasStill) still += 0.05f;
            if (wasStill && l.GetCurrent() != -1) {
                if (!first && (still < 3.0f - 0.06f || still > 5.0f + 0.06f)) pausesInRange = false;
                first = false;
                still = 0.0f;
                chosen.insert(l.GetCurrent());
            }
        }
        return chosen;
    }
};

} // namespace

TEST_F(AnimListTest, AClickTwoAnimationIsLeftOutAndTheObjectReturnsToStill)
{
    auto l = Make(Anim("hero_walk") + Anim("hero_wave", 2));
    ASSERT_NE(l->GetStillModel(), nullptr);
    EXPECT_EQ(l->GetAnimCount(), 2);
    EXPECT_EQ(l->GetClickMark(), 2);
    EXPECT_EQ(l->GetClickIndex(), 1);
    // "Pos" places every model at the marker's pivot, drawn in 2-D.
    EXPECT_EQ(l->GetStillModel()->GetPosition3D(), (qelmath::Vec3<float>(120.0f, 7.0f, 20.0f)));
    EXPECT_TRUE(l->GetStillModel()->GetRender2D());
    EXPECT_EQ(l->GetAnim(0)->GetPosition3D(), (qelmath::Vec3<float>(120.0f, 7.0f, 20.0f)));

    // The countdown starts at 0: the first update starts an animation.
    l->Update(0.01f, nullptr);
    ASSERT_EQ(l->GetCurrent(), 0);
    EXPECT_EQ(l->GetAnim(0)->GetClipName(), L"walk");
    EXPECT_GE(l->GetCountdown(), 3.0f);
    EXPECT_LE(l->GetCountdown(), 5.0f);
    const float countdown = l->GetCountdown();
    Render().Begin();
    l->Render();
    ASSERT_FALSE(Render().FrameJournal().empty());
    EXPECT_EQ(Render().FrameJournal()[0].name, L"body");
    Render().End();
    for (int i = 0; i < 25 && l->GetCurrent() != -1; ++i) l->Update(0.05f, nullptr); // walk is 1 s long
    EXPECT_EQ(l->GetCurrent(), -1);
    EXPECT_FLOAT_EQ(l->GetCountdown(), countdown); // not counted while it played
    Render().Begin();
    l->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_EQ(Render().FrameJournal()[0].name, L"Fire");
    Render().End();

    bool inRange = false;
    const std::multiset<int> chosen = Play(*l, 20, inRange);
    EXPECT_EQ(chosen.size(), 20u);
    EXPECT_EQ(chosen.count(1), 0u);
    EXPECT_TRUE(inRange);

    // Alone, the click animation is still played.
    auto alone = Make(Anim("hero_wave", 2));
    alone->Update(0.01f, nullptr);
    EXPECT_EQ(alone->GetCurrent(), 0);
}

TEST_F(AnimListTest, AnimationsThatFailedOrDoNotFitAreNeverPlayed)
{
    auto l = Make(Anim("broken") + Anim("hero_walk"));
    EXPECT_EQ(l->GetAnimCount(), 2);
    EXPECT_EQ(l->GetAnim(0), nullptr);
    bool inRange = false;
    const std::multiset<int> chosen = Play(*l, 10, inRange);
    EXPECT_EQ(chosen.count(1), 10u);

    // Nothing playable (or no "Anim" at all): the still model stays for ever.
    for (const std::string& anims : {Anim("broken"), std::string()}) {
        auto still = Make(anims);
        for (int i = 0; i < 200; ++i) still->Update(0.1f, nullptr);
        EXPECT_EQ(still->GetCurrent(), -1);
        Render().Begin();
        still->Render();
        ASSERT_EQ(Render().FrameJournal().size(), 1u);
        EXPECT_EQ(Render().FrameJournal()[0].name, L"Fire");
        Render().End();
    }

    // Eleven "Anim" children: ten are kept; a long name is cut to its room.
    const std::string longName(100, 'n');
    std::string many = Anim(longName.c_str());
    for (int i = 0; i < 10; ++i) many += Anim("hero_walk");
    auto full = Make(many);
    EXPECT_EQ(full->GetAnimCount(), CROModelAnimatoinList::kMaxAnims);
    EXPECT_EQ(std::wcslen(full->GetAnimName(0)), CROModelAnimatoinList::kNameSize - 1);
    EXPECT_EQ(std::wstring(full->GetAnimName(9)), L"hero_walk");

    std::vector<std::wstring> names{L"stale"};
    full->GetModelNames(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"Fire"});
}
