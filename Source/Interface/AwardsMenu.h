#pragma once
// The trophies scene with the award pop-up. Only the pop-up's life is here so
// far: an award shown stays up until the left mouse button is clicked, then
// the tracker is told. The scene and its shelves come with the awards room.
namespace qelgame { class CMouseCursor; }
class CAwardsTracker;

class CAwardsMenu {
public:
    CAwardsMenu(); // becomes g_AwardsMenu
    virtual ~CAwardsMenu();
    CAwardsMenu(const CAwardsMenu&) = delete;
    CAwardsMenu& operator=(const CAwardsMenu&) = delete;

    bool LoadBack(const wchar_t*) { return true; }
    bool Load(int) { return true; }
    // Opens the pop-up of one award.
    void ShowAward(int mode, int award);
    void RefreshAwards() {}
    bool IsShowingAward() const { return mShowing; }
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render() {}

    CAwardsTracker* mTracker = nullptr;
    bool mShowing = false;
    int mAward = -1;
};

extern CAwardsMenu* g_AwardsMenu;
