#pragma once
// Goals and results of a level: the goal keys, the shared goal icons, the
// two shared forms and the goals object, which also keeps the level clock
// and plays the level's music.
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <map>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; class CMouseCursor; class CGUIBaseObject; }
namespace Sparvex { class CParticleEffect; }
class CBaseLevel;
class TiXmlElement;
class CContainer;

constexpr int kGoalKeyCount = 29;
constexpr int kMaxGoals = 4;
constexpr int kBonusTableSize = 75;
// "Money", the five creature words, then the 23 product words of the goals.
extern const wchar_t* const g_GoalKeys[kGoalKeyCount];
// One icon per goal key (null until LoadGoalIcons makes them).
extern qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount];
// The goals form and the results form, shared by all levels (null until a level loads them).
extern CContainer* g_GoalsForm;
extern CContainer* g_WinLevelForm;
// Counts the levels played in this run: the level music alternates with it.
extern int g_LevelMusicCounter;

void LoadGoalIcons();
void FreeGoalIcons();
// Deletes the shared goals and results forms (the campaign controller's release).
void FreeWinForms();
// Deletes every button of the map and empties it.
void FreeButtonMap(std::map<std::wstring, qelgame::CGUIBaseObject*>& buttons);
// Coins a level adds for passing it; numbers outside 0..74 use level 0.
int LevelPassBonus(int levelNumber);
// 2 gold, 1 silver, 0 pass for a whole number of seconds.
int GradeOfTime(int seconds, int goldTime, int silverTime);

class CWin : public CMemControlInitter {
public:
    struct SGoal {
        std::wstring description;
        int keyIndex = 0;
        int need = 0;
        int have = 0;
        bool done = false;
        bool (CWin::*test)(int) const = nullptr;
        qelgame::CStaticObject3D* icon = nullptr;
        int kind = 0;
        int mapValue = 0; // handed to the campaign map as it is
    };

    // States: 0 goals opening, 1 goals shown, 2 goals closing, 3 running,
    // 4 results opening, 5 recount, 6 closing.
    CWin();
    ~CWin() override;
    CWin(const CWin&) = delete;
    CWin& operator=(const CWin&) = delete;

    using CMemControlInitter::Load;
    void Release() override;
    virtual bool IsResultShown() const { return mState != 3; }
    virtual void ShowResults();
    virtual void StopTime(float seconds) { mTimeStop = seconds; }
    // Unless already left: stops the music, sets the left flag.
    virtual void StopMusic();
    virtual void AddGoalProgress(int productKind, int amount);
    virtual void SetMoneyProgress(int money);
    virtual void RenderResult();
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void Load(TiXmlElement* win, int loadParam);
    // -2 left, -1 running, else the grade 0, 1, 2 of the level time.
    virtual int GetResult() const;
    virtual void Start();

    void SetGoalProgress(int creatureKind, int count);
    bool HasMoney(int amount) const;
    bool IsGoalDone();
    void PauseMusic();
    void ResumeMusic();

    std::vector<SGoal> mGoals;
    int mGoldTime = 0;
    int mSilverTime = 0;
    qelgame::CGUIBaseObject* mGoalsOk = nullptr;
    qelgame::CGUIBaseObject* mResultsOk = nullptr;
    qelgame::CStaticObject3D* mCup = nullptr; // one of the three below
    qelgame::CStaticObject3D* mCupGold = nullptr;
    qelgame::CStaticObject3D* mCupSilver = nullptr;
    qelgame::CStaticObject3D* mCupTick = nullptr;
    qelgame::CGUIBaseObject* mGatherLabels[kMaxGoals] = {};
    qelmath::Vec3<float> mSlotPos[kMaxGoals] = {};
    int mState = 3;
    float mProgress = 0.0f;
    float mLevelTime = 0.0f;
    float mTimeStop = 0.0f;
    bool mLeft = false;
    Sparvex::CParticleEffect* mResultFx = nullptr;
    std::vector<Sparvex::CParticleEffect*> mSparkles; // owned
    float mSparkleTimer = 0.0f;
    CBaseLevel* mLevel = nullptr;
    std::wstring mTaskKeys[kMaxGoals];

private:
    void SetTaskLine(int line, const SGoal& goal, const wchar_t* textKey);
    void ShowHoverTexts(qelgame::CMouseCursor* cursor);
    void SetIconsAlpha(float alpha);
    void StopLevelSounds();
    void SetFormText(CContainer* form, const wchar_t* child, const std::wstring& text);
    int Money() const;
};
