#pragma once
// The contract catalogue: every contract a level may offer, by name. Only the
// catalogue records and the lookup are here so far; reading
// "Data\Logic\Contracts.xml" and the two contract forms come with the contracts.
#include <map>
#include <string>

class CContainer;

struct SContract {
    std::wstring name;
    std::map<int, int> goods; // product kind -> count required
    int reward = 0;
    float startTime = 0.0f;   // level seconds after which the contract is active
    unsigned char shown = 0;
    unsigned char ready = 0;
    int formIndex = -1;
};

// A contract form of the warehouse window.
struct contractWare {
    virtual ~contractWare() = default;
    // Shows the contract's goods and reward (stand-in: remembers the contract).
    void Fill(SContract* contract, int clearChecks) { (void)clearChecks; filled = contract; }
    CContainer* form = nullptr;
    SContract* filled = nullptr;
};

// Name -> contract (owned).
extern std::map<std::wstring, SContract*> g_Contracts;
extern contractWare g_ContractWare[2];

// Fills the catalogue; nothing is read yet: true.
bool LoadContracts();
// The catalogue entry, or null after logging "no contract %s".
SContract* FindContract(const std::wstring& name);
// Deletes both forms' containers and every entry (the keys stay, with null records).
void FreeContracts();
