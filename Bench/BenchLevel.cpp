/*
 * Builds, fills and feeds the level that the benchmarks time, and brackets a run of the game
 * around it. StartBusiestLevel makes the populated level; MultiplyField can then enlarge it once,
 * while TakeFinds and KeepZombies are called ahead of each frame. Objects created here go both
 * into a list of their own kind and into mFieldObjects. BeginGameRun and EndGameRun work on
 * process-wide state instead, so they belong in pairs.
 */
#include "BenchLevel.h"

#include "Left/Win.h"
#include "LevelObjects/CrHelper.h"
#include "LevelObjects/CrProtector.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/RoamArea.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieDohl.h"
#include "Interface/FieldMenu.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelFactory.h"
#include "Levels/LevelInfo.h"
#include "Logic.h"

#include "AppConfig.h"
#include "GameApp.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/QelTimer.h"
#include "qelcore/RenderSystem.h"
#include "qelsound/QelSound.h"
#include "qelvideo/QelVideo.h"

#include <cstdio>

#include <vector>

namespace bench {

// The caller owns the returned level and deletes it. An unknown level name or a failed Init gives
// null, and a level whose Init failed is deleted here.
CBaseLevel* StartBusiestLevel(CLogic& logic)
{
    CLevelInfo* info = logic.FindLevelInfo(kBusiestLevel);
    if (!info) return nullptr;
    CBaseLevel* level = CreateLevelObject(kBusiestLevel);
    level->mLevelInfo = info;
    level->mLevelNumber = info->mIndex;
    if (!level->Init(8)) {
        delete level;
        return nullptr;
    }
    level->Load(11);
    level->Restart();
    // The goals window lets go and the night runs.
    if (level->mWin) level->mWin->mState = 3;
    level->Resume();
    level->SetMoney(100000);
    const int growers[] = {eCrTykva, eCrKamen, eCrChesnok};
    // The kinds rotate, three growers of each, along a diagonal: i = 0 stands at x -200, z -150
    // and i = 8 at x 200, z 130.
    for (int i = 0; i < 9; ++i)
        level->AddCreature(growers[i % 3],
                           {-200.0f + 50.0f * static_cast<float>(i), 100.0f, -150.0f + 35.0f * static_cast<float>(i)});
    for (int i = 0; i < 2; ++i) {
        level->AddCreature(eCrProtector, {-100.0f + 200.0f * static_cast<float>(i), 100.0f, 0.0f});
        level->AddCreature(eCrHelper, {-50.0f + 100.0f * static_cast<float>(i), 100.0f, 50.0f});
    }
    return level;
}

void TakeFinds(CBaseLevel& level)
{
    CFieldWindow* windows[] = {level.mCollectionsWindow, level.mStarsWindow, level.mGunsWindow, level.mKeysWindow};
    // Only a window in state 2 is closed; a missing one or one in another state is passed over, so
    // this can run every frame.
    for (CFieldWindow* w : windows)
        if (w && w->mState == 2) w->CloseFieldWindow();
}

namespace {

void AddZombie(CBaseLevel& level, int kind)
{
    CZombie* made = CreateZombie(kind);
    if (!made) return;
    made->mLevel = &level;
    // Kind 0 is set up through InitVariant, which needs the derived type; the unchecked cast
    // relies on CreateZombie making a CZombieDohl for that kind.
    if (kind == 0)
        static_cast<CZombieDohl*>(made)->InitVariant(11, -1);
    else
        made->Init(11);
    level.mZombies.push_back(made);
    level.mFieldObjects.push_back(made);
}

} // namespace

void KeepZombies(CBaseLevel& level, std::size_t count)
{
    // The turn outlives the call: if one call adds kinds 0 and 1, the next begins with kind 2.
    static int turn = 0;
    while (level.mZombies.size() < count) AddZombie(level, turn++ % 3);
}

void MultiplyField(CBaseLevel& level, int times)
{
    if (times <= 1) return;
    // Copies, because the loops below append to the same lists: iterators would be invalidated and
    // new objects copied again. With 12 zombies and times = 4, three passes add 36, making 48.
    const std::vector<CCreature*> creatures = level.mCreatures;
    const std::vector<CZombie*> zombies = level.mZombies;
    const std::size_t lights = level.mSkyLights.size();
    for (int copy = 1; copy < times; ++copy) {
        for (CCreature* c : creatures) {
            // Stays null for growers and other creatures, which are therefore not multiplied.
            CCreature* made = nullptr;
            if (auto* p = dynamic_cast<CCrProtector*>(c)) {
                auto* n = new CCrProtector();
                n->Init(11, level.mProtectorLevel);
                made = n;
                (void)p;
            } else if (dynamic_cast<CCrHelper*>(c)) {
                auto* n = new CCrHelper();
                n->Init(11, level.mHelperLevel);
                made = n;
            }
            if (!made) continue;
            const qelmath::Vec3<float> at = RandomFieldPoint();
            made->Place(at.x, at.y, at.z);
            made->mLevel = &level;
            level.mCreatures.push_back(made);
            level.mFieldObjects.push_back(made);
        }
        for (CZombie* z : zombies) AddZombie(level, z->mKind);
        // Bounded by the count taken at the start, since each turn lengthens mSkyLights.
        for (std::size_t i = 0; i < lights; ++i) {
            auto* s = new CSkyLight();
            s->LoadModels(11);
            const qelmath::Vec3<float> at = RandomFieldPoint();
            s->Start(at.x, at.y, at.z, &level);
            level.mFieldObjects.push_back(s);
            level.mSkyLights.push_back(s);
        }
    }
}

void BeginGameRun(const std::filesystem::path& install, const std::filesystem::path& user, double& now)
{
    // The clock reads the caller's variable by reference, so it must live until EndGameRun drops
    // this source.
    qelcore::SetTimeSource([&now] { return now; });
    // Comes before the folder is read back into g_InstallFolder and before the relative config
    // path is opened.
    platform::SetCurrentFolder(install.wstring());
    platform::ClearCloseRequest();
    g_StartingUp = 1;
    g_Closing = 0;
    g_InstallFolder = platform::CurrentFolder();
    g_ConfigApp.Load(L"DataLoc\\config.xml");
    g_UserFolder = user.wstring();
    qelcore::InitDebugSystem(g_UserFolder.c_str(), L"log.html");
    qelsound::InitDebugSystemSound(g_UserFolder.c_str(), L"soundlog.html");
    qelvideo::InitDebugSystemVideo(g_UserFolder.c_str(), L"videolog.html");
    qelcore::CRenderSystem::SetFrameJournalDefault(false); // as WinMain does
}

void EndGameRun(bool sayErrors)
{
    qelcore::CRenderSystem::SetFrameJournalDefault(true);
    qelvideo::CloseDebugSystemVideo();
    qelsound::CloseDebugSystemSound();
    qelcore::CloseDebugSystem();
    // The journal has to be read before it is cleared below.
    if (sayErrors)
        for (const auto& e : qelcore::DebugJournal())
            if (e.level == qelcore::ELogLevel::Error)
                std::fprintf(stderr, "%s\n", qelcore::WideToUtf8(e.message).c_str());
    qelcore::ClearDebugJournal();
    qelcore::SetTimeSource({});
    g_StartingUp = 0;
}

} // namespace bench
