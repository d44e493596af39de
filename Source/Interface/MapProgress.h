#pragma once
// The campaign's progress bar on the map: a background, the bar, a mask that
// shrinks as the campaign advances, an arrow that moves 590 units across, and
// a flag at the end.
#include "qelcore/QelMath.h"
#include "qelgame/BaseObject.h"

namespace qelgame { class CStaticObject3D; }

class CMapProgress : public qelgame::CBaseGeometryObject {
public:
    static constexpr float kArrowTravel = 590.0f;

    CMapProgress();
    ~CMapProgress() override;
    CMapProgress(const CMapProgress&) = delete;
    CMapProgress& operator=(const CMapProgress&) = delete;

    // The five models of "dhw_map_location_01.QELM".
    bool LoadModels();
    // x in 0..1: the share of the campaign done.
    void SetProgress(float x);
    long Render() override;
    long Update(float, qelgame::CMouseCursor*) override { return 0; }
    int Load(qelgame::DWORD flags) override;
    int UnLoad(qelgame::DWORD flags) override;
    long ReInit() override;
    using qelgame::CBaseGeometryObject::Load;

    qelmath::Vec3<float> mArrowStart{};
    qelgame::CStaticObject3D* mBackground = nullptr;
    qelgame::CStaticObject3D* mBar = nullptr;
    qelgame::CStaticObject3D* mArrow = nullptr;
    qelgame::CStaticObject3D* mMask = nullptr;
    qelgame::CStaticObject3D* mFlag = nullptr;

private:
    template <class F>
    void ForEach(F f)
    {
        for (qelgame::CStaticObject3D* m : {mBackground, mBar, mArrow, mMask, mFlag})
            if (m) f(*m);
    }
};
