/*
 * Follows particle effects from their XML file to the drawn frame. LoadEffect reads the emitters
 * through the engine's global file system, Start and Stop control emission, Update creates, moves
 * and expires particles, and Render passes the living ones to the core's render system, whose
 * frame journal the tests read. Exact particle counts can be expected because they follow from
 * burst, rate and elapsed time, with random draws that repeat from one effect to the next. Tests
 * that create a CGameCore install the fixture's file system again afterwards, so that effects
 * still load from the temporary folder.
 */
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/ParticleStateManager.h"
#include "qelgame/ParticleSystem.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using Sparvex::CParticleEffect;
using V3 = qelmath::Vec3<float>;

namespace {

// Effect files in a temporary data folder, read through the engine file system.
class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A burst of 5, then 40 a second for half a second; particles live 0.3..0.6 s.
        mDir.Write("Data/Particles/dhw_zomb_hit_01.xml",
                   "<Effect Duration='0.5'>"
                   "<Emitter Rate='40' Burst='5' Life='0.3..0.6' Speed='10..20' Spread='0.5'"
                   " Size='4..8' SizeEnd='0' ColorStart='FFFFFFFF' ColorEnd='00FF0000' Gravity='0 0 -10'/>"
                   "</Effect>");
        // The tags differ in case, yet both emitters are expected to load. A particle life of 5 s
        // outlasts the tests using this file, so no particle disappears from their counts.
        mDir.Write("Data/Particles/still.xml",
                   "<effect Duration='1'><emitter Rate='10' Life='5' Offset='0 0 3' Texture='spot_part.tga'/>"
                   "<Emitter Rate='0' Burst='2' Life='5' Count='1' Texture='no_such_part.tga'/></effect>");
        // A 2 x 2 uncompressed 32-bit TGA, top row first.
        std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
        // Four pixels of four bytes each follow the 18-byte header.
        tga.append(16, '\x7f');
        mDir.Write("Data/Textures/spot_part.tga", tga);
        // Two ways to fail: this file is not well-formed XML, while the next one parses but has
        // the wrong root element.
        mDir.Write("Data/Particles/broken.xml", "<Effect><Emitter Rate='3'");
        mDir.Write("Data/Particles/wrong_root.xml", "<Sounds/>");
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        // Remembered before the swap so that TearDown can put it back while mFs is still alive;
        // otherwise the global pointer would outlast its object.
        mPrevious = qelfile::GetFileSystem();
        qelfile::SetFileSystem(mFs.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override { qelfile::SetFileSystem(mPrevious); }

    // Advances the effect in fixed steps. The small margin absorbs the rounding error of adding up
    // floats, which could otherwise cause one step too many.
    static void Run(CParticleEffect& e, float seconds, float step = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) e.Update(step);
    }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    qelfile::CFileSystem* mPrevious = nullptr;
    // Has no extension: LoadEffect adds ".xml" itself, but GetFileName returns the name as it was
    // given.
    const wchar_t* kHit = L"Data\\Particles\\dhw_zomb_hit_01";
};

} // namespace

TEST_F(ParticleFixture, LoadedEffectEmitsForItsDurationThenEnds)
{
    CParticleEffect e;
    ASSERT_EQ(e.LoadEffect(kHit, 0, nullptr, 11), 1);
    EXPECT_EQ(e.GetFileName(), kHit);
    EXPECT_TRUE(e.IsEmitting());
    EXPECT_FALSE(e.IsEffectWorkEnd());
    e.Update(0.1f);
    // The shortest life is 0.3 s, so none of the nine can have died yet.
    EXPECT_EQ(e.LiveParticles(), 5 + 4); // the burst and 40/s for 0.1 s
    Run(e, 0.45f);
    EXPECT_FALSE(e.IsEmitting()); // the half second has run out
    EXPECT_GT(e.LiveParticles(), 0);
    EXPECT_FALSE(e.IsEffectWorkEnd());
    // Emission stopped at 0.5 s and no particle lives longer than 0.6 s, so a further 0.8 s leaves
    // nothing alive.
    Run(e, 0.8f);
    EXPECT_EQ(e.LiveParticles(), 0);
    EXPECT_TRUE(e.IsEffectWorkEnd());

    // Start(0) after the cycle ran out begins another, burst included.
    e.Start(0);
    // At 40 a second, 0.01 s earns only 0.4 of a particle, so the count shows the burst alone.
    e.Update(0.01f);
    EXPECT_EQ(e.LiveParticles(), 5);
}

