#pragma once
// The nine tutorial levels: levels with a hint script of their own. Each
// script runs before the level's own update in the same frame and shows each
// of its hint steps at most once per player (the step flags g_HintDone). In
// some steps the script keeps one object of the field running while the
// shown hint pauses the rest, so that the player can do what the hint says.
//
//   CLevel1  "Level1.xml"   the pumpkin vampire, sky lights, goods, buying   steps 1..5
//   CLevel2  "Level2.xml"   the goals, the warehouse                         steps 6, 7
//   CLevel3  "Level4.xml"   the first zombie and its brain                   steps 10, 11
//   CLevel5  "Level5.xml"   the market                                       steps 46, 47
//   CLevel6  "Level7.xml"   the mushroom well                                steps 24, 25
//   CLevel8  "Level9.xml"   the swamp well                                   steps 26, 27
//   CLevel10 "Level11.xml"  contracts                                        steps 28, 29
//   CLevel16 "Level16.xml"  the stone vampire                                step 43
//   CLevel46 "Level46.xml"  the garlic vampire                               step 49
#include "Levels/BaseLevel.h"

class CLevel1 : public CBaseLevel {
public:
    explicit CLevel1(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel1() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    bool mSkyLightStep = false;
    bool mProductStep = false;
    bool mBuyingStep = false;
    float mTimer = 0.0f;
};

class CLevel2 : public CBaseLevel {
public:
    explicit CLevel2(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel2() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    bool mWareStep = false;
    float mTimer = 0.0f;
};

class CLevel3 : public CBaseLevel {
public:
    explicit CLevel3(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel3() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    bool mZombieStep = false;
    bool mBrainStep = false;
};

class CLevel5 : public CBaseLevel {
public:
    explicit CLevel5(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel5() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
};

class CLevel6 : public CBaseLevel {
public:
    explicit CLevel6(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel6() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    bool mAnyStep = false;
    bool mWellStep = false;
    bool mCreatureStep = false;
    bool mUnused1 = false;
    bool mUnused2 = false;
    CWell* mWell = nullptr; // the mushroom well found
};

class CLevel8 : public CBaseLevel {
public:
    explicit CLevel8(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel8() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;

    bool mAnyStep = false;
    bool mWellStep = false;
    bool mBuildingStep = false;
    CWell* mWell = nullptr; // the swamp well found
};

class CLevel10 : public CBaseLevel {
public:
    explicit CLevel10(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel10() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
};

class CLevel16 : public CBaseLevel {
public:
    explicit CLevel16(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel16() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
};

class CLevel46 : public CBaseLevel {
public:
    explicit CLevel46(const wchar_t* fileName) : CBaseLevel(fileName) {}
    ~CLevel46() override = default;
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
};
