#include "ParticlesPool.h"

#include "Utils.h"
#include "sparvex/ParticleEffect.h"

CParticlesPool* g_ParticlesPool = nullptr;

CParticlesPool::CParticlesPool() { g_ParticlesPool = this; }

CParticlesPool::~CParticlesPool()
{
    Clear();
    if (g_ParticlesPool == this) g_ParticlesPool = nullptr;
}

void CParticlesPool::AddPool(const std::wstring& file, int count)
{
    if (mPools.count(file)) {
        LOG_WARNING(L"duplicate addpool!");
        return;
    }
    // The first copy reads the file; the others are its clones (each with
    // its own random sequence). A file that fails is tried (and logged) for
    // every slot, as each would be on its own.
    std::vector<SSlot> slots;
    Sparvex::CParticleEffect* first = nullptr;
    for (int i = 0; i < count; ++i) {
        Sparvex::CParticleEffect* effect = nullptr;
        if (first) {
            effect = first->Clone();
            effect->Stop(1);
        } else {
            effect = first = CreateParticleEffect(file.c_str(), 11);
        }
        slots.push_back(SSlot{effect, true});
    }
    mPools.emplace(file, std::move(slots));
}

Sparvex::CParticleEffect* CParticlesPool::Take(const std::wstring& file)
{
    auto it = mPools.find(file);
    if (it == mPools.end()) return nullptr;
    for (SSlot& slot : it->second) {
        if (!slot.free) continue;
        slot.free = false; // a slot whose load failed stays taken
        if (slot.effect) slot.effect->Stop(1);
        return slot.effect;
    }
    return nullptr;
}

void CParticlesPool::Give(const std::wstring& file, Sparvex::CParticleEffect*& effect)
{
    if (!effect) return;
    auto it = mPools.find(file);
    if (it != mPools.end()) {
        for (SSlot& slot : it->second) {
            if (slot.effect == effect) {
                slot.free = true;
                effect = nullptr;
                return;
            }
        }
    }
    LOG_ERROR(L"can't set back!");
}

void CParticlesPool::Clear()
{
    for (auto& [file, slots] : mPools) {
        for (SSlot& slot : slots) {
            delete slot.effect;
            slot.effect = nullptr;
        }
    }
    mPools.clear();
}

std::size_t CParticlesPool::PoolSize(const std::wstring& file) const
{
    auto it = mPools.find(file);
    return it == mPools.end() ? 0 : it->second.size();
}
