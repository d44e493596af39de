// Animated models: the input is an animated model file (".qelx"), described
// under the name "fuzz" with its clip "fuzz" and loaded through the engine's
// animation store; every clip is then played once, looped and blended over
// awkward frame times and drawn.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A fresh store each time: a model it read before would be kept.
    qelgame::CModelAnimationManager* store = world.core->GetAnimModelManager();
    store->Release();
    fuzz::Write("Data/Models/Anim/fuzz.qelx", bytes);
    fuzz::Write("Data/Animation/fuzz.xml",
                "<Animations><Animation Name='fuzz' File='Data\\Models\\Anim\\fuzz.qelx'/></Animations>");
    if (auto model = qelgame::ParseAnimModel(data, size, L"fuzz"); model && !model->clips.empty()) {
        // Describe its first clip under the fixed name.
        std::string xml = "<Animations><Animation Name='fuzz' File='Data\\Models\\Anim\\fuzz.qelx' Clip='";
        for (wchar_t c : model->clips.front().name)
            xml += (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ? static_cast<char>(c) : '_';
        xml += "'/></Animations>";
        if (xml.find('_') == std::string::npos) fuzz::Write("Data/Animation/fuzz.xml", xml);
    }
    if (store->Load(L"Data\\Animation\\fuzz.xml")) {
        qelgame::CModelAnimation3D anim(world.core);
        if (anim.LoadAnimation(L"fuzz", 3, 0)) {
            const float steps[] = {0.0f, 0.016f, 0.05f, 1.0f, 1e-7f, 1e30f, 3.0e38f};
            const std::size_t clips = anim.GetModel()->clips.size();
            for (std::size_t c = 0; c < clips && c < 8; ++c) {
                const std::wstring name = anim.GetModel()->clips[c].name;
                for (int mode = 0; mode < 4; ++mode) {
                    if (mode == 0) anim.Play(name.c_str());
                    if (mode == 1) anim.PlayLoop(name.c_str(), true, false, 3.0f);
                    if (mode == 2) anim.PlayBlend(name.c_str());
                    if (mode == 3) anim.PlayBlendLoop(name.c_str(), false);
                    anim.Play(L"", false, false);
                    for (float dt : steps) {
                        anim.Update(dt, nullptr);
                        world.core->GetRender()->Begin();
                        anim.Render();
                        world.core->GetRender()->End();
                    }
                }
            }
            anim.Stop(0);
            anim.GetAABBox(1);
        }
    }
    store->Release();
    fuzz::ForgetLog();
    return 0;
}
