#pragma once
// The options window (screen 2): three volume sliders that act at once, the
// display mode chosen from the modes found at start-up, full screen, the
// wide-screen mode, hints and the system mouse cursor.
//
// Opened from the main menu (g_OptionsOrigin 0) it grows in over the menu;
// opened over the running level from the pause window (origin 10) it slides
// in from above. Apply keeps hints, cursor and volumes in the profile and
// asks the screen controller for a display change when the mode, full screen
// or the wide mode differ (screens 22 and 21); Cancel restores the volumes and
// the cursor choice from the profile.
#include "qelgame/GUI.h"

#include <string>
#include <vector>

// One text per display mode of g_DisplayModes, same order: "%i x %i" of
// width and height. Rebuilt every time the window loads.
extern std::vector<std::wstring> g_ModeNames;
// The mode shown in "LSet" (index into g_DisplayModes).
extern int g_OptionsModeIndex;
// The player's full-screen choice, kept while a mode that can only run full
// screen forces the box on.
extern int g_OptionsSavedFullScreen;
// 1 when the render system offers the wide mode (taken at opening).
extern int g_OptionsWideAvailable;
// The system-cursor flag of the profile at opening (restored by Cancel).
extern int g_OptionsSavedCursor;

class COptionsMenu : public qelgame::CGUIForm {
public:
    explicit COptionsMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~COptionsMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    // fromLevel: opened over the level (the pause window's options command).
    virtual int OpenWindow(int fromLevel);
    // toLevel: closing back to the level. Writes the volumes to "game.ini".
    virtual void CloseWindow(int toLevel);
    // The full-screen box for the shown mode (after the camera was re-made).
    virtual void SyncFullScreenBox();

    qelgame::CGUISlider* GetSlider(int which) const; // 0 music, 1 sound, 2 effects
    qelgame::CGUICheckBox* GetCheckFull() const { return mCheckFull; }
    qelgame::CGUICheckBox* GetCheckWide() const { return mCheckWide; }
    qelgame::CGUICheckBox* GetCheckTips() const { return mCheckTips; }
    qelgame::CGUICheckBox* GetCheckCursor() const { return mCheckCursor; }
    qelgame::CGUIBaseObject* GetModeLabel() const { return mModeLabel; }
    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    void ShowModeName();
    // The full-screen box for the mode shown (disabled and ticked for a
    // mode the window system can only run full screen).
    void SetFullScreenBoxForMode();
    bool IsShownModeFullScreenOnly() const;
    void ApplyChannelVolumes() const;

    qelgame::CGUISlider* mSliderMusic = nullptr;
    qelgame::CGUISlider* mSliderSound = nullptr;
    qelgame::CGUISlider* mSliderEffects = nullptr;
    qelgame::CGUIBaseObject* mModeLabel = nullptr;
    qelgame::CGUICheckBox* mCheckFull = nullptr;
    qelgame::CGUICheckBox* mCheckWide = nullptr;
    qelgame::CGUICheckBox* mCheckTips = nullptr;
    qelgame::CGUICheckBox* mCheckCursor = nullptr;

    static void CmdApply(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCancel(qelgame::CGUIBaseObject* sender, int param);
    static void CmdCredits(qelgame::CGUIBaseObject* sender, int param);
    static void CmdLeft(qelgame::CGUIBaseObject* sender, int param);
    static void CmdRight(qelgame::CGUIBaseObject* sender, int param);
};
