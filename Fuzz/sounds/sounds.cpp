// The sound list read by the sound system; a few of its names then played,
// looped and stopped.
#include "FuzzSupport.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("DataLoc/Sounds/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    qelgame::CGameSoundSystem* sound = world.core->GetSound();
    sound->Load(L"DataLoc\\Sounds\\fuzz.xml");
    sound->Play(L"Tocatta", 0.0f, 0);
    sound->PlayLoop(L"AS_Ogorod", 1.0f);
    sound->Stop(L"AS_Ogorod", 0.3f);
    fuzz::ForgetLog();
    return 0;
}