TEST_F(ParticleFixture, SoftStopLetsParticlesFinishHardStopClears)
{
    CParticleEffect e;
    ASSERT_TRUE(e.LoadEffect(kHit));
    Run(e, 0.2f);
    const int live = e.LiveParticles();
    ASSERT_GT(live, 0);
    // Stop(2) ends the emission but leaves the living to run out, and the effect counts as ended
    // only when the last of them is gone.
    e.Stop(2);
    EXPECT_FALSE(e.IsEmitting());
    EXPECT_EQ(e.LiveParticles(), live);
    EXPECT_FALSE(e.IsEffectWorkEnd());
    e.Update(0.1f);
    EXPECT_LE(e.LiveParticles(), live); // none born after the stop
    Run(e, 0.6f);
    EXPECT_TRUE(e.IsEffectWorkEnd());

    // Both 0 and 1 are hard stops: the particles vanish at once and the effect has ended without
    // another Update.
    for (int flags : {0, 1}) {
        CParticleEffect h;
        ASSERT_TRUE(h.LoadEffect(kHit));
        Run(h, 0.2f);
        h.Stop(flags);
        EXPECT_EQ(h.LiveParticles(), 0) << flags;
        EXPECT_TRUE(h.IsEffectWorkEnd()) << flags;
        h.Update(0.1f);
        EXPECT_EQ(h.LiveParticles(), 0) << flags;
        h.Start(0); // after a hard stop the emission begins from its start
        h.Update(0.01f);
        EXPECT_EQ(h.LiveParticles(), 5) << flags;
    }

    // Start(1) restarts from nothing; Clear only drops the live particles.
    e.Start(1);
    e.Update(0.1f);
    EXPECT_EQ(e.LiveParticles(), 9);
    // Unlike a stop, this leaves the emission running, so the effect has not ended although
    // nothing is alive.
    e.Clear();
    EXPECT_EQ(e.LiveParticles(), 0);
    EXPECT_TRUE(e.IsEmitting());
    EXPECT_FALSE(e.IsEffectWorkEnd());
}

TEST_F(ParticleFixture, InfinityArgumentKeepsAFiniteEffectEmitting)
{
    CParticleEffect e;
    // The second argument overrides the file's duration of 0.5 s; the run below lasts ten times as
    // long. A soft stop still ends such an effect.
    ASSERT_TRUE(e.LoadEffect(kHit, 1));
    Run(e, 5.0f, 0.1f);
    EXPECT_TRUE(e.IsEmitting());
    EXPECT_GT(e.LiveParticles(), 0);
    e.Stop(2);
    Run(e, 1.0f);
    EXPECT_TRUE(e.IsEffectWorkEnd());
}

TEST_F(ParticleFixture, CloneIsIndependentOfItsOriginal)
{
    auto original = std::make_unique<CParticleEffect>();
    ASSERT_TRUE(original->LoadEffect(kHit));
    Run(*original, 0.2f);
    // Clone returns a new object that the caller must delete. It takes over the loaded description
    // but not the running state, so it starts out ended and empty.
    std::unique_ptr<CParticleEffect> clone(original->Clone());
    EXPECT_EQ(clone->GetFileName(), original->GetFileName());
    EXPECT_FALSE(clone->IsEmitting());
    EXPECT_EQ(clone->LiveParticles(), 0);
    EXPECT_TRUE(clone->IsEffectWorkEnd());
    EXPECT_GT(original->LiveParticles(), 0); // the original goes on as it was

    // The original is destroyed before the clone is first started, so the clone may not hold on to
    // anything the original owns.
    original.reset();
    clone->Start(1);
    clone->Update(0.1f);
    EXPECT_EQ(clone->LiveParticles(), 9);
    Run(*clone, 1.5f);
    EXPECT_TRUE(clone->IsEffectWorkEnd());
}

