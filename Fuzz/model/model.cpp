// Model files (OBJ text: .qelm models, .qelt pick models, .qelp point
// models): loaded as a model, a pick model and a point model, drawn and
// picked. Materials the text names come from the data set. Each input gets a
// name of its own, so the engine's cache of parsed files never answers for it.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    static unsigned round = 0;
    const std::string name = "Data/Models/fuzz" + std::to_string(round++ % 64) + ".qelm";
    fuzz::Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::wstring file = qelcore::Utf8ToWide(name);
    {
        qelgame::CStaticObject3D model(world.core);
        if (model.LoadModel(file.c_str(), nullptr, 11, 0)) {
            model.Load(11);
            world.core->GetRender()->Begin();
            model.Render();
            model.SetScaleX(0.5f);
            model.RenderTruncateTexture();
            model.RenderAsOverlay(0.5f);
            world.core->GetRender()->End();
            (void)model.GetAABBox(1);
        }
        model.LoadModel(file.c_str(), 1, 11, 0);

        qelgame::CTriangleObject3D pick(world.core);
        if (pick.LoadModel(file.c_str(), nullptr, 8, 0) >= 0) {
            float height = 0.0f;
            for (float x : {-100.0f, 0.0f, 0.5f, 100.0f})
                for (float z : {-100.0f, 0.0f, 0.5f, 100.0f}) pick.PickOrthoPointY({x, 0.0f, z}, height);
        }
        qelgame::CPointObject3D points(world.core);
        if (points.LoadModel(file.c_str(), nullptr, 0, 0) == 0)
            for (int i = -1; i <= points.GetCountPoint(); ++i) (void)points.GetPoint(i, true);
    }
    fuzz::Remove(name);
    fuzz::ForgetLog();
    return 0;
}
