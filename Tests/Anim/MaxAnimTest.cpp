// Keyframe model animation: play modes, the binary key file and its damaged
// forms, texture offsets and vertex keys, the scene element.
#include "Anim/AnimFixture.h"
#include "Objects/MaxAnim.h"
#include "Support/AnimWriter.h"
#include "qelgame/Models.h"

#include <tinyxml.h>

#include <cmath>
#include <cstring>

namespace {

// The rock is a square of two triangles around (10, 0, 20), away from the origin. The pebble's
// face goes on at vertex 5 because numbering runs through the whole file.
const char* kRockModel =
    "o rock\nv 9 0 19\nv 11 0 19\nv 11 0 21\nv 9 0 21\nf 1 2 3\nf 1 3 4\n"
    "o pebble\nv -1 0 -1\nv 1 0 -1\nv 0 0 1\nf 5 6 7\n";

// Three keys at 10 frames a second: x 0, 10, 30; alpha 1, 0.5, 0; u 0, 0.5, 1.
animwriter::SFile HopFile()
{
    // The length fits the keys: three keys make two steps of 0.1 s. The u and v values are written
    // although hasUV is not set here, so a test can switch them on with that flag alone.
    animwriter::SFile f;
    f.frameRate = 10;
    f.length = 0.2f;
    const float xs[] = {0.0f, 10.0f, 30.0f};
    const float alphas[] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        animwriter::SKey k;
        k.position = {xs[i], 100.0f, -5.0f};
        k.alpha = alphas[i];
        k.u = 0.5f * float(i);
        k.v = -0.25f * float(i);
        f.keys.push_back(k);
    }
    return f;
}

// The XML export of the same animation, told apart by its two keys.
const char* kHopXml =
    "<MaxAnimation><SceneInfo frameRate='10' ticksPerFrame='160'/>"
    "<Node name='hop' parentNode='Scene Root'><Samples count='2'>"
    "<S v='1 0 0 0 1 0 0 0 1 1 2 3'/><S v='1 0 0 0 1 0 0 0 1 4 5 6'/>"
    "</Samples></Node></MaxAnimation>";

// Gives each test the rock model and one animation in both forms under matching names. A key count
// of 3 means the binary file was read, 2 the export.
class AnimMaxAnim : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mDir.Write("Data/Models/rock.qelm", kRockModel);
        mDir.Write("Data/Animation/hop.xaf", kHopXml);
        mDir.Write("Data/Animation/hop.hop.anim", animwriter::Write(HopFile()));
    }

    std::unique_ptr<CMaxAnim> MakeHop()
    {
        auto anim = std::make_unique<CMaxAnim>(mCore.get());
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns one. Callers that need the model check it themselves.
        EXPECT_EQ(anim->Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\hop.xaf", L"hop", 0), 1);
        return anim;
    }
    bool Drawn(CMaxAnim& anim)
    {
        // Throws away whatever was recorded earlier, so the second TakeDraws holds only what this
        // Render added.
        TakeDraws();
        anim.Render();
        return !TakeDraws().empty();
    }
    // Asks the loaded mesh for its vertex count instead of taking the four vertices of the text
    // for granted; the vertex keys must match what the loader builds.
    int MeshVertexCount()
    {
        qelgame::CStaticObject3D rock(mCore.get());
        EXPECT_TRUE(rock.LoadModel(L"Data\\Models\\rock.qelm", L"rock", 0, 0));
        return rock.GetMesh()->GetSubMesh(0)->GetCountVertex();
    }
    // Reads the position from the raw vertex buffer of the animated model: 24 bytes a vertex in
    // this mesh, with x, y and z as the first three floats. k is not checked, so it must be below
    // the vertex count.
    static qelmath::Vec3<float> Vertex(CMaxAnim& anim, int k)
    {
        float xyz[3];
        const auto& bytes = anim.GetCurrentModel()->GetMesh()->GetSubMesh(0)->GetVertexBuffer().Bytes();
        std::memcpy(xyz, bytes.data() + size_t(k) * 24, sizeof(xyz));
        return {xyz[0], xyz[1], xyz[2]};
    }
};

