#pragma once
// One playable campaign level: the object behind the game screen while a
// level runs. It owns everything on the field (creatures, zombies, products,
// buildings, wells, sky lights), the scene, the HUD, the goals object, the
// warehouse and the market with their windows, the zombie wave schedule and
// the in-level pop-up windows. Field objects reach it through a pointer for
// money, goods, searches and buying.
//
// The campaign controller constructs it by file name, sets the record and the
// level number, calls Init (8); when the level is entered it hands over the
// money total and best time and calls Load (11) and Restart; then every frame
// Update, GetResult and Render. Entering reads the level file twice (Init and
// Restart); the second reading rebuilds every field object. The level starts
// paused; the goals window resumes it.
//
// BaseLevel.cpp: life cycle; BaseLevelFile.cpp: the level file;
// BaseLevelFrame.cpp: update, keys, render; BaseLevelServices.cpp: services.
#include "Levels/FieldObject.h"
#include "Levels/LevelFactory.h"
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <map>
#include <string>
#include <vector>

class TiXmlDocument;
class CLevelInfo;
class CYesNoMenu;
class CProduct;
class CCreature;
class CZombie;
class CWell;
class CWellFuel;
class CBuilding;
class CSkyLight;
class CInterfaceBack;
class CGamePanel;
class CWin;
class CWare;
class CWareMenu;
class CMarket;
class CMarketMenu;
class CArmoryMenu;
class CCollectionsFieldMenu;
class CCollectionsStarsMenu;
class CFieldKeysMenu;
class CGunsFieldMenu;
struct IZombieEater;
struct IZombieHarasser;
namespace qelgame { class CMouseCursor; class CStaticObject3D; class CBaseGeometryObject; }

// The looping ambience sound of the current level's location, and whether it rains there.
extern std::wstring g_LevelAmbience;
extern bool g_LevelRain;

// One zombie wave of the level file and its run-time counters.
struct SZombieWave {
    float startFrom = 0.0f;
    float startSpan = 0.0f;
    float repeatFrom = -1.0f;
    float repeatSpan = 0.0f;
    int dohl[6] = {};
    int let = 0;
    int zdorov = 0;
    int leftDohl[6] = {};
    int leftZdorov = 0;
    int leftLet = 0;
    int leftTotal = 0;
    float elapsed = 0.0f;
    float nextStart = 0.0f; // negative: the wave is over for good
    float phase = 1.0f;     // 1 or more: waiting; below 1: spawning
};

class CBaseLevel {
public:
    using Vec3 = qelmath::Vec3<float>;

    static constexpr int kMaxZombies = 20;
    static constexpr int kMaxSkyLights = 10;
    static constexpr float kRescueDelay = 3.0f;
    static constexpr float kSkyLightPeriod = 30.0f;

    explicit CBaseLevel(const wchar_t* fileName);
    CBaseLevel(const CBaseLevel&) = delete;
    CBaseLevel& operator=(const CBaseLevel&) = delete;

