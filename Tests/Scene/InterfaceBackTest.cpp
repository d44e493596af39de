#include "EngineGlobals.h"
#include "Interface/BackObjectFactory.h"
#include "Interface/InterfaceBack.h"
#include "Support/TempDir.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ParticleSystem.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using V3 = qelmath::Vec3<float>;

// A decoration as the factory makes them: Properties/@Draws lists the scene
// models it draws itself, Properties/@Fail="1" makes its load fail.
class CTestDecoration : public qelgame::CBaseGeometryObject {
public:
    explicit CTestDecoration(qelgame::CGameCore* core) : CBaseGeometryObject(core) { ++sAlive; }
    ~CTestDecoration() override { --sAlive; }
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD) override
    {
        int fail = 0;
        qelxml::ReadInt(properties, "Fail", fail);
        std::wstring draws;
        if (qelxml::ReadText(properties, "Draws", draws) && !draws.empty()) mDraws.push_back(draws);
        mBackFile = backFile ? backFile : L"";
        return fail ? qelgame::kE_FAIL : 0;
    }
    using CBaseGeometryObject::Load;
    void GetModelNames(std::vector<std::wstring>& names) const
    {
        names.insert(names.end(), mDraws.begin(), mDraws.end());
    }

    static int sAlive;
    std::vector<std::wstring> mDraws;
    std::wstring mBackFile;
};
int CTestDecoration::sAlive = 0;

// A screen on the scene that records what the hooks were told.
class CRecordingBack : public CInterfaceBack {
public:
    using CInterfaceBack::CInterfaceBack;
    int OnObjectOver(int index) override { over.push_back(index); return 1; }
    int OnObjectClick(int index) override { clicks.push_back(index); return 2; }
    int RenderObjectSpecial(SBackObject& entry) override
    {
        special.push_back(entry.nameModel);
        depthDuringSpecial.push_back(g_RenderSystem->GetZEnable());
        return 0;
    }
    std::vector<int> over, clicks;
    std::vector<std::wstring> special;
    std::vector<bool> depthDuringSpecial;
};

// Models of the fixture scenes, authored where they are drawn (x right,
// z up the screen, y the height).
const char* kModels =
    "o a\nv 0 0 0\nv 10 0 0\nv 10 0 10\nf 1 2 3\n"
    "o b\nv 20 0 0\nv 30 0 0\nv 30 0 10\nf 4 5 6\n"
    "o deco\nv 40 0 0\nv 50 0 0\nv 50 0 10\nf 7 8 9\n"
    "o handed\nv 60 0 0\nv 70 0 0\nv 70 0 10\nf 10 11 12\n"
    "o mover\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nf 13 14 15\n";
// Two overlapping squares around the origin at heights 1 and 5, a third at
// height 5 too, and one far off.
const char* kPicks =
    "o low_T\nv -50 1 -50\nv 50 1 -50\nv 50 1 50\nv -50 1 50\nf 1 2 3 4\n"
    "o high_T\nv -20 5 -20\nv 20 5 -20\nv 20 5 20\nv -20 5 20\nf 5 6 7 8\n"
    "o same_T\nv -20 5 -20\nv 20 5 -20\nv 20 5 20\nv -20 5 20\nf 9 10 11 12\n"
    "o far_T\nv 300 9 300\nv 310 9 300\nv 310 9 310\nf 13 14 15\n";

class SceneBackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir.Write("Data/Backs/m.qelm", kModels);
        mDir.Write("Data/Backs/m.qelt", kPicks);
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        mCore = std::make_unique<qelgame::CGameCore>();
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        mCamera = std::make_unique<qelgame::CCamera>(mCore.get());
        g_Camera = mCamera.get();
        mSavedDerevo = *FindBackObjectType(L"DEREVO");
        mSavedFire = *FindBackObjectType(L"FIRE");
        SetBackObjectCreator(L"DEREVO", &CreateBackObject<CTestDecoration>, &HandBackModelNames<CTestDecoration>);
        SetBackObjectCreator(L"FIRE", &CreateBackObject<CTestDecoration>);
        // Every word has its class: the leaves play one that has none.
        mSavedListopad = *FindBackObjectType(L"LISTOPAD");
        SetBackObjectCreator(L"LISTOPAD", nullptr);
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        SetBackObjectCreator(L"DEREVO", mSavedDerevo.create, mSavedDerevo.modelNames, mSavedDerevo.afterLoad);
        SetBackObjectCreator(L"FIRE", mSavedFire.create, mSavedFire.modelNames, mSavedFire.afterLoad);
        SetBackObjectCreator(L"LISTOPAD", mSavedListopad.create, mSavedListopad.modelNames, mSavedListopad.afterLoad);
        g_Camera = nullptr;
        mCamera.reset();
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
        EXPECT_EQ(CTestDecoration::sAlive, 0);
    }

    // Writes Data/Backs/<name>.xml and, when given, its companions.
    std::wstring WriteScene(const std::string& name, const std::string& objects, const std::string& anim = "",
                            const std::string& path = "")
    {
        mDir.Write("Data/Backs/" + name + ".xml",
                   "<Level FileRender='Data\\Backs\\m.qelm' FileTriangle='Data\\Backs\\m.qelt'><RenderObject>" +
                       objects + "</RenderObject></Level>");
        if (!anim.empty()) mDir.Write("Data/Backs/" + name + "_anim.xml", "<Objects>" + anim + "</Objects>");
        if (!path.empty()) mDir.Write("Data/Backs/" + name + "_path.xml", "<Level>" + path + "</Level>");
        return L"Data\\Backs\\" + std::wstring(name.begin(), name.end()) + L".xml";
    }

    // Puts the cursor over an interface point (x, z).
    void PointAt(qelgame::CMouseCursor& cursor, float x, float z)
    {
        int w, h;
        cursor.GetScreenSize(w, h);
        cursor.SetPosition(static_cast<int>(std::lround((x + 512.0f) * static_cast<float>(w) / 1024.0f)),
                           static_cast<int>(std::lround((384.0f - z) * static_cast<float>(h) / 768.0f)));
    }

    static bool IsStatic(qelgame::CBaseGeometryObject* o)
    {
        return dynamic_cast<qelgame::CStaticObject3D*>(o) != nullptr;
    }
    static CTestDecoration* AsDecoration(qelgame::CBaseGeometryObject* o) { return dynamic_cast<CTestDecoration*>(o); }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelgame::CCamera> mCamera;
    SBackObjectType mSavedDerevo, mSavedFire, mSavedListopad;
};

} // namespace

TEST_F(SceneBackFixture, LoadsTheTableInFileOrderThenDecorationsStaticModelsPicksAndPaths)
{
    std::wstring scene = WriteScene("order",
        "<Object NameModel='a' TriangleModel='low_T'/>"
        "<Object/>"                                      // no name: takes no index
        "<Object NameModel='deco'/>"
        "<Object NameModel='handed'/>"
        "<object namemodel='a' TriangleModel='high_T'/>" // a second "a": reachable by index only
        "<Object TriangleModel='far_T'/>"
        "<Object NameModel='b'/>",
        "<Object Type='derevo' NameObj='deco'><Properties Draws='handed'/></Object>"
        "<Object Type='ROTATE' NameObj='b'><Properties Speed='2'/></Object>",
        "<Pathes><GroupPath Name='g'><Path Name='p'><Point Time='0'/><Point Time='1' X='10'/></Path>"
        "</GroupPath></Pathes>"
        "<PathObject Name='run' PathGroup='g'><p Obj='deco'/></PathObject>");

    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    ASSERT_EQ(back.GetObjectCount(), 6);
    EXPECT_EQ(back.GetObjectIndex(L"a"), 0);
    EXPECT_EQ(back.GetObjectIndex(L"deco"), 1);
    EXPECT_EQ(back.GetObjectIndex(L"b"), 5);
    EXPECT_EQ(back.GetObjectIndex(L"A"), -1); // names are exact
    EXPECT_EQ(back.GetTriangleIndex(L"high_T"), 3);
    EXPECT_EQ(back.GetTriangleIndex(L"far_T"), 4);

    // The first of two equal names wins every by-name operation; both are drawn.
    EXPECT_EQ(back.GetObject(L"a"), back.GetBackObject(0)->object.get());
    EXPECT_TRUE(IsStatic(back.GetBackObject(3)->object.get()));
    back.SetObjectVisible(L"a", 0);
    EXPECT_EQ(back.GetBackObject(0)->visible, 0);
    EXPECT_EQ(back.GetBackObject(3)->visible, 1);

    // The decoration came first, so the model it draws got no static model.
    CTestDecoration* deco = AsDecoration(back.GetObject(L"deco"));
    ASSERT_NE(deco, nullptr);
    EXPECT_EQ(deco->mBackFile, L"Data\\Backs\\m.qelm");
    EXPECT_EQ(back.GetObject(L"handed"), nullptr);
    EXPECT_EQ(back.GetBackObject(2)->staticModel, 0);
    EXPECT_TRUE(IsStatic(back.GetObject(L"b")));
    EXPECT_FLOAT_EQ(back.GetBackObject(5)->rotateSpeed, 2.0f);
    EXPECT_EQ(back.GetBackObject(5)->render2D, 1);    // loaded static models join the 2D sweeps
    EXPECT_NE(back.GetTriangleObject(L"far_T"), nullptr);
    EXPECT_EQ(back.GetBackObject(4)->object, nullptr); // pick only: never drawn
    // Paths came last and found the decoration to bind.
    EXPECT_EQ(back.GetPathObjectCount(), 1);

    // Nothing is pickable until the scene is reset.
    EXPECT_FALSE(back.GetObjectPickable(L"low_T"));
    back.ResetBack();
    EXPECT_TRUE(back.GetObjectPickable(L"low_T"));
    EXPECT_TRUE(back.GetObjectPickable(L"a")); // by NameModel when no pick model has the name
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));

    back.Release();
    EXPECT_EQ(back.GetObjectCount(), 0);
    EXPECT_EQ(back.GetObject(L"a"), nullptr);
    EXPECT_EQ(back.StartPathObject(L"run", L""), 0);
}

