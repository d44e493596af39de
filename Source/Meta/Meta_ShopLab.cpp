#include "Meta/Meta_ShopLab.h"

#include "Meta/Meta_Cabinet.h"

bool IsLabTalkPending()
{
    static const SMetaTalk kTalks[] = {{2, 1},   {4, 3},   {6, 5},   {8, 6},   {12, 9},  {13, 10},
                                       {16, 11}, {17, 12}, {18, 13}, {31, 18}, {46, 22}, {47, 23},
                                       {48, 24}, {51, 26}, {56, 27}, {64, 30}};
    return IsTalkPending(kTalks, static_cast<int>(sizeof(kTalks) / sizeof(kTalks[0])), 1);
}
