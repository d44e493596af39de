#include "Interface/ProductHint.h"

CProductHint* g_ProductHint = nullptr;

void CProductHint::Show(float x, float y, float z, const std::wstring& text, float distanceLimit)
{
    if (text.empty() || (mShown && text == mText)) return;
    mX = x;
    mY = y;
    mZ = z;
    mText = text;
    mShown = true;
    mLimit = distanceLimit;
}
