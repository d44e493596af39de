// An Ogg clip (Theora picture, Vorbis sound) made into a film object as the
// end-game and cinema screens make one, played and advanced over a few
// frames. The bytes themselves are parsed by libogg, libtheora and
// libvorbis; this drives our wrapper around them (pages, headers, frame
// timing, the texture).
#include "FuzzSupport.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/VideoObject3D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("DataLoc/Video/fuzz.ogv", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        qelgame::CVideoObject3D clip(world.core);
        if (clip.CreateClip(320, 240, L"fuzz", L"DataLoc\\Video\\fuzz.ogv") >= 0) {
            clip.Play();
            for (int frame = 0; frame < 6; ++frame) {
                clip.Advance(0.1f);
                world.core->GetRender()->Begin();
                clip.Render();
                world.core->GetRender()->End();
            }
            clip.Stop();
        }
    }
    fuzz::ForgetLog();
    return 0;
}
