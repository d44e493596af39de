#pragma once
// Named pools of particle effects loaded in advance: each pool holds a fixed
// number of copies of one effect file. Objects borrow a copy with Take and
// hand it back with Give; the pool owns every effect and never grows.
#include <map>
#include <string>
#include <vector>

namespace Sparvex { class CParticleEffect; }

class CParticlesPool {
public:
    CParticlesPool();  // becomes g_ParticlesPool
    ~CParticlesPool(); // Clear
    CParticlesPool(const CParticlesPool&) = delete;
    CParticlesPool& operator=(const CParticlesPool&) = delete;

    void AddPool(const std::wstring& file, int count);
    // The first free effect of that file's pool (stopped), or null.
    Sparvex::CParticleEffect* Take(const std::wstring& file);
    // Takes a lent effect back and nulls the caller's pointer.
    void Give(const std::wstring& file, Sparvex::CParticleEffect*& effect);
    // Deletes every effect, lent ones too.
    void Clear();

    std::size_t PoolSize(const std::wstring& file) const;

private:
    struct SSlot {
        Sparvex::CParticleEffect* effect = nullptr;
        bool free = true;
    };
    std::map<std::wstring, std::vector<SSlot>> mPools;
};

extern CParticlesPool* g_ParticlesPool;