enum EStart { eOnce, eHold, eLoop };

struct SPlayRow {
    const char* what;
    EStart start;
    // Passed to Update one after another, so {0.15, 0.1} first blends at 0.15 s and then crosses
    // the 0.2 s end.
    std::vector<float> steps;
    // Compared as a plain number: in these rows 2 is playing once, 4 looping, 1 held and 5
    // stopped.
    int mode;
    float time;
    // Differs from modelX only in the hold row. Reaching the end puts the model on the last key at
    // 30, while the blended position keeps the 20 of the step at 0.15 s.
    float animX;  // GetAnimPosition
    float modelX; // where the model stands
    float alpha;  // the model's alpha
    bool drawn;
};

} // namespace

TEST_F(AnimMaxAnim, PlayModesBlendKeysAtChosenTimes)
{
    // At 10 keys a second, 0.05 s is halfway from key 0 to key 1: x is 5 and alpha 0.75. 0.15 s is
    // halfway from key 1 to key 2: x is 20 and alpha 0.25. In a loop, 0.45 s loses two lengths of
    // 0.2 s and shows the same as 0.05 s.
    const SPlayRow rows[] = {
        {"once, inside the first pair", eOnce, {0.05f}, 2, 0.05f, 5.0f, 5.0f, 0.75f, true},
        {"once, inside the second pair", eOnce, {0.15f}, 2, 0.15f, 20.0f, 20.0f, 0.25f, true},
        {"once, exactly at the end: the last key, nothing read after it", eOnce, {0.2f}, 2, 0.2f, 30.0f, 30.0f, 0.0f, true},
        {"once, past the end: the first key, then stopped and not drawn", eOnce, {0.15f, 0.1f}, 5, 0.0f, 0.0f, 0.0f, 1.0f, false},
        {"hold, past the end: the last key, later updates ignored", eHold, {0.15f, 0.1f, 0.05f}, 1, 0.0f, 20.0f, 30.0f, 0.0f, true},
        {"loop, past the end wraps", eLoop, {0.25f}, 4, 0.05f, 5.0f, 5.0f, 0.75f, true},
        {"loop, exactly at the length does not wrap", eLoop, {0.2f}, 4, 0.2f, 30.0f, 30.0f, 0.0f, true},
        {"loop, several lengths in one step", eLoop, {0.45f}, 4, 0.05f, 5.0f, 5.0f, 0.75f, true},
    };
    for (const SPlayRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto anim = MakeHop();
        ASSERT_NE(anim->GetCurrentModel(), nullptr);
        if (row.start == eOnce) anim->Play();
        if (row.start == eHold) anim->PlayAndHold();
        if (row.start == eLoop) anim->PlayLoop();
        for (float dt : row.steps) anim->Update(dt, nullptr);
        EXPECT_EQ(anim->GetPlayMode(), row.mode);
        EXPECT_NEAR(anim->GetTime(), row.time, 1e-4f);
        qelmath::Vec3<float> p;
        // The position is written into the caller's vector, and the same pointer comes back so
        // that calls can be chained.
        EXPECT_EQ(anim->GetAnimPosition(&p), &p);
        EXPECT_NEAR(p.x, row.animX, 1e-3f);
        EXPECT_NEAR(anim->GetCurrentModel()->GetPosition3D().x, row.modelX, 1e-3f);
        // All three keys have y 100, so no blend, wrap or stop may change it.
        EXPECT_NEAR(anim->GetCurrentModel()->GetPosition3D().y, 100.0f, 1e-3f);
        EXPECT_NEAR(anim->GetCurrentModel()->GetAlpha(), row.alpha, 1e-4f);
        EXPECT_EQ(Drawn(*anim), row.drawn);
    }
}

