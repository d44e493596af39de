#pragma once
// Wells. Only the kind words and the shared forms of each kind are here so
// far; the wells themselves come with the level objects.
#include <string>

namespace qelgame { class CGUIForm; }

enum EWellKind { eGribnik = 0, eApteka = 1, eBoloto = 2, eFuel = 3, eNoWell = 5 };

// "gribnik", "apteka", "boloto", "fuel" (exact); any other text gives eNoWell.
int WellKindByName(const std::wstring& word);

// The form of each well kind, shared by the wells of that kind (null until loaded).
extern qelgame::CGUIForm* g_WellGribnikForm;
extern qelgame::CGUIForm* g_WellAptekaForm;
extern qelgame::CGUIForm* g_WellBolotoForm;
extern qelgame::CGUIForm* g_WellFuelForm;
