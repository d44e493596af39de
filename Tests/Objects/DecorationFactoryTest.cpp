/*
 * Checks the table that turns a scene's type words into decoration objects, first row by row and
 * then through a real scene load. The first test holds the table against a list of expected rows
 * and calls each creator. The other two write a small scene with an _anim list and let
 * CInterfaceBack load it, looking at the objects, the log and the drawn records. The table is
 * shared by the whole program, so a test that changes a creator has to put it back before it can
 * leave.
 */
#include "Interface/BackObjectFactory.h"
#include "Interface/InterfaceBack.h"
#include "Objects/DecoFixture.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/RORain.h"
#include "qelgame/Models.h"

#include <typeinfo>

namespace {

// How closely a created object is checked. eFire, eRain and eFirePart are confirmed by a cast,
// eOther only asks for a creator that can be called, and eNone expects a null creator.
enum EMade { eNone, eFire, eRain, eFirePart, eOther };

struct SRow {
    const wchar_t* word;
    EBackObjectKind kind;
    unsigned flags;
    EMade made; // eNone: the class is not in the game yet
};

using K = EBackObjectKind;
// Short names keep the rows below on one line. The marks are bits joined with |, so S | N means
// both must be set and no others.
constexpr unsigned S = eBackKeepStatic, D2 = eBackSet2D, N = eBackHandsBackNames;

// Every word in the order the scene tests them, with its marks and what it makes.
const SRow kRows[] = {
    {L"FIRE", K::Object, 0, eFire},
    {L"DEREVO", K::Object, S | N, eOther},
    {L"MOLNII_ELEKTR", K::Object, S | N, eOther},
    {L"LUCHIPIL", K::Object, 0, eOther},
    {L"PARTICLE", K::Object, 0, eOther},
    {L"PARTICLE_EFFECT", K::ParticleEffect, D2, eOther},
    {L"STRUYA", K::Object, 0, eOther},
    {L"MOVE_TEXTURE", K::Object, 0, eOther},
    {L"OBLAKA", K::Object, 0, eOther},
    {L"ANIMATION3D", K::Object, 0, eOther},
    {L"ANIMTEXTURE3D", K::Object, D2, eOther},
    {L"LAMPA", K::Object, D2, eOther},
    {L"BLESK", K::Object, 0, eOther},
    {L"ROTATE", K::Rotate, 0, eNone},
    {L"KACHANIE", K::Object, 0, eOther},
    {L"MOVE_SPLINE", K::Object, N, eOther},
    {L"ANIM_TEXTURE_LOOP", K::Object, 0, eOther},
    {L"ROBLIKI", K::Object, 0, eOther},
    {L"MODEL_ANIMATOIN_LIST", K::Object, 0, eOther},
    {L"LUCHI", K::Object, 0, eOther},
    {L"ANIM_MODEL_LOOP", K::Object, N, eOther},
    {L"MOLNIA", K::Object, N, eOther},
    {L"RAIN", K::Object, 0, eRain},
    {L"OTRAGENIE", K::Object, 0, eOther},
    {L"FIRE_PART", K::Object, 0, eFirePart},
    {L"PLAVAET", K::Object, 0, eOther},
    {L"MAX_ANIM", K::Object, 0, eOther},
    {L"LISTOPAD", K::Object, 0, eOther},
};

class DecorationFactoryTest : public DecoFixture {
protected:
    // A scene on the fixture's models: Fire, Marker and Sky entries, with the
    // given _anim objects.
    std::wstring WriteScene(const std::string& anim)
    {
        // The order of these objects fixes the entry indexes the tests use: Fire is 0, Marker 1
        // and Sky 2.
        mDir.Write("Data/Backs/deco.xml", "<Level FileRender='Data\\Backs\\deco.qelm' FileTriangle='Data\\Backs\\deco.qelm'><RenderObject>"
                                          "<Object NameModel='Fire'/><Object NameModel='Marker'/>"
                                          "<Object NameModel='Sky'/></RenderObject></Level>");
        // Only the path of deco.xml is returned: the scene finds this second file by itself, from
        // its own name with _anim added.
        mDir.Write("Data/Backs/deco_anim.xml", "<Objects>" + anim + "</Objects>");
        return L"Data\\Backs\\deco.xml";
    }
};

} // namespace