TEST_F(ParticleFixture, BadFilesFailWithALogLine)
{
    struct {
        const wchar_t* file;
    } cases[] = {{L"Data\\Particles\\missing"}, {L"Data\\Particles\\broken"}, {L"Data\\Particles\\wrong_root"},
                 {L""}};
    for (const auto& c : cases) {
        // Cleared for each case, so the line found below must come from this file and not from an
        // earlier failure.
        qelcore::ClearDebugJournal();
        CParticleEffect e;
        EXPECT_EQ(e.LoadEffect(c.file, 0, nullptr, 11), 0);
        EXPECT_TRUE(qelcore::JournalContains(std::wstring(L"effect ") + c.file + L" load failed",
                                             qelcore::ELogLevel::Error));
        e.Start(1); // a failed effect takes every call and stays ended
        e.Update(0.1f);
        e.Render();
        EXPECT_TRUE(e.IsEffectWorkEnd());
        std::unique_ptr<CParticleEffect> clone(e.Clone());
        EXPECT_TRUE(clone->IsEffectWorkEnd());
    }
    CParticleEffect named; // a name with its extension is read as given
    EXPECT_EQ(named.LoadEffect(L"DATA/particles/Still.XML"), 1);
}

TEST_F(ParticleFixture, SameEffectRunsTheSameAndLeavesTheCRandomSequenceAlone)
{
    std::srand(77);
    // The first value after seeding is noted and the seed set again. If the effects called rand()
    // themselves, the check at the end would meet a later value of the sequence.
    const int first = std::rand();
    std::srand(77);

    CParticleEffect a, b;
    ASSERT_TRUE(a.LoadEffect(kHit));
    ASSERT_TRUE(b.LoadEffect(kHit));
    for (int i = 0; i < 30; ++i) {
        a.Update(0.03f);
        b.Update(0.03f);
        ASSERT_EQ(a.LiveParticles(), b.LiveParticles()) << i;
    }
    // Speeds and directions are drawn at random: equal positions mean equal draws.
    EXPECT_EQ(a.ParticlePositions(), b.ParticlePositions());
    EXPECT_EQ(std::rand(), first);
}

TEST_F(ParticleFixture, ParticlesAreBornAtThePlacementAndStayWhereTheyFly)
{
    // "still": speed 0; the first emitter is offset 3 up the screen, the second
    // bursts 2 but keeps at most 1.
    CParticleEffect e;
    qelmath::Mat4<float> placement = qelmath::Mat4<float>::Translation(100.0f, 0.0f, 50.0f);
    ASSERT_TRUE(e.LoadEffect(L"Data\\Particles\\still", 0, &placement, 11));
    e.SetPosition3D(10.0f, 0.0f, 0.0f);
    // In 0.1 s the first emitter's rate of 10 gives one particle. The position is added to the
    // placement, 100 + 10 = 110, and the offset raises z from 50 to 53.
    e.Update(0.1f);
    std::vector<V3> expected = {{110.0f, 0.0f, 53.0f}, {110.0f, 0.0f, 50.0f}};
    EXPECT_EQ(e.ParticlePositions(), expected);

    e.SetPosition3D(-10.0f, 0.0f, 0.0f); // moving the effect leaves the living where they are
    e.SetWorldMatrix3D(qelmath::Mat4<float>::Scaling(2.0f, 2.0f, 2.0f)); // drawn through it, not born in it
    e.Update(0.1f);
    auto now = e.ParticlePositions();
    // Positions are listed emitter by emitter: the old and the new particle of the first, then the
    // single one of the second.
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], expected[0]);
    EXPECT_EQ(now[1], (V3{90.0f, 0.0f, 53.0f}));

    // The scene's reset (placement restored, then an identity world) keeps the placement.
    e.SetLocationMatrix3D(qelmath::Mat4<float>::Identity());
    e.LoadTransformForMesh();
    e.SetWorldMatrix3D(qelmath::Mat4<float>::Identity());
    // The effect is back at the placement plus its last position, 100 - 10 = 90, and the scale of
    // 2 is gone.
    EXPECT_EQ(e.GetTempMatrix3D().TransformPoint(V3()), (V3{90.0f, 0.0f, 50.0f}));
}

