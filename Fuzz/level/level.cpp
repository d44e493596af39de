// A level file and a level list (the input's two texts split at a zero
// byte): the list read as the campaign controller reads it (each record
// reading its level file's summary), then the level file read by the level
// itself, entered, restarted and played for a few frames. The tables the
// level reads come from the data set.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "Game.h"
#include "Left/Contracts.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Logic.h"
#include "Weapon/Weapon.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    static qelgame::CMouseCursor* cursor = [&world] {
        InitProducts();
        InitBuildings();
        InitCreatures();
        InitWeapons();
        LoadContracts();
        return new qelgame::CMouseCursor(world.core);
    }();
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 2);
    fuzz::Write("Data/Levels/fuzz.xml", parts[0]);
    {
        CLogic logic;
        TiXmlDocument list;
        if (parts.size() > 1 && qelxml::ParseDocument(list, parts[1]))
            for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(list.RootElement(), "Level", nullptr); e;
                 e = qelxml::IterateChildrenElementUpper(list.RootElement(), "Level", e))
                logic.LoadLevelList(e);
        CLevelInfo info;
        info.Load(L"fuzz.xml", static_cast<int>(size % 80));
        // A level number inside the campaign takes its scene from the number,
        // one beyond it from the file.
        CBaseLevel level(L"fuzz.xml");
        level.mLevelNumber = size % 2 ? 3 : 90;
        if (level.Init(8)) {
            level.Load(11);
            level.Restart();
            for (int frame = 0; frame < 4; ++frame) {
                g_ClickPending = 1;
                level.Update(0.5f, cursor);
                level.Render();
            }
        }
    }
    fuzz::ForgetLog();
    return 0;
}
