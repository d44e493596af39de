/*
 * Runs the trophy room: it loads the shelf scene, makes earned trophies sparkle, shows a hint for
 * the place under the cursor and lets the player leave by the door. Init must run first, because
 * it fills the pick shapes, scene entries, hint points and sparkle sets that share one index per
 * place. Update then counts the sparkle timers down, chooses the hint and handles the door. Render
 * reads the same timers to draw one shared sparkle model at every point that is flashing.
 */
#include "Meta/Meta_Trophies.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Game.h"
#include "HintMenu.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <cmath>

std::array<qelmath::Vec3<float>, kTrophyPlaces> g_TrophyHintPoints{};

namespace {

using V3 = qelmath::Vec3<float>;

// Base name of the item files: Init adds .QELT for the hint positions and .QELP for the sparkle
// points.
const wchar_t* const kItems = L"dhw_trophy_room_items_01";
constexpr float kTwoPi = 6.2831855f;

// Takes 32767 as the top of GameRand's range, so the result runs from 0 to 1 with both ends
// included.
float Draw() { return static_cast<float>(GameRand()) / 32767.0f; }

// A new turning speed: 2..8 radians a second, either way round.
float NewSpeed()
{
    // The first draw picks the direction and the second the size, so no speed lies between -2 and
    // 2: draws of 0.7 and 0.5 give 5, draws of 0.2 and 0.5 give -5.
    const float r = Draw();
    const float s = Draw();
    return r > 0.5f ? 2.0f + 6.0f * s : -2.0f - 6.0f * s;
}

// Without a tracker nothing counts as earned, so nothing sparkles, although Init then leaves the
// models as the scene has them.
bool Earned(int award) { return g_AwardsTracker && g_AwardsTracker->HasAward(award); }

// Gives an empty string without a text manager, so the hint text can still be joined from its
// parts.
const wchar_t* Text(const wchar_t* key)
{
    return g_TextManager ? g_TextManager->GetText(L"k_awards", key) : L"";
}

} // namespace

float ShinePulse(float t)
{
    // The curve is the same in both directions, so it suits a timer that counts down: 0.85 and
    // 0.15 both give 0.5. Render passes only times below 1, as larger ones would turn negative.
    if (t < 0.3f) return t / 0.3f;
    if (t > 0.7f) return (1.0f - t) / 0.3f;
    return 1.0f;
}

CMeta_Trophies::~CMeta_Trophies()
{
    // The door arrow may have hidden the cursor, and the next screen needs it back.
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    mArrow.object.reset();
    delete mSparkle;
    mSparkle = nullptr;
    for (SShineSet& s : mShines) s = SShineSet();
}

