/*
 * Removes five map clouds from the front, in a fixed order. mCleared is the first cloud still
 * drawn and mTarget the count that should be gone; ClearNextCloud raises mTarget, and Update fades
 * cloud mCleared until the two are equal. SetOpenLocations moves both at once.
 */
#include "Interface/MapClouds.h"

#include "Utils.h"
#include "qelgame/Models.h"
#include "sparvex/ParticleEffect.h"

namespace {
const wchar_t* const kCloudNames[CMapClouds::kCount] = {L"cloud_boloto", L"cloud_01", L"cloud_kladbishe",
                                                        L"cloud_fire0", L"cloud_razvaliny"};
} // namespace

CMapClouds::CMapClouds()
{
    for (SCloud& c : mClouds) {
        // The addresses are registered while the pointers are still null; Load fills them later.
        mMemControl.Register(&c.model);
        mMemControl.Register(&c.fog);
    }
}

bool CMapClouds::Load(unsigned flags)
{
    // Once made, a load only brings the device resources back (the map's own load).
    for (const SCloud& c : mClouds)
        if (c.model || c.fog) return CMemControlInitter::Load(flags);
    for (int i = 0; i < kCount; ++i) {
        SCloud& c = mClouds[i];
        c.model = LoadModel(L"dhw_map_cloud_01.QELM", kCloudNames[i], flags);
        if (i == 0) {
            c.fog = CreateParticleEffect(L"Data\\Particles\\dhw_fog_of_war_fx_01", flags);
            if (c.fog) c.fog->Start(1);
        } else if (mClouds[0].fog) {
            c.fog = mClouds[0].fog->Clone();
            c.fog->Start(1);
        }
        if (c.model && c.fog) c.fog->SetPosition3D(c.model->GetPosition3D());
    }
    SetOpenLocations(0);
    return true;
}

// Location 1 gives 1 and clears cloud 0; location 2 gives 3 and clears clouds 0 to 2.
void CMapClouds::SetOpenLocations(int location)
{
    // The cemetery has two clouds, so every location after it counts one more.
    const int n = location > 1 ? location + 1 : location;
    if (n == mCleared) return;
    mCleared = mTarget = n;
    for (int i = n < 0 ? 0 : n; i < kCount; ++i)
        if (mClouds[i].model) mClouds[i].model->SetAlpha(1.0f);
}

void CMapClouds::ClearNextCloud()
{
    mFade = 1.0f;
    if (mTarget > 4) return;
    if (mTarget >= 0 && mClouds[mTarget].fog) mClouds[mTarget].fog->Stop(2);
    ++mTarget;
}

void CMapClouds::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    for (int i = mCleared < 0 ? 0 : mCleared; i < kCount; ++i)
        if (mClouds[i].fog) mClouds[i].fog->Update(seconds, cursor);
    if (mCleared >= mTarget || mCleared < 0 || mCleared >= kCount) return;
    mFade -= seconds;
    if (mClouds[mCleared].model) mClouds[mCleared].model->SetAlpha(mFade > 0.0f ? mFade : 0.0f);
    if (mFade > 0.0f) return;
    const int gone = mCleared++;
    // Zeroed before the call below, which sets it to 1 again. With mCleared 1 and mTarget 2, the
    // end of the fade makes both 2; ClearNextCloud then raises mTarget to 3 and the next fade
    // begins.
    mFade = 0.0f;
    // The cemetery's second cloud follows its first at once.
    if (gone == 1) ClearNextCloud();
}

void CMapClouds::Render()
{
    const int first = mCleared < 0 ? 0 : mCleared;
    // Two passes, so that each fog is drawn after all the models.
    for (int i = first; i < kCount; ++i)
        if (mClouds[i].model) mClouds[i].model->Render();
    for (int i = first; i < kCount; ++i)
        if (mClouds[i].fog) mClouds[i].fog->Render();
}
