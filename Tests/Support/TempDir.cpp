/*
 * Makes a folder named from the process id and a counter, writes files into it and deletes it on
 * destruction.
 */
#include "Support/TempDir.h"

#include <atomic>
#include <unistd.h>

CTempDir::CTempDir()
{
    static std::atomic<int> counter{0};
    mPath = std::filesystem::temp_directory_path() /
            ("dusk_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
}

CTempDir::~CTempDir()
{
    // With an error_code a failed removal does not throw, which would end the program from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

void CTempDir::Write(const std::string& name, const std::string& content) const
{
    auto p = mPath / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}
