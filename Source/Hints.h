#pragma once
// Field hints and the hint arrow. Stand-in: the hint markers are counted,
// not made; the arrow remembers where it was last shown. The markers'
// models and the arrow's drawing come with the hints.
#include "qelcore/QelMath.h"

namespace qelgame { class CMouseCursor; class CTriangleObject3D; }

class CHintManager {
public:
    void ReInitAll() {}
    void DeleteAll() { mCount = 0; mLastId = 0; }
    void UpdateAll(float, qelgame::CMouseCursor*) {}
    void RenderAll() {}
    // A marker from its picture and trigger model files; its id, -1 on failure.
    int AddHintFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                        const wchar_t* triggerName, int loadParam, const qelmath::Vec3<float>& position);

    // A recipe card shown over a pick model; its id, -1 on failure.
    int AddHint(const wchar_t* modelFile, const wchar_t* modelName, qelgame::CTriangleObject3D* pick,
                const qelmath::Vec3<float>& position)
    {
        if (!modelFile || !modelName || !pick) return -1;
        (void)position;
        ++mCount;
        return ++mLastId;
    }
    void ChangeHint(int, const wchar_t*, const wchar_t*, qelgame::CTriangleObject3D*) {}
    void SetVisible(int, bool) {}

    int mCount = 0;
    int mLastId = 0;
};

class CHintArrow {
public:
    CHintArrow();
    ~CHintArrow();
    CHintArrow(const CHintArrow&) = delete;
    CHintArrow& operator=(const CHintArrow&) = delete;
    // Loads the arrow model; nothing to load yet: true.
    bool Load() { return true; }
    void Show(float x, float y, float z, int direction);
    void Update(float dt);
    void Render() {}

    int mDirection = 8; // 8: hidden
    float mTime = 4.0f;
    qelmath::Vec3<float> mPoint{};
};

// Plays "Nedostatochno_deneg" and points the arrow at the money.
void ShowNoMoneyArrow();
// Points the arrow at the warehouse (it is full).
void ShowWareFullArrow();
// Points the arrow at the oil well (a sky light was clicked without bottles).
void ShowOilArrow();

// Made by the screen controller with its menus.
extern CHintManager* g_Hints;
// Made by the campaign controller's load.
extern CHintArrow* g_HintArrow;
