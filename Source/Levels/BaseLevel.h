#pragma once
// One playable campaign level: the object behind the game screen while a
// level runs.
//
// Only the lifecycle that the campaign controller drives is here so far: the
// level reads and checks its file ("Data\Levels\" + file name, root "Level")
// in Init and again in Restart, carries the values the controller hands over
// and takes back (money total, best time, stars awarded), pauses and resumes,
// polls the leave question, makes products on request, and reports a result.
// The field, HUD, goals window, shops and waves come with the level itself;
// until then the result stays "running" unless the player leaves or a caller
// sets mResult.
#include <string>
#include <vector>

class TiXmlDocument;
class CLevelInfo;
class CYesNoMenu;
class CProduct;
namespace qelgame { class CMouseCursor; }

class CBaseLevel {
public:
    explicit CBaseLevel(const wchar_t* fileName);
    virtual ~CBaseLevel();
    CBaseLevel(const CBaseLevel&) = delete;
    CBaseLevel& operator=(const CBaseLevel&) = delete;

    virtual bool IsPaused() const { return mPaused; }
    virtual void Pause() { mPaused = true; }
    virtual void Resume() { mPaused = false; }
    virtual void SetMoney(int money) { mMoney = money; }
    // A product of the kind at the point, owned by the level; null for kind 0.
    virtual CProduct* CreateProduct(int kind, float x, float y, float z);
    virtual bool Load(int loadParam);
    virtual bool UnLoad(int loadParam);
    virtual void Render();
    virtual void Update(float seconds, qelgame::CMouseCursor* cursor);
    virtual bool ReInit() { return true; }
    // Makes the record's wave zombies and reads the level file; false when
    // the file is missing or has no "Level" root.
    virtual bool Init(int loadParam);
    // Stops the menu music, reads the file again and leaves the level paused.
    virtual bool Restart();
    virtual const wchar_t* GetFileName() const { return mFileName.c_str(); }
    // Pauses; the level then reports that the player left.
    virtual void Leave();
    // -1 running, -2 left, 0 passed, 1 silver, 2 gold.
    virtual int GetResult() { return mResult; }

    int mMoney = -100;
    std::wstring mFileName;
    std::vector<CProduct*> mProducts; // owned
    TiXmlDocument* mLevelDoc = nullptr;
    bool mPaused = false;
    CYesNoMenu* mYesNo = nullptr;    // owned
    CLevelInfo* mLevelInfo = nullptr; // not owned
    int mBestTime = 0;
    int mLevelNumber = -1;
    int mMoneyTotal = 0;
    int mStarsAwarded = 0;
    int mResult = -1;

protected:
    virtual bool LoadLevel(int loadParam);
};