TEST_F(ParticleFixture, RenderDrawsLiveParticlesThroughTheCore)
{
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    qelfile::SetFileSystem(mFs.get());
    qelcore::CRenderSystem* rs = core.GetRender();
    ASSERT_NE(rs, nullptr);
    // Looks only at the frame being recorded, so it has to be called before End empties that
    // journal.
    auto drawn = [&](const std::wstring& name) {
        for (const auto& r : rs->FrameJournal())
            if (r.kind == qelcore::SDrawRecord::Primitive && r.name == name) return true;
        return false;
    };

    CParticleEffect e(&core);
    ASSERT_TRUE(e.LoadEffect(kHit));
    e.SetPosition3D(20.0f, 0.0f, -30.0f);
    rs->Begin();
    e.Render(); // nothing lives yet
    EXPECT_FALSE(drawn(kHit));
    e.Update(0.1f);
    e.Render();
    EXPECT_TRUE(drawn(kHit));
    rs->End();

    struct {
        bool visible;
        float alpha;
        bool drawn;
    } cases[] = {{true, 0.5f, true}, {true, 0.0f, false}, {false, 1.0f, false}};
    for (const auto& c : cases) {
        rs->Begin();
        e.SetVisible(c.visible);
        e.SetAlpha(c.alpha);
        // No Update happens in this loop, so the same particles are alive in each case and only
        // visibility and alpha decide whether they are drawn.
        e.Render();
        EXPECT_EQ(drawn(kHit), c.drawn) << c.visible << " " << c.alpha;
        rs->End();
    }

    // Each emitter draws with its texture; a missing one is drawn plain and warned about once.
    CParticleEffect textured(&core);
    ASSERT_TRUE(textured.LoadEffect(L"Data\\Particles\\still"));
    textured.Update(0.1f);
    for (int frame = 0; frame < 2; ++frame) {
        rs->Begin();
        textured.Render();
        std::vector<std::wstring> textures;
        for (const auto& r : rs->FrameJournal())
            if (r.kind == qelcore::SDrawRecord::Primitive && r.name.empty()) textures.push_back(r.texture);
        // One record for each emitter, in file order; the empty name stands for the texture that
        // was not found.
        EXPECT_EQ(textures, (std::vector<std::wstring>{L"spot_part.tga", L""}));
        rs->End();
    }
    int warnings = 0;
    for (const auto& entry : qelcore::DebugJournal())
        if (entry.level == qelcore::ELogLevel::Warning && entry.message.find(L"no_such_part.tga") != std::wstring::npos)
            ++warnings;
    // Two frames were rendered, so a warning for each draw would give 2.
    EXPECT_EQ(warnings, 1);

    CParticleEffect orphan; // no core: nothing to draw on
    ASSERT_TRUE(orphan.LoadEffect(kHit));
    orphan.Update(0.1f);
    EXPECT_EQ(orphan.Render(), 0);
}

