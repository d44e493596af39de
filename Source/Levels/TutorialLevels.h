#pragma once
// The nine tutorial levels, each a level with its own hint script. Stand-in:
// the scripts come with the tutorial levels; until then each plays as a
// plain level.
#include "Levels/BaseLevel.h"

class CLevel1 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel2 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel3 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel5 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel6 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel8 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel10 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel16 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
class CLevel46 : public CBaseLevel { public: using CBaseLevel::CBaseLevel; };
