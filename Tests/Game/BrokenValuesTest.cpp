// One value of a data file broken at a time: a value that is no number, or
// one outside what the value takes, is logged with the file, the element and
// the attribute, and the reader goes on with the value's default (or the
// nearest value of its range).
#include "Anim/AnimFixture.h"
#include "Left/Contracts.h"
#include "Left/GPBonuses.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "Levels/LevelFixture.h"
#include "Levels/LevelInfo.h"
#include "Meta/Meta_Balcony.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"
#include "qelfile/QelXml.h"

#include <cmath>
#include <functional>

namespace {

// The first element of that name, depth first (the root included).
TiXmlElement* FindElement(TiXmlElement* e, const std::string& name)
{
    // Lets a document without a root be passed in; the callers then get null.
    if (!e) return nullptr;
    if (e->ValueStr() == name) return e;
    // A child's whole subtree is searched before its next sibling, and names are compared with
    // case.
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        if (TiXmlElement* found = FindElement(c, name)) return found;
    return nullptr;
}

// `xml` with one attribute of the first `element` set to `value`.
std::string Edited(const std::string& xml, const std::string& element, const std::string& attribute,
                   const std::string& value)
{
    // Parsing, changing and printing again keeps the rest of the data the same, so the edited
    // value is the only thing broken.
    TiXmlDocument doc;
    EXPECT_TRUE(qelxml::ParseDocument(doc, xml));
    TiXmlElement* e = FindElement(doc.RootElement(), element);
    EXPECT_NE(e, nullptr) << element;
    // EXPECT does not end the function, so a missing element must be skipped here. SetAttribute
    // replaces a value that is there and adds one that is not.
    if (e) e->SetAttribute(attribute, value);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.CStr();
}

// The warning names the file, the element and the attribute with its value.
void ExpectLogged(const std::string& file, const std::string& element, const std::string& attribute,
                  const std::string& value)
{
    // For example Data\Logic\Buildings.xml: element morda, attribute Price="abc". The value is
    // expected as it stands in the file, not as it was clamped.
    const std::wstring want = qelcore::Utf8ToWide(file + ": element " + element + ", attribute " + attribute +
                                                  "=\"" + value + "\"");
    EXPECT_TRUE(qelcore::JournalContains(want, qelcore::ELogLevel::Warning)) << "not logged: " << file << " "
                                                                             << element << " " << attribute;
}

struct SEdit {
    const char* element;
    const char* attribute;
    const char* value;
    // A double, so that whole numbers, floats and sizes can all be compared in one place.
    double used; // what the reader goes on with
};

// A valid table: each edit breaks one value of it and the others stay readable. Its two prices in
// a row let a test see where reading them stops.
const char kBuildings[] =
    "<Buildings><morda WorkTime='4' UpPrice1='100' UpPrice2='200' UpStars1='5' UpProduct='tykva' UpNum1='3'"
    " Price='50'><In tykva='2'/><Out morda='1'/></morda></Buildings>";
const char kCreatures[] =
    "<Creatures><tykva GrowthTime='20' Speed='30' Price='50' SellPrice='25' Weight='2' GribT='5' GribAddT='1'/>"
    "<protector Price='100' DamageBase='5' SpeedIdle='70'/><helper Price='120' SpeedIdle='60'/></Creatures>";
const char kBonuses[] =
    "<Bonuses><EndProduction Cooldown='30' Price='100'/><DropProducts Cooldown='40' Price='200'/>"
    "<TimeStop Cooldown='50' Price='300' Effect='8'/></Bonuses>";
const char kContracts[] = "<Contracts><Contract Name='c1'><Reward Money='500'/><Goods morda='3'/></Contract></Contracts>";

// Runs one table of edits through one reader. The caller supplies how to read the file and how to
// fetch the value that an edit should have changed.
class BrokenValues : public AnimFixture {
protected:
    // Writes each edit of `xml` to `file`, runs `read`, and checks the log and `used()`.
    void Check(const std::string& file, const std::string& xml, const std::vector<SEdit>& edits,
               const std::function<void()>& read, const std::function<double(const SEdit&)>& used)
    {
        for (const SEdit& edit : edits) {
            SCOPED_TRACE(file + " " + edit.element + " " + edit.attribute + "=" + edit.value);
            // Each round starts again from the unbroken text, so edits do not add up.
            mDir.Write(file, Edited(xml, edit.element, edit.attribute, edit.value));
            // Has to come before the read, or a warning from an earlier edit could pass for this
            // one.
            qelcore::ClearDebugJournal();
            read();
            std::string name = file;
            // Files are written with forward slashes, but the log names them by the game's
            // backslash paths.
            for (char& c : name)
                if (c == '/') c = '\\';
            ExpectLogged(name, edit.element, edit.attribute, edit.value);
            // Asked only after the read, since it looks at what the reader left behind. The
            // tolerance is for values held as floats.
            EXPECT_NEAR(used(edit), edit.used, 1e-4);
        }
    }
    // A member because one callback creates it and another reads it afterwards.
    std::unique_ptr<CGPBonuses> mBonuses;
};

} // namespace