TEST_F(ParticleFixture, SceneParticleSystemWrapsANamedEffect)
{
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    qelfile::SetFileSystem(mFs.get());
    // Maps the short name "sparks" to an effect file, which lets object b below refer to it by
    // Name instead of File.
    mDir.Write("Data/Particles/Emiters.xml", "<Emiters><Emiter Name='sparks' File='Data\\Particles\\still'/></Emiters>");
    ASSERT_EQ(core.GetParticleStateManager()->Load(L"Data\\Particles\\Emiters.xml"), 1);

    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<Objects>"
                                           "<Object NameObj='a'><Properties File='Data\\Particles\\dhw_zomb_hit_01'/></Object>"
                                           "<Object NameObj='b'><Properties Name='sparks'/></Object>"
                                           "<Object NameObj='c'><Properties Name='nobody'/></Object>"
                                           "<Object NameObj='d'><Properties File='Data\\Particles\\missing'/></Object>"
                                           "<Object NameObj='e'><Properties/></Object>"
                                           "</Objects>"));
    std::vector<long> results;
    std::vector<std::unique_ptr<qelgame::CParticleSystem>> systems;
    for (TiXmlElement* o = doc.RootElement()->FirstChildElement(); o; o = o->NextSiblingElement()) {
        auto ps = std::make_unique<qelgame::CParticleSystem>(&core);
        results.push_back(ps->Load(o->FirstChildElement("Properties"), L"Data\\Backs\\back.qelm", 0));
        // Failed systems are kept too, because the end of the test calls one of them.
        systems.push_back(std::move(ps));
    }
    // An effect given by file or by known name loads with 0. An unknown name, a missing file and
    // an element with neither attribute all give -1.
    EXPECT_EQ(results, (std::vector<long>{0, 0, -1, -1, -1}));
    EXPECT_TRUE(qelcore::JournalContains(L"nobody", qelcore::ELogLevel::Error));
    EXPECT_EQ(systems[1]->GetEffect()->GetFileName(), L"Data\\Particles\\still");

    qelgame::CParticleSystem& hit = *systems[0];
    hit.SetPosition3D(5.0f, 0.0f, 5.0f);
    hit.Update(0.1f, nullptr);
    EXPECT_EQ(hit.GetEffect()->LiveParticles(), 9);
    // This differs from Stop(0) on the effect itself, which ends it: here the particles are
    // dropped but emission goes on.
    hit.Stop(0); // the scene's reset: shown again, emitting afresh
    EXPECT_EQ(hit.GetEffect()->LiveParticles(), 0);
    EXPECT_TRUE(hit.GetEffect()->IsEmitting());
    hit.Stop(2);
    EXPECT_FALSE(hit.GetEffect()->IsEmitting());
    systems[2]->Update(0.1f, nullptr); // a failed system takes every call
    systems[2]->Render();
}

// Counts, rates and lengths out of any sensible range are held to what an
// emitter can keep: no sum or conversion overflows, nothing becomes NaN.
TEST_F(ParticleFixture, OutOfRangeCountsAndRatesAreHeldToTheEmitterLimit)
{
    struct SRow {
        const char* what;
        const char* emitter;
        int live; // after one frame of 0.05 s
    } rows[] = {
        {"huge rate", "Rate='1e30' Life='10'", 4096},
        {"infinite rate", "Rate='inf' Life='10'", 4096},
        {"largest burst with a rate", "Rate='1e9' Burst='2147483647' Life='10'", 4096},
        {"burst past int", "Burst='99999999999' Life='10'", 4096},
        {"count past int", "Rate='1e30' Count='99999999999' Life='10'", 4096},
        {"negative count and burst", "Rate='0' Count='-5' Burst='-2147483648' Life='10'", 0},
        {"NaN and infinite lengths", "Rate='100' Life='nan' Size='inf..-inf' SizeEnd='nan' Speed='inf' Spread='nan'"
                                     " Radius='inf' Gravity='nan inf -inf' Offset='1e39 0 0'",
         5},
    };
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    qelfile::SetFileSystem(mFs.get());
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The same file is rewritten for every row, so LoadEffect has to read it afresh each time
        // for the counts to match.
        mDir.Write("Data/Particles/wild.xml",
                   std::string("<Effect Infinite='1' Duration='nan'><Emitter ") + row.emitter + "/></Effect>");
        CParticleEffect e(&core);
        ASSERT_EQ(e.LoadEffect(L"Data\\Particles\\wild"), 1);
        e.Update(0.05f);
        // The last row shows that bad lengths do not disturb the count: 100 a second for 0.05 s
        // still gives 5.
        EXPECT_EQ(e.LiveParticles(), row.live);
        // The step multiplied by a large rate exceeds what a float can hold, so the number of
        // births must be limited before it is converted to an integer. Old particles may expire in
        // this step, hence only an upper bound is checked.
        e.Update(1.0e30f); // a frame long beyond reason
        EXPECT_LE(e.LiveParticles(), 4096);
        for (const V3& p : e.ParticlePositions()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Nothing is asserted about the picture; drawing only has to get through particles made
        // from these extreme sizes and lengths.
        core.GetRender()->Begin();
        e.Render();
        core.GetRender()->End();
    }
}
