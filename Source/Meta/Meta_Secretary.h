#pragma once
// The secretary room's story talks (predicate only so far).

// True when the map's selected cell has a secretary talk not yet seen.
bool IsSecretaryTalkPending();
