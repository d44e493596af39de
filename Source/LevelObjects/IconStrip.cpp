/*
 * Loads the goods icons and moves them in flights between two field points. Add fills a pending
 * flight, Start copies it into the airborne list, Update advances and drops flights, and Render
 * derives positions from progress alone. Start leaves the pending flight filled, so Reset must
 * come before the next filling.
 */
#include "LevelObjects/IconStrip.h"

#include "EngineGlobals.h"
#include "Utils.h"

CStaticRenderable* CreateStaticRenderable(const wchar_t* file, const wchar_t* objectName, unsigned flags)
{
    auto* model = new CStaticRenderable(g_GameCore);
    if (model->LoadModel(file, objectName, flags, 0) == 0) {
        LOG_ERROR(L"load model %ls failed", objectName ? objectName : L"");
        delete model;
        return nullptr;
    }
    return model;
}

bool CreateFieldIcons(CIconStrip* strip, int loadParam)
{
    for (int i = 0; i < kProductOrderCount; ++i) {
        const int kind = g_ProductOrder[i];
        const std::wstring name = kind == ePrGolems ? L"pole_ico_golems_01" : L"pole_ico_" + ProductName(kind);
        strip->mIcons[i] = CreateStaticRenderable(L"dhw_pole_ico_01.QELM", name.c_str(), static_cast<unsigned>(loadParam));
    }
    return true;
}

void CIconStrip::Reset()
{
    mPendingCount = 0;
    mPending.progress = 0.0f;
}

void CIconStrip::Add(int kind)
{
    if (mPendingCount >= SIconFlight::kMaxIcons) return;
    const int index = ProductOrderIndex(kind);
    if (index < 0) return;
    // A null icon still takes a slot, leaving a gap in the flight.
    mPending.icons[mPendingCount++] = mIcons[index];
}

void CIconStrip::Start()
{
    mPending.count = mPendingCount;
    mFlights.push_back(mPending);
}

void CIconStrip::Update(float dt)
{
    for (std::size_t i = 0; i < mFlights.size();) {
        mFlights[i].progress += mSpeed * dt;
        // Erasing moves the next flight into index i, so i stays.
        if (mFlights[i].progress >= 1.0f) mFlights.erase(mFlights.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

void CIconStrip::Render()
{
    for (const SIconFlight& flight : mFlights) {
        for (int k = 0; k < flight.count; ++k) {
            // Icons leave staggered, each crossing in half the flight: the second of three has e =
            // 2 * progress - 0.5, visible between 0.25 and 0.75. The single-icon case avoids
            // dividing by zero.
            const float e = flight.count == 1
                                ? flight.progress
                                : 2.0f * flight.progress - static_cast<float>(k) / static_cast<float>(flight.count - 1);
            CStaticRenderable* icon = flight.icons[k];
            if (!(e > 0.0f && e < 1.0f) || !icon) continue;
            qelmath::Vec3<float> p{(1.0f - e) * mStart.x + e * mEnd.x, (1.0f - e) * mStart.y + e * mEnd.y,
                                   (1.0f - e) * mStart.z + e * mEnd.z};
            // Bends the line into an arc: 150 extra at e = 0.5, nothing at the ends.
            p.z += 600.0f * e * (1.0f - e);
            icon->SetPosition3D(p);
            icon->RenderModel();
        }
    }
}
