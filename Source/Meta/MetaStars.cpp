#include "Meta/MetaStars.h"

void BuildMetaStarTable() {}
void DistributeMetaStars() {}
void ResetMetaStars() {}
void ReleaseMetaStars() {}