TEST_F(BrokenValues, LogicTablesLogEachBadValueAndKeepItsDefaultOrClamp)
{
    InitProducts();
    // InitCreatures writes these globals, so they are saved here and put back at the end of the
    // test.
    const SProtectorStats protector = g_ProtectorStats;
    const SHelperSpeeds helper = g_HelperSpeeds;
    Check("Data/Logic/Buildings.xml", kBuildings,
          {{"morda", "Price", "abc", 0},    {"morda", "Price", "-1", 0},     {"morda", "WorkTime", "nan", 0},
           {"morda", "WorkTime", "-2", 0},  {"morda", "UpPrice2", "12x", 1}, {"morda", "UpNum1", "-5", 0},
           {"In", "tykva", "-3", 0},         {"Out", "morda", "1e3", 0},     {"morda", "UpPrice1", "99999999999", 2147483647}},
          [] { InitBuildings(); },
          [](const SEdit& e) -> double {
              // The table's only building is looked up at index 1.
              const SBuildingInfo& b = g_BuildingInfo[1];
              const std::string a = e.attribute;
              if (a == "Price") return b.mPrice;
              if (a == "WorkTime") return b.mWorkTime;
              // With UpPrice2 broken only UpPrice1 counts, so the level count is 2 and the result
              // is 1.
              if (a == "UpPrice2") return b.mLevelCount - 1; // the prices read stop at the broken one
              if (a == "UpNum1") return b.mUpNum[0];
              // 99999999999 does not fit an int and is held at 2147483647.
              if (a == "UpPrice1") return b.mUpPrice[0];
              // The entry stays with its count clamped from -3 to 0; -1 would mean that the entry
              // itself was dropped.
              if (std::string(e.element) == "In") return b.mIn.empty() ? -1 : b.mIn[0].count;
              return static_cast<double>(b.mOut.size()); // "1e3" is no whole number: no output
          });
    // A value that is no number counts as absent: a required one stops the table as a missing one does.
    mDir.Write("Data/Logic/Buildings.xml", Edited(kBuildings, "morda", "Price", "abc"));
    // The journal is emptied after the table was written again, so the error checked below comes
    // from this one run.
    qelcore::ClearDebugJournal();
    InitBuildings();
    EXPECT_TRUE(qelcore::JournalContains(L"no Price attrib", qelcore::ELogLevel::Error));

    // The two kinds of fault end differently: a negative price is clamped to 0, while "x" is no
    // number and leaves the protector's default of 10.
    Check("Data/Logic/Creatures.xml", kCreatures,
          {{"tykva", "Price", "-1", 0},
           {"tykva", "GrowthTime", "abc", 0},
           {"tykva", "Speed", "-30", 0},
           {"protector", "Price", "x", 10},
           {"protector", "DamageBase", "-1", 0}},
          [] { InitCreatures(); },
          [](const SEdit& e) -> double {
              const std::string a = e.attribute, el = e.element;
              // The protector is split over two globals: its price is in the creature table and
              // its damage in the protector stats.
              if (el == "protector" && a == "Price") return g_CreatureInfo[eCrProtector].Price;
              if (a == "DamageBase") return g_ProtectorStats.DamageBase;
              const SCreatureInfo& t = g_CreatureInfo[eCrTykva];
              return a == "Price" ? t.Price : a == "GrowthTime" ? t.GrowthTime : t.Speed;
          });

    // Here too a negative value becomes 0 and an unreadable one becomes the default 10. "1.5.2"
    // counts as unreadable as a whole; its leading 1 is not used.
    Check("Data/Logic/Bonuses.xml", kBonuses,
          {{"EndProduction", "Price", "-100", 0},
           {"DropProducts", "Cooldown", "soon", 10},
           {"TimeStop", "Effect", "-8", 0},
           {"TimeStop", "Price", "1.5.2", 10}},
          [this] {
              // ReadTable takes a parsed element, so the document is loaded here and has to live
              // until the call returns.
              TiXmlDocument doc;
              ASSERT_TRUE(qelxml::LoadDocument(doc, L"Data\\Logic\\Bonuses.xml"));
              // A new object for each edit, so no price or cooldown of the round before can pass
              // as the default.
              mBonuses = std::make_unique<CGPBonuses>();
              mBonuses->ReadTable(doc.RootElement());
          },
          [this](const SEdit& e) -> double {
              const std::string el = e.element, a = e.attribute;
              if (a == "Effect") return mBonuses->mTimeStopLength;
              // Prices and cooldowns share one index per bonus: EndProduction 0, DropProducts 1,
              // TimeStop 2.
              const int i = el == "EndProduction" ? 0 : el == "DropProducts" ? 1 : 2;
              return a == "Price" ? mBonuses->mPrices[i] : mBonuses->mCooldowns[i];
          });

    // A reward of -500 is clamped to 0 and the contract stays, while a good whose count is no
    // number is left out of the contract.
    Check("Data/Logic/Contracts.xml", kContracts,
          {{"Reward", "Money", "-500", 0}, {"Goods", "morda", "three", -1}}, [] { LoadContracts(); },
          [](const SEdit& e) -> double {
              // The count is checked first because operator[] on a missing name would add an empty
              // entry to the map.
              const SContract* c = g_Contracts.count(L"c1") ? g_Contracts[L"c1"] : nullptr;
              // A value of its own, so a contract that is missing altogether is not mistaken for a
              // good that is not asked.
              if (!c) return -2;
              if (std::string(e.attribute) == "Money") return c->reward;
              return c->goods.count(ePrMorda) ? c->goods.at(ePrMorda) : -1; // no number: the good is not asked
          });
    // The tables are global to the process; they are emptied and the saved stats put back so that
    // the next test does not start with this one's data.
    FreeContracts();
    mBonuses.reset();
    g_BuildingInfo.clear();
    g_CreatureInfo.clear();
    g_ProtectorStats = protector;
    g_HelperSpeeds = helper;
}

