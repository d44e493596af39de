// Particle effect files: loaded, cloned, run through starts, stops and
// awkward frame times, and drawn.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "sparvex/ParticleEffect.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("Data/Particles/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        Sparvex::CParticleEffect effect(world.core);
        // The name is passed without its extension, although the file was written as fuzz.xml.
        if (effect.LoadEffect(L"Data\\Particles\\fuzz", 0, nullptr, 11)) {
            // Clone hands over a raw pointer that the unique_ptr deletes at the end of this block,
            // before the effect it was cloned from goes away.
            std::unique_ptr<Sparvex::CParticleEffect> clone(effect.Clone());
            // Only the clone is started here; the loaded effect goes through the loop without a
            // Start call from this target.
            clone->Start(1);
            // Both effects keep their state from step to step, so the order counts: the huge 1e30f
            // comes last, after the ordinary steps have had their turn.
            const float steps[] = {0.016f, 0.05f, 0.5f, 1e-7f, 3.0f, 1e30f};
            for (float dt : steps) {
                effect.Update(dt);
                clone->Update(dt);
                world.core->GetRender()->Begin();
                effect.Render();
                clone->SetAlpha(0.5f);
                clone->Render();
                world.core->GetRender()->End();
            }
            // Stopping and starting again here makes the effect resume from the state the 1e30f
            // step left.
            effect.Stop(2);
            effect.Start(0);
            effect.Update(0.05f);
            (void)effect.IsEffectWorkEnd();
            effect.Stop(0);
        }
    }
    fuzz::ForgetLog();
    return 0;
}
