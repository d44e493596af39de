#pragma once
// The busiest level of the data set ("Level74.xml") as the benchmarks play
// it: entered as the campaign enters it, its goals window let go, money
// raised so that nothing waits for it, nine growers, two protectors and two
// helpers put on the field. The campaign controller (and so the kind tables,
// forms and prototypes) must be loaded first.
#include <cstddef>
#include <filesystem>
#include <functional>

class CBaseLevel;
class CLogic;

namespace qelgame { class CMouseCursor; }

namespace bench {

constexpr const wchar_t* kBusiestLevel = L"Level74.xml";

// The level, ready to run; null when it cannot be made.
CBaseLevel* StartBusiestLevel(CLogic& logic);

// A find (a collection item, a weapon, a key) opens a window over the paused
// field; the player takes it with its OK at once.
void TakeFinds(CBaseLevel& level);

// Puts times - 1 more of every fighter, zombie and sky light on the field
// (at random field points; the game's limits on zombies and sky lights are
// passed by), so that the field holds about times as many objects as it did.
void MultiplyField(CBaseLevel& level, int times);

// Zombies walk in until the field holds count of them (as the waves would
// send them on a field with room for more); the kinds take turns.
void KeepZombies(CBaseLevel& level, std::size_t count);

// A run of the game as WinMain starts it: the game's clock from `now` (the
// caller moves it on), the install folder current, the configuration read,
// the user folder and its logs, no frame journal. EndGameRun puts it all
// back; with sayErrors it prints the run's logged errors first.
void BeginGameRun(const std::filesystem::path& install, const std::filesystem::path& user, double& now);
void EndGameRun(bool sayErrors);

} // namespace bench
