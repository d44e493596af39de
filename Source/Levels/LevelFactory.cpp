/*
 * Turns kind numbers and scene names into bare objects, and runs the flights of icons. The makers
 * hand the new object to the caller, who must initialise it. A flight enters through Add, ages in
 * Update and is drawn by Render from its elapsed share of the duration.
 */
#include "Levels/LevelFactory.h"

#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "Interface/back_ogon.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "LevelObjects/ZombieSlug.h"

#include <cwchar>

CBuilding* CreateBuilding(int kind)
{
    if (kind == 0) return nullptr;
    CBuilding* b = new CBuilding();
    b->mKind = kind;
    return b;
}

CZombie* CreateZombie(int kind)
{
    switch (kind) {
    case 0: return new CZombieDohl();
    case 1: return new CZombieBig();
    case 2: return new CZombieFly();
    case 3: return new CZombieSlug();
    default: return nullptr;
    }
}

CWell* CreateWell(int kind)
{
    switch (kind) {
    case 0: return new CWellGribnik();
    case 1: return new CWellApteka();
    case 2: return new CWellBoloto();
    case 3: return new CWellFuel();
    default: return nullptr;
    }
}

CInterfaceBack* CreateBack(const wchar_t* fileName)
{
    // The null test must come first, since wcscmp can't take null.
    if (fileName && std::wcscmp(fileName, L"back_ogon.xml") == 0) return new Cback_ogon(g_GameCore);
    return new CInterfaceBack(g_GameCore);
}

bool CFlyItemList::Add(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                       qelgame::CBaseGeometryObject* object, float duration, bool noFadeIn, bool noFadeOut)
{
    if (!object) return false;
    mItems.push_back(SFlyItem{{fromX, fromY, fromZ}, {toX, toY, toZ}, object, duration, 0.0f, noFadeIn, noFadeOut});
    return true;
}

void CFlyItemList::Update(float dt)
{
    // After an erase the next flight sits at index i, so i stays.
    for (std::size_t i = 0; i < mItems.size();) {
        mItems[i].elapsed += dt;
        if (mItems[i].duration <= mItems[i].elapsed)
            mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

qelmath::Vec3<float> CFlyItemList::PointAt(const SFlyItem& item, float t)
{
    const float s = 1.0f - t;
    // The arc is added to z: at t = 0.5 it is 200 * 0.25 = 50, at either end 0.
    return {s * item.from.x + t * item.to.x, s * item.from.y + t * item.to.y,
            s * item.from.z + t * item.to.z + 200.0f * t * s};
}

float CFlyItemList::AlphaAt(const SFlyItem& item, float t)
{
    // At t = 0.25 alpha is 0.5, at 0.75 again 0.5.
    if (!item.noFadeIn && t < 0.5f) return 2.0f * t;
    if (!item.noFadeOut && t >= 0.5f) return 2.0f - 2.0f * t;
    return 1.0f;
}

int CFlyItemList::Render()
{
    for (SFlyItem& item : mItems) {
        // A flight without duration counts as finished, which avoids dividing by zero.
        const float t = item.duration > 0.0f ? item.elapsed / item.duration : 1.0f;
        item.object->SetAlpha(AlphaAt(item, t));
        item.object->SetPosition3D(PointAt(item, t));
        item.object->Render();
        item.object->SetAlpha(1.0f);
    }
    return static_cast<int>(mItems.size());
}
