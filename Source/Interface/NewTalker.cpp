/*
 * Plays a talk as a run of text pages on two panels that fade in and out. StartStory or ShowText
 * sets up the state, then Update moves it on frame by frame: panels in, text in, a wait or a
 * press, text out, the next page, and at the end panels out. mPage is the page on show and
 * mTargetPage the one wanted; while the target is ahead, the text fades out before it is changed.
 * Reaching mPageCount starts the closing fade, which clears mActive.
 */
#include "Interface/NewTalker.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/TextManager.h"

CNewTalker* g_NewTalker = nullptr;

namespace {
constexpr float kFadeSpeed = 3.0f;
} // namespace

CNewTalker::CNewTalker()
{
    mMemControl.Register(&mForm);
    mMemControl.Register(&mPanel[0]);
    mMemControl.Register(&mPanel[1]);
    mMemControl.Register(&mSkip);
    g_NewTalker = this;
}

CNewTalker::~CNewTalker()
{
    Release();
    // Another talker may have taken the global since, and its pointer must stay.
    if (g_NewTalker == this) g_NewTalker = nullptr;
}

bool CNewTalker::Load(unsigned)
{
    // Render does not draw this model. Update tests the cursor against it, while the three LSkip
    // labels of the form give the button its looks.
    mSkip = LoadTModel(L"Rolik_interface.QELT", L"B_skip_T", 11);
    mPanel[0] = LoadModel(L"Rolik_interface.QELM", L"Rolik_interface_01", 11);
    mPanel[1] = LoadModel(L"Rolik_interface.QELM", L"Rolik_interface_02", 11);
    mForm = LoadForm(L"Data\\Interface\\NewTalker.xml");
    if (!mForm) return false;
    mText = mForm->GetChild(L"LText");
    mSkipDef = mForm->GetChild(L"LSkip_def");
    mSkipSel = mForm->GetChild(L"LSkip_sel");
    mSkipDown = mForm->GetChild(L"LSkip_down");
    if (mSkipDef && mSkipSel && mSkipDown) {
        mSkipDef->SetAlpha(0.5f);
        mSkipSel->SetVisible(false);
        mSkipDown->SetVisible(false);
    }
    return true;
}

std::wstring CNewTalker::PageText(int page) const
{
    if (!g_TextManager) return {};
    // Pages count from 0 here and from 1 in the text keys: story 3, page 0 reads t_level_3_1.
    return g_TextManager->GetText(L"k_story", qelcore::FormatW(L"t_level_%i_%i", mStory, page + 1).c_str());
}

void CNewTalker::StartStory(int story)
{
    if (!mText) return;
    EndPressInProgress(); // the talk takes only presses that begin after it came
    mPageTimer = 0.0f;
    mPanelAlpha = 0.0f;
    // PageText builds its keys from mStory, so this must come before the counting loop, which
    // stops at the first empty page or at kMaxPages.
    mStory = story;
    mPage = 0;
    mPageCount = 0;
    while (mPageCount < kMaxPages && !PageText(mPageCount).empty()) ++mPageCount;
    if (mPageCount == 0) {
        mActive = false;
        LOG_ERROR(L"wrong num text %i", story);
        return;
    }
    mActive = true;
}

void CNewTalker::ShowText(const std::wstring& text)
{
    if (!mText) return;
    EndPressInProgress();
    mPageTimer = 0.0f;
    mPageCount = 1;
    mPanelAlpha = 0.0f;
    mText->SetText(text.c_str());
    // Marks a text that is already in the label: the end of the opening fade then makes it page 0
    // instead of fetching a story page over it.
    mPage = -1;
    mActive = true;
}

void CNewTalker::SetPanelAlpha()
{
    for (qelgame::CStaticObject3D* p : mPanel)
        if (p) p->SetAlpha(mPanelAlpha);
}

void CNewTalker::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (!mActive) return;
    const bool hover = mSkip && cursor && mSkip->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
    const bool down = g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyHeld);
    if (mSkipDef && mSkipSel && mSkipDown) {
        mSkipDef->SetVisible(!hover);
        mSkipSel->SetVisible(hover && !down);
        mSkipDown->SetVisible(hover && down);
    }

    if (mPanelAlpha < 1.0f && mPage <= 0) { // opening
        // At 3 per second the panels need a third of a second: with frames of 0.1 s alpha goes
        // 0.3, 0.6, 0.9 and is then capped at 1. The return below keeps text, timer and presses
        // waiting until then.
        mPanelAlpha += kFadeSpeed * seconds;
        if (mPanelAlpha >= 1.0f) {
            if (mPage == -1)
                mPage = 0;
            else if (mText)
                mText->SetText(PageText(mPage).c_str());
            mTextAlpha = 0.0f;
            if (mText) mText->SetAlpha(0.0f);
            mPanelAlpha = 1.0f;
            mTargetPage = 0;
        }
        SetPanelAlpha();
        return;
    }
    // An active talk has at least one page, so mPage is above 0 here and the falling alpha cannot
    // send the talk back into the opening branch.
    if (mPanelAlpha > 0.0f && mPage == mPageCount) { // closing
        mPanelAlpha -= kFadeSpeed * seconds;
        if (mPanelAlpha <= 0.0f) {
            mPanelAlpha = 0.0f;
            mActive = false;
        }
        SetPanelAlpha();
        return;
    }
    if (mTextAlpha < 1.0f && mTargetPage == mPage) {
        mTextAlpha += kFadeSpeed * seconds;
        // The exact 1 matters, because the waiting branch below compares with == 1.0f.
        if (mTextAlpha > 1.0f) mTextAlpha = 1.0f;
        if (mText) mText->SetAlpha(mTextAlpha);
    }
    if (mTargetPage > mPage && mTextAlpha > 0.0f) {
        mTextAlpha -= kFadeSpeed * seconds;
        if (mTextAlpha <= 0.0f) {
            mTextAlpha = 0.0f;
            // The text is swapped while it is invisible. A target equal to mPageCount has no page
            // to fetch and leads to the closing branch in the next frame.
            mPage = mTargetPage;
            if (mPage < mPageCount && mText) mText->SetText(PageText(mPage).c_str());
        }
        if (mText) mText->SetAlpha(mTextAlpha);
    }
    if (mTargetPage == mPage && mTextAlpha == 1.0f) {
        mPageTimer += seconds;
        if (mPageTimer > kPageSeconds) {
            mPageTimer -= kPageSeconds;
            mTargetPage = mPage + 1;
        }
        // Presses count only while the page is fully shown. Over the skip button the target jumps
        // to mPageCount: from page 1 of 5 it becomes 5, and pages 2 to 4 are passed over.
        if (down) {
            if (hover)
                mTargetPage = mPageCount;
            else
                ++mTargetPage;
            // One press turns one page: held on, it does not turn the next
            // one too, and its release acts on nothing beneath.
            EndPressInProgress();
        }
    }
}

void CNewTalker::Render()
{
    if (!mActive) return;
    for (qelgame::CStaticObject3D* p : mPanel)
        if (p) p->Render();
    if (mForm) mForm->Render();
}
