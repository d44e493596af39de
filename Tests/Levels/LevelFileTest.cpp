#include "GamePanel.h"
#include "Interface/MarketMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/WareMenu.h"
#include "Levels/LevelFixture.h"
#include "qelcore/QelString.h"

#include <algorithm>

namespace {

const char* const kFullLevel = R"(<Level StartMoney="120" WorkersNum="4" BonusesLevel="7">
  <Interface><Back Model="back_kladbishe.xml" FileModel="x.QELM"/></Interface>
  <Win GoldT="100" SilverT="200" Money="500"/>
  <Buildings NoMarket="1">
    <Building NumPos="0" Type="morda"/>
    <Building NumPos="7" Type="bomby" Ready="0"/>
    <Building NumPos="-2" Type="sok"/>
    <Building NumPos="3"/>
    <Building NumPos="4" Type="castle"/>
  </Buildings>
  <Wells>
    <Well Type="boloto"/><Well Type="fuel"/><Well/><Well Type="Fuel"/><Well Type="fuel"/>
  </Wells>
  <Creatures>
    <Creature Type="tykva" Ready="2"/><Creature Type="kamen"/><Creature/><Creature Type="bat"/>
  </Creatures>
  <ZombieWaves>
    <Wave StartFrom="10" Dohl2="3"/>
    <Wave StartFrom="5" StartTo="5" RepeatFrom="20" RepeatTo="30" Let="1" Zdorov="2"/>
  </ZombieWaves>
  <Market tykva="1" morda="0" kamen="2"/>
  <Ware transporUpLevel="2"/>
</Level>)";

} // namespace

class LevelFile : public LevelFixture {
protected:
    // The swamp well's form with its button.
    void CopySwampForm() const
    {
        CopyGameFile("Data/Interface/WellBoloto.xml");
        CopyGameFile("Data/Models/dhw_well_forms.QELM");
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel); // as the game's settings give it
    }
};

TEST_F(LevelFile, PresentMissingAndOutOfRangeElements)
{
    WriteLevel("Full.xml", kFullLevel);
    CopySwampForm();
    CBaseLevel* level = Enter(L"Full.xml", 100); // beyond the campaign: the file's scene
    ASSERT_NE(level, nullptr);
    using L = qelcore::ELogLevel;

    EXPECT_EQ(level->mMoney, 120);
    EXPECT_EQ(level->mPanel->mMoney, 120);
    EXPECT_EQ(level->mFreeWorkers, 504 - 2); // the two pumpkins took workers
    EXPECT_EQ(level->mPanel->mBonusesLevel, 3);
    EXPECT_TRUE(level->mHasWare);
    EXPECT_FALSE(level->mHasMarket);
    EXPECT_EQ(level->mBackModelFile, L"dhw_back_kladbishe.QELM");
    EXPECT_EQ(level->mBackSplitLayer, -1);
    EXPECT_EQ(level->mWin->mGoldTime, 100);

    // Buildings: the negative place, the missing and the unknown type are skipped.
    ASSERT_EQ(level->mBuildings.size(), 2u);
    EXPECT_EQ(level->mBuildings[0]->mPlace, 0);
    EXPECT_TRUE(level->mBuildings[0]->IsBuilt());
    EXPECT_EQ(level->mBuildings[1]->mPlace, 7); // initialised with its own number...
    EXPECT_FALSE(level->mBuildings[1]->IsBuilt());
    EXPECT_TRUE(Logged(L"pod_02", L::Error));    // ...but the ground of place 1 is the built one
    EXPECT_TRUE(Logged(L"pod_01", L::Error));
    EXPECT_FALSE(Logged(L"pod_04", L::Error));
    EXPECT_TRUE(Logged(L"negative NumPos -2", L::Warning));
    EXPECT_TRUE(Logged(L"no Type tag in level building", L::Warning));
    EXPECT_TRUE(Logged(L"bad building type", L::Warning));
    // A building joins the field once its models are in; this data set has none.
    for (CBuilding* b : level->mBuildings) {
        const bool onField = std::find(level->mFieldObjects.begin(), level->mFieldObjects.end(), b) != level->mFieldObjects.end();
        EXPECT_EQ(onField, b->mAnim && b->mTModel && b->mBuyForm && b->mProductIcon);
    }
    EXPECT_TRUE(Logged(L"Building load models failed!", L::Error));

    // Wells: the fuel well is apart, the last one read wins; well type names are case-sensitive.
    ASSERT_EQ(level->mWells.size(), 1u);
    auto* swamp = static_cast<CWellBoloto*>(level->mWells[0]);
    ASSERT_NE(swamp->mUseButton, nullptr); // no mushroom well: the swamp's button moves left
    EXPECT_FLOAT_EQ(swamp->mUseButton->GetPosition3D().x, g_WellBolotoUseButtonPos.x - 65.0f);
    ASSERT_NE(level->mFuelWell, nullptr);
    EXPECT_EQ(g_WellsAlive, 2); // the replaced fuel well was deleted
    EXPECT_TRUE(Logged(L"no well type", L::Warning));
    EXPECT_TRUE(Logged(L"wrong well type", L::Warning));

    // Creatures: every typed entry is preloaded, only the three growers are buyable.
    EXPECT_EQ(level->mPreloadKinds, (std::vector<int>{eCrTykva, eCrKamen, eCrNoCreature}));
    EXPECT_EQ(level->mCreatures.size(), 2u);
    EXPECT_EQ(level->GetCreatureCount(eCrTykva), 2);
    EXPECT_TRUE(Logged(L"no creature type", L::Warning));
    EXPECT_TRUE(Logged(L"no such buyable creature!", L::Error));
    std::vector<int> slots;
    for (const auto& s : level->mPanel->mSlots) slots.push_back(s.kind);
    EXPECT_EQ(slots, (std::vector<int>{1, 3, 4, 5, 0})); // the fifth slot stays empty

    // Waves: absent StartTo starts exactly at StartFrom; absent repeats run once.
    ASSERT_EQ(level->mWaves.size(), 2u);
    EXPECT_FLOAT_EQ(level->mWaves[0].nextStart, 10.0f);
    EXPECT_FLOAT_EQ(level->mWaves[0].repeatFrom, -1.0f);
    EXPECT_FLOAT_EQ(level->mWaves[0].repeatSpan, 0.0f);
    EXPECT_EQ(level->mWaves[0].dohl[1], 3);
    EXPECT_FLOAT_EQ(level->mWaves[1].startSpan, 0.0f);
    EXPECT_FLOAT_EQ(level->mWaves[1].repeatSpan, 10.0f);
    EXPECT_EQ(level->mWaves[1].let, 1);
    EXPECT_EQ(level->mWaves[1].zdorov, 2);

    EXPECT_EQ(level->mMarketMenu->mOffered, (std::vector<int>{ePrTykva, ePrKamen}));
    EXPECT_EQ(level->mWareMenu->mTransportLevel, 2);
}

