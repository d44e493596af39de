// Zip packs: inserted into a file system, every entry named by the pack
// looked up, read and mapped, folders listed.
#include "FuzzSupport.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <zip.h>

#include <string>
#include <vector>

namespace {

// The entry names, as libzip reads them from the same bytes.
std::vector<std::string> EntryNames(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    zip_error_t error;
    zip_error_init(&error);
    // The zero tells libzip not to free the buffer: the bytes belong to the caller and must stay
    // valid until the archive is discarded.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &error);
    if (!src) return names;
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!z) {
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open the archive owns it and zip_discard releases it.
        zip_source_free(src);
        zip_error_fini(&error);
        return names;
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // The cap of 64 bounds the work on packs with very many entries. Names are copied into strings
    // because libzip's pointers end with the archive.
    for (zip_int64_t i = 0; i < n && i < 64; ++i)
        if (const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) names.emplace_back(name);
    zip_discard(z);
    zip_error_fini(&error);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    fuzz::Write("fuzz.zip", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        // A file system local to this input, so the pack is not added to the shared one, where
        // later inputs would meet it.
        qelfile::CFileSystem files(qelcore::Utf8ToWide(world.folder));
        if (files.InsertPack(L"fuzz.zip") >= 0) {
            std::vector<std::uint8_t> bytes;
            for (const std::string& name : EntryNames(data, size)) {
                const std::wstring wide = qelcore::Utf8ToWide(name);
                (void)files.FileExist(wide.c_str());
                files.ReadAll(wide, bytes);
                (void)files.MapAll(wide);
                // Either slash ends the folder part: "a/b/c.xml" lists "a/b", and a name without a
                // slash lists the empty path.
                const std::size_t slash = name.find_last_of("/\\");
                (void)files.ListFiles(slash == std::string::npos ? L"" : qelcore::Utf8ToWide(name.substr(0, slash)));
            }
            (void)files.ListFiles(L"Data", L"*.xml");
        }
    }
    fuzz::ForgetLog();
    return 0;
}