TEST_F(AnimMaxAnim, LoopOfTwoSecondsTakesSeveralLengthsOffAtOnce)
{
    animwriter::SFile f;
    f.frameRate = 1;
    f.length = 2.0f;
    for (float x : {0.0f, 10.0f, 20.0f}) {
        animwriter::SKey k;
        k.position = {x, 0, 0};
        f.keys.push_back(k);
    }
    mDir.Write("Data/Animation/slow.slow.anim", animwriter::Write(f));
    CMaxAnim anim(mCore.get());
    ASSERT_EQ(anim.LoadAnim(L"Data\\Animation\\slow.xaf", L"slow"), 1);
    anim.PlayLoop();
    // Two lengths of 2 s come off 4.5 s and leave 0.5. At one key a second that is halfway between
    // x 0 and x 10. No model is loaded; the position comes from the keys alone.
    anim.Update(4.5f, nullptr);
    EXPECT_FLOAT_EQ(anim.GetTime(), 0.5f);
    qelmath::Vec3<float> p;
    EXPECT_FLOAT_EQ(anim.GetAnimPosition(&p)->x, 5.0f);
}

// A keyframe file may give any length: the wrap must end whatever it is
// (a subtraction loop never ends on a tiny length beside a long time).
TEST_F(AnimMaxAnim, LoopWrapEndsForAnyLength)
{
    struct SRow {
        const char* what;
        float length;
        int keys;
        float step;
        // A wrapped time lies above 0 and up to the length itself, which is why 8 s of a 4 s loop
        // gives 4 and not 0. For the tiny lengths only this range is checked, since the exact
        // remainder depends on rounding.
        float time; // < 0: anywhere in (0, length]
    } rows[] = {
        {"4.5 s of a 4 s loop", 4.0f, 3, 4.5f, 0.5f},
        {"a whole number of lengths stands on the length", 4.0f, 3, 8.0f, 4.0f},
        {"equal to the length stays", 4.0f, 3, 4.0f, 4.0f},
        {"a tiny length", 1e-30f, 3, 1.0f, -1.0f},
        {"a tiny length beside one frame's time", 1e-20f, 3, 0.05f, -1.0f},
        {"the smallest float as length", 1e-45f, 3, 3.0e38f, -1.0f},
        {"one key of length 0 stays at 0", 0.0f, 1, 2.5f, 0.0f},
    };
    // Taking 1e-30 from 1.0 gives 1.0 again in a float, so repeated subtraction would make no
    // progress. In the 4 s rows the three keys cover just 2 s, so a time of 4 also lies beyond the
    // last key.
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        animwriter::SFile f;
        f.frameRate = 1;
        f.length = row.length;
        // Default keys will do, because the rows look at the time and the mode and not at the
        // blended values.
        f.keys.resize(size_t(row.keys));
        mDir.Write("Data/Animation/wrap.wrap.anim", animwriter::Write(f));
        CMaxAnim anim(mCore.get());
        ASSERT_EQ(anim.LoadAnim(L"Data\\Animation\\wrap.xaf", L"wrap"), 1);
        anim.PlayLoop();
        anim.Update(row.step, nullptr);
        if (row.time >= 0.0f) {
            EXPECT_FLOAT_EQ(anim.GetTime(), row.time);
        } else {
            // For the smallest float as length, the one value that passes both checks is the
            // length itself.
            EXPECT_GT(anim.GetTime(), 0.0f);
            EXPECT_LE(anim.GetTime(), row.length);
        }
        EXPECT_EQ(anim.GetPlayMode(), CMaxAnim::eLoop);
    }
}