TEST_F(LevelFile, MinimalAndBrokenFiles)
{
    using L = qelcore::ELogLevel;
    struct Case {
        const char* name;
        const char* xml; // null: no file
        bool initOk;
        const wchar_t* log;
        L level;
    } cases[] = {
        {"no file", nullptr, false, L"CBaseLevel::Init failed load", L::Error},
        {"another root", "<Map/>", false, L"CBaseLevel can't find Level tag!", L::Error},
        {"no Interface/Back", "<Level StartMoney='7'><Buildings><Building Type='morda'/></Buildings></Level>", true,
         L"has no Interface/Back", L::Warning},
        {"empty level", "<level/>", true, L"has no Interface/Back", L::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qelcore::ClearDebugJournal();
        const std::string file = std::string("Case") + std::to_string(&c - cases) + ".xml";
        if (c.xml) WriteLevel(file, c.xml);
        CBaseLevel* level = Enter(std::wstring(file.begin(), file.end()).c_str(), 3);
        EXPECT_EQ(level != nullptr, c.initOk);
        EXPECT_TRUE(Logged(c.log, c.level));
        if (!level) continue;
        // What the file holds is still read; the scene comes from the level number.
        EXPECT_EQ(level->mBackModelFile, L"dhw_back_ogorod.QELM");
        EXPECT_EQ(level->mFreeWorkers, 500);
        EXPECT_TRUE(level->IsPaused());
        Run(2.0f);
        EXPECT_FALSE(level->IsPaused());
    }
}

TEST_F(LevelFile, TheLevelNumberChoosesTheLocation)
{
    WriteLevel("L.xml", "<Level><Interface><Back Model='back_ogorod.xml'/></Interface></Level>");
    struct Case {
        int number;
        const wchar_t* model;
        int split;
        bool rain;
        const wchar_t* ambience;
    } cases[] = {
        {0, L"dhw_back_ogorod.QELM", 22, false, L"AS_Ogorod"},   {17, L"dhw_back_boloto.QELM", 30, true, L"AS_Boloto"},
        {44, L"dhw_back_kladbishe.QELM", -1, false, L"AS_Kladbische"}, {45, L"dhw_back_ogon.QELM", 7, false, L"AS_Vulkan"},
        {74, L"dhw_back_razvaliny.QELM", -1, false, L"AS_Zamok"},
        {75, L"dhw_back_ogorod.QELM", 22, false, L"AS_Zamok"}, // the file's scene; the ambience stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CBaseLevel* level = Enter(L"L.xml", c.number);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->mBackModelFile, c.model);
        EXPECT_EQ(level->mBackSplitLayer, c.split);
        EXPECT_EQ(g_LevelRain, c.rain);
        EXPECT_EQ(g_LevelAmbience, c.ambience);
    }
}

TEST_F(LevelFile, EnteringReadsTheFileTwiceAndRebuildsTheField)
{
    WriteLevel("L.xml", "<Level StartMoney='60'><Wells><Well Type='gribnik'/><Well Type='boloto'/></Wells>"
                        "<Creatures><Creature Type='tykva' Ready='1'/></Creatures></Level>");
    CopySwampForm();
    CBaseLevel* level = Enter(L"L.xml");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(g_WellsAlive, 2);
    auto* swamp = static_cast<CWellBoloto*>(level->mWells[1]);
    ASSERT_NE(swamp->mUseButton, nullptr); // a mushroom well keeps it where the form puts it
    EXPECT_FLOAT_EQ(swamp->mUseButton->GetPosition3D().x, g_WellBolotoUseButtonPos.x);
    EXPECT_EQ(level->mCreatures.size(), 1u);
    EXPECT_EQ(level->mFieldObjects.size(), 1u);
    EXPECT_EQ(level->GetCreatureCount(eCrTykva), 1);
    EXPECT_EQ(level->mFreeWorkers, 499);

    // A restart after play: counts, carried bottle and purchases start anew.
    level->mProtectorCount = 2;
    level->SetBucket(1, nullptr);
    level->Restart();
    EXPECT_TRUE(level->IsPaused());
    EXPECT_EQ(level->mBucketKind, 0);
    EXPECT_EQ(level->mProtectorCount, 0);
    EXPECT_EQ(level->mCreatures.size(), 1u);
    EXPECT_EQ(level->GetCreatureCount(eCrTykva), 1);
    EXPECT_EQ(g_WellsAlive, 2);
    mLevel.reset();
    EXPECT_EQ(g_WellsAlive, 0);
}

TEST_F(LevelFile, TheShippedCampaignLoadsEveryLevel)
{
    // Every level file of the data set builds a level on its own scene.
    qelfile::CFileSystem shipped((std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring());
    qelfile::SetFileSystem(&shipped);
    const wchar_t* models[5] = {L"dhw_back_ogorod.QELM", L"dhw_back_boloto.QELM", L"dhw_back_kladbishe.QELM",
                                L"dhw_back_ogon.QELM", L"dhw_back_razvaliny.QELM"};
    int withWaves = 0, withWells = 0;
    for (int n = 0; n < 75; ++n) {
        SCOPED_TRACE(n);
        const std::wstring file = L"Level" + std::to_wstring(n + 1) + L".xml";
        CBaseLevel* level = Enter(file.c_str(), n);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->mBackModelFile, models[n / 15]);
        // The first night teaches the vampires alone; every later one has its workshops.
        EXPECT_EQ(level->mBuildings.empty(), n == 0);
        EXPECT_GT(level->mMoney, 0);
        // Sky lights come on every night: each has its oil derrick. The HUD's
        // workers counter shows a few free workers, not the file's offset.
        EXPECT_NE(level->mFuelWell, nullptr);
        EXPECT_GE(level->mFreeWorkers, 1);
        EXPECT_LE(level->mFreeWorkers, 10);
        withWaves += level->mWaves.empty() ? 0 : 1;
        withWells += level->mWells.empty() && !level->mFuelWell ? 0 : 1;
        // Every value the file gives is a number within its range.
        for (const auto& e : qelcore::DebugJournal())
            EXPECT_EQ(e.message.find(L", attribute "), std::wstring::npos) << qelcore::WideToUtf8(e.message);
    }
    EXPECT_GT(withWaves, 60);
    EXPECT_GT(withWells, 20);
    for (const auto& e : qelcore::DebugJournal()) {
        if (e.level == qelcore::ELogLevel::Warning) {
            EXPECT_EQ(e.message.find(L"type"), std::wstring::npos) << qelcore::WideToUtf8(e.message);
        }
    }
    mLevel.reset();
    qelfile::SetFileSystem(mFs.get());
}
