/*
 * Builds lists of frame models from numbered names, draws one of them on request, and keeps
 * finished animations in a reference-counted store. The Init methods turn their arguments into a
 * list of numbers for InitNumbers, which loads one model for each. The Render methods fetch their
 * model through Drawable and skip a null one. The three cache maps change together:
 * AnimCacheInsert fills them, and DropReference clears an entry from them when its last reference
 * goes.
 */
#include "Left/AnimUni.h"

#include "Utils.h"
#include "qelgame/Models.h"

#include <cwchar>

std::map<std::wstring, SAnimCacheEntry*> g_AnimCache;
std::map<SAnimCacheEntry*, std::wstring> g_AnimCacheKeys;
std::map<CAnimUni*, SAnimCacheEntry*> g_AnimCacheByAnim;

CAnimUni::CAnimUni() = default;

CAnimUni::~CAnimUni() { Clear(); }

void CAnimUni::SetRender2D(int on)
{
    // The list's size is tested besides the count, because Clear empties the list and leaves the
    // count as it was.
    for (int i = 0; i < mFrameCount && i < static_cast<int>(mFrames.size()); ++i)
        if (mFrames[size_t(i)]) mFrames[size_t(i)]->SetRender2D(on);
}

// Slots whose model did not load count too: 10 slots at 0.05 last 0.5.
float CAnimUni::GetDuration() const { return static_cast<float>(mFrameCount) * mFrameTime; }

int CAnimUni::AddFrame(qelgame::CStaticObject3D* frame)
{
    mFrames.push_back(frame);
    mFrameCount = static_cast<int>(mFrames.size());
    return mFrameCount;
}

// Walks the pattern once, copying plain text and replacing one integer conversion at most. With n
// = 7, "a%%b_%02d_%d" gives "a%b_07_%d": the second conversion stays as text.
std::wstring CAnimUni::FormatFrameName(const std::wstring& pattern, int n)
{
    std::wstring out;
    bool formatted = false;
    size_t i = 0;
    while (i < pattern.size()) {
        const wchar_t c = pattern[i];
        // A percent sign at the very end has nothing to introduce and is copied like a letter.
        if (c != L'%' || i + 1 >= pattern.size()) {
            out += c;
            ++i;
            continue;
        }
        if (pattern[i + 1] == L'%') {
            out += L'%';
            i += 2;
            continue;
        }
        // flags, width, precision, length, conversion
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] != 0 && std::wcschr(L"-+ #0", pattern[j])) ++j;
        while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9') ++j;
        if (j < pattern.size() && pattern[j] == L'.') {
            ++j;
            while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9') ++j;
        }
        while (j < pattern.size() && (pattern[j] == L'h' || pattern[j] == L'l')) ++j;
        // The zero test matters because wcschr also finds the terminating null of its string, so a
        // null inside the pattern would pass for a conversion letter.
        const bool integer = j < pattern.size() && pattern[j] != 0 && std::wcschr(L"diuxXo", pattern[j]);
        // Counts from the percent sign up to the conversion letter, so "%.2d" gives 3.
        const size_t width = j - i; // digits of width and precision are small enough to format
        if (!integer || formatted || width > 12) {
            // Not ours to format: the text stays as written.
            const size_t end = j < pattern.size() ? j + 1 : j;
            out.append(pattern, i, end - i);
            i = end;
            continue;
        }
        // Our own conversion text, always with an int argument.
        std::wstring conversion = L"%";
        // The length letters h and l are left out because the argument is a plain int: "%ld" is
        // formatted as "%d".
        for (size_t k = i + 1; k < j; ++k)
            if (pattern[k] != L'h' && pattern[k] != L'l') conversion += pattern[k];
        conversion += pattern[j];
        wchar_t buffer[64];
        const int written = std::swprintf(buffer, 64, conversion.c_str(), n);
        // swprintf returns a negative number when the text does not fit the buffer, as with
        // "%100d". Nothing is added then, but the conversion still counts as used.
        if (written > 0) out.append(buffer, size_t(written));
        formatted = true;
        i = j + 1;
    }
    return out;
}

