#pragma once
// The fog over the map's locations not reached yet: five clouds with a fog
// effect each. Cloud 0 covers the swamp, clouds 1 and 2 the cemetery, 3 the
// volcano and 4 the ruins. Clouds below the cleared count are gone; while the
// target count is ahead, the next cloud fades out over one second.
#include "MemControlKt.h"

namespace qelgame { class CStaticObject3D; class CMouseCursor; }
namespace Sparvex { class CParticleEffect; }

class CMapClouds : public CMemControlInitter {
public:
    static constexpr int kCount = 5;

    CMapClouds();
    ~CMapClouds() override = default;
    CMapClouds(const CMapClouds&) = delete;
    CMapClouds& operator=(const CMapClouds&) = delete;

    // The clouds of "dhw_map_cloud_01.QELM" and their fog; then only the swamp's and later ones stand.
    // Called again, it only reloads their device resources.
    bool Load(unsigned flags) override;
    // Clouds set at once for the furthest open location (no fading).
    void SetOpenLocations(int location);
    // The next cloud starts fading and its fog stops.
    void ClearNextCloud();
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();

    struct SCloud {
        qelgame::CStaticObject3D* model = nullptr;
        Sparvex::CParticleEffect* fog = nullptr;
    };
    SCloud mClouds[kCount];
    int mCleared = 0;
    int mTarget = 0;
    float mFade = 0.0f;
};
