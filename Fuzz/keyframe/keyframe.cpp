// Keyframe animations: the input is both the baked ".anim" file and the XML
// export of the node "meteorit" (the baked file is tried first, the XML is
// the fallback), animating a model of the data set; then played in every
// mode over awkward frame times and drawn.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "Objects/MaxAnim.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Write("Data/Animation/fuzz.xaf", bytes);
    fuzz::Write("Data/Animation/fuzz.meteorit.anim", bytes);
    {
        CMaxAnimChild anim(world.core);
        if (anim.Init(L"Data\\Models\\dhw_meteor_01.qelm", L"meteorit", L"Data\\Animation\\fuzz.xaf", L"meteorit", 0)) {
            const float steps[] = {0.0f, 0.016f, 0.05f, 1.0f, 1e-7f, 1e30f, 3.0e38f};
            for (int mode = 0; mode < 3; ++mode) {
                if (mode == 0) anim.PlayLoop();
                if (mode == 1) anim.Play();
                if (mode == 2) anim.PlayAndHold();
                for (float dt : steps) {
                    anim.Update(dt, nullptr);
                    world.core->GetRender()->Begin();
                    anim.Render();
                    world.core->GetRender()->End();
                }
            }
            anim.SetShowWhenStopped(true);
            anim.StopAnim();
            anim.Render();
        }
    }
    fuzz::ForgetLog();
    return 0;
}
