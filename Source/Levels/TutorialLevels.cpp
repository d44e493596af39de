/*
 * Runs the hint scripts of the tutorial levels, one Update per level, on top of a handful of
 * shared helpers. A script first walks its steps in order: when a step's condition holds it sets
 * the step's flag in g_HintDone and then shows the hint through ShowStep. Where the player must
 * act while the hint is up, a member flag hands over to a second block, which updates the one
 * object concerned and closes the hint once the act is done. The level's own update comes last,
 * and CLevel3 holds it back while its hints wait. The flags outlive the level object, so a step
 * done earlier is passed over.
 */
#include "Levels/TutorialLevels.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "GamePanel.h"
#include "HintMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieDohl.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/TextManager.h"

#include <cwchar>

namespace {

using Vec3 = qelmath::Vec3<float>;

// Takes the place of the cursor's own y in CarryBottle, so the bottle keeps one height while x and
// z follow the mouse.
constexpr float kBottleHeight = 150.0f;

// The step number is the index into g_HintDone itself and nothing checks its range, so a new step
// needs a number that the array holds and no other script uses.
bool Done(int step) { return g_HintDone[static_cast<std::size_t>(step)] != 0; }
void SetDone(int step) { g_HintDone[static_cast<std::size_t>(step)] = 1; }
// False also when there is no hint menu, so "no hint is up" and "no menu exists" take the same
// branch in the scripts.
bool HintShown() { return g_HintMenu && g_HintMenu->IsShown(); }

// Every step shows its hint the same way: whatever was up goes, the hint
// fades in at 2 per second with its pointer, and "Hint" sounds.
void ShowStep(const wchar_t* name, const Vec3& at, int withPointer = 1, int autoPlace = 1, int alignH = 0)
{
    // The callers set the step's flag before they come here, so a step that ends up showing
    // nothing still counts as done and is not tried again next frame.
    if (!g_HintMenu) return;
    g_HintMenu->Close(1, 0.0f);
    g_HintMenu->SelectHint(name);
    g_HintMenu->Show(at, 1, withPointer, autoPlace, 0.0f, 2.0f, alignH, 8, 1);
}

// Serves every object with a GetPosition that fills a Vec3. The pointer is not checked: callers
// make sure first that the list they take it from is not empty.
template <typename T>
Vec3 PositionOf(T* object)
{
    Vec3 p{};
    object->GetPosition(&p);
    return p;
}

// Raises the point along z and leaves x and y alone, so (10, 5, 40) becomes (10, 5, 70) and the
// pointer does not cover the object itself.
Vec3 Above(const Vec3& p) { return {p.x, p.y, p.z + 30.0f}; }

// Our HUD is laid out differently from the one these hints were first
// placed for (buy slots along the bottom, the task lines top right, the
// warehouse bottom left), so the hints point at the HUD's own controls and
// fall back on the first placement's points without them.
Vec3 ControlPoint(qelgame::CGUIBaseObject* control, const Vec3& fallback)
{
    if (!control) return fallback;
    // The control's local origin goes through its global matrix, which takes in its parents'
    // placement too. y comes from the fallback, so a control at (200, 3, -300) with a fallback y
    // of 10 gives (200, 10, -300).
    const Vec3 c = control->GetGlobalMatrix().TransformPoint(Vec3{});
    return {c.x, fallback.y, c.z};
}

// The buy slot of a buyable (1 pumpkin, 2 garlic, 3 stone vampire).
Vec3 BuySlotPoint(CGamePanel* panel, int buyable, const Vec3& fallback)
{
    if (!panel) return fallback;
    // The slot is looked up by its kind, as its place in the row is not assumed. The same index
    // then picks the button, so mSlots and mBuyButtons must keep the same order. A level that does
    // not sell the buyable gets the fallback.
    for (int i = 0; i < kBuySlotCount; ++i)
        if (panel->mSlots[static_cast<std::size_t>(i)].kind == buyable) return ControlPoint(panel->mBuyButtons[i], fallback);
    return fallback;
}

Vec3 GoalsPoint(CGamePanel* panel, const Vec3& fallback)
{
    if (!panel) return fallback;
    // A task position with both x and z at exactly zero is taken as not laid out yet. One at x = 0
    // and z = -300 is still used.
    const Vec3& t = panel->mTaskPos[0];
    return t.x == 0.0f && t.z == 0.0f ? fallback : Vec3{t.x, fallback.y, t.z};
}

// The goals object lets the field run (its goals window is closed, no results yet).
bool FieldRunning(CWin* win) { return win && !win->IsResultShown(); }

CWell* FirstWell(const std::vector<CWell*>& wells, int kind)
{
    // Null entries are skipped, and a level without a well of this kind gives null, which the
    // callers' dynamic_cast passes on as "no well".
    for (CWell* w : wells)
        if (w && w->mKind == kind) return w;
    return nullptr;
}

// The carried bottle follows the cursor; the right button gives it back and
// no field object takes a click meanwhile.
void CarryBottle(CBaseLevel& level, qelgame::CMouseCursor* cursor)
{
    // Without a cursor the bottle rests at (0, 150, 0). Callers test mBucketKind again after this
    // call, so a bottle given back by DropBottle is noticed in the same frame.
    const Vec3 c = cursor ? cursor->GetPosition3D(1) : Vec3{};
    level.mBucketPos = {c.x, kBottleHeight, c.z};
    if (g_InputSystem && g_InputSystem->IsButton(1, qelcore::eKeyPressed))
        level.DropBottle();
    else
        g_ClickPending = 0;
}

} // namespace

