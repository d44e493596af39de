#pragma once
// Particle effects from our effect XML: emitters that spawn particles with
// life, speed, size and colour over time. An effect is a scene object.
//
// Effect file ("Data\Particles\name.xml"; the game gives the name without
// the extension):
//   <Effect Infinite="0" Duration="1.5">
//     <Emitter Rate="30" Count="0" Life="0.5..1.0" Speed="20..40" Direction="0 0 1" Spread="0.5"
//              Size="4..8" SizeEnd="0" ColorStart="FFFFFFFF" ColorEnd="00FFFFFF"
//              Texture="spot_part.tga" Gravity="0 0 -10" Burst="10" Offset="0 0 0" Radius="0"/>
//   </Effect>
// Effect: Infinite (nonzero: emit until stopped), Duration (seconds of
// emission when not infinite, default 1). Emitters (any number), every
// attribute optional; "a..b" is a random value between a and b, a single
// number is that value:
//   Rate      particles per second while emitting (default 10)
//   Burst     particles spawned at once when an emission cycle begins (0)
//   Count     most particles of this emitter alive at once, 0 = no limit
//   Life      seconds a particle lives (1)
//   Speed     units per second at birth (0)
//   Direction the mean direction of flight (0 0 1: up the screen), turned with the effect
//   Spread    half angle of the cone of directions, radians (0)
//   Size      quad side at birth, units (8); SizeEnd the side at death (as Size)
//   ColorStart / ColorEnd  ARGB at birth and at death, hex (FFFFFFFF / 00FFFFFF)
//   Texture   the particle's texture (none: plain coloured quads)
//   Gravity   acceleration, units per second squared (0 0 0)
//   Offset    spawn point relative to the effect (0 0 0); Radius spawns within that sphere
// Particles are born at the effect's placement (scale, orientation,
// position and location matrix) and then fly on their own, so moving the
// effect leaves its particles where they are; the world matrix is applied
// when drawing, so the catapult's zoom moves everything. Quads lie in the
// x-z plane (the cameras look down y).
#include "qelgame/BaseObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Sparvex {

using DWORD = unsigned int;

class CParticleEffect : public qelgame::CBaseGeometryObject {
public:
    explicit CParticleEffect(qelgame::CGameCore* core = nullptr);
    // Same file data and placement, stopped, with no live particles.
    CParticleEffect(const CParticleEffect& other);
    ~CParticleEffect() override;

    // Loads "<file>.xml" (the name is given without extension; a name that
    // has one is read as given); nonzero = success. A nonzero infinity makes
    // the effect emit until stopped whatever its file says. The placement,
    // when given, becomes the location matrix (LoadTransformForMesh restores
    // it). The effect is left emitting. Flags: only device flags; textures
    // load on the first draw.
    int LoadEffect(const wchar_t* file, int infinity = 0, const qelmath::Mat4<float>* placement = nullptr,
                   DWORD flags = 0);
    // Scene form: after LoadEffect it only checks the effect loaded (0);
    // otherwise it loads the file of the element's `Path` (or `File`)
    // attribute with its `Infinity`. Negative on failure.
    long Load(TiXmlElement* element, const wchar_t* path, DWORD flags) override;
    using CBaseGeometryObject::Load;
    // A new, independent effect of the same file, stopped, with no live particles.
    CParticleEffect* Clone() const;
    // The file name the effect (or the prototype it was cloned from) was loaded from.
    const std::wstring& GetFileName() const { return mFile; }

    // Start(1) restarts from nothing: particles cleared, emission from its
    // beginning (bursts again). Start(0) resumes emitting where a Stop(2)
    // left it, keeping live particles; an emission that had run its course
    // begins again.
    void Start(int flags = 1);
    // Stop(2) stops emitting and lets live particles finish; any other value
    // stops at once, clears the particles and rewinds the emission.
    void Stop(int flags = 0) override;
    // True when no particle lives and none will be emitted.
    bool IsEffectWorkEnd() const;
    // Removes the live particles (emission goes on).
    void Clear();
    bool IsEmitting() const { return mEmitting; }
    bool IsLoaded() const { return mData != nullptr; }
    int LiveParticles() const;
    // Where the live particles are, before the world matrix (tools and tests).
    std::vector<qelmath::Vec3<float>> ParticlePositions() const;
    void LoadTransformForMesh() override;

    long Update(float seconds, qelgame::CMouseCursor* cursor = nullptr) override;
    long Render() override;

private:
    struct SData;
    static std::shared_ptr<const SData> ReadData(const std::wstring& file, std::wstring& why);
    struct SState;
    void ResetEmission();
    bool WillEmit() const;
    qelmath::Mat4<float> SpawnMatrix() const;

    std::shared_ptr<const SData> mData; // shared with clones, read-only
    std::unique_ptr<SState> mState;
    std::wstring mFile;
    bool mEmitting = false;
    bool mInfinite = false;
    bool mHasPlacement = false;
    qelmath::Mat4<float> mPlacement = qelmath::Mat4<float>::Identity();
};

} // namespace Sparvex