TEST_F(SceneBackFixture, AnimationCompanionReplacesSkipsAndReportsAsItsRowsSay)
{
    std::wstring scene = WriteScene("anim",
        "<Object NameModel='a'/><Object NameModel='b'/><Object NameModel='deco'/><Object NameModel='handed'/>"
        "<Object NameModel='mover'/>",
        "<Object Type='FIRE' NameObj='a'><Properties/></Object>"
        "<Object Type='fire' NameObj='a'><Properties Fail='1'/></Object>"     // replaces, then fails: empty entry
        "<Object Type='FIRE' NameObj='b'><Properties/></Object>"
        "<Object Type='FIRE' NameObj='b'/>"                                   // no Properties: still deletes it
        "<Object Type='DEREVO' NameObj='deco'><Properties Draws='handed'/></Object>"
        "<Object Type='LISTOPAD' NameObj='mover'><Properties/></Object>"      // no class yet: logged, skipped
        "<Object Type='NOT_A_WORD' NameObj='mover'><Properties/></Object>"    // not in the table: silent
        "<Object Type='FIRE' NameObj='nobody'><Properties/></Object>");

    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    EXPECT_EQ(back.GetObject(L"a"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Load object fire name = a", qelcore::ELogLevel::Error));
    // Taken over before, b lost its static mark: the bare Object leaves it empty.
    EXPECT_EQ(back.GetObject(L"b"), nullptr);
    EXPECT_EQ(back.GetBackObject(1)->staticModel, 0);
    EXPECT_TRUE(qelcore::JournalContains(L"No find object nobody.", qelcore::ELogLevel::Error));
    EXPECT_TRUE(qelcore::JournalContains(L"LISTOPAD", qelcore::ELogLevel::Warning));
    EXPECT_FALSE(qelcore::JournalContains(L"NOT_A_WORD"));
    // The decoration handed back a name that is not its own: its entry keeps
    // the static mark, and its decoration must not be replaced by a static model.
    EXPECT_EQ(back.GetBackObject(2)->staticModel, 1);
    EXPECT_NE(AsDecoration(back.GetObject(L"deco")), nullptr);
    EXPECT_EQ(CTestDecoration::sAlive, 1);
    EXPECT_EQ(back.GetObject(L"handed"), nullptr);
    // The entry whose class is missing keeps its model, drawn as it stands.
    EXPECT_TRUE(IsStatic(back.GetObject(L"mover")));
}

TEST_F(SceneBackFixture, EngineObjectsOfTheFactoryLoadWithTheirOwnSteps)
{
    mDir.Write("Data/Particles/glow.xml", "<Effect Infinite='1'><Emitter Rate='10' Life='1'/></Effect>");
    const std::string longPath(100, 'x');
    std::wstring scene = WriteScene("engine",
        "<Object NameModel='a'/><Object NameModel='b'/><Object NameModel='deco'/><Object NameModel='handed'/>",
        "<Object Type='particle_effect' NameObj='a'><Properties Path='Data\\Particles\\glow' fPosT='1'/></Object>"
        "<Object Type='PARTICLE_EFFECT' NameObj='b'><Properties Path='" + longPath + "'/></Object>"
        "<Object Type='PARTICLE' NameObj='deco'><Properties File='Data\\Particles\\glow'/></Object>"
        "<Object Type='MAX_ANIM' NameObj='handed'><Properties NameModel='handed'/></Object>");
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);

    auto* effect = dynamic_cast<Sparvex::CParticleEffect*>(back.GetObject(L"a"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(back.GetBackObject(0)->render2D, 1);
    EXPECT_TRUE(effect->IsEmitting());
    // Placed where the entry's model was authored (the centre of its box).
    EXPECT_FLOAT_EQ(effect->GetLocationMatrix3D()(3, 0), 5.0f);
    EXPECT_FLOAT_EQ(effect->GetLocationMatrix3D()(3, 2), 5.0f);

    EXPECT_EQ(back.GetObject(L"b"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Path of b is longer than 99", qelcore::ELogLevel::Error));
    EXPECT_NE(dynamic_cast<qelgame::CParticleSystem*>(back.GetObject(L"deco")), nullptr);
    EXPECT_EQ(back.GetObject(L"handed"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Load object MaxAnim name = handed", qelcore::ELogLevel::Error));
}

TEST_F(SceneBackFixture, IncompleteSceneFilesAreLoggedAndFailOrLoadWhatTheyCan)
{
    mDir.Write("Data/Backs/broken.xml", "<Level FileRender='x'><RenderObject>");
    mDir.Write("Data/Backs/noroot.xml", "<Scene FileRender='Data\\Backs\\m.qelm' FileTriangle='Data\\Backs\\m.qelt'/>");
    mDir.Write("Data/Backs/nopicks.xml",
               "<Level FileRender='Data\\Backs\\m.qelm'><RenderObject><Object NameModel='a' TriangleModel='low_T'/>"
               "</RenderObject></Level>");
    mDir.Write("Data/Backs/nomodels.xml",
               "<Level FileTriangle='Data\\Backs\\m.qelt'><RenderObject><Object NameModel='a' TriangleModel='low_T'/>"
               "</RenderObject></Level>");
    mDir.Write("Data/Backs/longname.xml", "<Level FileRender='" + std::string(260, 'm') +
                                              "' FileTriangle='Data\\Backs\\m.qelt'><RenderObject>"
                                              "<Object NameModel='a'/></RenderObject></Level>");
    mDir.Write("Data/Backs/empty.xml", "<Level FileRender='Data\\Backs\\m.qelm' FileTriangle='Data\\Backs\\m.qelt'/>");
    mDir.Write("Data/Backs/empty_anim.xml",
               "<Objects><Object Type='FIRE' NameObj='a'><Properties/></Object></Objects>");
    mDir.Write("Data/Backs/badcompanion.xml",
               "<Level FileRender='Data\\Backs\\m.qelm' FileTriangle='Data\\Backs\\m.qelt'><RenderObject>"
               "<Object NameModel='a'/></RenderObject></Level>");
    mDir.Write("Data/Backs/badcompanion_anim.xml", "<Objects><Object");

    struct SCase {
        const wchar_t* file;
        int result;
        const wchar_t* logged; // at error or warning level
        int objects;
        bool drawn, pick;
    };
    const SCase cases[] = {
        {L"Data\\Backs\\absent.xml", 0, L"No find xml file Data\\Backs\\absent.xml.", 0, false, false},
        {L"Data\\Backs\\broken.xml", 0, L"No find xml file", 0, false, false},
        {L"Data\\Backs\\noroot.xml", 0, L"No find teg <Level>", 0, false, false},
        {L"Data\\Backs\\nopicks.xml", 0, L"No find attribute FileTriangle", 0, false, false},
        {L"Data\\Backs\\nomodels.xml", 0, L"No find attribute FileRender", 0, false, false},
        {L"Data\\Backs\\longname.xml", 0, L"Attribute FileRender of Data\\Backs\\longname.xml is longer", 0, false,
         false},
        {L"Data\\Backs\\empty.xml", 1, L"No <RenderObject>", 0, false, false},
        {L"Data\\Backs\\badcompanion.xml", 1, L"badcompanion_anim.xml cannot be read", 1, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::string(c.file, c.file + std::wcslen(c.file)));
        qelcore::ClearDebugJournal();
        CInterfaceBack back(mCore.get());
        EXPECT_EQ(back.LoadBack(c.file), c.result);
        EXPECT_TRUE(qelcore::JournalContains(c.logged));
        EXPECT_EQ(back.GetObjectCount(), c.objects);
        if (c.result == 0) {
            EXPECT_TRUE(qelcore::JournalContains(L"Load object for back", qelcore::ELogLevel::Error));
        }
        if (c.objects > 0) {
            EXPECT_EQ(back.GetObject(L"a") != nullptr, c.drawn);
            EXPECT_EQ(back.GetTriangleObject(L"low_T") != nullptr, c.pick);
        }
    }
    // An empty scene reads no companion: its "a" was never looked for.
    EXPECT_FALSE(qelcore::JournalContains(L"No find object a."));

    // Missing companions are no fault: each is told by its name, for information only.
    qelcore::ClearDebugJournal();
    CInterfaceBack plain(mCore.get());
    EXPECT_EQ(plain.LoadBack(WriteScene("plain", "<Object NameModel='a'/>")), 1);
    EXPECT_TRUE(qelcore::JournalContains(L"plain_anim.xml", qelcore::ELogLevel::Info));
    EXPECT_TRUE(qelcore::JournalContains(L"plain_path.xml", qelcore::ELogLevel::Info));
    for (const qelcore::SLogEntry& entry : qelcore::DebugJournal())
        EXPECT_EQ(entry.level, qelcore::ELogLevel::Info) << qelcore::WideToUtf8(entry.message);
}

TEST_F(SceneBackFixture, PickReportsTheHighestHitToTheHooks)
{
    std::wstring scene = WriteScene("pick",
        "<Object NameModel='a' TriangleModel='low_T'/>"
        "<Object NameModel='b' TriangleModel='high_T'/>"
        "<Object TriangleModel='same_T'/>"
        "<Object TriangleModel='far_T'/>");
    CRecordingBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    qelgame::CMouseCursor cursor(mCore.get());
    PointAt(cursor, 0, 0);

    EXPECT_EQ(back.UpdateObjects(0.0f, &cursor), 0); // nothing pickable yet
    EXPECT_TRUE(back.over.empty());

    back.ResetBack();
    back.SetObjectVisible(L"b", 0); // hidden entries keep their pick areas
    EXPECT_EQ(back.UpdateObjects(0.0f, &cursor), 1);
    // high_T and same_T are hit at the same height above low_T: the earlier wins.
    EXPECT_EQ(back.over, std::vector<int>{1});

    back.SetObjectPickable(L"high_T", 0);
    PointAt(cursor, 40, 40); // outside both small squares
    back.UpdateObjects(0.0f, &cursor);
    EXPECT_EQ(back.over.back(), 0);

    // A click in this frame reaches the click hook too.
    g_InputSystem->InjectButton(0, true);
    g_InputSystem->Update();
    PointAt(cursor, 0, 0);
    EXPECT_EQ(back.UpdateObjects(0.0f, &cursor), 3);
    EXPECT_EQ(back.clicks, std::vector<int>{2});

    // Without a cursor the pick point is the origin.
    back.over.clear();
    back.UpdateObjects(0.0f, nullptr);
    EXPECT_EQ(back.over, std::vector<int>{2});
}

TEST_F(SceneBackFixture, CommandsFadeEntriesInAndOutAndHideShow)
{
    std::wstring scene =
        WriteScene("fade", "<Object NameModel='a'/><Object NameModel='b'/><Object TriangleModel='low_T'/>");
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    back.ResetBack();
    qelgame::CBaseGeometryObject* a = back.GetObject(L"a");
    SBackObject* ea = back.GetBackObject(0);
    ASSERT_NE(a, nullptr);

    // "alpha1-": 0.7 s down, then hidden with full alpha for the next showing.
    EXPECT_EQ(back.SendCommandByName(L"a", L"alpha1-"), 1);
    back.Update(0.35f, nullptr);
    EXPECT_NEAR(a->GetAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(ea->visible, 1);
    back.Update(0.35f, nullptr);
    EXPECT_EQ(ea->visible, 0);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 1.0f);
    EXPECT_EQ(back.GetFadeCount(), 0);

    // ShowObject shows it and "alpha1+" fades it in over 10 s.
    back.ShowObject(L"a", 1, L"alpha1+", 0);
    EXPECT_EQ(ea->visible, 1);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.0f);
    back.Update(5.0f, nullptr);
    EXPECT_NEAR(a->GetAlpha(), 0.5f, 1e-4f);
    back.Update(5.0f, nullptr);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 1.0f);
    EXPECT_EQ(back.GetFadeCount(), 0);

    // A half-done "alpha2-" taken over by "alpha2+" resumes from the alpha reached.
    back.SendCommand(0, L"alpha2-");
    back.Update(0.25f, nullptr);
    EXPECT_NEAR(a->GetAlpha(), 0.5f, 1e-4f);
    back.SendCommand(0, L"alpha2+");
    EXPECT_EQ(back.GetFadeCount(), 1);
    back.Update(0.125f, nullptr);
    EXPECT_NEAR(a->GetAlpha(), 0.75f, 1e-4f);
    // A word that is no command cancels the fade and changes nothing.
    back.SendCommand(0, L"ALPHA1-");
    EXPECT_EQ(back.GetFadeCount(), 0);
    back.Update(1.0f, nullptr);
    EXPECT_NEAR(a->GetAlpha(), 0.75f, 1e-4f);
    EXPECT_EQ(ea->visible, 1);

    // "alpha2-" ends hidden at alpha 0; an entry without an object still fades.
    back.SendCommand(0, L"alpha2-");
    back.SendCommand(2, L"alpha2-");
    back.Update(1.0f, nullptr);
    EXPECT_EQ(ea->visible, 0);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.0f);
    EXPECT_EQ(back.GetBackObject(2)->visible, 0);

    // "alpha1+" on a hidden entry fades it in and leaves it hidden.
    back.SendCommand(1, L"alpha1+");
    back.SetObjectVisible(L"b", 0);
    back.Update(10.0f, nullptr);
    EXPECT_FLOAT_EQ(back.GetObject(L"b")->GetAlpha(), 1.0f);
    EXPECT_EQ(back.GetBackObject(1)->visible, 0);

    // Out of range and unknown names do nothing.
    back.SendCommand(-1, L"alpha1-");
    back.SendCommand(3, L"alpha1-");
    EXPECT_EQ(back.SendCommandByName(L"nobody", L"alpha1-"), -1);
    EXPECT_EQ(back.GetFadeCount(), 0);
}

TEST_F(SceneBackFixture, FadesOfThePreviousSceneDoNotReachTheNextOne)
{
    std::wstring first = WriteScene("first", "<Object NameModel='a'/><Object NameModel='b'/>");
    std::wstring second = WriteScene("second", "<Object NameModel='b'/><Object NameModel='a'/>");
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(first), 1);
    back.ResetBack();
    back.SendCommand(0, L"alpha1-");
    back.SendCommand(1, L"alpha2-");
    back.Update(0.1f, nullptr);

    ASSERT_EQ(back.LoadBack(second), 1);
    EXPECT_EQ(back.GetFadeCount(), 0);
    back.Update(1.0f, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.GetBackObject(i)->visible, 1);
        EXPECT_FLOAT_EQ(back.GetBackObject(i)->object->GetAlpha(), 1.0f);
    }
}

TEST_F(SceneBackFixture, PathObjectsMoveTheirModelsAndApplyTheirSettings)
{
    const std::string paths =
        "<Pathes>"
        "<GroupPath Name='g'><Path Name='walk'><Point Time='0' X='0' Z='0'/><Point Time='2' X='100' Z='-50'/></Path>"
        "<Path Name='loop' Loop='1'><Point Time='0'/><Point Time='1' X='10'/></Path></GroupPath>"
        "<GroupPath Name='g'><Path Name='other'><Point Time='0'/></Path></GroupPath>" // the first "g" stays
        "<GroupPath Name='bad'/>"
        "</Pathes>"
        "<PathObject Name='go' PathGroup='g'>"
        "<walk Obj='mover' StartVisible='1' EndVisible='0' LoadTransf='1' StartSmooth='0' EndSmooth='1'/>"
        "<loop Obj='mover'/>" // the model is bound once
        "</PathObject>"
        "<PathObject Name='go' PathGroup='g'><loop Obj='a'/></PathObject>"   // name taken
        "<PathObject Name='spin' PathGroup='g'><loop Obj='a' EndVisible='0'/></PathObject>"
        "<PathObject Name='lost' PathGroup='none'><walk Obj='a'/></PathObject>"
        "<PathObject Name='idle' PathGroup='g'><walk Obj='nobody'/></PathObject>"; // nothing bound: dropped
    std::wstring scene = WriteScene("paths", "<Object NameModel='mover'/><Object NameModel='a'/>", "", paths);
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    back.ResetBack();
    EXPECT_TRUE(qelcore::JournalContains(L"LoadPathObjects: Load path bad", qelcore::ELogLevel::Error));
    EXPECT_TRUE(qelcore::JournalContains(L"No find group path none for pathobject lost", qelcore::ELogLevel::Error));
    EXPECT_EQ(back.GetPathObjectCount(), 2);
    EXPECT_EQ(back.StartPathObject(L"idle", L""), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"StartPathObject: No find path object idle", qelcore::ELogLevel::Error));

    auto* mover = dynamic_cast<qelgame::CStaticObject3D*>(back.GetObject(L"mover"));
    ASSERT_NE(mover, nullptr);
    SBackObject* e = back.GetBackObject(0);
    back.SetObjectVisible(L"mover", 0);
    ASSERT_EQ(back.StartPathObject(L"go", L"tag"), 1);
    EXPECT_EQ(e->visible, 1);
    EXPECT_FALSE(mover->GetRender2D());

    back.Update(1.0f, nullptr);
    EXPECT_EQ(mover->GetPosition3D(), V3(50, 0, -25));
    // Starting it again restarts the movement with one running record.
    ASSERT_EQ(back.StartPathObject(L"go", L"tag"), 1);
    back.Update(1.0f, nullptr);
    EXPECT_EQ(mover->GetPosition3D(), V3(50, 0, -25));
    back.Update(1.0f, nullptr);
    EXPECT_EQ(mover->GetPosition3D(), V3(100, 0, -50));
    EXPECT_FALSE(back.IsPathObjectRunning(L"go"));
    EXPECT_EQ(e->visible, 0);
    EXPECT_TRUE(mover->GetRender2D());

    // A looping path runs until it is stopped; stopping applies its end settings.
    ASSERT_EQ(back.StartPathObject(L"spin", L""), 1);
    back.Update(5.5f, nullptr);
    EXPECT_TRUE(back.IsPathObjectRunning(L"spin"));
    EXPECT_EQ(back.StopPathObject(L"spin"), 1);
    EXPECT_EQ(back.StopPathObject(L"spin"), 0);
    EXPECT_EQ(back.GetBackObject(1)->visible, 0);

    // ResetBack drops running paths without their end settings.
    back.SetObjectVisible(L"a", 1);
    back.StartPathObject(L"spin", L"");
    back.ResetBack();
    EXPECT_FALSE(back.IsPathObjectRunning(L"spin"));
    EXPECT_EQ(back.GetBackObject(1)->visible, 1);
}

TEST_F(SceneBackFixture, DrawsVisibleEntriesInOrderWithTheirDepthTestAndOwnRender)
{
    std::wstring scene = WriteScene("draw",
        "<Object NameModel='a'/><Object NameModel='b'/><Object NameModel='deco'/><Object NameModel='handed'/>");
    CRecordingBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(scene), 1);
    back.ResetBack();
    back.SetObjectVisible(L"b", 0);
    back.SetObjectZEnable(L"deco", 1);
    back.SetObjectOwnRender(L"deco", 1);
    qelcore::CRenderSystem* rs = g_RenderSystem;

    auto drawn = [&](auto draw) {
        rs->Begin();
        draw();
        rs->End();
        std::vector<std::wstring> names;
        for (const qelcore::SDrawRecord& r : rs->LastFrameJournal()) names.push_back(r.name);
        return names;
    };
    EXPECT_EQ(drawn([&] { back.Render(); }), (std::vector<std::wstring>{L"a", L"handed"}));
    EXPECT_EQ(back.special, std::vector<std::wstring>{L"deco"});
    EXPECT_EQ(back.depthDuringSpecial, std::vector<bool>{true});
    EXPECT_FALSE(rs->GetZEnable());
    EXPECT_TRUE(rs->LastFrameJournal().front().interface2D);

    back.SetObjectVisible(L"b", 1);
    EXPECT_EQ(drawn([&] { back.RenderObjectsRange(1, 2); }), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(drawn([&] { back.RenderObjectsRange(3, -1); }), std::vector<std::wstring>{L"handed"});
}

// A scene file without one of its model files fails, so every shipped one
// must name both.
TEST_F(SceneBackFixture, EveryShippedSceneFileLoads)
{
    const std::filesystem::path backs = std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / "Data" / "Backs";
    qelfile::CFileSystem data(std::wstring(L"" DUSK_SOURCE_DIR) + L"/GameData");
    // The search folders of the shipped configuration that scenes draw from.
    data.InsertPath(L"Data\\Models", qelfile::eFileModel);
    data.InsertPath(L"Data\\Textures", qelfile::eFileTexture);
    qelfile::SetFileSystem(&data);
    // The game's own render settings, which decorations draw with.
    ASSERT_GE(mCore->GetRender()->GetSetingsManager().LoadSetingsFromXml(L"Data\\GameSetings.xml"), 0);
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backs)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".xml" || stem.ends_with("_anim") || stem.ends_with("_path")) continue;
        SCOPED_TRACE(stem);
        CInterfaceBack back(mCore.get());
        EXPECT_EQ(back.LoadBack(L"Data\\Backs\\" + entry.path().filename().wstring()), 1);
        ++scenes;
    }
    EXPECT_GE(scenes, 2);
    for (const qelcore::SLogEntry& e : qelcore::DebugJournal())
        EXPECT_NE(e.level, qelcore::ELogLevel::Error) << qelcore::WideToUtf8(e.message);
    qelfile::SetFileSystem(mFs.get());
}

