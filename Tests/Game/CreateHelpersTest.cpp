/*
 * Checks the helpers that build models, effects, forms and containers from data files, and
 * GetPosFromT, which reads a marker position. A successful load hands back an object the caller
 * owns; a failed one gives null, and the journal lines checked here carry the name passed in.
 * SetUp writes small files into a temporary folder and installs a file system and game core for
 * the helpers to use. The journal is cleared only there, so each expected message needs a name of
 * its own.
 */
#include "Container.h"
#include "EngineGlobals.h"
#include "Support/TempDir.h"
#include "Utils.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

namespace {

class CreateHelpersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mark_T spans x 10 to 14 and z 20 to 24. The second object lets a test pick one by name
        // from a shared file.
        mDir.Write("Data/Models/marks.qelt",
                   "o mark_T\nv 10 0 20\nv 14 0 20\nv 14 0 24\nf 1 2 3\n"
                   "o other_T\nv 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n");
        mDir.Write("Data/Models/box.qelm", "o box\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nf 1 2 3\n");
        mDir.Write("Data/Particles/fx.xml", "<Effect Duration='1'><Emitter Rate='10' Life='1'/></Effect>");
        mDir.Write("Data/Interface/Small.xml", "<Form Name='Small'><Label Name='L' X='0' Y='0' Width='5' Height='5'/></Form>");
        // The Label is never closed, so this is not well-formed XML and the form can't load.
        mDir.Write("Data/Interface/Broken.xml", "<Form><Label></Form>");
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        mCore = std::make_unique<qelgame::CGameCore>();
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        // The globals are cleared before the core they point to is destroyed, and the file system
        // is unregistered while mFs still exists.
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CGameCore> mCore;
};

} // namespace

TEST_F(CreateHelpersFixture, CreateObjectsOrLogTheGivenName)
{
    // The file on disk is box.qelm: the lookup ignores letter case and accepts backslashes.
    std::unique_ptr<qelgame::CStaticObject3D> model(LoadModel(L"Data\\Models\\BOX.qelm", L"box", 11));
    EXPECT_NE(model, nullptr);
    // The file is good but has no object of this name; the message gives the object name, not the
    // path.
    EXPECT_EQ(LoadModel(L"Data\\Models\\box.qelm", L"nothing", 11), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"load model nothing failed", qelcore::ELogLevel::Error));

    std::unique_ptr<qelgame::CTriangleObject3D> pick(LoadTModel(L"Data\\Models\\marks.qelt", L"other_T", 11));
    EXPECT_NE(pick, nullptr);
    EXPECT_EQ(LoadTModel(L"Data\\Models\\gone.qelt", L"x_T", 11), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"load Tmodel x_T failed", qelcore::ELogLevel::Error));

    // The effect name goes in without its extension; the file is fx.xml.
    std::unique_ptr<Sparvex::CParticleEffect> fx(CreateParticleEffect(L"Data\\Particles\\fx", 11));
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->IsEffectWorkEnd()); // loaded stopped: it starts when its owner says so
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_EQ(CreateParticleEffect(L"Data\\Particles\\none", 11), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"effect Data\\Particles\\none init failed", qelcore::ELogLevel::Warning));

    std::unique_ptr<qelgame::CGUIForm> form(LoadForm(L"Data\\Interface\\Small.xml"));
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->GetChild(L"L"), nullptr);
    EXPECT_EQ(LoadForm(L"Data\\Interface\\Broken.xml"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Data\\Interface\\Broken.xml load failed", qelcore::ELogLevel::Error));
    std::unique_ptr<CContainer> container(LoadContainer(L"Data\\Interface\\Small.xml"));
    EXPECT_NE(container, nullptr);
    EXPECT_EQ(LoadContainer(L"Data\\Interface\\Missing.xml"), nullptr);
}

TEST_F(CreateHelpersFixture, GetPosFromTReadsTheMarkerOrGivesTheOrigin)
{
    // The result is the middle of the marker's extent, (10+14)/2 = 12 and (20+24)/2 = 22, not the
    // average of its three vertices, which would give x = 12.67.
    qelmath::Vec3<float> p = GetPosFromT(L"Data\\Models\\marks.qelt", L"mark_T");
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.z, 22.0f);
    // A failed lookup returns a default vector, so only the journal tells it from a marker that
    // really stands there.
    EXPECT_EQ(GetPosFromT(L"Data\\Models\\marks.qelt", L"nope_T"), (qelmath::Vec3<float>()));
    EXPECT_TRUE(qelcore::JournalContains(L"GetPosFromT load Tmodel nope_T failed", qelcore::ELogLevel::Error));
}