// --- CLevel1: the pumpkin vampire, sky lights, goods and buying ----------------

void CLevel1::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // The first sky light cannot be clicked before its hint has been shown.
    if (!Done(2) && !mSkyLights.empty()) mSkyLights.front()->SetClickLock(true);

    // The chain below moves on by one step per frame at most and in strict order from 1 to 5,
    // because each branch is reached only when the flags before it are set.
    if (g_HintMenu && FieldRunning(mWin) && mWin->mLevelTime > 1.4f) {
        if (!Done(1)) {
            if (!mCreatures.empty()) {
                CCreature* c = mCreatures.front();
                // The wait counts unbroken idling: any other state puts mTimer back to a single
                // frame's dt, so 0.5 s of idling, a move and another 0.5 s do not show the hint.
                if (c->GetState() == eCsIdle) {
                    mTimer += dt;
                    if (mTimer > 0.7f) {
                        SetDone(1);
                        ShowStep(L"hint_tykva_01", Above(PositionOf(c)));
                        mTimer = 0.0f;
                    }
                } else {
                    mTimer = dt;
                }
            }
        } else if (!Done(2)) {
            if (!HintShown() && !mSkyLights.empty()) {
                CSkyLight* s = mSkyLights.front();
                SetDone(2);
                ShowStep(L"hint_skylight_01", Above(PositionOf(s)));
                // Undoes the lock set at the top of this same Update. From the next frame on, the
                // flag of step 2 keeps that line from locking the light again.
                s->SetClickLock(false);
                mSkyLightStep = true;
                mTimer = 0.0f;
            }
        } else if (!Done(3)) {
            if (!HintShown()) {
                mTimer += dt;
                if (mTimer > 1.7f) {
                    SetDone(3);
                    // This hint explains rather than points: it stands at a fixed place and is
                    // shown without a pointer.
                    ShowStep(L"hint_skylight_02", Vec3{0.0f, 100.0f, 100.0f}, 0, 1);
                    mTimer = 0.0f;
                }
            }
        } else if (!Done(4)) {
            if (!HintShown() && !mProducts.empty()) {
                mTimer += dt;
                CProduct* p = mProducts.front();
                // A product that is gone before the 2.2 s are over means the player needs no
                // telling, so the step is ticked off without a hint.
                if (p->IsGone()) {
                    SetDone(4);
                } else if (mTimer > 2.2f) {
                    SetDone(4);
                    p->mNoSpoil = true;
                    ShowStep(L"hint_product_01", PositionOf(p));
                    mProductStep = true;
                    mTimer = 0.0f;
                }
            }
        } else if (!Done(5)) {
            if (!HintShown()) {
                mTimer += dt;
                // With less than 100 in hand the player could not follow the advice, so the step
                // is ticked off silently instead of waiting for the money to come.
                if (GetMoney() < 100) {
                    SetDone(5);
                } else if (mTimer > 1.0f) {
                    SetDone(5);
                    ShowStep(L"hint_buy_creature_01", BuySlotPoint(mPanel, 1, Vec3{-305.0f, 10.0f, 350.0f}));
                    mBuyingStep = true;
                    mTimer = 0.0f;
                }
            }
        }
    }

    if (g_HintMenu) {
        // These blocks also run in the frame that has just shown the hint. Each of them ends in
        // one of three ways: the hint was closed elsewhere, its object has gone, or the player has
        // done what was asked.
        if (mSkyLightStep) {
            if (!HintShown()) {
                mSkyLightStep = false;
            } else if (mSkyLights.empty()) {
                // With no light left to click, the hint would point at nothing and go on pausing
                // the field, so it is taken down.
                g_HintMenu->Close(1, 0.0f);
                mSkyLightStep = false;
            } else {
                // The shown hint pauses the field: the light runs here.
                CSkyLight* s = mSkyLights.front();
                s->Update(dt, cursor);
                if (!s->CanTakeBottle()) {
                    g_HintMenu->Close(1, 0.0f);
                    mSkyLightStep = false;
                }
            }
        }
        if (mProductStep) {
            if (!HintShown()) {
                mProductStep = false;
            } else if (mProducts.empty()) {
                g_HintMenu->Close(1, 0.0f);
                mProductStep = false;
            } else {
                CProduct* p = mProducts.front();
                p->DoUpdate(dt, cursor);
                // The product is read again after its own update, so DoUpdate must not free it,
                // even when the click in it has just collected the product.
                if (p->IsGone()) {
                    g_HintMenu->Close(1, 0.0f);
                    mProductStep = false;
                }
            }
        }
        if (mBuyingStep) {
            if (!HintShown()) {
                mBuyingStep = false;
            } else {
                if (GetMoney() >= 100 && mPanel) mPanel->UpdateBuying(dt, cursor);
                // Two signs of a purchase, since either alone can miss it. Going from 150 to 50
                // trips the money test; a player who still has 400 afterwards is caught by the
                // second creature.
                if (GetMoney() < 100 || mCreatures.size() >= 2) {
                    g_HintMenu->Close(1, 0.0f);
                    mBuyingStep = false;
                }
            }
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel2: the goals and the warehouse ---------------------------------------

void CLevel2::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (g_HintMenu && FieldRunning(mWin)) {
        if (!Done(6)) {
            if (!HintShown()) {
                mTimer += dt;
                // The timer runs on while the warehouse menu is open, so if the 7 s pass
                // meanwhile, the hint appears in the first frame after the menu closes.
                if (mTimer > 7.0f && !(mWareMenu && mWareMenu->IsOpen())) {
                    SetDone(6);
                    ShowStep(L"hint_goals_01", GoalsPoint(mPanel, Vec3{-370.0f, 10.0f, -300.0f}));
                    mTimer = 0.0f;
                }
            }
        } else if (!Done(7)) {
            if (!HintShown() && mPanel) {
                mTimer += dt;
                if (mTimer > 15.0f) {
                    // A menu that is open when the 15 s are up shows that the player has found the
                    // warehouse, so the step ends without its hint.
                    if (mWareMenu && mWareMenu->IsOpen()) {
                        SetDone(7);
                    } else if (!mPanel->IsTransportAway() && mWare && mWare->GetCount(ePrTykva) > 0) {
                        SetDone(7);
                        ShowStep(L"hint_ware_01", ControlPoint(mPanel->mMountButton, Vec3{200.0f, 10.0f, -300.0f}));
                        mWareStep = true;
                        mTimer = 0.0f;
                    }
                }
            }
        }
    }
    if (mWareStep && g_HintMenu) {
        if (!HintShown()) {
            mWareStep = false;
        } else if (mPanel && mWare && mWareMenu) {
            // The paused field would leave the button dead, so the panel's buttons and the
            // warehouse are run from here until a click has opened the menu.
            mPanel->UpdateButtons(dt, cursor);
            mWare->Update(dt, cursor);
            if (mWareMenu->IsOpen()) {
                g_HintMenu->Close(1, 0.0f);
                mWareStep = false;
            }
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel3: the first zombie and its brain ------------------------------------

void CLevel3::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // Everything below uses the menu unchecked, so a game without one plays as a plain level.
    if (!g_HintMenu) {
        CBaseLevel::Update(dt, cursor);
        return;
    }
    if (!HintShown()) {
        if (!Done(10)) {
            if (!mZombies.empty() && mZombies.front()->mState == eZsWalking) {
                SetDone(10);
                ShowStep(L"hint_zombie_01", Above(PositionOf(mZombies.front())));
                mZombieStep = true;
            }
        } else if (!Done(11)) {
            for (CProduct* p : mProducts) {
                // Only a brain that lies idle can be picked up, so others are passed over. If none
                // is idle the flag stays clear and the search is made again next frame.
                if (p->mKind != ePrBrain || !p->IsIdle()) continue;
                SetDone(11);
                p->mNoSpoil = true;
                ShowStep(L"hint_zombie_02", PositionOf(p));
                mBrainStep = true;
                break;
            }
        }
    }
    // The returns further down can end the frame before the level's own update, so the hint is
    // advanced here, ahead of them.
    g_HintMenu->Update(dt, cursor);

    if (mZombieStep) {
        if (!HintShown()) {
            mZombieStep = false;
        } else {
            // The hint holds the level until its zombie is clicked; without
            // a splitting zombie to click (it died or was never one) the step
            // ends, or the level would wait for good.
            CZombieDohl* z = mZombies.empty() ? nullptr : dynamic_cast<CZombieDohl*>(mZombies.front());
            if (!z) {
                g_HintMenu->Close(1, 0.0f);
                mZombieStep = false;
            } else if (z->HandleClick(cursor)) {
                // After the click the method runs on to the level's update, so the field moves
                // again in this very frame.
                g_HintMenu->Close(1, 0.0f);
                mZombieStep = false;
            } else {
                return;
            }
        }
    }
    if (mBrainStep) {
        if (!HintShown()) {
            mBrainStep = false;
        } else {
            // Every idle brain is run, not just the one pointed at, so a click on any of them ends
            // the step. Going by index keeps the loop valid if an update adds products to the
            // list.
            for (std::size_t i = 0; i < mProducts.size(); ++i) {
                CProduct* p = mProducts[i];
                if (p->mKind != ePrBrain || !p->IsIdle()) continue;
                p->DoUpdate(dt, cursor);
                if (!p->IsIdle()) {
                    g_HintMenu->Close(1, 0.0f);
                    mBrainStep = false;
                    break;
                }
            }
            // Returns in the closing frame too, so the level starts moving again one frame after
            // the brain was taken, unlike after the zombie's click.
            return;
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel5: the market --------------------------------------------------------

void CLevel5::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // One frame shows one hint, and the second waits until the first has been closed, because a
    // shown hint fails this test.
    if (g_HintMenu && mWin && mWin->mLevelTime > 1.0f && !HintShown()) {
        const Vec3 at = mMarket ? Vec3{mMarket->mPosition.x, 10.0f, mMarket->mPosition.z} : Vec3{-10.0f, 10.0f, -300.0f};
        if (!Done(46)) {
            SetDone(46);
            ShowStep(L"hint_market_01", at, 1, 0, 1);
        } else if (!Done(47) && mWare && mWare->GetCount(ePrMorda) > 0) {
            SetDone(47);
            ShowStep(L"hint_market_02", at, 1, 0, 1);
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel6: the mushroom well -------------------------------------------------

void CLevel6::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (g_HintMenu && mWin && mWin->mLevelTime > 1.0f && !HintShown()) {
        if (!Done(24)) {
            if (!mCreatures.empty() && mCreatures.front()->GetState() == eCsIdle) {
                SetDone(24);
                mAnyStep = mWellStep = true;
                g_HintMenu->SelectHint(L"hint_gribnik_01");
                mWell = FirstWell(mWells, eGribnik);
                // The bucket's position is known to the derived class alone, hence the cast. When
                // no such well is found, no hint is shown, and the reset further down clears the
                // flags set above within the same frame.
                if (auto* well = dynamic_cast<CWellGribnik*>(mWell)) {
                    Vec3 at{};
                    well->GetBucketPosition(&at);
                    ShowStep(L"hint_gribnik_01", at);
                }
            }
        } else if (!Done(25) && mBucketKind == 1 && !mCreatures.empty()) {
            SetDone(25);
            mAnyStep = mCreatureStep = true;
            ShowStep(L"hint_gribnik_02", Above(PositionOf(mCreatures.front())));
        }
    }
    // A hint that is closed by other means ends whatever step was running, so no object is updated
    // from here once the field runs by itself.
    if (!HintShown()) {
        mAnyStep = mWellStep = mCreatureStep = false;
    } else if (mWellStep) {
        // All mushroom wells are run, not just the one pointed at, so the bottle may come from any
        // of them.
        for (CWell* w : mWells)
            if (w->mKind == eGribnik) w->Update(dt, cursor);
        if (mBucketKind != 0) {
            g_HintMenu->Close(1, 0.0f);
            mWellStep = false;
        }
    } else if (mCreatureStep) {
        if (!mCreatures.empty())
            if (auto* grower = dynamic_cast<CCrGeneric*>(mCreatures.front())) grower->GribnikClick(cursor);
        // Read anew after the creature's click: a bottle used up by it is no longer carried. The
        // test below then ends the step, whether the bottle was used or given back.
        if (mBucketKind != 0) CarryBottle(*this, cursor);
        if (mBucketKind == 0) {
            g_HintMenu->Close(1, 0.0f);
            mCreatureStep = false;
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel8: the swamp well ----------------------------------------------------

void CLevel8::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // The swamp bottle is meant for the first building, so both steps wait until that building
    // stands.
    if (g_HintMenu && !HintShown() && !mBuildings.empty() && mBuildings.front()->IsBuilt()) {
        if (!Done(26)) {
            if (!mCreatures.empty() && mCreatures.front()->GetState() == eCsIdle) {
                SetDone(26);
                mAnyStep = mWellStep = true;
                g_HintMenu->SelectHint(L"hint_boloto_01");
                mWell = FirstWell(mWells, eBoloto);
                if (auto* well = dynamic_cast<CWellBoloto*>(mWell)) {
                    Vec3 at{};
                    well->GetBucketPosition(&at);
                    // The hint is set 50 to the left of the bucket: a bucket at x = 120 gives a
                    // hint at x = 70.
                    ShowStep(L"hint_boloto_01", Vec3{at.x - 50.0f, at.y, at.z});
                }
            }
        } else if (!Done(27) && mBucketKind == 2) {
            SetDone(27);
            mAnyStep = mBuildingStep = true;
            ShowStep(L"hint_boloto_02", Above(PositionOf(mBuildings.front())));
        }
    }
    if (!HintShown()) {
        mAnyStep = mWellStep = mBuildingStep = false;
    } else if (mWellStep) {
        for (CWell* w : mWells)
            if (w->mKind == eBoloto) w->Update(dt, cursor);
        if (mBucketKind != 0) {
            g_HintMenu->Close(1, 0.0f);
            mWellStep = false;
        }
    } else if (mBuildingStep && !mBuildings.empty()) {
        // Cleared before the building runs, so that its update and the level's after it start
        // without a click left over from before.
        g_ClickPending = 0;
        mBuildings.front()->DoUpdate(dt, cursor);
        if (mBucketKind != 0) CarryBottle(*this, cursor);
        if (mBucketKind == 0) {
            g_HintMenu->Close(1, 0.0f);
            mBuildingStep = false;
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel10: contracts --------------------------------------------------------

void CLevel10::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // The two hints come one after the other: nothing but the closing of the first is awaited, so
    // the second appears in the next frame in which this test holds.
    if (g_HintMenu && !IsPaused() && mWin && mWin->mLevelTime >= 1.0f && !HintShown()) {
        if (!Done(28)) {
            SetDone(28);
            ShowStep(L"hint_contracts_01", Vec3{200.0f, 0.0f, -250.0f});
        } else if (!Done(29)) {
            SetDone(29);
            ShowStep(L"hint_contracts_02", Vec3{0.0f, 0.0f, 0.0f}, 0, 1);
        }
    }
    CBaseLevel::Update(dt, cursor);
}

// --- CLevel16 and CLevel46: the stone and the garlic vampires --------------------

void CLevel16::Update(float dt, qelgame::CMouseCursor* cursor)
{
    // The step's flag is part of the test, so after the hint has been shown once this is a plain
    // level.
    if (g_HintMenu && !IsPaused() && mWin && mWin->mLevelTime >= 1.2f && !HintShown() && !Done(43)) {
        SetDone(43);
        ShowStep(L"hint_kamen", BuySlotPoint(mPanel, 3, Vec3{-200.0f, 0.0f, 335.0f}));
    }
    CBaseLevel::Update(dt, cursor);
}

void CLevel46::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (g_HintMenu && !IsPaused() && mWin && mWin->mLevelTime >= 1.2f && !HintShown() && !Done(49)) {
        // The text is looked up before the hint is shown. When it is missing or empty the step is
        // still marked as done, so the lookup is not repeated every frame.
        const wchar_t* text = g_TextManager ? g_TextManager->GetText(L"k_hint_menu", L"t_hint_garlic") : L"";
        SetDone(49);
        if (text && *text) ShowStep(L"hint_garlic", BuySlotPoint(mPanel, 2, Vec3{-140.0f, 0.0f, 335.0f}));
    }
    CBaseLevel::Update(dt, cursor);
}
