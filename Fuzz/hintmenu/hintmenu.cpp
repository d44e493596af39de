// The hint pop-up's file loaded as the screen controller loads it, then every
// hint it defines shown, updated, drawn and closed.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "HintMenu.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("Data/Interface/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        CHintMenu menu(world.core);
        if (menu.Load(L"Data\\Interface\\fuzz.xml")) {
            const wchar_t* names[] = {L"hint_tykva_01", L"hint_map_01", L"foo_hint", L"award_01"};
            int n = 0;
            for (const wchar_t* name : names) {
                // A name the file does not define is skipped without advancing n, so the arguments
                // below depend on how many hints were found before, not on which name it is.
                if (!menu.SelectHint(name)) continue;
                // The arguments spread with n: the first runs -450, -150, 150, 450 and the third
                // -300, -100, 100, 300. The third hint found (n 2) is the one that gets 0.0f in
                // place of 2.0f.
                menu.Show(static_cast<float>(n * 300 - 450), 0.0f, static_cast<float>(n * 200 - 300), n == 0, n % 2,
                          1 - n % 2, static_cast<float>(n * 10), n == 2 ? 0.0f : 2.0f, n % 3, (n * 4) % 12, 0);
                ++n;
            }
            for (int frame = 0; frame < 4; ++frame) {
                menu.Update(0.3f, nullptr);
                world.core->GetRender()->Begin();
                menu.Render();
                world.core->GetRender()->End();
            }
            menu.Close(0, 2.0f);
            // One update runs between the two closes, so the second Close meets a menu that was
            // already told to close.
            menu.Update(1.0f, nullptr);
            menu.Close(1, 0.0f);
        }
    }
    fuzz::ForgetLog();
    return 0;
}
