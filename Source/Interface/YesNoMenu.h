#pragma once
// The yes/no question whether to leave the level. Only its state and answer
// are here so far; the form with "BYes" and "BNo" comes with the menus.
namespace qelgame { class CMouseCursor; }

class CYesNoMenu {
public:
    virtual ~CYesNoMenu() = default;
    bool Load(int) { return true; }
    // Plays "Otkrytie_okna" and opens.
    void Open();
    void Update(float, qelgame::CMouseCursor*) {}
    void Render() {}

    int mState = 0;       // 0 closed
    bool mAnswer = false; // true for yes
};
