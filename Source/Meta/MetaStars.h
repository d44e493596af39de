#pragma once
// The hidden stars of the hub rooms (stand-in: no star slots yet, so these do nothing).
void BuildMetaStarTable();
void DistributeMetaStars();
void ResetMetaStars();
void ReleaseMetaStars();
