// The flip-book: frame files, start words, play modes, hit frames.
#include "Anim/AnimFixture.h"
#include "Objects/SimpleFrameAnim.h"
#include "qelgame/Models.h"

#include <tinyxml.h>

namespace {

// Three copies of one triangle in the y = 0 plane. Face indices in this format run on through the
// whole file instead of restarting at each object, so the second object's face is 4 5 6 and the
// third's is 7 8 9.
const char* kFigureModels =
    "o figure_01\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 1 2 3\n"
    "o figure_02\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 4 5 6\n"
    "o figure_03\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 7 8 9\n";
// Only two pick shapes for three figures: the hit test on the third frame depends on this gap.
const char* kFigurePicks =
    "o figure_01_T\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 1 2 3\n"
    "o figure_02_T\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 4 5 6\n";
// The children are deliberately named F, Frame, x and y: an entry counts by its ModelName,
// whatever its tag, and the bare y adds no frame. The second entry of each list is mirrored.
const char* kFrameFile =
    "<Animation>"
    "<Frames FileName='Data\\Models\\figure.qelm'>"
    "<F ModelName='figure_01'/><Frame ModelName='figure_02' FlipX='1'/><x ModelName='figure_03'/><y/>"
    "</Frames>"
    "<hitFrames FileName='Data\\Models\\figure.qelt'>"
    "<F ModelName='figure_01_T'/><F ModelName='figure_02_T' FlipX='1'/>"
    "</hitFrames>"
    "</Animation>";

class AnimSimpleFrame : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mDir.Write("Data/Models/figure.qelm", kFigureModels);
        mDir.Write("Data/Models/figure.qelt", kFigurePicks);
        mDir.Write("Data/Animation/figure.xml", kFrameFile);
    }
    // Builds an animation from a Properties element. The document dies on return while the
    // animation lives on, so Load must not keep pointers into the XML. Load reports success as 0.
    // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<CSimpleFrameAnim> FromProperties(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto anim = std::make_unique<CSimpleFrameAnim>(mCore.get());
        EXPECT_EQ(anim->Load(doc.RootElement(), L"Data\\Models\\figure.qelm", 0), 0);
        return anim;
    }
};

} // namespace

TEST_F(AnimSimpleFrame, FrameFileGivesFramesHitFramesAndMirrors)
{
    CSimpleFrameAnim anim(mCore.get());
    anim.LoadFrames(L"Data\\Animation\\figure.xml");
    // The stale entry shows that GetFrameNames replaces the caller's list and does not append to
    // it.
    std::vector<std::wstring> names{L"left over"};
    anim.GetFrameNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"figure_01", L"figure_02", L"figure_03"}));
    EXPECT_EQ(anim.GetHitFrameCount(), 2);
    EXPECT_FLOAT_EQ(anim.GetFrame(1)->GetScale().x, -1.0f);

    anim.SetFramesScale(2.0f);
    EXPECT_FLOAT_EQ(anim.GetFrame(0)->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(anim.GetFrame(1)->GetScale().x, -2.0f); // the mirror is kept
    // The new scale replaces the earlier 2 instead of multiplying it, and the y of 7 is ignored:
    // the mirrored frame goes from -2 to -3 in x, takes 4 in z and keeps 1 in y.
    anim.SetScale({3.0f, 7.0f, 4.0f});
    EXPECT_FLOAT_EQ(anim.GetFrame(1)->GetScale().x, -3.0f);
    EXPECT_FLOAT_EQ(anim.GetFrame(1)->GetScale().y, 1.0f);
    EXPECT_FLOAT_EQ(anim.GetFrame(1)->GetScale().z, 4.0f);

    anim.SetPosition3D({100.0f, 5.0f, 50.0f});
    EXPECT_EQ(anim.GetPosition3D(), (qelmath::Vec3<float>(100.0f, 5.0f, 50.0f)));
    anim.StopAtStart();
    // A step of zero brings the current frame up to date without moving the time.
    anim.Update(0.0f, nullptr);
    // The point's y is 0 while the animation stands at 5, and it still hits. The miss below is 10
    // units off in x, outside the triangle even at three times its width.
    EXPECT_EQ(anim.HitTest({100.0f, 0.0f, 50.0f}), 1);
    EXPECT_EQ(anim.HitTest({110.0f, 0.0f, 50.0f}), 0);
    anim.StopAtEnd();
    anim.Update(0.0f, nullptr);
    EXPECT_EQ(anim.GetFrameIndex(), 2);
    EXPECT_EQ(anim.HitTest({100.0f, 0.0f, 50.0f}), 0); // the third frame has no hit frame

    // Discards draws recorded so far, so the count below belongs to this Render alone.
    TakeDraws();
    anim.Render();
    auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].name, L"figure_03");

    // Names in the frame file match with case: these are not its elements.
    mDir.Write("Data/Animation/lower.xml",
               "<Animation><frames FileName='Data\\Models\\figure.qelm'><F ModelName='figure_01'/></frames>"
               "<Frames filename='Data\\Models\\figure.qelm'><F ModelName='figure_01'/></Frames></Animation>");
    // Loading into a filled animation also drops its old frames and hit frames, so both counts
    // fall to 0.
    anim.LoadFrames(L"Data\\Animation\\lower.xml");
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.GetHitFrameCount(), 0);
}

