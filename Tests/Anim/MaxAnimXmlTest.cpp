// The XML animation export: samples, key tracks with their out-of-range
// modes, parent tracks, vertex tracks, and damaged files.
#include "Anim/AnimFixture.h"
#include "Objects/MaxAnim.h"
#include "qelgame/Models.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Samples of `count` frames, all at the identity with position (i, 0, 0).
std::string Samples(int count, int written = -1)
{
    std::ostringstream s;
    s << "<Samples count='" << count << "'>";
    for (int i = 0; i < (written < 0 ? count : written); ++i) s << "<S v='1 0 0 0 1 0 0 0 1 " << i << " 0 0'/>";
    s << "</Samples>";
    return s.str();
}

std::string Export(const std::string& nodes, int frameRate = 30, int ticks = 160)
{
    std::ostringstream s;
    s << "<MaxAnimation><SceneInfo frameRate='" << frameRate << "' ticksPerFrame='" << ticks << "'/>" << nodes
      << "</MaxAnimation>";
    return s.str();
}

class AnimMaxAnimXml : public AnimFixture {
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        mDir.Write("Data/Models/rock.qelm", "o rock\nv 9 0 19\nv 11 0 19\nv 11 0 21\nv 9 0 21\nf 1 2 3\nf 1 3 4\n");
    }
    // Reads node `node` of an export written to Data/Animation/t.xaf.
    std::unique_ptr<CMaxAnim> Read(const std::string& text, const wchar_t* node = L"n", bool withModel = false)
    {
        mDir.Write("Data/Animation/t.xaf", text);
        auto anim = std::make_unique<CMaxAnim>(mCore.get());
        if (withModel)
            EXPECT_EQ(anim->Init(L"Data\\Models\\rock.qelm", L"rock", L"Data\\Animation\\t.xaf", node, 0), 1);
        else
            EXPECT_EQ(anim->LoadAnim(L"Data\\Animation\\t.xaf", node), 1);
        return anim;
    }
    static std::vector<float> Alphas(const CMaxAnim& anim)
    {
        std::vector<float> out;
        for (int i = 0; i < anim.GetKeyCount(); ++i) out.push_back(anim.GetKey(i).alpha);
        return out;
    }
};

} // namespace

