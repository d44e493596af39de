#pragma once
// The title screen: the form "Data\Interface\MainMenu.xml" over the animated
// scene "Data\Backs\back_main_menu.xml". Six buttons (play, rewards, change
// player, options, credits, exit), the greeting with the current player's
// name, a particle burst behind each button while the mouse is over it, rain,
// and an intro in which panels and figures slide into place. Once per broken
// profile file it shows the broken-profile notice over itself and removes the
// file afterwards.
//
// Its commands ask for the next screen at once (g_NextScreen), without a
// closing animation: the screens behind them open their own windows.
#include "qelgame/GUI.h"

#include <vector>

class CInterfaceBack;
namespace Sparvex { class CParticleEffect; }

// One slide of the intro: an object moves from start to end after a delay.
struct SMenuButtonAnim {
    // end = the object's place now, start = end + offset; reversed swaps them.
    SMenuButtonAnim(qelgame::CBaseGeometryObject* object, const qelmath::Vec3<float>& offset, float delay,
                    bool reversed = false);

    qelgame::CBaseGeometryObject* object = nullptr; // not owned; null when the name was missing
    qelmath::Vec3<float> start{};
    qelmath::Vec3<float> end{};
    float delay = 0.0f; // seconds after the intro began
};

class CMainMenu : public qelgame::CGUIForm {
public:
    // The button bursts, in the order of their effects.
    enum EEffect { eEffectCredits = 0, eEffectExit, eEffectOptions, eEffectPlay, eEffectRewards, eEffectCount };

    explicit CMainMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CMainMenu() override;

    // The form, then the scene, the bursts, the buttons and the slides. The
    // form's result; E_FAIL when the scene failed.
    long Load(const wchar_t* file, qelgame::DWORD flags) override;
    using qelgame::CGUIForm::Load;
    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    // Scene, play burst, form, the other bursts, then the notice. No dimmer.
    long Render() override;
    // Deletes the scene and the bursts, then the form.
    long Release(int flags = 0) override;
    int Load(qelgame::DWORD flags) override;
    int UnLoad(qelgame::DWORD flags) override;
    long ReInit() override;

    // The intro from its beginning: the slides at their starts, the rain off
    // until 1.8 s, the broken-profile check from 2 s.
    virtual void ResetAnimation();
    virtual bool IsIdle();
    virtual bool IsBusy(float seconds, qelgame::CMouseCursor* cursor);
    // Greeting, menu music, the menu and rain ambience, then one still frame; 1.
    virtual int Show();
    // Stops the ambience and forgets the input state.
    virtual void Hide();
    // "NameUser" shows the current player's name; "Privet" only with a name.
    virtual void RefreshPlayerName();

    // Reading the menu (tests, the screen controller).
    CInterfaceBack* GetBack() const { return mBack; }
    Sparvex::CParticleEffect* GetEffect(int index) const;
    bool IsEffectStarted(int index) const;
    float GetElapsed() const { return mElapsed; }
    const std::vector<SMenuButtonAnim>& GetSlides() const { return mSlides; }

    // Every command starts here: the menu hides and takes no other command
    // in this frame (Escape after a clicked button does not run as well).
    void BeginCommand();

    static CMainMenu* Instance() { return sInstance; }

private:
    Sparvex::CParticleEffect* FindRain() const;
    void BuildSlides();
    void UpdateSlides();
    void UpdateBursts();

    int mBusy = 0;
    CInterfaceBack* mBack = nullptr; // owned
    Sparvex::CParticleEffect* mEffects[eEffectCount] = {}; // owned
    qelgame::CGUIBaseObject* mPlay = nullptr;
    qelgame::CGUIBaseObject* mCredits = nullptr;
    qelgame::CGUIBaseObject* mOptions = nullptr;
    qelgame::CGUIBaseObject* mRewards = nullptr;
    qelgame::CGUIBaseObject* mExit = nullptr;
    unsigned char mStarted[eEffectCount] = {};
    std::vector<SMenuButtonAnim> mSlides;
    float mElapsed = 0.0f;
    bool mCommandRan = false; // a command ran during this update

    static CMainMenu* sInstance;
};
