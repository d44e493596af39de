#pragma once
// Goals and results of a level. Only what the campaign controller and the
// level records use is here so far: the goal keys, the shared goal icons and
// the two shared forms. The goals object itself comes with the level.
namespace qelgame { class CStaticObject3D; }
class CContainer;

constexpr int kGoalKeyCount = 29;
// "Money", the five creature words, then the 23 product words of the goals.
extern const wchar_t* const g_GoalKeys[kGoalKeyCount];
// One icon per goal key (null until LoadGoalIcons makes them).
extern qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount];
// The goals form and the results form, shared by all levels (null until a level loads them).
extern CContainer* g_GoalsForm;
extern CContainer* g_WinLevelForm;

// No icon model files exist yet: the icons stay null.
void LoadGoalIcons();
void FreeGoalIcons();
