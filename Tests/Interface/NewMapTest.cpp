// The campaign map on the null devices over the game's data set: cells and
// their rules, the level panel, the mini-game button, the clouds and the
// progress bar, and the map in the campaign's frames.
#include "Game.h"
#include "HintMenu.h"
#include "Interface/MapClouds.h"
#include "Interface/MapInfo.h"
#include "Interface/MapMinigameMenu.h"
#include "Interface/MapProgress.h"
#include "Interface/ShopMenu.h"
#include "Levels/LevelInfo.h"
#include "Logic/LogicFixture.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

class MapTest : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Map.xml");
        g_HintMenu = new CHintMenu(mCore.get());
    }
    void TearDown() override
    {
        delete g_HintMenu;
        g_HintMenu = nullptr;
        g_RequiredItemLevels.clear();
        LogicFixture::TearDown();
    }
    // A loaded campaign on the map, with every cell registered.
    CNewMap& MapShown()
    {
        CLogic& logic = Logic();
        for (int i = 3; i < CNewMap::kCellCount; ++i) logic.mMap->RegisterLevel(i, L"Level3.xml");
        g_CurrentProfile.IntroSeen = 1;
        logic.StartGame(0.0f);
        Run(0.5f);
        return *logic.mMap;
    }
    static std::string States(CNewMap& map, int first, int n)
    {
        std::string s;
        for (int i = first; i < first + n; ++i) s += static_cast<char>('0' + map.GetCell(i)->state);
        return s;
    }
    bool Drawn(const std::wstring& name) const
    {
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == name) return true;
        return false;
    }
};

TEST_F(MapTest, TheMapSlidesInOverItsSceneWithTheFirstCellSelected)
{
    CNewMap& map = MapShown();
    EXPECT_EQ(mLogic->mState, eStateMap);
    EXPECT_EQ(map.mState, CNewMap::eShown);
    EXPECT_EQ(map.mShownLocation, 0);
    EXPECT_EQ(map.GetSelectedCell(), 0);
    mCore->GetRender()->Begin();
    mLogic->Render();
    EXPECT_TRUE(Drawn(L"Fon"));
    EXPECT_TRUE(Drawn(L"cell_open"));
    EXPECT_TRUE(Drawn(L"cell_closed"));
}
