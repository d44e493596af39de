// Every reader of a data file says which file it could not use: a file that
// is missing, empty or cut short is logged with its name, whatever the
// reader then does (defaults, a fallback, an empty scene).
#include "Anim/AnimFixture.h"
#include "AppConfig.h"
#include "HintMenu.h"
#include "IniFile.h"
#include "Interface/InterfaceBack.h"
#include "Left/GPBonuses.h"
#include "LevelObjects/Building.h"
#include "Objects/MaxAnim.h"
#include "ProfileStore.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "sparvex/ParticleEffect.h"

#include <zip.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Binary mode keeps the bytes as they are on disk, so the cut offsets hold. A file that can't be
// opened gives an empty string, which the size check in the test loop turns into a failure.
std::string DataSetFile(const std::string& relative)
{
    std::ifstream in(std::string(DUSK_SOURCE_DIR) + "/GameData/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a one-entry zip archive in memory and returns its bytes, so no archive has to be kept
// among the test data.
std::string ZipOf(const std::string& name, const std::string& data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close drops the reference that the archive took over from us. This extra one keeps the
    // source alive so the finished bytes can be read back.
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    // The last argument 0 leaves ownership of the buffer with the caller. libzip reads it only in
    // zip_close, so data must live until then.
    zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    std::string out;
    if (zip_source_open(src) == 0) {
        char buf[4096];
        // A read returns 0 at the end and a negative value on error; both end the loop.
        for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        zip_source_close(src);
    }
    zip_source_free(src);
    return out;
}

// The values index damageNames in the test, so both must keep the same order.
enum EDamage { eMissing, eEmpty, eCut };

// One row of the table: a good file, how to damage it and how to have the game read it.
struct SReader {
    const char* what;
    std::string file;     // relative to the data folder, "/" between folders
    std::string whole;    // a good file of that kind
    // Must be less than whole.size(), or the "cut" copy would be the complete file; the test
    // asserts this.
    std::size_t cutAt;    // where the cut-short copy ends
    // eMissing is left out of rows where no message about an absent file is expected.
    std::vector<EDamage> damages;
    std::function<void(const std::wstring& folder)> read; // reads it through the game's reader
};

class DamagedDataFiles : public AnimFixture {};

std::wstring Wide(const std::string& s) { return qelcore::Utf8ToWide(s); }

} // namespace

// Each row is run once per listed damage: put the file in that state, clear the journal, call the
// reader, then look for the file's name in the journal. What the reader returns is not checked.
TEST_F(DamagedDataFiles, MissingEmptyOrCutShortFilesAreLoggedByName)
{
    // These two model files stay intact throughout, so the scene rows fail only through the scene
    // file or its companions.
    mDir.Write("Data/Backs/m.qelm", "o a\nv 0 0 0\nv 10 0 0\nv 10 0 10\nf 1 2 3\n");
    mDir.Write("Data/Backs/m.qelt", "o a\nv 0 0 0\nv 10 0 0\nv 10 0 10\nf 1 2 3\n");
    // The cut at 60 falls inside the FileTriangle value, after "Data\Bac", so both the quote and
    // the tag stay open.
    const std::string scene = "<Level FileRender='Data\\Backs\\m.qelm' FileTriangle='Data\\Backs\\m.qelt'>"
                              "<RenderObject><Object NameModel='a' TriangleModel='a'/></RenderObject></Level>";
    SUserProfile player;
    player.Name = L"Vlad";
    std::vector<std::uint8_t> profileBytes;
    // The store writes the good copy itself, so it follows the format the reader expects.
    ASSERT_TRUE(CProfileStore::WriteProfile(player, profileBytes));
    const std::string profile(profileBytes.begin(), profileBytes.end());
    // Cutting the last three characters leaves "f 1 3", a face with two corners instead of three.
    const std::string model = "o a\nv 0 0 0\nv 10 0 0\nv 10 0 10\nv 0 0 10\nf 1 2 3\nf 1 3 4\n";
    const std::string anim = DataSetFile("Data/Animation/meteorit.meteorit.anim");
    const std::string xaf = DataSetFile("Data/Animation/meteorit.xaf");
    // A zip keeps its directory at the end, so half a pack has lost the list of its entries.
    const std::string pack = ZipOf("Data/a.xml", std::string(3000, 'a'));
    // The cut at 14 keeps "[Video]" with its line break (8) and "Width=" (6): the key is there but
    // its value is gone.
    const std::string ini = "[Video]\nWidth=800\nHeight=600\n[Game]\nPlayerName=Vlad\n";
    ASSERT_FALSE(anim.empty());

    const std::vector<EDamage> all = {eMissing, eEmpty, eCut};
    const std::vector<SReader> readers = {
        {"configuration", "DataLoc/config.xml", DataSetFile("DataLoc/config.xml"), 200, all,
         [](const std::wstring&) { CAppConfig().Load(L"DataLoc\\config.xml"); }},
        {"settings", "game.ini", ini, 14, all,
         [](const std::wstring& folder) { CIniFile(folder + L"/game.ini").ReadInt(L"Video", L"Width", 1024); }},
        {"profile", "User/Users/Vlad.dat", profile, 700, {eEmpty, eCut},
         [](const std::wstring& folder) { CProfileStore(folder + L"/User").LoadAll(); }},
        {"scene", "Data/Backs/s.xml", scene, 60, all,
         [this](const std::wstring&) { CInterfaceBack(mCore.get()).LoadBack(L"Data\\Backs\\s.xml"); }},
        {"scene animation companion", "Data/Backs/s_anim.xml", DataSetFile("Data/Backs/back_test_anim.xml"), 90, all,
         [this, scene](const std::wstring&) {
             // The scene row deleted this file when it finished, so a good scene is written again;
             // only the companion is damaged.
             mDir.Write("Data/Backs/s.xml", scene);
             CInterfaceBack(mCore.get()).LoadBack(L"Data\\Backs\\s.xml");
         }},
        {"scene path companion", "Data/Backs/s_path.xml", DataSetFile("Data/Backs/back_test_path.xml"), 60,
         {eEmpty, eCut},
         [this, scene](const std::wstring&) {
             // s_anim.xml is absent by now and may be logged as well, but that can't satisfy this
             // row, which looks for s_path.xml.
             mDir.Write("Data/Backs/s.xml", scene);
             CInterfaceBack(mCore.get()).LoadBack(L"Data\\Backs\\s.xml");
         }},
        {"form", "Data/Interface/f.xml", DataSetFile("Data/Interface/YesNoMenu.xml"), 150, all,
         [this](const std::wstring&) { qelgame::CGUIForm(mCore.get()).Load(L"Data\\Interface\\f.xml", 11); }},
        {"keyframe file", "Data/Animation/k.meteorit.anim", anim, 100, {eEmpty, eCut},
         [this, xaf](const std::wstring&) {
             mDir.Write("Data/Animation/k.xaf", xaf); // the fallback loads; the damaged key file is still told
             CMaxAnim(mCore.get()).LoadAnim(L"Data\\Animation\\k.xaf", L"meteorit");
         }},
        {"XML animation", "Data/Animation/x.xaf", xaf, 300, all,
         [this](const std::wstring&) { CMaxAnim(mCore.get()).LoadAnim(L"Data\\Animation\\x.xaf", L"meteorit"); }},
        {"model", "Data/Models/m.qelm", model, model.size() - 3, all,
         [this](const std::wstring&) { qelgame::CStaticObject3D(mCore.get()).LoadModel(L"Data\\Models\\m.qelm", L"a"); }},
        {"zip pack", "p.zip", pack, pack.size() / 2, all,
         [](const std::wstring& folder) { qelfile::CFileSystem(folder).InsertPack(L"p.zip"); }},
        {"particle effect", "Data/Particles/e.xml", DataSetFile("Data/Particles/DHW_MM_rain.xml"), 40, all,
         [this](const std::wstring&) { Sparvex::CParticleEffect(mCore.get()).LoadEffect(L"Data\\Particles\\e"); }},
        {"sound list", "DataLoc/Sounds/Sounds.xml", DataSetFile("DataLoc/Sounds/Sounds.xml"), 60, all,
         [this](const std::wstring&) { mCore->GetSound()->Load(L"DataLoc\\Sounds\\Sounds.xml"); }},
        {"cursors", "Data/Cursors/Cursors.xml", DataSetFile("Data/Cursors/Cursors.xml"), 60, all,
         [this](const std::wstring&) { qelgame::CMouseCursor(mCore.get()).Load(L"Data\\Cursors\\Cursors.xml"); }},
        {"texts", "DataLoc/Texts/Menus.xml", DataSetFile("DataLoc/Texts/Menus.xml"), 80, all,
         [](const std::wstring&) { qelgame::CTextManager().Load(L"DataLoc\\Texts\\Menus.xml"); }},
        {"building table", "Data/Logic/Buildings.xml", DataSetFile("Data/Logic/Buildings.xml"), 120, all,
         [](const std::wstring&) {
             // The building table is global, so it is emptied after the read to leave no entries
             // for the next damage or test.
             InitBuildings();
             g_BuildingInfo.clear();
         }},
        {"bonus table", "Data/Logic/Bonuses.xml", DataSetFile("Data/Logic/Bonuses.xml"), 60, all,
         [](const std::wstring&) { CGPBonuses().Init(nullptr, 11); }},
        {"hint pop-up", "Data/Interface/HintMenu.xml", DataSetFile("Data/Interface/HintMenu.xml"), 300, all,
         [this](const std::wstring&) { CHintMenu(mCore.get()).Load(L"Data\\Interface\\HintMenu.xml"); }},
    };

    const char* damageNames[] = {"missing", "empty", "cut short"};
    for (const SReader& reader : readers) {
        // Also stops the test when a file of the data set could not be read, since its size is
        // then 0.
        ASSERT_GT(reader.whole.size(), reader.cutAt) << reader.what;
        // For "game.ini" find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        const std::string base = reader.file.substr(reader.file.find_last_of('/') + 1);
        for (EDamage damage : reader.damages) {
            SCOPED_TRACE(std::string(reader.what) + ", " + damageNames[damage]);
            // This alone makes the eMissing case; removing a file that isn't there is not an
            // error.
            std::filesystem::remove(mDir.Path() / reader.file);
            if (damage == eEmpty) mDir.Write(reader.file, "");
            if (damage == eCut) mDir.Write(reader.file, reader.whole.substr(0, reader.cutAt));
            // Cleared right before the read, so a message from an earlier row can't pass for this
            // one.
            qelcore::ClearDebugJournal();
            reader.read(mDir.WPath());
            // Only the base name is compared, because the table writes folders with "/" while many
            // readers get "\\".
            EXPECT_TRUE(qelcore::JournalContains(Wide(base))) << "nothing logged names " << base;
            // Later rows share folders with this one and must not find a damaged file left behind.
            std::filesystem::remove(mDir.Path() / reader.file);
        }
    }
}
