#pragma once
// The scene's "PARTICLE" object: a particle effect placed like any scene
// object. Its Properties element names the effect:
//   <Properties File="Data\Particles\dhw_burn_fx_01" Infinity="1" fPosT="1"/>
// or, instead of File (or Path), Name="fire_small": an emitter name looked up
// in the particle state manager ("Data\Particles\Emiters.xml"). Infinity
// (default 0) makes the effect emit until stopped; a nonzero fPosT places it
// at the stored transform of the scene entry's model (the parent Object's
// NameObj in the scene's model file). The effect starts emitting on load.
#include "qelgame/BaseObject.h"

#include <memory>

namespace Sparvex { class CParticleEffect; }

namespace qelgame {

class CParticleSystem : public CBaseGeometryObject {
public:
    explicit CParticleSystem(CGameCore* core = nullptr);
    ~CParticleSystem() override;
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // Negative on failure (no effect named, the effect file failed).
    long Load(TiXmlElement* properties, const wchar_t* backFile, DWORD flags) override;
    using CBaseGeometryObject::Load;
    long Update(float seconds, CMouseCursor* cursor) override;
    long Render() override;
    long Release(int flags = 0) override;
    // Stop(0), the scene's reset to the shown state, restarts the effect from
    // nothing; Stop(2) stops emitting and lets the particles finish; any
    // other value stops and clears at once.
    void Stop(int flags = 0) override;
    void LoadTransformForMesh() override;

    Sparvex::CParticleEffect* GetEffect() const { return mEffect.get(); }

private:
    void PlaceEffect();

    std::unique_ptr<Sparvex::CParticleEffect> mEffect;
    bool mHasStored = false;
    qelmath::Mat4<float> mStored = qelmath::Mat4<float>::Identity();
};

} // namespace qelgame