TEST_F(BrokenValues, LevelRecordsAndTheBalconyFileLogEachBadValue)
{
    const char kLevel[] =
        "<Level BonusesLevel='1' Minigame='m'><Win GoldT='60' SilverT='90' Money='100'/>"
        "<Buildings><Building Type='morda' maxUpLevel='1'/></Buildings></Level>";
    // The level names the minigame m, so its file has to be there; it stays valid while the values
    // of L.xml are broken in turn.
    mDir.Write("Data/Levels/SpecialLevels/m.xml", "<Level TimeForLevel='30' StarsForLevel='5'/>");
    // Declared outside the callbacks because the first fills it and the second reads it.
    std::unique_ptr<CLevelInfo> info;
    Check("Data/Levels/L.xml", kLevel,
          {{"Win", "SilverT", "-1", 0},
           {"Win", "GoldT", "1:00", 0},
           {"Win", "Money", "-1", 0},
           {"Level", "BonusesLevel", "7", 3},
           {"Building", "maxUpLevel", "99999999", 3}},
          [&info] {
              // A new record for each edit, so no field keeps a value from the round before.
              info = std::make_unique<CLevelInfo>();
              info->Load(L"L.xml", 0);
          },
          [&info](const SEdit& e) -> double {
              const std::string a = e.attribute;
              if (a == "SilverT") return info->mSilverTime;
              if (a == "GoldT") return info->mGoldTime;
              // A goal of -1 is clamped to 0, and a money goal of 0 adds no label.
              if (a == "Money") return static_cast<double>(info->mGoalLabels.size()); // no goal taken
              if (a == "BonusesLevel") return info->mBonusesLevel;
              // This edit is therefore told by its warning alone; the number returned just matches
              // the one in the table.
              return 3; // the map's requirement; the record keeps none
          });
    // Now the fault is in the second file: the warning must name m.xml, although the load was
    // asked for L.xml.
    mDir.Write("Data/Levels/SpecialLevels/m.xml", "<Level TimeForLevel='soon'/>");
    qelcore::ClearDebugJournal();
    CLevelInfo game;
    game.Load(L"L.xml", 0);
    ExpectLogged("Data\\Levels\\SpecialLevels\\m.xml", "Level", "TimeForLevel", "soon");
    // "soon" is no number, so the time keeps its default of 0.
    EXPECT_EQ(game.mMinigameTime, 0);

    // The balcony's names match with their case; its pools are held to a sane size.
    const char kBalcony[] = "<Level FacBirdScale0='0.5' ScaleDevider='1000' MaxNumOfFlyTargetsAtOneTime='10'/>";
    CMeta_Balcony balcony(mCore.get());
    // Chooses the file LoadLevel reads, Level_01.xml in the balcony folder, which is the one Check
    // writes.
    balcony.SetLevelPath(L"Level_01");
    Check("Data/Levels/BalconyLevels/Level_01.xml", kBalcony,
          {{"Level", "FacBirdScale0", "-2", 0},
           {"Level", "ScaleDevider", "0", 1000},
           {"Level", "ScaleDevider", "big", 1000},
           {"Level", "MaxNumOfFlyTargetsAtOneTime", "99999999", 100}},
          [&balcony] {
              // LoadLevel writes to globals, so they are set to known values before each read. The
              // two ScaleDevider edits depend on this: neither "0" nor "big" is accepted, and the
              // 1000 set here must remain.
              FacBirdScale0 = 0.5f;
              ScaleDevider = 1000.0f;
              MaxNumOfFlyTargetsAtOneTime = 10;
              balcony.LoadLevel();
          },
          [](const SEdit& e) -> double {
              const std::string a = e.attribute;
              if (a == "FacBirdScale0") return FacBirdScale0;
              if (a == "ScaleDevider") return ScaleDevider;
              return MaxNumOfFlyTargetsAtOneTime;
          });
    // The last edit left this at its upper limit of 100. The other two ended on the valid values
    // of the file, 0.5 and 1000, so they need no reset.
    MaxNumOfFlyTargetsAtOneTime = 10;
}

