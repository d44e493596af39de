/*
 * Builds and resets profiles so that cell 0 is the one open campaign cell.
 */
#include "UserProfile.h"

SUserProfile g_CurrentProfile;

SUserProfile::SUserProfile() { Levels[0].CellState = 2; }

void SUserProfile::ResetProgress()
{
    for (SLevelRecord& r : Levels) r.CellState = 1;
    Levels[0].CellState = 2;
    IntroSeen = 0;
    StoryFlags.fill(0);
    SelectedCell = 0;
    Reserved = 0;
}
