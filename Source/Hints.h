#pragma once
// Field hints and the hint arrow. Only what the campaign controller calls is
// here so far; the hint markers and the arrow's drawing come with the hints.
class CHintManager {
public:
    void ReInitAll() {}
    void DeleteAll() {}
};

class CHintArrow {
public:
    CHintArrow();
    ~CHintArrow();
    CHintArrow(const CHintArrow&) = delete;
    CHintArrow& operator=(const CHintArrow&) = delete;
    // Loads the arrow model; nothing to load yet: true.
    bool Load() { return true; }
};

// Made by the screen controller with its menus.
extern CHintManager* g_Hints;
// Made by the campaign controller's load.
extern CHintArrow* g_HintArrow;
