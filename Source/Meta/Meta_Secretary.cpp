#include "Meta/Meta_Secretary.h"

#include "Meta/Meta_Cabinet.h"

bool IsSecretaryTalkPending()
{
    static const SMetaTalk kTalks[] = {{5, 4}, {21, 15}, {34, 19}};
    return IsTalkPending(kTalks, 3, 0);
}
