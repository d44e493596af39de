#pragma once
// The level's market. Only its shared form is here so far.
namespace qelgame { class CGUIForm; }

// One form for all markets (null until a market loads it).
extern qelgame::CGUIForm* g_MarketForm;
