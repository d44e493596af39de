/*
 * Keeps the player profiles in memory and mirrors each in a binary file of fixed layout in the
 * Users folder. LoadAll fills mProfiles from that folder and notes files that fail to parse in
 * mBroken; lookups and edits then work on mProfiles, and SaveProfile and the destructor write
 * records back. A file name comes from the player name, cut to what the file can hold, escaped,
 * and matched with the folder's entries without regard to case. Adding or deleting a profile also
 * removes the .sav file of that name. With an empty user folder the store works in memory only.
 */
#include "ProfileStore.h"

#include "GameApp.h"
#include "Utils.h"
#include "platform/Platform.h"
#include "qelcore/QelString.h"

#include <algorithm>
#include <cstring>

CProfileStore* g_ProfileStore = nullptr;

namespace {

// --- UTF-16 ------------------------------------------------------------------

std::vector<std::uint16_t> ToUtf16(const std::wstring& s)
{
    std::vector<std::uint16_t> out;
    for (wchar_t wc : s) {
        auto c = static_cast<std::uint32_t>(wc);
        // Also catches negative wchar_t values, which turn into huge unsigned ones. U+FFFD is the
        // standard replacement character.
        if (c > 0x10FFFFu) c = 0xFFFDu;
        if (c >= 0x10000u) {
            // Example: U+1F600 leaves 0xF600; its upper bits 0x3D give 0xD83D and its lower ten
            // bits 0x200 give 0xDE00.
            c -= 0x10000u;
            out.push_back(static_cast<std::uint16_t>(0xD800u + (c >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00u + (c & 0x3FFu)));
        } else {
            out.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return out;
}

// Pairs become one character; an unpaired surrogate is kept as it is, so a
// name cut inside a pair is written back unit for unit.
std::wstring FromUtf16(const std::uint16_t* units, std::size_t count)
{
    std::wstring out;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = units[i];
        // The test for i + 1 keeps a high surrogate at the very end from reading past the units.
        if (c >= 0xD800u && c < 0xDC00u && i + 1 < count && units[i + 1] >= 0xDC00u && units[i + 1] < 0xE000u) {
            c = 0x10000u + ((c - 0xD800u) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

// --- little-endian fields ----------------------------------------------------

class CWriter {
public:
    explicit CWriter(std::vector<std::uint8_t>& out) : mOut(out) {}
    void U8(std::uint8_t v) { mOut.push_back(v); }
    void I32(std::int32_t v)
    {
        // Shifting the unsigned form gives the same byte order on every machine: 1 is written as
        // 01 00 00 00.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) mOut.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void F32(float v)
    {
        std::uint32_t u;
        // Copies the bit pattern, so a float comes back from F32 of the reader exactly as it was.
        std::memcpy(&u, &v, 4);
        I32(static_cast<std::int32_t>(u));
    }
    void U16(std::uint16_t v)
    {
        mOut.push_back(static_cast<std::uint8_t>(v));
        mOut.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    template <std::size_t N> void Bytes(const std::array<std::uint8_t, N>& a) { mOut.insert(mOut.end(), a.begin(), a.end()); }

private:
    std::vector<std::uint8_t>& mOut;
};

// Reads fields in the order CWriter wrote them. The first read that does not fit clears mOk for
// good; from then on numbers read as 0 and arrays stay untouched, so a caller can read a whole
// record and ask Ok once at the end. It refers to the caller's bytes, which must outlive it.
class CReader {
public:
    explicit CReader(const std::vector<std::uint8_t>& in) : mIn(in) {}
    bool Ok() const { return mOk; }
    std::uint8_t U8()
    {
        if (!Need(1)) return 0;
        return mIn[mPos++];
    }
    std::uint16_t U16()
    {
        if (!Need(2)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(mIn[mPos] | (mIn[mPos + 1] << 8));
        mPos += 2;
        return v;
    }
    std::int32_t I32()
    {
        if (!Need(4)) return 0;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(mIn[mPos + static_cast<std::size_t>(i)]) << (8 * i);
        mPos += 4;
        return static_cast<std::int32_t>(u);
    }
    float F32()
    {
        auto u = static_cast<std::uint32_t>(I32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    template <std::size_t N> void Bytes(std::array<std::uint8_t, N>& a)
    {
        if (!Need(N)) return;
        std::copy_n(mIn.begin() + static_cast<std::ptrdiff_t>(mPos), N, a.begin());
        mPos += N;
    }

private:
    bool Need(std::size_t n)
    {
        // mPos moves only after this check has passed, so it never exceeds the size and the
        // subtraction cannot wrap around.
        if (!mOk || mIn.size() - mPos < n) mOk = false;
        return mOk;
    }
    const std::vector<std::uint8_t>& mIn;
    std::size_t mPos = 0;
    bool mOk = true;
};

// Strips spaces only, not tabs; a name made of spaces becomes empty.
std::wstring TrimBlanks(const std::wstring& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == L' ') ++a;
    while (b > a && s[b - 1] == L' ') --b;
    return s.substr(a, b - a);
}

// The percent sign is in the list because it starts an escape; left bare, a name containing "%2F"
// would decode to something else. Control characters are caught first, so wcschr is never asked
// for the zero character, which it would find at the end of its list.
bool MustEscape(wchar_t c, bool first)
{
    auto u = static_cast<std::uint32_t>(c);
    if (u < 0x20u || u == 0x7Fu) return true;
    if (u >= 0xD800u && u < 0xE000u) return true; // unpaired surrogate: no UTF-8 form
    if (u > 0x10FFFFu) return true;
    if (first && c == L'.') return true; // no ".", "..", nor hidden files
    return std::wcschr(L"/\\%:*?\"<>|", c) != nullptr;
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

} // namespace

CProfileStore::CProfileStore() : CProfileStore(g_UserFolder) {}

// The 20 is room set aside, not a limit.
CProfileStore::CProfileStore(const std::wstring& userFolder) : mUserFolder(userFolder) { mProfiles.reserve(20); }

// Writes out every profile in memory, replacing whatever its file has come to hold since it was
// loaded.
CProfileStore::~CProfileStore() { SaveAll(); }

std::wstring CProfileStore::UsersFolder() const { return platform::JoinPath(mUserFolder, L"Users"); }

std::wstring CProfileStore::SaveFolder() const { return platform::JoinPath(mUserFolder, L"Save"); }

// --- file names ----------------------------------------------------------------

std::wstring CProfileStore::StoredName(const std::wstring& name)
{
    // The cut falls on the same unit as in WriteProfile, even inside a surrogate pair. The file
    // name therefore matches the name that ReadProfile gets back from the file.
    std::vector<std::uint16_t> units = ToUtf16(name);
    if (units.size() > kNameUnits) units.resize(kNameUnits);
    return FromUtf16(units.data(), units.size());
}

std::size_t CProfileStore::NameUnits(const std::wstring& name) { return ToUtf16(name).size(); }

// Unlike StoredName it never splits a pair: with 29 of 30 units used, a character that needs two
// ends the name. Stopping there, rather than skipping it, keeps the result a true beginning of the
// name.
std::wstring CProfileStore::FitName(const std::wstring& name)
{
    std::wstring out;
    std::size_t units = 0;
    for (wchar_t c : name) {
        const auto u = static_cast<std::uint32_t>(c);
        const std::size_t need = u >= 0x10000u && u <= 0x10FFFFu ? 2 : 1;
        if (units + need > kNameUnits) break;
        units += need;
        out.push_back(c);
    }
    return out;
}

// Examples: "a/b" becomes "a%2Fb", ".x" becomes "%2Ex", and a lone surrogate 0xD83D becomes
// "%uD83D". What gets escaped fits two or four digits once the replacement below is made, which is
// what DecodeFileName expects.
std::wstring CProfileStore::EncodeFileName(const std::wstring& name)
{
    std::wstring out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        wchar_t c = name[i];
        if (!MustEscape(c, i == 0)) {
            out.push_back(c);
            continue;
        }
        auto u = static_cast<std::uint32_t>(c);
        if (u > 0x10FFFFu) u = 0xFFFDu; // not a character at all; cannot be stored in the file either
        out += u <= 0xFFu ? qelcore::FormatW(L"%%%02X", u) : qelcore::FormatW(L"%%u%04X", u);
    }
    return out;
}

std::wstring CProfileStore::DecodeFileName(const std::wstring& stem)
{
    std::wstring out;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != L'%') {
            out.push_back(stem[i]);
            continue;
        }
        std::size_t digits = 2, start = i + 1;
        // "u" is not a hex digit, so the four-digit form cannot be mistaken for the two-digit one.
        if (start < stem.size() && stem[start] == L'u') {
            digits = 4;
            ++start;
        }
        std::uint32_t v = 0;
        // Tested before any digit is read: in "50%" the escape would run past the end, so the
        // percent sign stays as text.
        bool ok = start + digits <= stem.size();
        for (std::size_t k = 0; ok && k < digits; ++k) {
            int h = HexValue(stem[start + k]);
            ok = h >= 0;
            v = v * 16 + static_cast<std::uint32_t>(h < 0 ? 0 : h);
        }
        if (!ok) {
            out.push_back(stem[i]); // not one of ours: kept as written
            continue;
        }
        out.push_back(static_cast<wchar_t>(v));
        // Stops on the last digit, since the loop adds one. In "a%2Fb" the escape starts at 1, i
        // becomes 3 and the next character read is "b".
        i = start + digits - 1;
    }
    return out;
}

std::wstring CProfileStore::FileNameOf(const std::wstring& name, const wchar_t* extension)
{
    return EncodeFileName(StoredName(name)) + extension;
}

// An exact match wins over one that differs in case, and without either the wanted name is
// returned for a new file. Saving "Bob" thus reuses an existing "bob.dat" instead of putting a
// second file beside it, in line with profile names being compared without case.
std::wstring CProfileStore::ResolveExisting(const std::wstring& folder, const std::wstring& fileName)
{
    std::wstring found;
    for (const std::wstring& entry : platform::ListFilesWithExtension(folder, L"")) {
        if (entry == fileName) return entry;
        if (found.empty() && qelcore::EqualNoCase(entry, fileName)) found = entry;
    }
    return found.empty() ? fileName : found;
}

// --- the file ------------------------------------------------------------------

bool CProfileStore::ReadProfile(SUserProfile& r, const std::vector<std::uint8_t>& file)
{
    // The reads must follow the order and widths in WriteProfile exactly; a field added to one has
    // to be added to the other and to kFileSize. On false the record may be partly filled and must
    // not be used.
    r.ResetProgress();
    CReader in(file);
    std::int32_t magic = in.I32();
    std::uint16_t units[kNameUnits];
    for (std::uint16_t& u : units) u = in.U16();
    // A name that uses all the units has no terminating zero, so the count is limited as well.
    std::size_t length = 0;
    while (length < kNameUnits && units[length] != 0) ++length;
    r.Name = FromUtf16(units, length);
    r.ShowHints = in.I32();
    r.SystemCursor = in.I32();
    r.SoundVolume = in.F32();
    r.EffectVolume = in.F32();
    r.MusicVolume = in.F32();
    r.Width = in.I32();
    r.Height = in.I32();
    r.Wide = in.I32();
    r.FullScreen = in.I32();
    r.Reserved = in.I32();
    for (SLevelRecord& level : r.Levels) {
        level.BestTime = in.I32();
        level.Selected = in.U8();
        // The padding is kept and written back, so a load and save leaves these bytes unchanged.
        in.Bytes(level.Padding);
        level.CellState = in.I32();
    }
    in.Bytes(r.HintDone);
    in.Bytes(r.ShopLevels);
    r.MoneyTotal = in.I32();
    r.Stars = in.I32();
    in.Bytes(r.AwardFlags);
    r.AwardValue = in.I32();
    r.SavedWeaponIndex = in.I32();
    r.SavedWeaponCount = in.I32();
    in.Bytes(r.Collections);
    for (std::int32_t& c : r.AwardCounters) c = in.I32();
    r.IntroSeen = in.U8();
    in.Bytes(r.StoryFlags);
    in.Bytes(r.KeyOwned);
    in.Bytes(r.LockOpened);
    in.Bytes(r.StoryUnused);
    r.SelectedCell = in.I32();
    return in.Ok() && magic == kMagic;
}

bool CProfileStore::WriteProfile(const SUserProfile& r, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // True with no bytes: a nameless record is not an error, but there is nothing to store.
    if (r.Name.empty()) return true;
    bytes.reserve(kFileSize);
    CWriter out(bytes);
    out.I32(kMagic);
    std::vector<std::uint16_t> units = ToUtf16(r.Name);
    units.resize(kNameUnits, 0); // cut to 30 units, or padded with zeros
    for (std::uint16_t u : units) out.U16(u);
    out.I32(r.ShowHints);
    out.I32(r.SystemCursor);
    out.F32(r.SoundVolume);
    out.F32(r.EffectVolume);
    out.F32(r.MusicVolume);
    out.I32(r.Width);
    out.I32(r.Height);
    out.I32(r.Wide);
    out.I32(r.FullScreen);
    out.I32(r.Reserved);
    for (const SLevelRecord& level : r.Levels) {
        out.I32(level.BestTime);
        out.U8(level.Selected);
        out.Bytes(level.Padding);
        out.I32(level.CellState);
    }
    out.Bytes(r.HintDone);
    out.Bytes(r.ShopLevels);
    out.I32(r.MoneyTotal);
    out.I32(r.Stars);
    out.Bytes(r.AwardFlags);
    out.I32(r.AwardValue);
    out.I32(r.SavedWeaponIndex);
    out.I32(r.SavedWeaponCount);
    out.Bytes(r.Collections);
    for (std::int32_t c : r.AwardCounters) out.I32(c);
    out.U8(r.IntroSeen);
    out.Bytes(r.StoryFlags);
    out.Bytes(r.KeyOwned);
    out.Bytes(r.LockOpened);
    out.Bytes(r.StoryUnused);
    out.I32(r.SelectedCell);
    // Guards the layout: if the fields written no longer add up to kFileSize, the save is refused
    // before a file is touched.
    return bytes.size() == kFileSize;
}

// --- the store -------------------------------------------------------------------

void CProfileStore::LoadAll()
{
    // Changes in memory that were not saved are lost here, and indexes from FindProfile or
    // GetProfile no longer hold. mBroken is kept.
    mProfiles.clear();
    if (mUserFolder.empty()) return;
    const std::wstring users = UsersFolder();
    if (!platform::FolderExists(users)) {
        platform::CreateFolders(users);
        return;
    }
    // One listing of the folder serves both kinds of file.
    const std::vector<std::wstring> files = platform::ListFilesWithExtension(users, L"");
    auto endsWith = [](const std::wstring& name, std::wstring_view ext) {
        // The size test comes first because the subtraction after it would wrap around for a name
        // shorter than the extension.
        return name.size() >= ext.size() &&
               qelcore::EqualNoCase(std::wstring_view(name).substr(name.size() - ext.size()), ext);
    };
    // A save cut short by a crash leaves its temporary file; the profile file
    // beside it is still the previous, whole one.
    for (const std::wstring& name : files)
        if (endsWith(name, L".dat.tmp")) platform::RemoveFile(platform::JoinPath(users, name));

    for (const std::wstring& name : files) {
        if (!endsWith(name, L".dat")) continue;
        std::vector<std::uint8_t> bytes;
        // A file that cannot be read at all is passed over without being listed as broken.
        if (!platform::ReadFileBytes(platform::JoinPath(users, name), bytes)) continue;
        SUserProfile record;
        if (ReadProfile(record, bytes)) {
            mProfiles.push_back(record);
            continue;
        }
        LOG_WARNING(L"Profile file %ls is damaged (%u of %u bytes, or not a profile): not loaded.", name.c_str(),
                    static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kFileSize));
        // LoadAll can run again through Reload, so a file that is still damaged must not be listed
        // twice.
        if (std::find(mBroken.begin(), mBroken.end(), name) == mBroken.end()) mBroken.push_back(name);
    }
}

int CProfileStore::Reload()
{
    LoadAll();
    return 1;
}

bool CProfileStore::SaveProfileFile(const SUserProfile& record)
{
    if (record.Name.empty()) return true; // nothing to write, and no empty file either
    if (mUserFolder.empty()) return false;
    std::vector<std::uint8_t> bytes;
    if (!WriteProfile(record, bytes)) return false;
    const std::wstring users = UsersFolder();
    if (!platform::FolderExists(users)) platform::CreateFolders(users);
    // The name is resolved after the folder has been created, so that the lookup has a folder to
    // list.
    std::wstring file = ResolveExisting(users, FileNameOf(record.Name, L".dat"));
    return platform::WriteFileAtomic(platform::JoinPath(users, file), bytes.data(), bytes.size());
}

void CProfileStore::SaveAll()
{
    for (const SUserProfile& p : mProfiles) SaveProfileFile(p);
}

int CProfileStore::SaveProfile(const SUserProfile& record)
{
    if (record.Name.empty()) return 0;
    auto it = std::find_if(mProfiles.begin(), mProfiles.end(),
                           [&](const SUserProfile& p) { return qelcore::EqualNoCase(p.Name, record.Name); });
    // A match replaces the whole record, including the spelling of its name. AddProfile is for new
    // names only, since it also deletes the .sav file.
    if (it != mProfiles.end())
        *it = record;
    else
        AddProfile(record);
    // The outcome of the write is not part of the result: 1 means that the store holds the record.
    SaveProfileFile(record);
    return 1;
}

int CProfileStore::AddProfile(const SUserProfile& record)
{
    mProfiles.push_back(record);
    // A new player must not pick up a .sav file left by an earlier one of the same name.
    DeleteSaveFile(record);
    return 1;
}

// Returns the index of the first match, good until the list next changes, or -1 with out left as
// it was.
int CProfileStore::FindProfile(const std::wstring& name, SUserProfile& out) const
{
    for (std::size_t i = 0; i < mProfiles.size(); ++i) {
        if (qelcore::EqualNoCase(mProfiles[i].Name, name)) {
            out = mProfiles[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CProfileStore::FindPlayer(const std::wstring& name, SUserProfile& out) const
{
    // The whole list is searched for the name as given before blanks are ignored. With both "Bob "
    // and "Bob" stored, each is still found by its own spelling.
    const int exact = FindProfile(name, out);
    if (exact >= 0) return exact;
    const std::wstring wanted = TrimBlanks(name);
    if (wanted.empty()) return -1; // no player was named
    for (std::size_t i = 0; i < mProfiles.size(); ++i) {
        if (qelcore::EqualNoCase(TrimBlanks(mProfiles[i].Name), wanted)) {
            out = mProfiles[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CProfileStore::GetProfile(int index, SUserProfile& out) const
{
    if (index < 0 || index >= GetCount()) return 0;
    out = mProfiles[static_cast<std::size_t>(index)];
    return 1;
}

void CProfileStore::GetNames(std::vector<std::wstring>& out) const
{
    out.clear();
    for (const SUserProfile& p : mProfiles) out.push_back(p.Name);
}

// Ignores outer spaces and case, so " bob " counts as taken when "Bob" exists. This is stricter
// than SaveProfile, which would treat the two as different players.
int CProfileStore::NameExists(const std::wstring& name) const
{
    const std::wstring wanted = TrimBlanks(name);
    for (const SUserProfile& p : mProfiles)
        if (qelcore::EqualNoCase(TrimBlanks(p.Name), wanted)) return 1;
    return 0;
}

void CProfileStore::DeleteProfile(const std::wstring& name)
{
    auto it = std::find_if(mProfiles.begin(), mProfiles.end(),
                           [&](const SUserProfile& p) { return qelcore::EqualNoCase(p.Name, name); });
    if (it == mProfiles.end()) return;
    // Both files go before the list entry, because their names are built from it->Name and erase
    // makes the iterator invalid.
    DeleteSaveFile(*it);
    const std::wstring users = UsersFolder();
    if (!mUserFolder.empty())
        platform::RemoveFile(platform::JoinPath(users, ResolveExisting(users, FileNameOf(it->Name, L".dat"))));
    mProfiles.erase(it);
}

void CProfileStore::DeleteSaveFile(const SUserProfile& record)
{
    if (mUserFolder.empty()) return;
    const std::wstring save = SaveFolder();
    // A missing folder holds no file to delete, but it is created so that it exists from then on.
    // This happens before the name is checked, so a nameless record creates it too.
    if (!platform::FolderExists(save)) {
        platform::CreateFolders(save);
        return;
    }
    if (record.Name.empty()) return;
    platform::RemoveFile(platform::JoinPath(save, ResolveExisting(save, FileNameOf(record.Name, L".sav"))));
}

// The result is a file name with its extension, as listed from the Users folder, not a player
// name; it is empty when nothing is broken.
std::wstring CProfileStore::GetFirstBrokenProfile() const { return mBroken.empty() ? std::wstring() : mBroken.front(); }

void CProfileStore::DeleteFirstBrokenProfile()
{
    if (mBroken.empty()) return;
    if (!mUserFolder.empty()) platform::RemoveFile(platform::JoinPath(UsersFolder(), mBroken.front()));
    // The entry goes whether or not the file could be removed, so a caller that repeats this until
    // the list is empty will finish.
    mBroken.erase(mBroken.begin());
}
