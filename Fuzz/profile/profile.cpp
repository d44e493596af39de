// Player profile files (".dat", 1406 bytes): read as the store reads them,
// from a file of the "Users" folder too; whatever reads as a profile must
// write and read back to the same bytes.
#include "FuzzSupport.h"
#include "qelcore/QelString.h"
#include "ProfileStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::vector<std::uint8_t> file(data, data + size);
    SUserProfile record;
    if (CProfileStore::ReadProfile(record, file)) {
        std::vector<std::uint8_t> once, twice;
        if (CProfileStore::WriteProfile(record, once)) {
            SUserProfile again;
            if (!once.empty() && !CProfileStore::ReadProfile(again, once)) std::abort();
            if (!once.empty() && (!CProfileStore::WriteProfile(again, twice) || twice != once)) std::abort();
        }
    }
    // The same bytes as a player's file, loaded with the folder's listing.
    // The store writes its profiles again under their names when it ends:
    // the folder starts empty for every input.
    fuzz::RemoveFolder("User");
    fuzz::Write("User/Users/fuzz.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        CProfileStore store(qelcore::Utf8ToWide(world.folder + "/User"));
        store.LoadAll();
        if (store.HasBrokenProfiles()) store.DeleteFirstBrokenProfile();
    }
    fuzz::ForgetLog();
    return 0;
}
