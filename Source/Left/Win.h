#pragma once
// Goals and results of a level: the goal keys, the shared goal icons, the
// two shared forms and the goals object (a stand-in, see below).
#include "MemControlKt.h"

namespace qelgame { class CStaticObject3D; class CMouseCursor; }
class CBaseLevel;
class TiXmlElement;
class CContainer;

constexpr int kGoalKeyCount = 29;
// "Money", the five creature words, then the 23 product words of the goals.
extern const wchar_t* const g_GoalKeys[kGoalKeyCount];
// One icon per goal key (null until LoadGoalIcons makes them).
extern qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount];
// The goals form and the results form, shared by all levels (null until a level loads them).
extern CContainer* g_GoalsForm;
extern CContainer* g_WinLevelForm;

// No icon model files exist yet: the icons stay null.
void LoadGoalIcons();
void FreeGoalIcons();

// The goals and results of one level. Stand-in: the goals window's timing
// (it opens at the start, the player's OK is taken at once, the level
// resumes 1.25 s after the start), the level time, the gold and silver times
// of the "Win" element, the leaving fade, and the result. The goal lines,
// the results window, the stars and the music come with the goals.

class CWin : public CMemControlInitter {
public:
    // States: 0 goals opening, 1 goals shown, 2 goals closing, 3 running,
    // 4 results opening, 5 recount, 6 closing.
    CWin() = default;
    ~CWin() override = default;

    using CMemControlInitter::Load;
    void Load(TiXmlElement* win, int loadParam);
    void Start();
    void Update(float dt, qelgame::CMouseCursor* cursor);
    void RenderResult() {}
    // -2 left, -1 running, else the grade 0, 1, 2 of the level time.
    int GetResult() const;
    bool IsResultShown() const { return mState != 3; }
    void AddGoalProgress(int productKind, int amount) { mProductProgress[productKind] += amount; }
    void SetGoalProgress(int creatureKind, int count) { mCreatureProgress[creatureKind] = count; }
    void SetMoneyProgress(int money) { mMoneyProgress = money; }
    void ShowResults();
    // Unless already left: the left flag, progress 0.
    void StopMusic();
    void PauseMusic() { ++mMusicPauses; }
    void ResumeMusic() { ++mMusicResumes; }

    CBaseLevel* mLevel = nullptr;
    int mState = 3;
    float mStateTime = 0.0f;
    float mProgress = 0.0f;
    float mLevelTime = 0.0f;
    int mGoldTime = 0;
    int mSilverTime = 0;
    bool mLeft = false;
    int mMoneyProgress = 0;
    int mMusicPauses = 0;
    int mMusicResumes = 0;
    int mProductProgress[32] = {};
    int mCreatureProgress[8] = {};
};
