#pragma once
// The laboratory room's story talks (predicate only so far).

// True when the map's selected cell has a laboratory talk not yet seen; the
// table's first row (cell 2) never counts here, though the room plays it.
bool IsLabTalkPending();
