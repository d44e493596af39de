// Program entry: finds the game's folders, opens the logs in the per-user
// folder and starts the application.
#include "Utils.h"
#include "platform/Platform.h"
#include "qelfile/QelXml.h"

int main()
{
    // The data lives beside the executable; start from there when the
    // current folder does not hold it.
    if (!platform::FileExists(L"DataLoc/config.xml"))
        platform::SetCurrentFolder(platform::ExecutableFolder());

    std::wstring saveDir;
    TiXmlDocument config;
    if (qelxml::LoadDocument(config, L"DataLoc\\config.xml"))
        qelxml::ReadText(FirstChildElementUpper(config.RootElement(), "SaveDir"), "Value", saveDir);

    std::wstring userFolder = platform::JoinPath(platform::UserDataFolder(), L"Brevane Entertainment");
    if (!saveDir.empty()) userFolder = platform::JoinPath(userFolder, saveDir);
    platform::CreateFolders(userFolder);
    qelcore::InitDebugSystem(userFolder.c_str(), L"log.html");
    LOG_INFO(L"Duskhallow started in %ls", platform::CurrentFolder().c_str());
    LOG_INFO(L"Exit.");
    qelcore::CloseDebugSystem();
    return 0;
}
