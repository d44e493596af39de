#pragma once
// The cabinet room's story talks. Only the talk table and its predicate are
// here so far; the room itself comes with the hub.

// Lets the cabinet start the pending talk when it opens; the campaign
// controller sets it (every frame of the intro, and after a level whose
// cabinet talk is pending); the cabinet clears it.
extern bool g_CabinetTalkRequested;

// True when the map's selected cell has a cabinet talk whose dialogue the
// current player has not seen.
bool IsCabinetTalkPending();

struct SMetaTalk {
    int cell;
    int dialogue;
};
// True when a row of the table has the map's selected cell and an unseen
// dialogue; rows before `firstCounted` never count.
bool IsTalkPending(const SMetaTalk* table, int rows, int firstCounted);
