#include "LevelObjects/Well.h"

#include "qelgame/GUI.h"

qelgame::CGUIForm* g_WellGribnikForm = nullptr;
qelgame::CGUIForm* g_WellAptekaForm = nullptr;
qelgame::CGUIForm* g_WellBolotoForm = nullptr;
qelgame::CGUIForm* g_WellFuelForm = nullptr;

int WellKindByName(const std::wstring& word)
{
    if (word == L"gribnik") return eGribnik;
    if (word == L"apteka") return eApteka;
    if (word == L"boloto") return eBoloto;
    if (word == L"fuel") return eFuel;
    return eNoWell;
}
