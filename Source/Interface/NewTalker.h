#pragma once
// The story talk panel of the hub rooms: a panel fades in at the bottom of the
// screen and shows the pages of one story (texts "t_level_<story>_<page>" of
// "k_story", pages 1, 2, ... as long as they follow without a gap), or one
// given text, with a fade between pages. A click (or 30 seconds) turns the
// page; the skip button jumps to the end; after the last page the panel fades out.
#include "MemControlKt.h"

#include <string>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CStaticObject3D; class CTriangleObject3D; class CMouseCursor; }

class CNewTalker : public CMemControlInitter {
public:
    // More pages than this are not a story but a text manager that answers every key.
    static constexpr int kMaxPages = 100;
    static constexpr float kPageSeconds = 30.0f;

    CNewTalker(); // becomes g_NewTalker
    ~CNewTalker() override;
    CNewTalker(const CNewTalker&) = delete;
    CNewTalker& operator=(const CNewTalker&) = delete;

    // False when the form cannot be loaded.
    bool Load(unsigned loadParam) override;
    void StartStory(int story);
    void ShowText(const std::wstring& text);
    bool IsActive() const { return mActive; }
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();

    bool mActive = false;
    qelgame::CGUIForm* mForm = nullptr;
    qelgame::CStaticObject3D* mPanel[2] = {};
    qelgame::CTriangleObject3D* mSkip = nullptr;
    qelgame::CGUIBaseObject* mText = nullptr;
    qelgame::CGUIBaseObject* mSkipDef = nullptr;
    qelgame::CGUIBaseObject* mSkipSel = nullptr;
    qelgame::CGUIBaseObject* mSkipDown = nullptr;
    float mPanelAlpha = 0.0f;
    int mStory = -1;
    int mPage = 0;
    int mTargetPage = 0;
    int mPageCount = 0;
    float mTextAlpha = 0.0f;
    float mPageTimer = 0.0f;

private:
    std::wstring PageText(int page) const;
    void SetPanelAlpha();
};

extern CNewTalker* g_NewTalker;
