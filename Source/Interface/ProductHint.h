#pragma once
// The one-line tooltip that names the goods or thing under the mouse
// ("Data\Interface\ProductHint.xml", label "LInfo"). Shown with a text at a
// point and a distance, it stays until the mouse leaves the square of that
// half-width around the point (across and up the screen), or until it is
// shown with another text. It sits 100 units towards the middle of the
// screen from the point.
#include "qelcore/QelMath.h"

#include <string>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CMouseCursor; }

class CProductHint {
public:
    CProductHint() = default;
    ~CProductHint();
    CProductHint(const CProductHint&) = delete;
    CProductHint& operator=(const CProductHint&) = delete;

    // The form and its label; without the form the hint shows nothing. True.
    bool Load();
    // 0 always. The same text again while shown changes nothing; an empty
    // text only stores the point and the text.
    int Show(float x, float y, float z, const std::wstring& text, float distanceLimit);
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();
    void ReInit();

    // The form's place for a point of the screen.
    static qelmath::Vec3<float> ScreenPos(const qelmath::Vec3<float>& p);

    qelgame::CGUIForm* mForm = nullptr; // owned
    bool mShown = false;
    float mX = 0, mY = 0, mZ = 0;
    float mLimit = 0;
    std::wstring mText;
    qelgame::CGUIBaseObject* mLabel = nullptr;
};

extern CProductHint* g_ProductHint;
