// A scene file with its two companions (the input's texts split at zero
// bytes: scene, animation companion, path companion), loaded, played for a
// few frames and drawn. What the texts name (models, effects, animations)
// comes from the data set.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "Interface/InterfaceBack.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 3);
    const char* names[] = {"Data/Backs/fuzz.xml", "Data/Backs/fuzz_anim.xml", "Data/Backs/fuzz_path.xml"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < parts.size()) fuzz::Write(names[i], parts[i]);
        else fuzz::Remove(names[i]);
    }
    {
        CInterfaceBack back(world.core);
        if (back.LoadBack(L"Data\\Backs\\fuzz.xml")) {
            back.Load(11);
            back.ResetBack();
            for (int frame = 0; frame < 4; ++frame) {
                back.Update(0.05f, nullptr);
                world.core->GetRender()->Begin();
                back.Render();
                world.core->GetRender()->End();
            }
            back.SetObjectsAlpha(0.5f);
            back.UnLoad(11);
        }
    }
    fuzz::ForgetLog();
    return 0;
}