bool CMeta_Trophies::Init(const wchar_t* backFile, int)
{
    LayoutMetaButtons(false, true, true);
    // The second argument of Init is ignored; the base is given this room's own number.
    CMetaScreen::Init(backFile, 7);
    // Come from the main menu to look at the awards, the player goes back
    // to the main menu: the room's button says so and leads there, as the
    // door does (the door alone, unmarked under the title, was not found).
    if (g_LogicInstance && g_LogicInstance->mRewardsMode == 1 && mForm)
        if (qelgame::CGUIBaseObject* back = mForm->GetChild(L"BBack")) {
            back->SetCommand(L"MetaTransitionTo_MainMenu");
            if (g_TextManager) back->SetText(g_TextManager->GetText(L"k_map", L"t_menu"));
        }

    mPortal = GetTriangleObject(L"portal_T");
    if (qelgame::CStaticObject3D* arrow = LoadModel(L"dhw_trophy_room_items_01.QELM", L"go_arrow_back", 11)) {
        // A missing arrow model is tolerated: UpdateDoorArrow and Render both test the object
        // first.
        arrow->SetRender2D(1);
        mArrow.object.reset(arrow);
        mArrow.visible = 0;
        mArrowHome = arrow->GetPosition3D();
    }
    // One model serves all the points; Render moves, turns and fades it anew for each flash.
    mSparkle = LoadModel(L"part_zvezda_06.QELM", L"part_zvezda_06", 11);
    if (mSparkle) mSparkle->SetRender2D(1);

    const std::wstring pickFile = std::wstring(kItems) + L".QELT";
    const std::wstring pointFile = std::wstring(kItems) + L".QELP";
    for (int i = 0; i < kTrophyPlaces; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Names in the files count from 1 with two digits, so index 0 reads "hint_pos_01_T" and
        // index 17 reads "hint_pos_18_T".
        g_TrophyHintPoints[k] = GetPosFromT(pickFile.c_str(), qelcore::FormatW(L"hint_pos_%.2d_T", i + 1).c_str());
        // The shift is applied to the value just read, so running Init again does not add it
        // twice.
        if (i == kTrophyPlaces - 1) g_TrophyHintPoints[k].x -= 50.0f;

        SShineSet& set = mShines[k];
        // Starts from an empty set, as the points below are appended and a second Init would
        // otherwise double them.
        set = SShineSet();
        qelgame::CPointObject3D points(g_GameCore);
        const std::wstring name = qelcore::FormatW(L"dhw_shine_items_%.2d", i + 1);
        // LoadModel returns 0 on success. On failure, or with no points, count stays 0 and the
        // loops over this place do nothing; otherwise count equals the length of all three
        // vectors.
        if (points.LoadModel(pointFile.c_str(), name.c_str(), 9) == 0 && points.GetCountPoint() > 0) {
            set.count = points.GetCountPoint();
            for (int p = 0; p < set.count; ++p) {
                set.points.push_back(points.GetPoint(p, true));
                set.speeds.push_back(NewSpeed());
                // First waits are spread over 0 to 16 seconds so the points do not flash together;
                // a draw below 1 starts in the middle of a flash.
                set.timers.push_back(16.0f * Draw());
            }
        }

        mPicks[k] = GetTriangleObject(qelcore::FormatW(L"dhw_trophy_room_items_%.2d_T", i + 1));
        // A negative index means the scene has no such object; the entry then stays null and only
        // a warning is logged.
        const int entry = GetObjectIndex(qelcore::FormatW(L"dhw_trophy_room_items_%.2d", i + 1));
        mEntries[k] = entry >= 0 ? GetBackObject(entry) : nullptr;
        if (!mEntries[k])
            LOG_WARNING(L"can't find award model!");
        else if (g_AwardsTracker && !g_AwardsTracker->HasAward(i))
            mEntries[k]->visible = 0;
    }
    mShownHint = -1;
    return true;
}

void CMeta_Trophies::UpdateDoorArrow(float seconds, qelgame::CMouseCursor* cursor)
{
    // Cleared before any early return, so a press counts for one frame only.
    mPortalPressed = false;
    if (!mPortal || !mArrow.object || !cursor) return;
    const V3 at = cursor->GetPosition3D(1);
    if (!mPortal->PickOrthoPointY(at)) {
        mArrow.visible = 0;
        return;
    }
    // The arrow stands in for the cursor while it is on the door; Update shows the cursor again in
    // the next idle frame.
    cursor->SetVisible(false);
    mArrowPhase += 8.0f * seconds;
    // Keeps the phase within one turn so that it does not grow and lose precision during a long
    // stay.
    if (mArrowPhase > kTwoPi) mArrowPhase -= kTwoPi;
    mArrow.visible = 1;
    // With the default offset of -10 and a swing of 10 either way, the arrow moves between 20
    // units below the cursor's z and level with it, once in about 0.8 seconds.
    mArrow.object->SetPosition3D(mArrowOffset + at + mArrowDirection * (std::sin(mArrowPhase) * 10.0f));
    if (MetaButton(qelcore::eKeyPressed)) {
        if (g_SoundSystem) g_SoundSystem->Play(L"AS_Otkryvayutsya_dveri", 0.0f, 0);
        mPortalPressed = true;
        // Update restores the cursor only in the idle state, so it is shown here before the room
        // is left.
        cursor->SetVisible(true);
    }
}

