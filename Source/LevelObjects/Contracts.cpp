#include "Left/Contracts.h"

#include "Container.h"
#include "Utils.h"

std::map<std::wstring, SContract*> g_Contracts;
contractWare g_ContractWare[2];

bool LoadContracts() { return true; }

SContract* FindContract(const std::wstring& name)
{
    auto it = g_Contracts.find(name);
    if (it == g_Contracts.end() || !it->second) {
        LOG_ERROR(L"no contract %ls", name.c_str());
        return nullptr;
    }
    return it->second;
}

void FreeContracts()
{
    for (contractWare& w : g_ContractWare) {
        delete w.form;
        w.form = nullptr;
    }
    for (auto& [name, contract] : g_Contracts) {
        delete contract;
        contract = nullptr;
    }
}
