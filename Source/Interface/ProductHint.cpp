/*
 * Keeps one tooltip form with its text and anchor point. Show stores and places it, Update hides
 * it when the cursor goes too far, and Render draws it while mShown holds.
 */
#include "Interface/ProductHint.h"

#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/MouseCursor.h"

#include <cmath>

CProductHint* g_ProductHint = nullptr;

CProductHint::~CProductHint() { delete mForm; }

bool CProductHint::Load()
{
    // The old label pointer came from this form, so it is fetched anew below.
    delete mForm;
    mForm = LoadForm(L"Data\\Interface\\ProductHint.xml");
    mLabel = mForm ? mForm->GetChild(L"LInfo") : nullptr;
    return true;
}

qelmath::Vec3<float> CProductHint::ScreenPos(const qelmath::Vec3<float>& p)
{
    // A point at x 200, z 0 gives 100 after the shift, then -412 and 384.
    const float x = p.x > 0.0f ? p.x - 100.0f : p.x + 100.0f;
    return {x - 512.0f, 100.0f, p.z + 384.0f};
}

int CProductHint::Show(float x, float y, float z, const std::wstring& text, float distanceLimit)
{
    if (mShown && text == mText) return 0;
    mX = x;
    mY = y;
    mZ = z;
    mText = text;
    if (text.empty()) return 0;
    if (mLabel) mLabel->SetText(text.c_str());
    if (mForm) mForm->SetPosition3D(ScreenPos({x, y, z}));
    mLimit = distanceLimit;
    mShown = true;
    return 0;
}

void CProductHint::Update(float, qelgame::CMouseCursor* cursor)
{
    if (!mShown || !cursor) return;
    const qelmath::Vec3<float> p = cursor->GetPosition3D(1);
    if (std::fabs(p.x - mX) > mLimit || std::fabs(p.z - mZ) > mLimit) mShown = false;
}

void CProductHint::Render()
{
    if (mShown && mForm) mForm->Render();
}

void CProductHint::ReInit()
{
    if (mForm) mForm->ReInit();
}