TEST_F(SceneBackFixture, TheBundledTestSceneLoadsTurnsPicksAndFlies)
{
    qelfile::CFileSystem data(std::wstring(L"" DUSK_SOURCE_DIR) + L"/GameData");
    qelfile::SetFileSystem(&data);
    CInterfaceBack back(mCore.get());
    ASSERT_EQ(back.LoadBack(L"Data\\Backs\\back_test.xml"), 1);
    back.Load(11);
    back.ResetBack();
    EXPECT_TRUE(qelcore::DebugJournal().empty());
    for (const wchar_t* name : {L"sky", L"moon", L"ground", L"mill", L"mill_blades", L"house", L"door", L"bat"})
        EXPECT_NE(back.GetObject(name), nullptr) << qelcore::WideToUtf8(name);

    // The mill turns by its speed.
    qelgame::CBaseGeometryObject* blades = back.GetObject(L"mill_blades");
    V3 before = blades->GetDirection3D();
    back.Update(0.5f, nullptr);
    EXPECT_GT((blades->GetDirection3D() - before).Length(), 0.1f);

    // The door lies over the house: at the door the door is picked.
    CRecordingBack picker(mCore.get());
    ASSERT_EQ(picker.LoadBack(L"Data\\Backs\\back_test.xml"), 1);
    picker.ResetBack();
    qelgame::CMouseCursor cursor(mCore.get());
    PointAt(cursor, -200, -170);
    picker.UpdateObjects(0.0f, &cursor);
    PointAt(cursor, -260, -50);
    picker.UpdateObjects(0.0f, &cursor);
    EXPECT_EQ(picker.over, (std::vector<int>{picker.GetTriangleIndex(L"door_T"), picker.GetTriangleIndex(L"house_T")}));

    // The bat crosses the sky and is hidden at the end of its flight.
    ASSERT_EQ(back.StartPathObject(L"bat_flight", L""), 1);
    qelgame::CBaseGeometryObject* bat = back.GetObject(L"bat");
    back.Update(6.0f, nullptr);
    EXPECT_NEAR(bat->GetPosition3D().x, 0.0f, 1e-3f);
    back.Update(6.0f, nullptr);
    EXPECT_FALSE(back.GetObjectVisible(L"bat"));
    qelfile::SetFileSystem(mFs.get());
}
