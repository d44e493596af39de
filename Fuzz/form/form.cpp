// A form file loaded as the screens load theirs, updated and drawn.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("Data/Interface/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        // The block ends the form's life before ForgetLog, so the journal is cleared after the
        // destructor has run.
        qelgame::CGUIForm form(world.core);
        if (form.Load(L"Data\\Interface\\fuzz.xml", 11) >= 0) {
            for (int frame = 0; frame < 3; ++frame) {
                form.Update(0.05f, nullptr);
                world.core->GetRender()->Begin();
                form.Render();
                world.core->GetRender()->End();
            }
            // Set after the last frame, so none of the three draws uses this alpha; only the
            // setter itself is exercised.
            form.SetAlpha(0.5f);
        }
    }
    fuzz::ForgetLog();
    return 0;
}
