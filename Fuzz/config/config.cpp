// The configuration file and a render settings file (the input's texts
// split at a zero byte): the configuration read and its search folders and
// packs inserted into a file system of its own, the render settings added
// to the render system's and a few names looked up.
#include "AppConfig.h"
#include "FuzzSupport.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 2);
    fuzz::Write("DataLoc/fuzz.xml", parts[0]);
    if (parts.size() > 1) fuzz::Write("Data/fuzz_setings.xml", parts[1]);
    else fuzz::Remove("Data/fuzz_setings.xml");
    {
        CAppConfig config;
        if (config.Load(L"DataLoc\\fuzz.xml")) {
            qelfile::CFileSystem files(qelcore::Utf8ToWide(world.folder));
            config.InitFileSystem(&files);
        }
        qelcore::CRenderSetingsManager setings;
        setings.LoadSetingsFromXml(L"Data\\fuzz_setings.xml");
        const int id = setings.GetID(L"MT_PARTICLE");
        setings.Get(id);
        setings.Get(setings.Count());
    }
    fuzz::ForgetLog();
    return 0;
}
