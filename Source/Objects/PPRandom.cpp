// The value tracks of the engine draw their random values from the game's
// own generator, like every other random decision of the game.
#include "GameRandom.h"
#include "qelgame/PPMoveSystem.h"

int qelgame::PPRandom() { return GameRand(); }
