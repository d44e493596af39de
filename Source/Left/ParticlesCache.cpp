/*
 * Keeps one loaded particle effect per file and hands out clones of it, so a file is read once
 * however many users it has at the same time. Each successful get counts one user and each release
 * takes one off; when the count reaches zero the prototype goes too. A clone must therefore come
 * back through ReleaseCachedParticleEffect and not through a plain delete.
 */
#include "Left/ParticlesCache.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "sparvex/ParticleEffect.h"

#include <map>

namespace {

struct SEntry {
    Sparvex::CParticleEffect* prototype = nullptr;
    int refs = 0;
};

std::map<std::wstring, SEntry>& Cache()
{
    // A local static is built on first use, so the map exists even for a caller that runs during
    // static initialisation.
    static std::map<std::wstring, SEntry> cache;
    return cache;
}

} // namespace

Sparvex::CParticleEffect* GetCachedParticleEffect(const std::wstring& file)
{
    auto& cache = Cache();
    auto it = cache.find(file);
    if (it == cache.end()) {
        auto* effect = new Sparvex::CParticleEffect(g_GameCore);
        // A failed load leaves no entry behind, so the next request for the file tries again.
        if (!effect->LoadEffect(file.c_str(), 0, nullptr, 11)) {
            LOG_WARNING(L"effect %ls init failed", file.c_str());
            delete effect;
            return nullptr;
        }
        it = cache.emplace(file, SEntry{effect, 1}).first;
    } else {
        ++it->second.refs;
    }
    return it->second.prototype->Clone();
}

void ReleaseCachedParticleEffect(Sparvex::CParticleEffect*& effect)
{
    if (!effect) return;
    auto& cache = Cache();
    // The name is read before the effect is deleted. After two gets of one file the count is 2:
    // the first release leaves 1, the second deletes the prototype. An effect whose name is not in
    // the map is simply deleted.
    auto it = cache.find(effect->GetFileName());
    if (it != cache.end() && --it->second.refs <= 0) {
        delete it->second.prototype;
        cache.erase(it);
    }
    delete effect;
    effect = nullptr;
}

int CachedParticleEffectRefs(const std::wstring& file)
{
    auto it = Cache().find(file);
    return it == Cache().end() ? 0 : it->second.refs;
}