TEST_F(AnimMaxAnim, ChildPausesAndStaysDrawnWhenStopped)
{
    CMaxAnimChild child(mCore.get());
    ASSERT_EQ(child.Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\hop.xaf", L"hop", 0), 1);
    // A plain CMaxAnim is not drawn once stopped, as the play mode rows show; this flag keeps the
    // child visible.
    child.SetShowWhenStopped(true);
    child.StopAnim();
    EXPECT_TRUE(Drawn(child));

    child.Play();
    child.Pause();
    child.Update(0.1f, nullptr);
    EXPECT_TRUE(child.IsPaused());
    EXPECT_FLOAT_EQ(child.GetTime(), 0.0f);
    child.Resume();
    // The 0.1 s that passed during the pause is dropped, not saved up: the time becomes 0.05 and
    // not 0.15.
    child.Update(0.05f, nullptr);
    EXPECT_FLOAT_EQ(child.GetTime(), 0.05f);

    // 0.05 + 0.3 is past the 0.2 s length. Stopping goes back to the key at x 0, unlike holding,
    // which stays at x 30.
    child.Update(0.3f, nullptr); // past the end: stopped on the first key, still drawn
    EXPECT_EQ(child.GetPlayMode(), CMaxAnim::eStopped);
    EXPECT_FLOAT_EQ(child.GetCurrentModel()->GetPosition3D().x, 0.0f);
    EXPECT_TRUE(Drawn(child));
    child.SetShowWhenStopped(false);
    EXPECT_FALSE(Drawn(child));
}

TEST_F(AnimMaxAnim, TextureOffsetIsSetAndRestoredAroundEveryDraw)
{
    animwriter::SFile f = HopFile();
    // The keys are those of the hop file, so the flag is the only difference between the two
    // animations.
    f.hasUV = 1;
    mDir.Write("Data/Animation/uv.uv.anim", animwriter::Write(f));
    CMaxAnim plain(mCore.get()), moving(mCore.get());
    ASSERT_EQ(plain.Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\hop.xaf", L"hop", 0), 1);
    ASSERT_EQ(moving.Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\uv.xaf", L"uv", 0), 1);
    plain.PlayLoop();
    moving.PlayLoop();
    plain.Update(0.05f, nullptr);
    moving.Update(0.05f, nullptr);

    // Emptied before each Render, so back() is a batch of that animation and not one left from the
    // other.
    mBatches.clear();
    plain.Render();
    ASSERT_FALSE(mBatches.empty());
    EXPECT_FALSE(mBatches.back().useTextureMatrix);

    mBatches.clear();
    moving.Render();
    ASSERT_FALSE(mBatches.empty());
    EXPECT_TRUE(mBatches.back().useTextureMatrix);
    // Halfway between the first two keys u is 0.25 and v is -0.125. The offset sits in the third
    // row of the matrix, and the 1 at (0, 0) shows that the texture is moved but not scaled.
    EXPECT_FLOAT_EQ(mBatches.back().textureMatrix(2, 0), 0.25f);
    EXPECT_FLOAT_EQ(mBatches.back().textureMatrix(2, 1), -0.125f);
    EXPECT_FLOAT_EQ(mBatches.back().textureMatrix(0, 0), 1.0f);

    // The render system keeps its states between draws. If the stage state or the matrix were left
    // changed, the offset would carry over to the next object drawn.
    qelcore::CRenderSystem* rs = mCore->GetRender();
    EXPECT_EQ(rs->GetTextureStageState(0, 24), 0u);
    const qelmath::Mat4<float>& texture = rs->GetTransform(qelcore::eTransformTexture0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(texture(r, c), r == c ? 1.0f : 0.0f);
}

TEST_F(AnimMaxAnim, BinaryVertexKeysMoveTheMesh)
{
    const int n = MeshVertexCount();
    ASSERT_GT(n, 0);
    qelgame::CStaticObject3D rock(mCore.get());
    ASSERT_TRUE(rock.LoadModel(L"Data\\Models\\rock.qelm", L"rock", 0, 0));
    animwriter::SFile f;
    f.frameRate = 10;
    f.length = 0.1f;
    f.hasVertices = 1;
    // Taken from the mesh, so each stored vertex has its counterpart in the model that is moved.
    f.vertexCount = n;
    for (int key = 0; key < 2; ++key) {
        animwriter::SKey k;
        for (int i = 0; i < n; ++i) {
            float xyz[3];
            std::memcpy(xyz, rock.GetMesh()->GetSubMesh(0)->GetVertexBuffer().Bytes().data() + size_t(i) * 24, 12);
            // Key 0 repeats the model's own vertices and key 1 lifts each by 4 in y. Halfway
            // between them every vertex should be 2 higher, and the rock's own y is 0.
            k.vertices.push_back({xyz[0], xyz[1] + 4.0f * float(key), xyz[2]});
        }
        f.keys.push_back(k);
    }
    mDir.Write("Data/Animation/wobble.rock.anim", animwriter::Write(f));

    CMaxAnim anim(mCore.get());
    ASSERT_EQ(anim.Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\wobble.xaf", L"rock", 0), 1);
    EXPECT_TRUE(anim.GetHasVertices());
    ASSERT_EQ(anim.GetKeyCount(), 2);
    EXPECT_EQ(static_cast<int>(anim.GetKey(1).vertices.size()), n);
    anim.PlayLoop();
    anim.Update(0.05f, nullptr);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(Vertex(anim, i).y, 2.0f, 1e-4f) << "vertex " << i;
    // 0.05 + 0.05 reaches the 0.1 s length exactly. A loop does not wrap there, so the full lift
    // of 4 shows.
    anim.Update(0.05f, nullptr); // the end of the track: the last key alone
    EXPECT_NEAR(Vertex(anim, 0).y, 4.0f, 1e-4f);
}

TEST_F(AnimMaxAnim, BinaryFileWinsOverTheExportAndReadsEveryField)
{
    CMaxAnim anim(mCore.get());
    ASSERT_EQ(anim.LoadAnim(L"Data\\Animation\\hop.xaf", L"hop"), 1);
    ASSERT_EQ(anim.GetKeyCount(), 3);
    EXPECT_EQ(anim.GetFrameRate(), 10);
    // HopFile sets neither the ticks nor the direction, up and scale of its keys, so these checks
    // read the writer's default values back.
    EXPECT_EQ(anim.GetTicksPerFrame(), 160);
    EXPECT_FLOAT_EQ(anim.GetLength(), 0.2f);
    EXPECT_FALSE(anim.GetHasUV());
    EXPECT_FALSE(anim.GetHasVertices());
    const SMaxAnimKey& k = anim.GetKey(2);
    EXPECT_EQ(k.position, (qelmath::Vec3<float>(30.0f, 100.0f, -5.0f)));
    EXPECT_EQ(k.direction, (qelmath::Vec3<float>(0, 0, 1)));
    EXPECT_EQ(k.up, (qelmath::Vec3<float>(0, 1, 0)));
    EXPECT_EQ(k.scale, (qelmath::Vec3<float>(1, 1, 1)));
    EXPECT_FLOAT_EQ(k.alpha, 0.0f);
    EXPECT_FLOAT_EQ(k.u, 1.0f);
    EXPECT_FLOAT_EQ(k.v, -0.5f);
    EXPECT_TRUE(k.vertices.empty());

    // The name replaces the extension with the animation's name and .anim, so one xaf file can
    // have a baked file for each of its animations. A path of three dots or an empty path gives an
    // empty name.
    EXPECT_EQ(CMaxAnim::BinaryName(L"Data\\Animation\\pole_sun_light_weed.xaf", L"pole_sun_light_weed"),
              L"Data\\Animation\\pole_sun_light_weed.pole_sun_light_weed.anim");
    EXPECT_EQ(CMaxAnim::BinaryName(L"...", L"x"), L"");
    EXPECT_EQ(CMaxAnim::BinaryName(L"", L"x"), L"");
}

TEST_F(AnimMaxAnim, DamagedBinaryFilesAreRefusedAndTheExportIsRead)
{
    auto bytesOf = [](animwriter::SFile f) { return animwriter::Write(f); };
    animwriter::SFile withVertices = HopFile();
    withVertices.hasVertices = 1;
    withVertices.vertexCount = 2;
    for (auto& k : withVertices.keys) k.vertices = {{1, 2, 3}, {4, 5, 6}};
    // Complete images to cut from. Removing bytes at the end leaves the header and its counts as
    // they were, so the reader can only notice by checking how many bytes are left.
    const std::string full = bytesOf(HopFile());
    const std::string fullVertices = bytesOf(withVertices);

    struct SCase { const char* what; std::string bytes; };
    std::vector<SCase> cases = {
        {"empty", ""},
        {"cut in the header", full.substr(0, 10)},
        {"cut inside a key", full.substr(0, 20 + 64 + 10)},
        {"cut before the vertex flag", full.substr(0, full.size() - 2)},
        {"cut inside the vertices", fullVertices.substr(0, fullVertices.size() - 4)},
    };
    animwriter::SFile f = HopFile();
    // Changes only the count in the header; the three keys are still written. Reserving memory for
    // this count before comparing it with the file size would ask for far too much.
    f.keyCountWritten = 0x7FFFFFFF;
    cases.push_back({"key count far larger than the file", bytesOf(f)});
    f.keyCountWritten = -5;
    cases.push_back({"negative key count", bytesOf(f)});
    // The first three keys read well and the fourth is not there, so even keys that were read in
    // full must be dropped.
    f.keyCountWritten = 4;
    cases.push_back({"one key more than written", bytesOf(f)});
    animwriter::SFile v = withVertices;
    // At 12 bytes a vertex this count needs 0x300000000 bytes, which is 0 in 32 bits. A size check
    // in 32-bit arithmetic would let it through.
    v.vertexCount = 0x40000000;
    cases.push_back({"vertex count far larger than the file", bytesOf(v)});
    v.vertexCount = -1;
    cases.push_back({"negative vertex count", bytesOf(v)});

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the binary file of the fixture, while the good export stays beside
        // it for the fallback.
        mDir.Write("Data/Animation/hop.hop.anim", c.bytes);
        qelcore::ClearDebugJournal();
        CMaxAnim anim(mCore.get());
        EXPECT_EQ(anim.LoadAnimBinary(L"Data\\Animation\\hop.hop.anim"), 0);
        // A refused file must leave no half-read table behind, or the old keys could mix with the
        // export's.
        EXPECT_EQ(anim.GetKeyCount(), 0);
        // An empty file must be refused like the others, but a log entry is only required when
        // there were bytes to read.
        if (!c.bytes.empty()) {
            EXPECT_GE(CountLog(L"hop.hop.anim"), 1);
        }
        ASSERT_EQ(anim.LoadAnim(L"Data\\Animation\\hop.xaf", L"hop"), 1);
        EXPECT_EQ(anim.GetKeyCount(), 2); // the export's
        // The second sample ends in 4 5 6 and arrives as (4, 6, 5): the export's y and z change
        // places on loading.
        EXPECT_EQ(anim.GetKey(1).position, (qelmath::Vec3<float>(4.0f, 6.0f, 5.0f)));
    }

    // Bytes after the last key are reported, the keys are kept.
    mDir.Write("Data/Animation/hop.hop.anim", full + "tail");
    CMaxAnim anim(mCore.get());
    EXPECT_EQ(anim.LoadAnimBinary(L"Data\\Animation\\hop.hop.anim"), 1);
    EXPECT_EQ(anim.GetKeyCount(), 3);
    EXPECT_EQ(CountLog(L"bytes after its keys"), 1);
}

TEST_F(AnimMaxAnim, ZeroFrameRateAndEmptyTablesDoNotBreakPlaying)
{
    animwriter::SFile f = HopFile();
    // The 0.2 s length stays, so the update at 0.1 s is inside the track, but with no frame rate
    // there is no time step between keys to blend over.
    f.frameRate = 0;
    mDir.Write("Data/Animation/still.still.anim", animwriter::Write(f));
    CMaxAnim anim(mCore.get());
    ASSERT_EQ(anim.Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\still.xaf", L"still", 0), 1);
    anim.PlayLoop();
    anim.Update(0.1f, nullptr);
    const auto p = anim.GetCurrentModel()->GetPosition3D();
    EXPECT_FLOAT_EQ(p.x, 0.0f); // the first key, no blend to divide by zero
    EXPECT_FALSE(std::isnan(anim.GetCurrentModel()->GetAlpha()));

    animwriter::SFile none;
    none.length = 0.0f;
    mDir.Write("Data/Animation/none.none.anim", animwriter::Write(none));
    CMaxAnim empty(mCore.get());
    // A file with no keys is valid and loads with 1, so playing has to cope with an empty table.
    ASSERT_EQ(empty.LoadAnim(L"Data\\Animation\\none.xaf", L"none"), 1);
    empty.PlayLoop();
    empty.Update(1.0f, nullptr); // a loop of no length stands still
    EXPECT_FLOAT_EQ(empty.GetTime(), 0.0f);
    // Holding ends the same way without keys: the first update past the zero length switches to
    // held, with no last key to put anywhere.
    empty.PlayAndHold();
    empty.Update(1.0f, nullptr);
    EXPECT_EQ(empty.GetPlayMode(), CMaxAnim::eHeld);
}

TEST_F(AnimMaxAnim, SceneElementAndCreationHelper)
{
    TiXmlDocument doc;
    // The names are in lower case here and in mixed case below, and both must be found. The Speed
    // of the anim element ends up as the animation's speed.
    doc.Parse("<Properties namemodel='rock' FileModel='Data\\Models\\rock.qelm'>"
              "<anim FileAnim='Data\\Animation\\hop.xaf' NameAnim='hop' Speed='2'/></Properties>");
    CMaxAnim anim(mCore.get());
    // other.qelm is not written to the folder, so the model can only come from FileModel, which
    // goes before the path passed in.
    EXPECT_EQ(anim.Load(doc.RootElement(), L"Data\\Models\\other.qelm", 0), 1);
    EXPECT_NE(anim.GetCurrentModel(), nullptr);
    EXPECT_FLOAT_EQ(anim.GetSpeed(), 2.0f);
    EXPECT_EQ(anim.GetKeyCount(), 3);

    // The model from the scene's render file when FileModel is absent.
    TiXmlDocument fromPath;
    fromPath.Parse("<Properties NameModel='pebble'><Anim FileAnim='Data\\Animation\\hop.xaf' NameAnim='hop'/></Properties>");
    // The same object is loaded a second time, and the pebble must take the place of the rock.
    EXPECT_EQ(anim.Load(fromPath.RootElement(), L"Data\\Models\\rock.qelm", 0), 1);
    ASSERT_NE(anim.GetCurrentModel(), nullptr);
    EXPECT_EQ(anim.GetCurrentModel()->GetMesh()->GetNameModel(), L"pebble");

    TiXmlDocument noAnim;
    noAnim.Parse("<Properties NameModel='rock' FileModel='Data\\Models\\rock.qelm'/>");
    // A missing anim element is an error with a negative result, even though the model named here
    // exists.
    EXPECT_LT(anim.Load(noAnim.RootElement(), L"", 0), 0);

    // The helper hands over a new object that the caller must delete, hence the unique_ptr. On
    // failure it returns null and logs the animation's name as an error.
    std::unique_ptr<CMaxAnim> made(
        LoadMaxAnim(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\hop.xaf", L"hop", 11));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(LoadMaxAnim(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\gone.xaf", L"gone", 11), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"load maxAnim gone failed", qelcore::ELogLevel::Error));

    // A model that does not load leaves the values animating.
    CMaxAnim noModel(mCore.get());
    // Init still returns 1 when the model's name is not in the file, so callers must check
    // GetCurrentModel before using it.
    EXPECT_EQ(noModel.Init(L"Data\\Models\\rock.qelm", L"nothing", L"Data\\Animation\\hop.xaf", L"hop", 0), 1);
    EXPECT_EQ(noModel.GetCurrentModel(), nullptr);
    noModel.PlayLoop();
    noModel.Update(0.05f, nullptr);
    qelmath::Vec3<float> p;
    // The keys are blended without a model, giving x 5 at 0.05 s, and Render then has nothing to
    // draw.
    EXPECT_FLOAT_EQ(noModel.GetAnimPosition(&p)->x, 5.0f);
    EXPECT_FALSE(Drawn(noModel));
}
