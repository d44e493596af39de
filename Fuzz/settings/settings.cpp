// The settings file "game.ini": every key the game reads, then a write,
// which must read back as written whatever the file held before.
#include "FuzzSupport.h"
#include "qelcore/QelString.h"
#include "IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("game.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    CIniFile ini(qelcore::Utf8ToWide(world.folder + "/game.ini"));
    for (const wchar_t* key : {L"Antialising", L"FullScreen", L"Width", L"Height", L"RefreshRate", L"Wide"})
        (void)ini.ReadInt(L"Video", key, 0);
    for (const wchar_t* key : {L"SoundVolume", L"MusikVolume", L"EffectVolume"}) (void)ini.ReadFloat(L"Game", key, 1.0f);
    std::wstring name;
    ini.ReadString(L"Game", L"PlayerName", name, L"");

    ini.WriteInt(L"Video", L"Width", 1234);
    ini.WriteString(L"Game", L"PlayerName", L"Fuzz Player");
    if (ini.ReadInt(L"Video", L"Width", 0) != 1234) std::abort();
    ini.ReadString(L"Game", L"PlayerName", name, L"");
    if (name != L"Fuzz Player") std::abort();
    fuzz::ForgetLog();
    return 0;
}
