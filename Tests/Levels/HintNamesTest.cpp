// Every hint the code asks for by a fixed name is defined in the data set's
// hint pop-up file: SelectHint of an unknown name shows nothing, so a hint
// missing there is silently lost to the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(HintNames, EveryHintTheCodeNamesIsInHintMenuXml)
{
    const std::filesystem::path root(DUSK_SOURCE_DIR);
    const std::string menu = ReadAll(root / "GameData/Data/Interface/HintMenu.xml");
    ASSERT_FALSE(menu.empty());
    std::set<std::string> defined;
    const std::regex definition(R"re(<Text\s+Name="([^"]+)")re");
    for (std::sregex_iterator it(menu.begin(), menu.end(), definition), end; it != end; ++it)
        defined.insert((*it)[1].str());

    // The call forms that take a hint name: SelectHint, and the rooms' and
    // shop's helpers that select and show in one call.
    const std::regex call(R"re(\b(?:SelectHint|MetaShowHint|ShowHint|ShowStep)\(\s*L"([^"]+)")re");
    std::set<std::string> missing;
    int named = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Source")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string text = ReadAll(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            ++named;
            const std::string name = (*it)[1].str();
            if (!defined.count(name)) missing.insert(name + " (" + entry.path().filename().string() + ")");
        }
    }
    EXPECT_GT(named, 20);
    for (const std::string& m : missing) ADD_FAILURE() << "hint not in HintMenu.xml: " << m;
}
