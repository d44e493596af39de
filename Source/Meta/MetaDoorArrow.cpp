/*
 * Turns a door's pick model and a scene entry into an animated arrow that follows the cursor. Init
 * resolves the arrow's name to an index, and the other methods reach it through Entry, so a null
 * there switches the marker off. Update sets the entry's visible flag, which IsShown and
 * RenderArrow then read.
 */
#include "Meta/MetaDoorArrow.h"

#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "Meta/MetaScreen.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void CMetaDoorArrow::Init(CInterfaceBack* scene, qelgame::CTriangleObject3D* pick, const wchar_t* arrowName, float dx,
                          float dy, float dz)
{
    mDirection = V3(dx, dy, dz);
    mPick = pick;
    mScene = scene;
    mEntry = scene ? scene->GetObjectIndex(arrowName) : -1;
    SBackObject* e = Entry();
    if (e && dynamic_cast<qelgame::CStaticObject3D*>(e->object.get())) {
        e->visible = 0;
        mHome = e->object->GetPosition3D();
    } else {
        // A missing entry, or one that is not a static object, is treated as no arrow at all, so
        // Update returns early and nothing is drawn.
        mEntry = -1;
    }
}

SBackObject* CMetaDoorArrow::Entry() const
{
    return mScene && mEntry >= 0 ? mScene->GetBackObject(mEntry) : nullptr;
}

bool CMetaDoorArrow::IsShown() const
{
    SBackObject* e = Entry();
    return e && e->visible && e->object;
}

void CMetaDoorArrow::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    SBackObject* e = Entry();
    if (!mPick || !e || !e->object || !cursor) return;
    // The press lasts for a single Update, so the room has to read it before the next one.
    mPressed = false;
    const V3 at = cursor->GetPosition3D(1);
    mPickResult = mPick->PickOrthoPointY(at);
    if (!mPickResult) {
        e->visible = 0;
        return;
    }
    cursor->SetVisible(false);
    mPhase += 8.0f * seconds;
    // Keeps the phase within one turn, so the sine does not lose precision over a long stay.
    if (mPhase > kTwoPi) mPhase -= kTwoPi;
    e->visible = 1;
    e->object->SetPosition3D(mOffset + at + mDirection * (std::sin(mPhase) * 10.0f));
    if (MetaButton(qelcore::eKeyPressed)) {
        if (!mPressed && g_SoundSystem) g_SoundSystem->Play(L"AS_Otkryvayutsya_dveri", 0.0f, 0);
        mPressed = true;
        cursor->SetVisible(true);
    }
    if (mPressed && MetaButton(qelcore::eKeyReleased) && g_SoundSystem)
        g_SoundSystem->Play(L"AS_Zakryvayutsya_dveri", 0.0f, 0);
}

void CMetaDoorArrow::RenderArrow()
{
    if (IsShown()) Entry()->object->Render();
}
