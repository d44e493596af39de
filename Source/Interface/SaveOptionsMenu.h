#pragma once
// The video-mode confirmation (screen 23): after the options asked for a new
// display mode and the screen controller has switched to it, the player has
// 15 seconds to keep it. "Yes" makes it permanent (active settings, profile,
// section "Video" of "game.ini"); "No", Escape or the end of the countdown
// ask for the old mode back (screen 24). Until the answer the new mode runs
// but g_VideoSettings still describes the old one.
#include "qelgame/GUI.h"

#include <string>

class CSaveOptionsMenu : public qelgame::CGUIForm {
public:
    static constexpr float kCountdownSeconds = 15.0f;

    explicit CSaveOptionsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CSaveOptionsMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    virtual void OpenWindow();
    virtual void CloseWindow();

    float GetCountdown() const { return mCountdown; }
    qelgame::CGUIBaseObject* GetTextLabel() const { return mText; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    // first text, separator, the whole seconds left, " ", second text. The
    // texts are put together as they are, never used as a format.
    void ShowCountdown(const wchar_t* separator);

    float mCountdown = 0.0f;
    std::wstring mFirstText;
    std::wstring mSecondText;
    qelgame::CGUIBaseObject* mText = nullptr;

    static void CmdYes(qelgame::CGUIBaseObject* sender, int param);
    static void CmdNo(qelgame::CGUIBaseObject* sender, int param);
};
