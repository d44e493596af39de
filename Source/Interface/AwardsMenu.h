#pragma once
// The trophy room scene ("Data\Backs\back_trophies.xml") with its 18 awards,
// and the pop-up that announces a newly granted award: the room fades in, the
// award fades in with sparks on it, a hint box names and describes it, and a
// click closes it. The awards tracker owns the one instance and shows its
// queued awards one after another; RefreshAwards shows the awards held.
#include "Interface/InterfaceBack.h"

namespace Sparvex { class CParticleEffect; }
class CAwardsTracker;

class CAwardsMenu : public CInterfaceBack {
public:
    static constexpr int kAwards = 18;
    enum EState { eClosed = 0, eOpening = 1, eShown = 2, eClosing = 3 };

    CAwardsMenu(); // becomes g_AwardsMenu
    ~CAwardsMenu() override;
    CAwardsMenu(const CAwardsMenu&) = delete;
    CAwardsMenu& operator=(const CAwardsMenu&) = delete;

    long Render() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    int UnLoad(DWORD flags) override;
    long ReInit() override;
    int LoadBack(const std::wstring& path) override;
    using CInterfaceBack::Load;

    // Opens the room, announcing award b with its hint box when asked; nothing unless closed.
    virtual void ShowAward(int withPopup, int award);
    virtual void HideAward();
    // Each award's model shown exactly when the tracker holds the award.
    virtual void RefreshAwards();
    virtual bool IsShowingAward() const { return mState != eClosed && mQuiet == 0; }

    struct SAward {
        SBackObject* object = nullptr; // the scene's entry, none when the scene lacks it
        qelgame::CTriangleObject3D* pick = nullptr;
    };

    Sparvex::CParticleEffect* mEffect = nullptr; // owned
    int mState = eClosed;
    int mQuiet = 0;
    float mFade = 0.0f;
    float mAwardFade = 0.0f;
    int mCurrentAward = -1;
    SAward mAwards[kAwards];
    CAwardsTracker* mTracker = nullptr;

private:
    std::wstring AwardText(int number) const;
};

extern CAwardsMenu* g_AwardsMenu;
