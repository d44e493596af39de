#pragma once
// One prototype effect per file name, loaded the first time it is asked for
// and shared by reference count; every user gets its own clone. Names are
// compared exactly (case matters).
#include <string>

namespace Sparvex { class CParticleEffect; }

// A new clone owned by the caller, or null when the file does not load.
Sparvex::CParticleEffect* GetCachedParticleEffect(const std::wstring& file);
// Deletes the clone, nulls the pointer and drops one reference of its prototype.
void ReleaseCachedParticleEffect(Sparvex::CParticleEffect*& effect);
// How many references the cache holds for a file (0 when it is not cached).
int CachedParticleEffectRefs(const std::wstring& file);