TEST_F(AnimMaxAnimXml, SamplesSwapTheSecondAndThirdComponents)
{
    auto anim = Read(Export("<Node name='other'>" + Samples(3) + "</Node>"
                            "<Node name='n' parentNode='Scene Root'><Samples count='2'>"
                            "<S v='1 0 0 0 1 0 0 0 1 10 20 30'/><S v='1 0 0 0 0 1 0 1 0 1 2 3'/></Samples></Node>",
                            25, 80));
    EXPECT_EQ(anim->GetFrameRate(), 25);
    EXPECT_EQ(anim->GetTicksPerFrame(), 80);
    ASSERT_EQ(anim->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(anim->GetLength(), 1.0f / 25.0f);
    const SMaxAnimKey& k = anim->GetKey(0);
    EXPECT_EQ(k.position, (qelmath::Vec3<float>(10, 30, 20)));
    EXPECT_EQ(k.direction, (qelmath::Vec3<float>(0, 0, 1)));
    EXPECT_EQ(k.up, (qelmath::Vec3<float>(0, 1, 0)));
    EXPECT_EQ(k.scale, (qelmath::Vec3<float>(1, 1, 1)));
    EXPECT_FLOAT_EQ(k.alpha, 1.0f);
    EXPECT_EQ(anim->GetKey(1).direction, (qelmath::Vec3<float>(0, 1, 0)));
    EXPECT_EQ(anim->GetKey(1).up, (qelmath::Vec3<float>(0, 0, 1)));
}

TEST_F(AnimMaxAnimXml, TracksBlendBetweenKeysAndClampTheirFrames)
{
    auto anim = Read(Export("<Node name='n'>" + Samples(12) +
                            "<Controller name='n Visibility'><Keys count='2'><Key t='0' v='0'/><Key t='1600' v='1'/></Keys></Controller>"
                            "<Controller name='n Scale'><Keys count='1'><K t='0' v='5 6 7'/></Keys></Controller>"
                            "<Controller name='n U Offset'><Keys count='2'><Key t='0' v='0'/><Key t='160' v='0.25'/></Keys></Controller>"
                            "<Controller name='n V Offset'><Keys count='2'><Key t='0' v='0'/><Key t='99999' v='0.25'/></Keys></Controller>"
                            "</Node>"));
    ASSERT_EQ(anim->GetKeyCount(), 12);
    EXPECT_FLOAT_EQ(anim->GetKey(5).alpha, 0.5f);   // halfway between frames 0 and 10
    EXPECT_FLOAT_EQ(anim->GetKey(10).alpha, 1.0f);
    EXPECT_FLOAT_EQ(anim->GetKey(11).alpha, 1.0f);  // no out-of-range mode: the sampled alpha stays
    EXPECT_EQ(anim->GetKey(0).scale, (qelmath::Vec3<float>(1, 1, 1))); // one key changes nothing
    EXPECT_TRUE(anim->GetHasUV());
    EXPECT_FLOAT_EQ(anim->GetKey(1).u, 0.25f);
    // The V key far past the table lands on the last frame, negated, with one warning.
    EXPECT_FLOAT_EQ(anim->GetKey(11).v, -0.25f);
    EXPECT_EQ(anim->GetVKeys().back().frame, 11);
    EXPECT_EQ(CountLog(L"AnimKeyV out of range"), 1);
    EXPECT_EQ(CountLog(L"AnimKeyAlpha out of range"), 0);
}

TEST_F(AnimMaxAnimXml, ConstantAfterTheLastKeyHoldsItsValue)
{
    const std::string track = "<Keys count='2'><Key t='0' v='0.2'/><Key t='3200' v='0.6'/></Keys></Controller>";
    auto held = Read(Export("<Node name='n'>" + Samples(40) +
                            "<Controller name='n Visibility' outOfRangeAfter='constant'>" + track + "</Node>"));
    auto open = Read(Export("<Node name='n'>" + Samples(40) + "<Controller name='n Visibility'>" + track + "</Node>"));
    for (int j = 20; j < 40; ++j) {
        EXPECT_FLOAT_EQ(held->GetKey(j).alpha, 0.6f) << j;
        if (j > 20) {
            EXPECT_FLOAT_EQ(open->GetKey(j).alpha, 1.0f) << j;
        }
    }
}

TEST_F(AnimMaxAnimXml, OutOfRangeModesFillBeforeAndAfterTheKeys)
{
    // Keys at frames 2 and 4 (values 0 and 2) of eight, one tick per frame:
    // frames 2..4 are 0, 1, 2 and the mode fills frames 0..1 and 5..7.
    struct SRow { const char* mode; std::vector<float> frames; };
    const SRow rows[] = {
        {"constant", {0, 0, 0, 1, 2, 2, 2, 2}},
        {"oscillate", {2, 1, 0, 1, 2, 1, 0, 1}},
        {"loop", {1, 2, 0, 1, 2, 0, 1, 2}},
        {"cycle", {1, 2, 0, 1, 2, 0, 1, 2}},
        {"linear", {-2, -1, 0, 1, 2, 3, 4, 5}},
        {"relativeRepeat", {-2, -1, 0, 1, 2, 2, 3, 4}},
        {"Constant", {1, 1, 0, 1, 2, 1, 1, 1}}, // words compare exactly: no mode
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.mode);
        auto anim = Read(Export("<Node name='n'>" + Samples(8) + "<Controller name='n Visibility' outOfRangeBefore='" +
                                    row.mode + "' outOfRangeAfter='" + row.mode +
                                    "'><Keys count='2'><Key t='2' v='0'/><Key t='4' v='2'/></Keys></Controller></Node>",
                                30, 1));
        EXPECT_EQ(Alphas(*anim), row.frames);
    }
}

