#pragma once
// Stand-ins for the operating-system services the game uses: the per-user
// data folder, the program's own folder, folders and files, thread priority,
// the desktop display mode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// $XDG_DATA_HOME, else $HOME/.local/share (wide, no trailing separator).
std::wstring UserDataFolder();
// The folder that holds the running executable.
std::wstring ExecutableFolder();
// Where an installed game keeps its data: the data folder the build was
// configured with, reached from the executable's folder by the relative
// path between the two (bin/ to share/duskhallow/), so the installed tree
// can be moved as a whole. Empty when the build names no such folder.
std::wstring InstalledDataFolder();
std::wstring CurrentFolder();
bool SetCurrentFolder(const std::wstring& folder);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::wstring& folder);
// True when a file can be made in the folder. Tried, not read from the mode
// bits, which say nothing of read-only mounts or of what root may do.
bool FolderWritable(const std::wstring& folder);
// A folder for this user's locks and pipes, that no one else may write in:
// "<$XDG_RUNTIME_DIR, else /tmp>/<name>-<user id>", made with mode 0700 when
// missing. Empty when no such folder can be had safely (what is there is
// not a folder, belongs to someone else, or others may write in it).
std::wstring PrivateRuntimeFolder(const std::wstring& name);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Joins with "/" (accepts "\" in the parts).
std::wstring JoinPath(const std::wstring& a, const std::wstring& b);

// Whole-file access by real path (the per-user folder, not the game data).
bool ReadFileBytes(const std::wstring& path, std::vector<std::uint8_t>& out);
// Writes path + ".tmp", flushes it to the disk and renames it over path, so
// the old file stays whole until the new one is complete. False (and the old
// file untouched) when any step fails.
bool WriteFileAtomic(const std::wstring& path, const void* data, std::size_t size);
// Writes data over the file's bytes from its start and cuts the file to
// that size, creating it when missing; nothing is flushed to the disk. For
// small files rewritten on every run that may be lost (a crash can leave a
// mix of the old and new bytes). The count of bytes written (size when all
// went well), -1 when the file cannot be opened.
std::ptrdiff_t WriteFileInPlace(const std::wstring& path, const void* data, std::size_t size);
// Creates an empty file when nothing is there (an open for appending); false
// when what is there can be neither read and written nor opened so.
bool TouchFile(const std::wstring& path);
bool RemoveFile(const std::wstring& path);
// Names (not paths) of the regular files of a folder whose name ends with
// the extension (compared without regard to case; "" for every file), sorted.
std::vector<std::wstring> ListFilesWithExtension(const std::wstring& folder, const std::wstring& extension);

// Asks for the highest scheduling priority for the calling thread; false
// when the system does not allow it (the thread then runs as before).
bool SetCurrentThreadTimeCritical();

// The window device gives the desktop its mode back when its full-screen
// window closes, so at exit there is nothing left to put back here; this
// only logs the size the desktop had at start.
void RestoreDesktopMode(int desktopWidth, int desktopHeight);

} // namespace platform