int CAnimUni::InitNumbers(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers,
                          float frameTime, DWORD flags)
{
    // Old frames are deleted first; otherwise the new ones would be appended behind them and the
    // indices would be off.
    if (!mFrames.empty()) {
        LOG_ERROR(L"not empty frames at anim init!");
        Clear();
    }
    const std::wstring pat = pattern ? pattern : L"";
    int loaded = 0;
    for (int n : numbers) {
        const std::wstring name = FormatFrameName(pat, n);
        qelgame::CStaticObject3D* frame = LoadModel(file, name.c_str(), flags);
        // A model that fails keeps its slot as null, so index i still belongs to the i-th number.
        // If the second of three fails, the frame count is 3 and the result is 2.
        if (frame) ++loaded;
        mFrames.push_back(frame);
    }
    mFrameTime = frameTime;
    mFrameCount = static_cast<int>(mFrames.size());
    return loaded;
}

int CAnimUni::InitList(const wchar_t* file, const wchar_t* pattern, const std::vector<int>& numbers,
                       float frameTime, DWORD flags)
{
    return InitNumbers(file, pattern, numbers, frameTime, flags);
}

int CAnimUni::InitRange(const wchar_t* file, const wchar_t* pattern, int first, int last, float frameTime,
                        DWORD flags)
{
    // The loops count in long long, since an int counter would overflow when last is the largest
    // int. Equal ends give one number, and 5, 3 gives 5 4 3.
    std::vector<int> numbers;
    if (first < last)
        for (long long n = first; n <= last; ++n) numbers.push_back(int(n));
    else
        for (long long n = first; n >= last; --n) numbers.push_back(int(n));
    return InitNumbers(file, pattern, numbers, frameTime, flags);
}

int CAnimUni::InitPingPong(const wchar_t* file, const wchar_t* pattern, int first, int last, float frameTime,
                           DWORD flags)
{
    std::vector<int> numbers;
    if (first < last) {
        for (long long n = first; n <= last; ++n) numbers.push_back(int(n));
        // The way back starts one before last and stops one after first, so a looped playback does
        // not show an end frame twice. With 1, 2 there is no way back at all.
        for (long long n = (long long)last - 1; n > first; --n) numbers.push_back(int(n));
    } else {
        // The same walk counting down: 4, 1 gives 4 3 2 1 2 3. Equal ends land here and give a
        // single frame.
        for (long long n = first; n >= last; --n) numbers.push_back(int(n));
        for (long long n = (long long)last + 1; n < first; ++n) numbers.push_back(int(n));
    }
    return InitNumbers(file, pattern, numbers, frameTime, flags);
}

qelgame::CStaticObject3D* CAnimUni::GetFrame(int i) const
{
    if (i < 0 || i >= static_cast<int>(mFrames.size())) return nullptr;
    return mFrames[size_t(i)];
}

qelgame::CStaticObject3D* CAnimUni::Drawable(int i) const { return GetFrame(i); }

void CAnimUni::RenderFrame(int i, const M4* location)
{
    qelgame::CStaticObject3D* frame = Drawable(i);
    if (!frame) return;
    frame->SetLocationMatrix3D(location);
    frame->Render();
}

void CAnimUni::RenderFrameAlpha(int i, const M4* location, float alpha)
{
    qelgame::CStaticObject3D* frame = Drawable(i);
    if (!frame) return;
    frame->SetLocationMatrix3D(location);
    frame->SetAlpha(alpha);
    frame->Render();
    // RenderFrame sets no alpha itself, so a value left on the model would show in its next draw,
    // also for other players sharing the animation.
    frame->SetAlpha(1.0f);
}

void CAnimUni::RenderFrameWorld(int i, const M4* location, const M4* world, float alpha)
{
    qelgame::CStaticObject3D* frame = Drawable(i);
    if (!frame) return;
    frame->SetLocationMatrix3D(location);
    // A null world matrix stands for identity, while location is passed on as it is.
    frame->SetWorldMatrix3D(world ? *world : M4::Identity());
    frame->SetAlpha(alpha);
    frame->Render();
    frame->SetAlpha(1.0f);
}