    // Counts a creature of the kind (and its goal) and creates it at the point
    // when the kind's limit allows.
    virtual void AddCreature(int kind, Vec3 point);
    // Reads the level file and builds the level; false when the file or its root is missing.
    virtual bool LoadLevel(int loadParam);
    // Developer keys (only with the configuration's cheat flag, while F1 is held).
    virtual void HandleKeys(Vec3 cursorPoint);
    virtual int GetBottleCount();
    virtual void ThrowBottle(float x, float y, float z);
    // Snaps a point to a lit sky light close to it.
    virtual Vec3 GetSkyLightPoint(float x, float y, float z);
    // Nothing can earn money any more.
    virtual bool IsStuck();
    // The cursor starts carrying a bottle: 1 blood (mushroom well), 2 slime (swamp well).
    virtual void SetBucket(int kind, qelgame::CStaticObject3D* model);
    // The carried bottle flies back to its well.
    virtual void DropBottle();
    virtual void SetProtectorLevel(int level);
    virtual int GetProtectorLevel();
    virtual void EnableProtectorBuy();
    virtual void SetHelperLevel(int level);
    virtual int GetHelperLevel();
    virtual void EnableHelperBuy();
    virtual void ShowGoalTime(int mode, int seconds);
    virtual bool AddFlyItem(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                            qelgame::CBaseGeometryObject* object, float duration, bool noFadeIn, bool noFadeOut);
    virtual void NotifyBuildings(int kind, int count);
    // Indexes 0..6 of the weapon table; any other index is refused (logged).
    virtual void SelectWeapon(int index);
    virtual void AddFieldObject(IFieldRenderable* object);
    // Sells up to count stored vampires of the kind (never an exploding one); how many were sold.
    virtual int SellCreatures(int kind, int count);
    virtual int FindFreeCreatures(int kind, CCreature** out, int max);
    virtual void EndProductionAll();
    virtual void DropProductsAll();
    virtual void AddCreatureObject(CCreature* creature);
    virtual int GetCreatureCount(int kind);
    virtual float GetNearestProductDistance(float x, float y, float z);
    virtual CProduct* TakeNearestProduct(float x, float y, float z);
    // No product of this game is a tree: null.
    virtual CProduct* FindNearestTree(float x, float y, float z, int ignored);
    virtual CProduct* FindNearestProduct(float x, float y, float z, int ignored);
    virtual CSkyLight* FindSkyLightTarget();
    virtual CCreature* FindHarassTarget(float x, float y, float z, float radius, IZombieHarasser* harasser);
    virtual CCreature* FindEatTarget(float x, float y, float z, float radius, IZombieEater* eater);
    virtual CCreature* KnockDownCreatureNear(float x, float y, float z, float radius);
    virtual Vec3 GetNearestCreaturePos(float x, float y, float z);
    // Null at 20 zombies or for a kind outside 0..3.
    virtual CZombie* AddZombie(int kind, int variant);
    // Null at 10 sky lights.
    virtual CSkyLight* AddSkyLight(Vec3 point);
    virtual CZombie* ReserveNearestDohl(float x, float y, float z, int ignored, CCreature* attacker);
    virtual CZombie* ReserveNearestDohlOrBig(float x, float y, float z, int ignored, CCreature* attacker);
    virtual CZombie* ReserveNearestDohlOrFly(float x, float y, float z, int ignored, CCreature* attacker);
    virtual void GetCreaturePositions(std::vector<Vec3>* out);
    virtual int GetMoney();
    virtual bool IsPaused() const { return mPaused || mHintBlocked; }
    virtual void Pause();
    virtual void Resume();
    virtual void OpenMarketMenu();
    virtual void SetMoney(int money);
    virtual void AddMoney(int delta);
    virtual void SetTransportValue(int count);
    virtual void AddIncome(int amount);
    virtual bool HasReadyApteka();
    virtual bool HasReadyGribnik();
    virtual bool QueryReserved() { return false; }
    virtual void UseApteka(CCreature* target);
    virtual void UseGribnik(CCreature* target);
    virtual void UseBoloto(CBuilding* target);
    virtual CProduct* FindNearestFreeProduct(float x, float y, float z);
    // Kinds 1..29 except 11; null (logged) otherwise.
    virtual CProduct* CreateProduct(int kind, float x, float y, float z);
    virtual void CollectProduct(CProduct* product);
    virtual bool Load(int loadParam);
    virtual bool UnLoad(int loadParam);
    virtual void Render();
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void Release();
    virtual bool ReInit();
    virtual bool Init(int loadParam);
    // Rebuilds the field from the file and leaves the level paused.
    virtual bool Restart();
    virtual const wchar_t* GetFileName() const { return mFileName.c_str(); }
    // Buys a buyable (1 pumpkin, 2 garlic, 3 stone, 4 helper, 5 protector) at
    // the drop point; true when a helper or protector slot has become full.
    virtual bool Buy(int buyable, float x, float y, float z);
    // Requests the pause screen and pauses.
    virtual void ShowEscMenu();
    // Pauses, then the goals object's leaving.
    virtual void Leave();
    // -1 running, -2 left, 0 passed, 1 silver, 2 gold.
    virtual int GetResult();
    virtual ~CBaseLevel();

