#include "Hints.h"

CHintManager* g_Hints = nullptr;
CHintArrow* g_HintArrow = nullptr;

CHintArrow::CHintArrow() { g_HintArrow = this; }

CHintArrow::~CHintArrow()
{
    if (g_HintArrow == this) g_HintArrow = nullptr;
}
