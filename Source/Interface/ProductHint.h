#pragma once
// The text pop-up that names a product under the cursor. Only what the
// shared helpers need is here so far: the pop-up keeps what it was asked to
// show; its form and drawing come with the in-level windows.
#include <string>

namespace qelgame { class CMouseCursor; }

class CProductHint {
public:
    virtual ~CProductHint() = default;
    // A call with the text already shown, or with no text, changes nothing.
    virtual void Show(float x, float y, float z, const std::wstring& text, float distanceLimit);
    virtual void Update(float, qelgame::CMouseCursor*) {}
    virtual void Render() {}

    bool mShown = false;
    float mX = 0, mY = 0, mZ = 0;
    float mLimit = 0;
    std::wstring mText;
};

extern CProductHint* g_ProductHint;
