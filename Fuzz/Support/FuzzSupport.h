#pragma once
// What every fuzz target shares: a data folder of its own for the process (a
// copy of the bundled data set, so that what a fuzzed file names is found),
// a game core on the null devices, the engine globals, and writing the
// fuzzed bytes to a file the reader is then pointed at.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelgame { class CGameCore; }
namespace qelfile { class CFileSystem; }

namespace fuzz {

struct SWorld {
    std::string folder;            // the process's data folder (real path)
    qelgame::CGameCore* core = nullptr;
    qelfile::CFileSystem* files = nullptr;
};

// Made on the first call: the folder (the data set copied in, its
// configuration's search folders inserted), the core and the globals. The
// engine's debug log keeps only its in-memory journal.
SWorld& World();

// Writes bytes to a file of the data folder (name with "/", folders made).
void Write(const std::string& relative, std::string_view bytes);
void Remove(const std::string& relative);
void RemoveFolder(const std::string& relative); // with all it holds

// Splits a fuzzed input at zero bytes into at most `parts` texts: one input
// can carry a file and its companions.
std::vector<std::string_view> Split(const std::uint8_t* data, std::size_t size, std::size_t parts);

// Empties the debug journal, so that it does not grow over a long run.
void ForgetLog();

} // namespace fuzz
