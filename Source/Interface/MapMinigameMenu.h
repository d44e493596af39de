#pragma once
// The map's mini-game button: shown beside the location of a cell whose level
// has a mini-game, with the mini-game's time and star count; its play button
// makes the map start the mini-game.
#include "qelgame/GUI.h"

#include <string>

namespace qelgame { class CMouseCursor; }

class CMapMinigameMenu : public qelgame::CGUIForm {
public:
    CMapMinigameMenu();
    ~CMapMinigameMenu() override = default;
    CMapMinigameMenu(const CMapMinigameMenu&) = delete;
    CMapMinigameMenu& operator=(const CMapMinigameMenu&) = delete;

    // "Data\Interface\NewMapMinigame.xml"; true.
    bool LoadMenu();
    // Shown only when the level record of "Level<cell + 1>.xml" has a mini-game.
    void SetLevel(int cell);
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    using qelgame::CGUIForm::Load;

    qelgame::CGUIBaseObject* mPlay = nullptr;
    qelgame::CGUIBaseObject* mTime = nullptr;
    qelgame::CGUIBaseObject* mStars = nullptr;
    bool mShown = false;
    std::wstring mFile; // the mini-game of the last level that had one
};

// Where the button stands beside each map location.
extern const qelmath::Vec3<float> g_MapMinigamePositions[5];