TEST_F(AnimSimpleFrame, StartWordsChooseTheModeExactly)
{
    // startMode is -1 when the attributes choose no mode, while the play mode is then 0, stopped.
    // Attribute names match without regard to case (onstart works), but the words in them do not
    // (playloop fails).
    struct SRow { const char* attributes; int startMode; int mode; };
    const SRow rows[] = {
        {"OnStart='Play'", 1, 1},
        {"OnStart='PlayBack'", 2, 2},
        {"onstart='PlayLoop'", 3, 3},
        {"OnStart='PlayLoopUpDown'", 4, 4},
        {"OnStart='playloop'", -1, 0},
        {"OnStart='' Infinity='1'", -1, 0},
        {"Infinity='1'", 3, 3},
        {"Infinity='2'", 4, 4},
        {"Infinity='7'", -1, 0},
        {"", -1, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto anim = FromProperties(std::string("<Properties TemplateModelName='figure_' NumOfFrames='3' ") +
                                   row.attributes + "/>");
        EXPECT_EQ(anim->GetFrameCount(), 3);
        EXPECT_EQ(anim->GetStartMode(), row.startMode);
        EXPECT_EQ(anim->GetPlayMode(), row.mode);
    }

    // Inside Properties the list element is the lower-case frames, unlike the Frames of a frame
    // file.
    auto fromFrames = FromProperties("<Properties SetFactorSpeed='2' Smooth=''><frames FileName='Data\\Models\\figure.qelm'>"
                                     "<F ModelName='figure_02'/></frames></Properties>");
    EXPECT_EQ(fromFrames->GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(fromFrames->GetSpeed(), 2.0f);
    EXPECT_FALSE(fromFrames->GetFrame(0)->GetRender2D());

    // A prefix of 300 characters yields no frames at all, not frames with a shortened name.
    auto tooLong = FromProperties("<Properties TemplateModelName='" + std::string(300, 'a') + "' NumOfFrames='2'/>");
    EXPECT_EQ(tooLong->GetFrameCount(), 0);
}

TEST_F(AnimSimpleFrame, PlayModesMoveTheTimeAndPickTheFrame)
{
    CSimpleFrameAnim anim(mCore.get());
    anim.LoadFrames(L"Data\\Animation\\figure.xml");
    // Time runs from 0 to 1 over the whole flip-book and each step is multiplied by this factor.
    // The frame is time * (frames - 1), rounded: with three frames, 0.25 gives x = 0.5.
    anim.SetFactorSpeed(0.5f);

    anim.Play();
    anim.Update(0.5f, nullptr); // time 0.25: x = 0.5 rounds up
    EXPECT_EQ(anim.GetFrameIndex(), 1);
    anim.Play(); // already playing forward: not restarted
    EXPECT_FLOAT_EQ(anim.GetTime(), 0.25f);
    anim.Update(0.46f, nullptr); // 0.48: x = 0.96 rounds up to 1
    EXPECT_EQ(anim.GetFrameIndex(), 1);
    // 0.48 + 1.0 passes the end, so the time is held at 1 and the mode drops to 0.
    anim.Update(2.0f, nullptr);
    EXPECT_FLOAT_EQ(anim.GetTime(), 1.0f);
    EXPECT_EQ(anim.GetPlayMode(), 0);
    EXPECT_EQ(anim.GetFrameIndex(), 2);

    anim.PlayBack();
    EXPECT_FLOAT_EQ(anim.GetTime(), 1.0f);
    anim.Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(anim.GetTime(), 0.5f);
    // Backwards the limit is 0: 0.5 - 1.5 is held there and playing ends.
    anim.Update(3.0f, nullptr);
    EXPECT_FLOAT_EQ(anim.GetTime(), 0.0f);
    EXPECT_EQ(anim.GetPlayMode(), 0);

    // Puts the time at a known 0, so that the loop sums below hold.
    anim.StopAt(0);
    anim.PlayLoop();
    anim.Update(1.8f, nullptr); // 0.9
    anim.Update(0.6f, nullptr); // 1.2: starts again at 0, the overshoot dropped
    EXPECT_FLOAT_EQ(anim.GetTime(), 0.0f);
    EXPECT_EQ(anim.GetPlayMode(), 3);

    anim.PlayLoopUpDown();
    anim.Update(1.8f, nullptr); // 0.9
    anim.Update(0.6f, nullptr); // 1.2 reflected to 0.8, now backwards
    EXPECT_NEAR(anim.GetTime(), 0.8f, 1e-6f);
    EXPECT_FALSE(anim.GetForward());
    // 0.8 - 0.3 = 0.5 confirms that the time really runs backwards after the turn.
    anim.Update(0.6f, nullptr);
    EXPECT_NEAR(anim.GetTime(), 0.5f, 1e-6f);
}

TEST_F(AnimSimpleFrame, StopReturnsToTheStartMode)
{
    auto back = FromProperties("<Properties TemplateModelName='figure_' NumOfFrames='3' OnStart='PlayBack'/>");
    back->Update(0.5f, nullptr);
    // Stop goes back to the start mode instead of halting, so the mode is still 2 here. Only the
    // next Update finds the time at its lower limit and ends it.
    back->Stop(0); // time 0 in PlayBack: it ends with the next step
    EXPECT_FLOAT_EQ(back->GetTime(), 0.0f);
    EXPECT_EQ(back->GetPlayMode(), 2);
    back->Update(0.1f, nullptr);
    EXPECT_EQ(back->GetPlayMode(), 0);

    auto none = FromProperties("<Properties TemplateModelName='figure_' NumOfFrames='1'/>");
    none->Play();
    none->Update(0.5f, nullptr);
    EXPECT_EQ(none->GetFrameIndex(), 0); // one frame: always frame 0
    // With no start mode to return to, Stop leaves the animation stopped.
    none->Stop(0);
    EXPECT_EQ(none->GetPlayMode(), 0);
}

TEST_F(AnimSimpleFrame, MissingFrameFileLeavesItEmptyAndStopped)
{
    CSimpleFrameAnim anim(mCore.get());
    anim.LoadFrames(L"Data\\Animation\\figure.xml");
    // Starts a loop first, so the checks below prove that a failed load clears a running mode as
    // well as the old frames.
    anim.PlayLoop();
    anim.LoadFrames(L"Data\\Animation\\none.xml");
    EXPECT_TRUE(qelcore::JournalContains(L"Load Data\\Animation\\none.xml", qelcore::ELogLevel::Error));
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_EQ(anim.GetPlayMode(), 0);
    // With no frames, playing, drawing and hit testing must all do nothing, and the getters fall
    // back to position zero and scale one.
    anim.Play();
    anim.Update(0.5f, nullptr);
    TakeDraws();
    anim.Render();
    anim.RenderFrameWithTexture(L"none");
    EXPECT_TRUE(TakeDraws().empty());
    EXPECT_EQ(anim.HitTest({0, 0, 0}), 0);
    EXPECT_EQ(anim.GetPosition3D(), (qelmath::Vec3<float>()));
    EXPECT_EQ(anim.GetScale(), (qelmath::Vec3<float>(1, 1, 1)));
}