long CMeta_Trophies::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    bool over = false;
    // Places are tested in index order and the first one under the cursor wins, so two hints never
    // compete.
    for (int i = 0; i < kTrophyPlaces; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (Earned(i)) {
            SShineSet& set = mShines[k];
            for (int p = 0; p < set.count; ++p) {
                const auto q = static_cast<std::size_t>(p);
                // The timer counts down through the wait, and its last second is the flash.
                set.timers[q] -= seconds;
                if (set.timers[q] < 0.0f) {
                    // The speed changes when the pulse has faded to 0, so the jump in angle is not
                    // seen. The new timer is 6 to 22 seconds, which leaves 5 to 21 seconds dark
                    // before the next flash.
                    set.speeds[q] = NewSpeed();
                    set.timers[q] = 6.0f + 16.0f * Draw();
                }
            }
        }
        if (!g_HintMenu || !MetaPicked(mPicks[k], cursor)) continue;
        over = true;
        // The hint is opened only when the place changes; otherwise it would be closed and shown
        // again every frame.
        if (mShownHint != i) {
            mShownHint = i;
            g_HintMenu->Close(1, 0.0f);
            const std::wstring hint = qelcore::FormatW(L"award_%.2d", i + 1);
            // Only the last place has text that depends on the player, so it is built at the
            // moment of showing and set before the hint is selected.
            if (i == kTrophyPlaces - 1) {
                std::wstring best;
                FormatTime(g_AwardsTracker ? g_AwardsTracker->CheckTimeReserve() : 0, best);
                const std::wstring key = qelcore::FormatW(L"%.2d", i + 1);
                // The award's name, what wins it, then the player's best reserve.
                const std::wstring text = std::wstring(Text((L"t_award_" + key).c_str())) + L"\n\n" +
                                          Text((L"t_award_n_" + key).c_str()) + L"\n" + Text(L"t_your_best") + best;
                g_HintMenu->SetHintText(hint.c_str(), text);
            }
            g_HintMenu->SelectHint(hint.c_str());
            g_HintMenu->Show(g_TrophyHintPoints[k], 1, 0, 1, 0.0f, 0.0f, 0, 0, 0);
        }
        break; // the places after it wait for the next frame
    }
    if (!over || mState == eLeaving) {
        if (mShownHint >= 0 && g_HintMenu) g_HintMenu->Close(1, 0.0f);
        // With -1 stored, the hint is not closed again each frame, and returning to the same place
        // opens it anew.
        mShownHint = -1;
    }
    if (mState == eIdle) {
        // Must come before UpdateDoorArrow, which hides the cursor again if it is still on the
        // door.
        if (g_MouseCursor) g_MouseCursor->SetVisible(true);
        UpdateDoorArrow(seconds, cursor);
        // The room lies off the right hall, where its button leads too.
        if (mPortalPressed) RequestTransition(g_LogicInstance && g_LogicInstance->mRewardsMode == 1 ? 13 : 2);
    }
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    return 0;
}

long CMeta_Trophies::Render()
{
    // The order of drawing is the layering: room, form, buttons, arrow, sparkles, dimmer, and the
    // hint last so the dimmer does not cover it.
    CInterfaceBack::Render();
    if (mForm) mForm->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    if (mArrow.visible && mArrow.object) mArrow.object->Render();
    if (mSparkle) {
        for (int i = 0; i < kTrophyPlaces; ++i) {
            if (!Earned(i)) continue;
            const SShineSet& set = mShines[static_cast<std::size_t>(i)];
            for (int p = 0; p < set.count; ++p) {
                const auto q = static_cast<std::size_t>(p);
                const float t = set.timers[q];
                if (t >= 1.0f) continue;
                // At timer 0.5 and speed 4 the alpha is 0.8, the lift 2.5 and the angle 2 radians.
                // As the timer falls, the sparkle sinks from 5 units to its point and its angle
                // runs back to 0.
                mSparkle->SetAlpha(0.8f * ShinePulse(t));
                mSparkle->SetPosition3D(set.points[q] + V3(0.0f, 0.0f, 5.0f * t));
                mSparkle->SetAngleAxisY(set.speeds[q] * t);
                mSparkle->Render();
                // A second, fainter pass over the same pose, following the same pulse with a peak
                // of 0.2.
                mSparkle->RenderAsOverlay(0.2f * ShinePulse(t));
            }
        }
    }
    RenderDimmer();
    if (g_HintMenu) g_HintMenu->Render();
    return 0;
}