TEST_F(BrokenValues, APathLeavingTheGameFolderIsLoggedAsRefused)
{
    TiXmlDocument doc;
    // Two steps up lead out of the game folder, so the path is refused before it counts as a
    // missing file; the reason differs from the "not found" below.
    EXPECT_FALSE(qelxml::LoadDocument(doc, L"..\\..\\etc\\passwd"));
    EXPECT_EQ(qelxml::LoadFailure(doc), L"refused: outside the game folder");
    EXPECT_TRUE(qelcore::JournalContains(L"refused: outside the game folder", qelcore::ELogLevel::Error));
    // The same document is used again, and its failure text must be that of the latest load.
    EXPECT_FALSE(qelxml::LoadDocument(doc, L"Data\\nothing.xml"));
    EXPECT_EQ(qelxml::LoadFailure(doc), L"not found");
}

// The level file read by the level itself: the money, the buildings and the
// creatures of the field.
class BrokenLevelValues : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // The test enters real levels with a building on the field, so these files are needed
        // besides what LevelFixture sets up.
        CopyModels({"dhw_dom_01.QELM", "dhw_dom_01.QELT", "dhw_pole_dom_01.QELM", "dhw_pole_dom_01.QELT",
                    "dhw_pole_ico_01.QELM", "dhw_pole_ico_01.QELT"});
        CopyGameFile("Data/Interface/BuildingBuy.xml");
    }
};