void CAnimUni::RenderFrameSpecial(int i, const M4* location, float value)
{
    qelgame::CStaticObject3D* frame = Drawable(i);
    if (!frame) return;
    frame->SetLocationMatrix3D(location);
    frame->RenderAsOverlay(value);
}

bool CAnimUni::Load(DWORD flags)
{
    for (qelgame::CStaticObject3D* frame : mFrames)
        if (frame) frame->Load(flags);
    return true;
}

bool CAnimUni::UnLoad(DWORD flags)
{
    for (qelgame::CStaticObject3D* frame : mFrames)
        if (frame) frame->UnLoad(flags);
    return true;
}

void CAnimUni::Clear()
{
    // Null slots need no test, as deleting null does nothing.
    for (qelgame::CStaticObject3D* frame : mFrames) delete frame;
    mFrames.clear();
}

bool CAnimUni::GetFirstFramePosition(qelmath::Vec3<float>* out) const
{
    if (!out || mFrames.empty() || !mFrames.front()) return false;
    *out = mFrames.front()->GetPosition3D();
    return true;
}

// --- the cache ---------------------------------------------------------------

namespace {

// The pointer is only compared with the map's keys, never followed. The cast is there because
// those keys are non-const; nothing is changed through it.
SAnimCacheEntry* EntryOf(const CAnimUni* anim)
{
    auto it = g_AnimCacheByAnim.find(const_cast<CAnimUni*>(anim));
    return it == g_AnimCacheByAnim.end() ? nullptr : it->second;
}

void DropReference(SAnimCacheEntry* entry)
{
    // With 2 references the first call leaves 1 and returns; the second reaches 0 and goes on to
    // delete.
    if (--entry->refs > 0) return;
    // The reverse map supplies the key, so a caller holding just the animation can still have it
    // removed from g_AnimCache. The key is used there before its own map element is erased.
    auto key = g_AnimCacheKeys.find(entry);
    if (key != g_AnimCacheKeys.end()) {
        g_AnimCache.erase(key->second);
        g_AnimCacheKeys.erase(key);
    }
    // Must come before the delete, while entry->anim can still be read.
    g_AnimCacheByAnim.erase(entry->anim);
    delete entry->anim;
    delete entry;
}

} // namespace

CAnimUni* AnimCacheFind(const std::wstring& key)
{
    auto it = g_AnimCache.find(key);
    return it == g_AnimCache.end() ? nullptr : it->second->anim;
}

CAnimUni* AnimCacheAcquire(const std::wstring& key)
{
    auto it = g_AnimCache.find(key);
    if (it == g_AnimCache.end()) return nullptr;
    ++it->second->refs;
    return it->second->anim;
}

CAnimUni* AnimCacheInsert(const std::wstring& key, CAnimUni* anim)
{
    if (!anim) return nullptr;
    // The caller has to go on with the returned pointer, as its own may be deleted here. Inserting
    // the very animation already cached under this key just adds a reference.
    if (CAnimUni* cached = AnimCacheAcquire(key)) {
        if (cached != anim) delete anim;
        return cached;
    }
    // An animation may stand under one key only: the map by animation has room for a single entry,
    // and a second key would replace it.
    auto* entry = new SAnimCacheEntry{anim, 1};
    g_AnimCache[key] = entry;
    g_AnimCacheKeys[entry] = key;
    g_AnimCacheByAnim[anim] = entry;
    return anim;
}

bool AnimCacheAddRef(CAnimUni* anim)
{
    SAnimCacheEntry* entry = EntryOf(anim);
    if (!entry) return false;
    ++entry->refs;
    return true;
}

bool AnimCacheRelease(CAnimUni* anim)
{
    SAnimCacheEntry* entry = EntryOf(anim);
    if (!entry) return false;
    DropReference(entry);
    return true;
}

bool AnimCacheReleaseByKey(const std::wstring& key)
{
    auto it = g_AnimCache.find(key);
    if (it == g_AnimCache.end()) return false;
    DropReference(it->second);
    return true;
}

int AnimCacheRefCount(const CAnimUni* anim)
{
    SAnimCacheEntry* entry = EntryOf(anim);
    return entry ? entry->refs : 0;
}

int AnimCacheSize() { return static_cast<int>(g_AnimCache.size()); }
