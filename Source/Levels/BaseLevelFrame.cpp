// The level's frame: the pop-up windows that freeze it, the carried bottle,
// the rescue zombie, the zombie waves, the sky light timer, the depth order
// of the field, removals, the developer keys and the drawing order.
//
// A steady frame allocates nothing: lists only shrink by erase, the depth
// sort works in place on a reused buffer, and the field is walked by index
// because an object's update may add objects to the list (a product dropped,
// a zombie split) or take one out (a creature picking a product up).
#include "Levels/BaseLevel.h"

#include "AppConfig.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "GameRandom.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/ArmoryMenu.h"
#include "Interface/FieldMenu.h"
#include "Interface/GunsMenu.h"
#include "Interface/InterfaceBack.h"
#include "Interface/MarketMenu.h"
#include "Interface/ProductHint.h"
#include "Interface/YesNoMenu.h"
#include "Left/CollectionsCommon.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/RoamArea.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/ZombieDohl.h"
#include "Logic.h"
#include "qelcore/InputSystem.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"

#include <algorithm>

namespace {

constexpr int kVkEscape = 27;
constexpr int kVkF1 = 112;
constexpr float kBottleHeight = 150.0f;
constexpr float kWaveSpawnRate = 5.0f;

// Takes the first entry equal to p out of the list.
template <typename T>
bool EraseFirst(std::vector<T*>& list, T* p)
{
    auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Updates a window that freezes the level; true while it is still open.
// Once it has closed it is deleted and the pointer cleared.
template <typename W, typename Step>
bool RunFieldWindow(W*& window, float dt, qelgame::CMouseCursor* cursor, Step step)
{
    if (!window) return false;
    step(window, dt, cursor);
    if (window->mState != 0) return true;
    delete window;
    window = nullptr;
    return false;
}

} // namespace

void CBaseLevel::UnlinkField(IFieldRenderable* object) { EraseFirst(mFieldObjects, object); }

void CBaseLevel::StepWave(SZombieWave& w, float dt)
{
    if (w.phase >= 1.0f) {
        if (w.nextStart < 0.0f) return; // over for good
        w.elapsed += dt;
        if (w.nextStart > w.elapsed) return;
        w.phase = 0.0f;
        w.leftTotal = 0;
        for (int i = 0; i < 6; ++i) {
            w.leftDohl[i] = w.dohl[i];
            w.leftTotal += w.dohl[i];
        }
        w.leftLet = w.let;
        w.leftZdorov = w.zdorov;
        w.leftTotal += w.let + w.zdorov;
        w.elapsed = 0.0f;
        w.nextStart = w.repeatFrom + RandomFloat() * w.repeatSpan;
        return;
    }
    w.phase += kWaveSpawnRate * dt;
    while (w.phase >= 1.0f) {
        w.phase -= 1.0f;
        int kind = 0;
        int* counter = nullptr;
        for (int i = 0; i < 6 && !counter; ++i)
            if (w.leftDohl[i] > 0) counter = &w.leftDohl[i];
        if (!counter && w.leftLet > 0) {
            counter = &w.leftLet;
            kind = 2;
        }
        if (!counter && w.leftZdorov > 0) {
            counter = &w.leftZdorov;
            kind = 1;
        }
        if (counter) --*counter;
        --w.leftTotal;
        AddZombie(kind, -1);
        if (w.leftTotal <= 0) {
            w.phase = 1.0f;
            return;
        }
    }
}

void CBaseLevel::UpdateRemovals()
{
    for (std::size_t i = 0; i < mCreatures.size();) {
        CCreature* c = mCreatures[i];
        if (!c->IsRemoved()) {
            ++i;
            continue;
        }
        // Only growing creatures took a worker; protectors and helpers never did.
        const bool grower = dynamic_cast<CCrGeneric*>(c) != nullptr;
        if (grower) {
            auto it = mCreatureCounts.find(c->mKind);
            if (it != mCreatureCounts.end()) --it->second;
        }
        UnlinkField(c);
        mCreatures.erase(mCreatures.begin() + static_cast<std::ptrdiff_t>(i));
        delete static_cast<ILoad*>(c);
        if (grower) {
            mFreeWorkers += 1;
            if (mPanel) mPanel->SetWorkersNum(mFreeWorkers);
        }
    }
    for (std::size_t i = 0; i < mZombies.size();) {
        CZombie* z = mZombies[i];
        if (!z->IsRemoved()) {
            ++i;
            continue;
        }
        UnlinkField(z);
        mZombies.erase(mZombies.begin() + static_cast<std::ptrdiff_t>(i));
        delete static_cast<ILoad*>(z);
    }
}

void CBaseLevel::Update(float dt, qelgame::CMouseCursor* cursor)
{
    bool hintUp = false;
    if (g_HintMenu) {
        const bool wasUp = g_HintMenu->IsShown();
        g_HintMenu->Update(dt, cursor);
        hintUp = g_HintMenu->IsShown();
        // The click that closed the hint was the hint's: what lies under its
        // button on the field does not take it too.
        if (wasUp && !hintUp) g_ClickPending = 0;
    }

    if (mCollectionsWindow) {
        UpdateFieldWindow(mCollectionsWindow, dt, cursor);
        if (mCollectionsWindow->mState != 0) return;
        const int group = mCollectionsWindow->mGroup;
        delete mCollectionsWindow;
        mCollectionsWindow = nullptr;
        if (IsCollectionComplete(group)) {
            if (g_GunsMenu && group > 4) {
                delete mStarsWindow;
                mStarsWindow = new CCollectionsStarsMenu();
                mStarsWindow->Load();
                mStarsWindow->Show(this, group, 0);
            } else {
                delete mGunsWindow;
                mGunsWindow = new CGunsFieldMenu();
                mGunsWindow->Load();
                mGunsWindow->Show(this);
            }
        }
    }
    if (RunFieldWindow(mStarsWindow, dt, cursor, UpdateFieldWindowFade)) return;
    if (RunFieldWindow(mGunsWindow, dt, cursor, UpdateFieldWindow)) return;
    if (RunFieldWindow(mKeysWindow, dt, cursor, UpdateFieldWindowFade)) return;

    if (mYesNo) {
        mYesNo->Update(dt, cursor);
        if (mYesNo->mState != 0) return;
        const bool leave = mYesNo->mAnswer;
        // Deleted here, once: the pointer is cleared so that nothing else deletes it again.
        delete mYesNo;
        mYesNo = nullptr;
        if (leave) {
            if (g_LogicInstance) g_LogicInstance->GoToMap();
        } else {
            Resume();
        }
    }

    mHintBlocked = hintUp;
    const Vec3 cursorPoint = cursor ? cursor->GetPosition3D(1) : Vec3{};
    HandleKeys(cursorPoint);

    if (mBack) mBack->Update(dt, cursor);
    if (g_HintArrow) g_HintArrow->Update(dt);
    if (g_ProductHint) g_ProductHint->Update(dt, cursor);
    if (mPanel) mPanel->UpdateFades(dt);

    bool moneyChangedAtStart = false;
    if (!IsPaused()) {
        moneyChangedAtStart = mMoneyChanged;

        if (mBucketKind != 0) {
            mBucketPos = {cursorPoint.x, kBottleHeight, cursorPoint.z};
            if (g_InputSystem && g_InputSystem->IsButton(1, qelcore::eKeyPressed))
                DropBottle();
            else
                g_ClickPending = 0; // no field object takes the click while a bottle is carried
        }

        if (IsStuck()) {
            mStuckTime += dt;
            if (mStuckTime > kRescueDelay) {
                // Outside AddZombie: the rescue comes even at the zombie limit.
                CZombieDohl* z = new CZombieDohl();
                z->mLevel = this;
                z->Init(11);
                mZombies.push_back(z);
                mFieldObjects.push_back(z);
            }
        } else {
            mStuckTime = 0.0f;
        }

        for (SZombieWave& w : mWaves) StepWave(w, dt);

        if (mPanel) mPanel->Update(dt, cursor);

        mSkyLightTimer -= dt;
        if (mSkyLightTimer <= 0.0f) {
            mSkyLightTimer += kSkyLightPeriod;
            AddSkyLight(RandomFieldPoint());
        }

        SortFieldByDepth(mFieldObjects, mDepthScratch);
        // Front-most (drawn last) first: it gets the first chance at the click.
        for (std::size_t i = mFieldObjects.size(); i-- > 0;) {
            if (i >= mFieldObjects.size()) continue; // an update took objects out
            mFieldObjects[i]->Update(dt, cursor);
        }

        UpdateRemovals();

        for (CWell* w : mWells) w->Update(dt, cursor);
        for (CBuilding* b : mBuildings) b->DoUpdate(dt, cursor);

        for (std::size_t i = 0; i < mProducts.size();) {
            CProduct* p = mProducts[i];
            if (!p->mGone) {
                ++i;
                continue;
            }
            UnlinkField(p);
            mProducts.erase(mProducts.begin() + static_cast<std::ptrdiff_t>(i));
            delete static_cast<ILoad*>(p);
        }
        for (std::size_t i = 0; i < mSkyLights.size();) {
            CSkyLight* s = mSkyLights[i];
            if (!s->mFinished) {
                ++i;
                continue;
            }
            UnlinkField(s);
            mSkyLights.erase(mSkyLights.begin() + static_cast<std::ptrdiff_t>(i));
            delete static_cast<ILoad*>(s);
        }

        if (mFuelWell) mFuelWell->Update(dt, cursor);
        if (mWare) mWare->Update(dt, cursor);
        if (mHasMarket && mMarket) mMarket->Update(dt, cursor);
        mFlyItems.Update(dt);

        if (g_InputSystem && g_InputSystem->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
            g_NextScreen = eScreenPause;
            Pause();
        }
        if (g_Hints) g_Hints->UpdateAll(dt, cursor);
    }

    if (mArmory) mArmory->Update(dt, cursor);
    if (mWareMenu) mWareMenu->Update(dt, cursor);
    if (mMarketMenu) mMarketMenu->Update(dt, cursor);
    if (mWin) mWin->Update(dt, cursor);

    if (moneyChangedAtStart) mMoneyChanged = false;
}

void CBaseLevel::HandleKeys(Vec3 cursorPoint)
{
    if (!g_ConfigApp.IsCheatOn() || !g_InputSystem) return;
    qelcore::CInputSystem* in = g_InputSystem;
    if (!in->IsVKey(kVkF1, qelcore::eKeyHeld)) return;
    auto pressed = [in](int scan) { return in->IsKey(scan, qelcore::eKeyPressed); };

    if (pressed(0x26)) Restart(); // L
    for (int i = 0; i < 6; ++i)
        if (pressed(0x02 + i)) { // 1 .. 6
            SelectWeapon(1 + i);
            return;
        }
    if (pressed(0x0B)) SelectWeapon(0); // 0
    else if (pressed(0x19)) { if (mWin) mWin->ShowResults(); } // P
    else if (pressed(0x30)) AddMoney(100); // B
    else if (pressed(0x10)) AddSkyLight(cursorPoint); // Q
    else if (pressed(0x2E)) DropCollectionItem(this, cursorPoint, 1.0f); // C
}

void CBaseLevel::Render()
{
    if (g_RenderSystem) g_RenderSystem->SetZEnable(0);
    const int split = mBackSplitLayer;
    if (mBack) {
        if (split < 0)
            mBack->Render();
        else
            mBack->RenderObjectsRange(0, split);
    }
    for (qelgame::CStaticObject3D* u : mPlaceUnderlayers)
        if (u) u->Render();
    if (mFuelWell) mFuelWell->Render();
    for (IFieldRenderable* o : mFieldObjects) o->Render();
    if (mHasMarket && mMarket) mMarket->Render();
    if (split >= 0 && mBack) mBack->RenderObjectsRange(split, -1);

    if (mPanel) mPanel->Render();
    if (mWare) mWare->Render();
    for (CWell* w : mWells) w->Render();
    for (CBuilding* b : mBuildings) b->UpdateIcons();
    mFlyItems.Render();
    if (mBucket) {
        mBucket->SetPosition3D(mBucketPos);
        mBucket->Render();
    }
    if (g_HintArrow) g_HintArrow->Render();
    if (g_Hints) g_Hints->RenderAll();

    if (mArmory) mArmory->Render();
    if (mWareMenu) mWareMenu->Render();
    if (mMarketMenu) mMarketMenu->Render();
    if (mWin) mWin->RenderResult();

    if (mCollectionsWindow) RenderFieldModelWindow(mCollectionsWindow);
    if (mStarsWindow) mStarsWindow->Render();
    if (mGunsWindow) RenderFieldModelWindow(mGunsWindow);
    if (mKeysWindow) mKeysWindow->Render();
    if (mYesNo) mYesNo->Render();

    if (g_ProductHint) g_ProductHint->Render();
    if (g_HintMenu) g_HintMenu->Render();
}
