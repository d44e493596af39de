// Program entry: finds the game's folders, opens the log in the per-user
// folder and starts the application.
#include "qelcore/QelLog.h"
#include "platform/Platform.h"

int main()
{
    // The data lives beside the executable; start from there when the
    // current folder does not hold it.
    if (!platform::FileExists(L"DataLoc/config.xml"))
        platform::SetCurrentFolder(platform::ExecutableFolder());

    std::wstring userFolder = platform::JoinPath(platform::UserDataFolder(), L"Brevane Entertainment");
    platform::CreateFolders(userFolder);
    qelcore::InitDebugSystem(userFolder.c_str(), L"log.html");
    QEL_LOG_INFO(L"Duskhallow started in %ls", platform::CurrentFolder().c_str());
    QEL_LOG_INFO(L"Exit.");
    qelcore::CloseDebugSystem();
    return 0;
}
