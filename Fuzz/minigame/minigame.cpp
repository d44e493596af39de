// The two mini-game files (the input's texts split at a zero byte: the
// catapult game's level, the balcony game's level), each read by its room
// as the hub starts it; the catapult round then plays a few frames.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "Meta/Meta_Balcony.h"
#include "Meta/Meta_SpecialLevel.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 2);
    fuzz::Write("Data/Levels/SpecialLevels/fuzz.xml", parts[0]);
    if (parts.size() > 1) fuzz::Write("Data/Levels/BalconyLevels/fuzz.xml", parts[1]);
    else fuzz::Remove("Data/Levels/BalconyLevels/fuzz.xml");
    {
        SetSpecialLevelPath(L"fuzz");
        // As the hub makes room 12: the room, then its balance.
        CMeta_SpecialLevel game(world.core);
        game.Init(L"Data\\Backs\\back_speclevel.xml", 12);
        game.InitBalance();
        for (int frame = 0; frame < 3; ++frame) {
            game.Update(0.5f, nullptr);
            world.core->GetRender()->Begin();
            game.Render();
            world.core->GetRender()->End();
        }
    }
    {
        CMeta_Balcony balcony(world.core);
        balcony.SetLevelPath(L"fuzz");
        balcony.LoadLevel();
    }
    fuzz::ForgetLog();
    return 0;
}