TEST_F(AnimMaxAnimXml, ParentTracksReplaceTheChildsTracks)
{
    auto anim = Read(Export("<Node name='box' parentNode='Scene Root'>" + Samples(2) +
                            "<Controller name='box Visibility'><Keys count='2'><Key t='0' v='0.5'/><Key t='160' v='0.5'/></Keys></Controller>"
                            "</Node>"
                            "<Node name='n' parentNode='box'>" + Samples(4) +
                            "<Controller name='n Visibility'><Keys count='2'><Key t='0' v='0'/><Key t='480' v='0'/></Keys></Controller>"
                            "</Node>"));
    ASSERT_EQ(anim->GetKeyCount(), 4); // the parent's samples are not read
    EXPECT_EQ(Alphas(*anim), (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(anim->GetKey(3).position.x, 3.0f);
}

TEST_F(AnimMaxAnimXml, VertexTrackMovesTheVerticesNearItsFirstKey)
{
    // The mesh keeps its vertices relative to the model's pivot (10, 0, 20):
    // the corner authored at (9, 0, 19) is (-1, 0, -1); in the file's axes (x, z, y).
    auto anim = Read(Export("<Node name='n'>" + Samples(3) +
                                "<Controller name='n Vertex 1'><Keys count='2'><K t='0' v='-1 -1 0'/>"
                                "<K t='320' v='-1 -1 4'/></Keys></Controller></Node>",
                            30, 160),
                     L"n", true);
    ASSERT_TRUE(anim->GetHasVertices());
    ASSERT_EQ(anim->GetKeyCount(), 3);
    const qelcore::CSubMesh* sub = anim->GetCurrentModel()->GetMesh()->GetSubMesh(0);
    const int n = sub->GetCountVertex();
    int moved = 0;
    for (int k = 0; k < n; ++k) {
        const auto& v0 = anim->GetKey(0).vertices[size_t(k)];
        const auto& v1 = anim->GetKey(1).vertices[size_t(k)];
        const auto& v2 = anim->GetKey(2).vertices[size_t(k)];
        if (v0 == qelmath::Vec3<float>(-1, 0, -1)) {
            ++moved;
            EXPECT_FLOAT_EQ(v1.y, 2.0f);
            EXPECT_FLOAT_EQ(v2.y, 4.0f);
        } else {
            EXPECT_EQ(v1, v0);
            EXPECT_EQ(v2, v0);
        }
    }
    EXPECT_GE(moved, 1);

    // Without a model a vertex track is ignored.
    auto bare = Read(Export("<Node name='n'>" + Samples(3) +
                            "<Controller name='n Vertex 1'><Keys count='2'><K t='0' v='-1 -1 0'/>"
                            "<K t='320' v='-1 -1 4'/></Keys></Controller></Node>"));
    EXPECT_FALSE(bare->GetHasVertices());
}

TEST_F(AnimMaxAnimXml, DamagedExportsAreReadSafely)
{
    // More samples than counted: the table holds the count.
    auto more = Read(Export("<Node name='n'>" + Samples(2, 5) + "</Node>"));
    EXPECT_EQ(more->GetKeyCount(), 2);
    // Fewer samples than counted, or a count beyond reason: only what is written.
    auto fewer = Read(Export("<Node name='n'>" + Samples(1000000000, 3) + "</Node>"));
    EXPECT_EQ(fewer->GetKeyCount(), 3);
    EXPECT_GE(CountLog(L"count 1000000000 but 3 samples"), 1);
    // A sample that cannot be read holds the one before it.
    auto shortSample = Read(Export("<Node name='n'><Samples count='2'><S v='1 0 0 0 1 0 0 0 1 7 8 9'/>"
                                   "<S v='1 2 3'/></Samples></Node>"));
    EXPECT_EQ(shortSample->GetKey(1).position, (qelmath::Vec3<float>(7, 9, 8)));

    // Two keys on one frame, keys out of order, more keys than counted, a key
    // without its time, a controller name of one word: every frame stays a number.
    auto keys = Read(Export("<Node name='n'>" + Samples(6) +
                            "<Controller name='n Visibility' outOfRangeAfter='linear' outOfRangeBefore='oscillate'>"
                            "<Keys count='4'><Key t='4' v='0.4'/><Key t='2' v='0.2'/><Key t='2' v='0.3'/>"
                            "<Key v='9'/><Key t='5' v='0.5'/><Key t='0' v='7'/></Keys></Controller>"
                            "<Controller name='Offset'><Keys count='2'><Key t='0' v='0'/><Key t='1' v='9'/></Keys></Controller>"
                            "</Node>",
                            30, 1));
    ASSERT_EQ(keys->GetAlphaKeys().size(), 4u); // the four counted keys with a time, in frame order
    for (float a : Alphas(*keys)) EXPECT_FALSE(std::isnan(a));
    EXPECT_FLOAT_EQ(keys->GetKey(2).alpha, 0.3f); // the later key of frame 2 holds it

    // A zero frame rate and zero ticks per frame: no division by zero.
    auto zero = Read(Export("<Node name='n'>" + Samples(3) +
                            "<Controller name='n Visibility'><Keys count='2'><Key t='0' v='0'/><Key t='320' v='1'/></Keys></Controller>"
                            "</Node>",
                            0, 0));
    EXPECT_FLOAT_EQ(zero->GetLength(), 0.0f);
    zero->PlayLoop();
    zero->Update(0.5f, nullptr);
    EXPECT_EQ(zero->GetPlayMode(), CMaxAnim::eLoop);

    // Linear with the first and last key on one frame.
    auto flat = Read(Export("<Node name='n'>" + Samples(4) +
                            "<Controller name='n Visibility' outOfRangeBefore='linear' outOfRangeAfter='loop'>"
                            "<Keys count='2'><Key t='1' v='0.3'/><Key t='1' v='0.4'/></Keys></Controller></Node>",
                            30, 1));
    EXPECT_EQ(Alphas(*flat), (std::vector<float>{0.4f, 0.4f, 0.4f, 0.4f}));
}

TEST_F(AnimMaxAnimXml, MissingPartsOfTheExport)
{
    CMaxAnim anim(mCore.get());
    EXPECT_EQ(anim.LoadAnimXml(L"Data\\Animation\\missing.xaf", L"n"), 0);
    mDir.Write("Data/Animation/broken.xaf", "<MaxAnimation><Node name='n'>");
    EXPECT_EQ(anim.LoadAnimXml(L"Data\\Animation\\broken.xaf", L"n"), 0);
    // No MaxAnimation root, or no such node: loaded, with no frames (nothing plays).
    mDir.Write("Data/Animation/other.xaf", "<Something><Node name='n'>" + Samples(3) + "</Node></Something>");
    EXPECT_EQ(anim.LoadAnimXml(L"Data\\Animation\\other.xaf", L"n"), 1);
    EXPECT_EQ(anim.GetKeyCount(), 0);
    auto none = Read(Export("<Node name='m'>" + Samples(3) + "</Node>"));
    EXPECT_EQ(none->GetKeyCount(), 0);
    none->PlayLoop();
    none->Update(1.0f, nullptr);
}
