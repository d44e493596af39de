// The five logic tables (the input's texts split at zero bytes: buildings,
// creatures, warehouse, contracts, bonuses), each read by the game's reader.
#include "EngineGlobals.h"
#include "FuzzSupport.h"
#include "Left/Contracts.h"
#include "Left/GPBonuses.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::World();
    // The comma expression runs InitProducts once, on the first input and after World has set the
    // file system; the static's value itself is not needed.
    static const bool products = (InitProducts(), true);
    (void)products;
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 5);
    const char* names[] = {"Data/Logic/Buildings.xml", "Data/Logic/Creatures.xml", "Data/Logic/Ware.xml",
                           "Data/Logic/Contracts.xml", "Data/Logic/Bonuses.xml"};
    // Removing the file of an absent text keeps an earlier input's table, or the data set's own,
    // from being read in its place. With two texts, buildings and creatures are written and the
    // other three files removed.
    for (std::size_t i = 0; i < 5; ++i) {
        if (i < parts.size()) fuzz::Write(names[i], parts[i]);
        else fuzz::Remove(names[i]);
    }
    InitBuildings();
    for (int kind = 0; kind <= 12; ++kind) GetBuildingPrice(kind);
    InitCreatures();
    for (int kind = 0; kind < 7; ++kind) GetCreaturePrice(kind);
    {
        CWare ware;
        ware.Init(L"Basic");
        ware.FreeShare();
    }
    LoadContracts();
    // Frees what LoadContracts made, so that contracts do not carry over into the next input.
    FreeContracts();
    {
        CGPBonuses bonuses;
        bonuses.Init(nullptr, 11);
        // Taking the argument from the size keeps it within 0 to 3 and repeatable for the same
        // input: 10 bytes give 2.
        bonuses.Reset(static_cast<int>(size % 4));
    }
    fuzz::ForgetLog();
    return 0;
}
