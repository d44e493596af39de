#pragma once
// Stand-ins for the operating-system services the game uses: the per-user
// data folder, the program's own folder, folder creation.
#include <string>

namespace platform {

// $XDG_DATA_HOME, else $HOME/.local/share (wide, no trailing separator).
std::wstring UserDataFolder();
// The folder that holds the running executable.
std::wstring ExecutableFolder();
std::wstring CurrentFolder();
bool SetCurrentFolder(const std::wstring& folder);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::wstring& folder);
bool FileExists(const std::wstring& path);
// Joins with "/" (accepts "\" in the parts).
std::wstring JoinPath(const std::wstring& a, const std::wstring& b);

} // namespace platform