    // One step of a wave's schedule (public for the wave tests).
    void StepWave(SZombieWave& wave, float dt);

    std::vector<SZombieWave> mWaves;
    std::vector<int> mPreloadKinds;
    int mMoney = -100;
    std::wstring mFileName;
    CInterfaceBack* mBack = nullptr; // owned through mMemControl
    int mBackSplitLayer = -1;
    CMemControlKt mMemControl;
    int mProtectorCount = 0, mProtectorMax = 2, mProtectorLevel = 0;
    int mHelperCount = 0, mHelperMax = 2, mHelperLevel = 0;
    CWellFuel* mFuelWell = nullptr;
    std::vector<CCreature*> mCreatures;
    std::vector<CZombie*> mZombies;
    std::vector<CWell*> mWells;
    std::vector<CBuilding*> mBuildings;
    std::vector<CProduct*> mProducts;
    std::vector<CSkyLight*> mSkyLights;
    std::vector<IFieldRenderable*> mFieldObjects; // not owning
    TiXmlDocument* mLevelDoc = nullptr;
    bool mPaused = false;
    bool mHintBlocked = false;
    float mStuckTime = -1.0f;
    float mSkyLightTimer = 0.0f;
    CFlyItemList mFlyItems;
    qelgame::CStaticObject3D* mPlaceUnderlayers[6] = {}; // owned through mMemControl
    qelgame::CStaticObject3D* mBucket = nullptr;         // not owned
    Vec3 mBucketPos{};
    std::map<int, int> mCreatureCounts;
    CCollectionsFieldMenu* mCollectionsWindow = nullptr;
    CCollectionsStarsMenu* mStarsWindow = nullptr;
    CFieldKeysMenu* mKeysWindow = nullptr;
    CGunsFieldMenu* mGunsWindow = nullptr;
    CYesNoMenu* mYesNo = nullptr;
    CLevelInfo* mLevelInfo = nullptr; // not owned
    std::wstring mBackModelFile;
    bool mMoneyChanged = false;
    CWin* mWin = nullptr;
    int mBestTime = 0;
    int mLevelNumber = -1;
    int mMoneyTotal = 0;
    int mStarsAwarded = 0;
    // Coins of the level's results: passing, and the extras for silver and gold.
    int mPassBonus = 0, mSilverBonus = 0, mGoldBonus = 0;
    int mFreeWorkers = 3;
    bool mHasWare = true;
    bool mHasMarket = true;
    CGamePanel* mPanel = nullptr;
    int mBucketKind = 0;
    CWare* mWare = nullptr;
    CMarket* mMarket = nullptr;
    CWareMenu* mWareMenu = nullptr;
    CMarketMenu* mMarketMenu = nullptr;
    CArmoryMenu* mArmory = nullptr; // not owned

protected:
    // Deletes every field object and empties all lists (the level file's next reading).
    void DeleteFieldObjects();
    // Takes an object out of the field list (the first entry that is it).
    void UnlinkField(IFieldRenderable* object);
    void ReadBuildings(class TiXmlElement* root, int loadParam);
    void ReadWells(class TiXmlElement* root, int loadParam);
    void ReadCreatures(class TiXmlElement* root);
    void ReadWaves(class TiXmlElement* root);
    void ChooseScene(class TiXmlElement* root, int loadParam);
    void UpdateRemovals();
    template <typename T, typename Accept>
    CZombie* ReserveNearest(float x, float z, CCreature* attacker, Accept accept);

    std::vector<float> mDepthScratch; // the depth sort's reused buffer
};