TEST_F(BrokenLevelValues, TheLevelLogsEachBadValueAndKeepsItsDefaultOrClamp)
{
    // One start building, one start creature and one wave, so that each edited value can be read
    // back from an object of the running level.
    const std::string level =
        "<Level StartMoney='100' WorkersNum='5' BonusesLevel='1'><Interface><Back Model='back_boloto.xml'/></Interface>"
        "<Buildings><Building NumPos='0' Type='morda' Ready='1' maxUpLevel='1'/></Buildings>"
        "<Creatures><Creature Type='tykva' Ready='1'/></Creatures>"
        "<ZombieWaves><Wave StartFrom='10' Dohl1='2'/></ZombieWaves></Level>";
    // The limits are the level's own: maxUpLevel is held at 2 here, and a creature's Ready is a
    // number of creatures, held at 100. "inf" is no valid start time and gives 0.
    const std::vector<SEdit> edits = {
        {"Level", "StartMoney", "-1", 0},       {"Level", "StartMoney", "lots", 0},
        // -500 leaves no free worker, so the start creature is not made either.
        {"Level", "WorkersNum", "-600", 0},
        {"Building", "Ready", "abc", 2},
        {"Building", "maxUpLevel", "99999999", 2}, {"Building", "maxUpLevel", "-1", 0},
        {"Creature", "Ready", "99999999", 100}, {"Wave", "Dohl1", "-2", 0},
        {"Wave", "StartFrom", "inf", 0},
    };
    for (const SEdit& edit : edits) {
        SCOPED_TRACE(std::string(edit.element) + " " + edit.attribute + "=" + edit.value);
        WriteLevel("L.xml", Edited(level, edit.element, edit.attribute, edit.value));
        qelcore::ClearDebugJournal();
        // The whole level is entered anew for each edit, so the money, buildings and waves checked
        // below come from this file alone.
        CBaseLevel* l = Enter(L"L.xml", 90); // beyond the campaign: the file's scene
        ASSERT_NE(l, nullptr);
        ExpectLogged("Data\\Levels\\L.xml", edit.element, edit.attribute, edit.value);
        const std::string a = edit.attribute;
        // One of the conditions below matches each edit and fetches the value it should have
        // changed.
        double used = 0;
        if (a == "StartMoney") used = l->mMoney;
        if (a == "WorkersNum") used = l->mFreeWorkers;
        // Ready is used by both Building and Creature, so the element's name has to be compared as
        // well.
        if (a == "Ready" && std::string(edit.element) == "Building")
            used = l->mBuildings.empty() ? -1 : l->mBuildings[0]->mBuildState; // "abc" keeps the default: built
        // -1 stands for a building that was not made, which no edit expects.
        if (a == "maxUpLevel") used = l->mBuildings.empty() ? -1 : l->mBuildings[0]->mMaxLevel;
        if (a == "Ready" && std::string(edit.element) == "Creature") used = l->GetCreatureCount(eCrTykva);
        // Dohl1 is the first entry of the wave's list, at index 0.
        if (a == "Dohl1") used = l->mWaves.empty() ? -1 : l->mWaves[0].dohl[0];
        if (a == "StartFrom") used = l->mWaves.empty() ? -1 : l->mWaves[0].startFrom;
        EXPECT_NEAR(used, edit.used, 1e-4);
    }
}

TEST_F(BrokenValues, TheEngineListsLogEachBadValue)
{
    qelcore::CRenderSetingsManager setings;
    // 3 lies above the range and is clamped to 1, while "half" is no number and leaves the default
    // of 0.5.
    Check("Data/Setings.xml", "<RenderSetings><Seting Name='S' Blend='alphatest' AlphaRef='0.5'/></RenderSetings>",
          {{"Seting", "AlphaRef", "3", 1}, {"Seting", "AlphaRef", "half", 0.5}},
          [&setings] {
              // Without this the setting S of the round before would still be there when the file
              // is read again.
              setings.Clear();
              setings.LoadSetingsFromXml(L"Data\\Setings.xml");
          },
          [&setings](const SEdit&) -> double { return setings.Get(setings.GetID(L"S"))->alphaRef; });
    // The sound list and the dialogue times: logged, and the sound or dialogue is still read.
    Check("DataLoc/Sounds/Sounds.xml", "<Sounds><Sound Name='a' File='a.wav' Channel='1' Volume='0.5'/></Sounds>",
          {{"Sound", "Channel", "9", 0}, {"Sound", "Volume", "-1", 0}},
          [this] { mCore->GetSound()->Load(L"DataLoc\\Sounds\\Sounds.xml"); }, [](const SEdit& e) { return e.used; });
    qelgame::CDialogManager dialogs(mCore.get());
    // The callback answers whether the dialogue exists, so the 1 in the table is no time: a bad
    // Time is logged and the dialogue must still be loaded.
    Check("Data/Dialogi/GPDialogs.xml", "<Dialogs><Dialog Name='d' Time='4'/></Dialogs>",
          {{"Dialog", "Time", "-4", 1}, {"Dialog", "Time", "long", 1}},
          [&dialogs] { dialogs.Load(L"Data\\Dialogi\\GPDialogs.xml"); },
          [&dialogs](const SEdit&) -> double { return dialogs.HasDialog(L"d") ? 1 : 0; });
}