TEST_F(DecorationFactoryTest, EveryTypeWordHasItsPlaceMarksAndClass)
{
    const std::vector<SBackObjectType>& table = BackObjectTypes();
    // An ASSERT, because the loop runs over the table's size while indexing kRows, and a longer
    // table would read past its end.
    ASSERT_EQ(table.size(), std::size(kRows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SRow& row = kRows[i];
        // Copies the wide characters one by one into a narrow string, which is enough for these
        // plain ASCII words.
        SCOPED_TRACE(std::string(row.word, row.word + std::wcslen(row.word)));
        EXPECT_EQ(std::wstring(table[i].word), row.word);
        EXPECT_EQ(table[i].kind, row.kind);
        EXPECT_EQ(table[i].flags, row.flags);
        // The word in small letters finds the same row.
        std::wstring lower(row.word);
        for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        // Compares addresses, so the lookup has to return the row in the table itself and not a
        // copy. It would also catch a word listed twice, as both rows could not be found by the
        // same text.
        EXPECT_EQ(FindBackObjectType(lower), &table[i]);

        if (row.made == eNone) {
            EXPECT_EQ(table[i].create, nullptr);
            continue;
        }
        ASSERT_NE(table[i].create, nullptr);
        // Held for one pass of the loop only: for eOther the test is that the object can be made
        // and destroyed without being loaded.
        std::unique_ptr<qelgame::CBaseGeometryObject> made(table[i].create(mCore.get()));
        if (row.made == eFire) {
            EXPECT_NE(dynamic_cast<CFire*>(made.get()), nullptr);
        } else if (row.made == eRain) {
            EXPECT_NE(dynamic_cast<CRORain*>(made.get()), nullptr);
        } else if (row.made == eFirePart) {
            EXPECT_NE(dynamic_cast<CFirePart*>(made.get()), nullptr);
        }
    }
    EXPECT_EQ(FindBackObjectType(L"SNOW"), nullptr);
}

TEST_F(DecorationFactoryTest, SceneMakesTheDecorationsAndDrawsUnbuiltWordsAsModels)
{
    // Every word has its class now: the leaves stand in for one that has none.
    const SBackObjectType leaves = *FindBackObjectType(L"LISTOPAD");
    // The row was copied by value beforehand, so its creator and the two settings beside it are
    // still at hand for putting back.
    SetBackObjectCreator(L"LISTOPAD", nullptr);
    CInterfaceBack back(mCore.get());
    const int loaded = back.LoadBack(WriteScene(
        "<Object Type='fire' NameObj='Fire'><Properties NameModel='Fire' TSizeX='16' TSizeY='16'/></Object>"
        "<Object Type='RAIN' NameObj='Sky'><Properties Texture='drop.tga'/></Object>"
        "<Object Type='LISTOPAD' NameObj='Marker'><Properties/></Object>"));
    // Restored before the result is checked: a failed ASSERT leaves the test at once, and later
    // tests would then find LISTOPAD without its class.
    SetBackObjectCreator(L"LISTOPAD", leaves.create, leaves.modelNames, leaves.afterLoad);
    ASSERT_EQ(loaded, 1);
    // Indexes follow the scene's own objects, not the _anim list, where Sky comes before Marker.
    SBackObject* fire = back.GetBackObject(0);
    SBackObject* marker = back.GetBackObject(1);
    SBackObject* sky = back.GetBackObject(2);
    ASSERT_NE(dynamic_cast<CFire*>(fire->object.get()), nullptr);
    // FIRE carries no eBackKeepStatic mark, so its entry is no longer static once the decoration
    // stands in for the model.
    EXPECT_EQ(fire->staticModel, 0);
    auto* rain = dynamic_cast<CRORain*>(sky->object.get());
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->GetPool(), nullptr); // the scene loads with flags 0
    // A word whose class is not in the game yet keeps its plain model, with a warning.
    EXPECT_NE(dynamic_cast<qelgame::CStaticObject3D*>(marker->object.get()), nullptr);
    // The level is given because Logged looks for errors by default.
    EXPECT_TRUE(Logged(L"type LISTOPAD is not in the game yet", qelcore::ELogLevel::Warning));

    // The scene's device load builds the rain's pool; a frame draws both.
    back.Load(11);
    ASSERT_NE(rain->GetPool(), nullptr);
    back.Update(0.35f, nullptr);
    EXPECT_EQ(rain->GetPool()->GetCount(), 3);
    Render().Begin();
    back.Render();
    int primitives = 0;
    // Adds 1 for each primitive record. Other kinds are left out, so the marker's plain model does
    // not disturb the count of one for the fire and one for the rain.
    for (const qelcore::SDrawRecord& r : Render().FrameJournal()) primitives += r.kind == qelcore::SDrawRecord::Primitive;
    EXPECT_EQ(primitives, 2);
    Render().End();
}

TEST_F(DecorationFactoryTest, FailedLoadLogsBothMessagesAndKeepsNothing)
{
    CInterfaceBack back(mCore.get());
    // Three ways to fail: no model name, a mesh the file does not have, and an object name the
    // scene does not have. The load as a whole still gives 1, so one bad decoration does not cost
    // the scene.
    ASSERT_EQ(back.LoadBack(WriteScene("<Object Type='FIRE' NameObj='Fire'><Properties/></Object>"
                                       "<Object Type='FIRE' NameObj='Marker'><Properties NameModel='Nothing'/></Object>"
                                       "<Object Type='FIRE' NameObj='Gone'><Properties NameModel='Fire'/></Object>")),
              1);
    // A failed object logs twice: the fire gives the cause, then a second message names the scene
    // entry, which is NameObj and not NameModel.
    EXPECT_TRUE(Logged(L"No_find attribute NameModel"));
    EXPECT_TRUE(Logged(L"Load object fire name = Fire"));
    EXPECT_TRUE(Logged(L"Load mesh for fire"));
    EXPECT_TRUE(Logged(L"Load object fire name = Marker"));
    EXPECT_TRUE(Logged(L"No find object Gone."));
    // The failed entries lost their static mark when the object was made.
    EXPECT_EQ(back.GetBackObject(0)->object, nullptr);
    EXPECT_EQ(back.GetBackObject(1)->object, nullptr);
}
