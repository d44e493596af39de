#include "qelfile/QelFile.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qelfile {

namespace {

CFileSystem* g_FileSystem = nullptr;
std::function<void(const std::string&, bool)> g_ReadObserver;

// Case folding of UTF-8 names (through wide text, so that non-ASCII letters fold too).
std::string FoldName(const std::string& s)
{
    // Names are nearly always ASCII, which folds byte by byte.
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    return qelcore::WideToUtf8(qelcore::FoldCase(qelcore::Utf8ToWide(s)));
}

bool WildMatch(const std::wstring& pat, const std::wstring& s, size_t p = 0, size_t i = 0)
{
    while (p < pat.size()) {
        if (pat[p] == L'*') {
            for (size_t k = i; k <= s.size(); ++k)
                if (WildMatch(pat, s, p + 1, k)) return true;
            return false;
        }
        if (i >= s.size()) return false;
        if (pat[p] != L'?' && qelcore::FoldCase(pat[p]) != qelcore::FoldCase(s[i])) return false;
        ++p;
        ++i;
    }
    return i == s.size();
}

std::string JoinName(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// What a path names, by one stat: 0 nothing, 1 a regular file, 2 something else (a folder).
int PathKind(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return S_ISREG(st.st_mode) ? 1 : 2;
}

// Calls f with each entry of a folder but "." and "..", in the order the
// system lists them; false when the folder cannot be read.
template <class F>
bool ForEachEntry(const std::string& folder, F f)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* de = ::readdir(dir))
        if (std::strcmp(de->d_name, ".") != 0 && std::strcmp(de->d_name, "..") != 0) f(*de);
    ::closedir(dir);
    return true;
}

std::string BaseName(const std::string& norm)
{
    auto pos = norm.rfind('/');
    return pos == std::string::npos ? norm : norm.substr(pos + 1);
}

} // namespace

// One open, one fstat and reads straight into out.
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The size the file has now; a file that shrinks meanwhile ends early.
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        out.resize(ok ? got : 0);
    }
    ::close(fd);
    return ok;
}

std::vector<std::string> RegularFileNames(const std::string& folder)
{
    std::vector<std::string> out;
    ForEachEntry(folder, [&](const dirent& de) {
        bool regular = de.d_type == DT_REG;
        if (de.d_type == DT_LNK || de.d_type == DT_UNKNOWN) // what it names decides
            regular = PathKind(JoinName(folder, de.d_name)) == 1;
        if (regular) out.emplace_back(de.d_name);
    });
    return out;
}

std::string NormalizeName(const std::wstring& name)
{
    std::string s = qelcore::WideToUtf8(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    std::string out;
    out.reserve(s.size());
    // Collapse doubled separators and drop "." components.
    size_t i = 0;
    bool absolute = !s.empty() && s[0] == '/';
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        const std::string_view comp = std::string_view(s).substr(i, j - i);
        if (!comp.empty() && comp != ".") {
            if (!out.empty()) out.push_back('/');
            out += comp;
        }
        i = j + 1;
    }
    if (absolute) out.insert(out.begin(), '/');
    return out;
}

bool StaysInside(const std::string& norm)
{
    if (norm.empty()) return true;
    if (norm[0] == '/') return false;
    if (norm.size() >= 2 && norm[1] == ':') return false; // "C:/..."
    int depth = 0;
    size_t i = 0;
    while (i <= norm.size()) {
        size_t j = norm.find('/', i);
        if (j == std::string::npos) j = norm.size();
        const std::string_view comp = std::string_view(norm).substr(i, j - i);
        if (comp == "..") {
            if (--depth < 0) return false;
        } else if (!comp.empty()) {
            ++depth;
        }
        i = j + 1;
    }
    return true;
}

namespace {

// Case-folded listings of the folders searched so far, so that a name that
// misses its exact spelling costs one stat of its folder instead of a walk
// over it. A listing is read again when its folder's times move.
struct SFolderStamp {
    // The folder's modification and change times, in nanoseconds: any entry
    // made or removed moves them, and no tool can set the change time back.
    long long mtime = 0, ctime = 0;
    bool operator==(const SFolderStamp&) const = default;
    long long Latest() const { return std::max(mtime, ctime); }
};

struct SListing {
    SFolderStamp stamp;
    // Read when the folder's time was well past: any change since then has
    // moved it, so the listing can tell that a name is not there.
    bool settled = false;
    std::vector<std::string> names;               // sorted
    std::map<std::string, std::string> byFolded;  // folded name -> first real name in sorted order
};

// File times move in coarse steps; a folder whose time is older than this
// has taken every change made before its listing was read.
constexpr long long kSettledNs = 100000000ll; // 0.1 s

std::map<std::string, SListing>& ListingCache()
{
    static std::map<std::string, SListing> cache;
    return cache;
}

SFolderStamp StampOf(const struct stat& st)
{
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_ctim.tv_sec) * 1000000000ll + st.st_ctim.tv_nsec};
}

long long NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000ll + now.tv_nsec;
}

const SListing* FolderListing(const std::string& folder)
{
    auto& cache = ListingCache();
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return nullptr;
    const SFolderStamp stamp = StampOf(st);
    const long long now = NowNs(); // before the folder is read
    auto it = cache.find(folder);
    // A listing read while the folder had just changed is read once more
    // when it can be settled.
    if (it != cache.end() && it->second.stamp == stamp && (it->second.settled || now - stamp.Latest() < kSettledNs))
        return &it->second;
    SListing listing;
    listing.stamp = stamp;
    listing.settled = now - stamp.Latest() >= kSettledNs;
    ForEachEntry(folder, [&](const dirent& de) { listing.names.emplace_back(de.d_name); });
    std::sort(listing.names.begin(), listing.names.end()); // same answer on every run
    for (const std::string& n : listing.names) listing.byFolded.emplace(FoldName(n), n);
    if (cache.size() > 4096) cache.clear();
    return &(cache[folder] = std::move(listing));
}

// True when a folder on the path, listed before and unchanged since (one
// stat tells), has no entry of the next name on it in any spelling: the path
// is missing without looking for it. The walk would come to that folder by
// its exact spelling and stop there. False when that is not known. from: where
// the folders that may have been listed begin. checked: the folders one
// lookup found unchanged already (a lookup is one moment: they are not looked
// at again within it).
bool KnownMissing(const std::string& path, std::size_t from, std::vector<std::string>& checked)
{
    auto& cache = ListingCache();
    for (std::size_t end = path.size(), slash; end > from && (slash = path.rfind('/', end - 1)) != std::string::npos &&
                                               slash >= from;
         end = slash) {
        auto it = cache.find(path.substr(0, slash));
        if (it == cache.end()) continue;
        const SListing& listing = it->second;
        const std::string name = path.substr(slash + 1, end - slash - 1);
        if (!listing.settled || std::binary_search(listing.names.begin(), listing.names.end(), name) ||
            listing.byFolded.count(FoldName(name)))
            return false;
        if (std::find(checked.begin(), checked.end(), it->first) != checked.end()) return true;
        struct stat st;
        if (::stat(it->first.c_str(), &st) != 0 || !(StampOf(st) == listing.stamp)) return false;
        checked.push_back(it->first);
        return true;
    }
    return false;
}

// The component by component walk of FindPathNoCase (an exact component
// wins). Paths are joined as strings: the names are normalised already.
// wholeMissing: the exact whole path is known not to exist, so when every
// folder before the last name matched exactly, that name is not looked at
// again.
std::string WalkNoCase(std::string cur, const std::string& relative, bool wholeMissing = false)
{
    size_t i = 0;
    bool exactSoFar = true;
    while (i <= relative.size()) {
        size_t j = relative.find('/', i);
        if (j == std::string::npos) j = relative.size();
        const std::string comp = relative.substr(i, j - i);
        const bool last = j == relative.size();
        i = j + 1;
        if (comp.empty()) continue;
        std::string exact = JoinName(cur, comp);
        if (!(wholeMissing && exactSoFar && last) && PathKind(exact) != 0) {
            cur = std::move(exact);
            continue;
        }
        exactSoFar = false;
        const SListing* listing = FolderListing(cur);
        if (!listing) return {};
        auto match = listing->byFolded.find(FoldName(comp));
        if (match == listing->byFolded.end()) return {};
        cur = JoinName(cur, match->second);
    }
    return cur;
}

} // namespace

std::string FindPathNoCase(const std::string& root, const std::string& relative)
{
    const std::string cur = root.empty() ? std::string(".") : root;
    if (relative.empty()) return PathKind(cur) != 0 ? cur : std::string();
    // The usual case: the name is spelled as on disk. An exact match of every
    // component is what the walk would find too.
    const std::string whole = JoinName(cur, relative);
    errno = 0;
    if (PathKind(whole) != 0) return whole;
    return WalkNoCase(cur, relative, errno == ENOENT);
}

struct CFileSystem::SPack {
    std::string path;
    zip_t* zip = nullptr;
    std::map<std::string, std::int64_t> index; // folded name -> entry
    std::vector<std::string> names;            // original names, by entry
    std::uint64_t bytes = 0;                   // the pack file's size
    ~SPack()
    {
        if (zip) zip_discard(zip);
    }
};

CFileSystem::CFileSystem(const std::wstring& baseFolder)
{
    std::error_code ec;
    if (baseFolder.empty())
        mBase = fs::current_path(ec).string();
    else
        mBase = fs::absolute(fs::path(qelcore::WideToUtf8(baseFolder)), ec).string();
}

CFileSystem::~CFileSystem()
{
    Release();
    if (g_FileSystem == this) g_FileSystem = nullptr;
}

int CFileSystem::InsertPack(const wchar_t* packFile)
{
    if (!packFile) return -1;
    std::string norm = NormalizeName(packFile);
    if (!StaysInside(norm)) {
        QEL_LOG_ERROR(L"pack %ls refused: outside the game folder", packFile);
        return -1;
    }
    std::string real = FindPathNoCase(mBase, norm);
    if (real.empty()) {
        QEL_LOG_ERROR(L"pack %ls not found", packFile);
        return -1;
    }
    int err = 0;
    zip_t* z = zip_open(real.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        QEL_LOG_ERROR(L"pack %ls can't be opened", packFile);
        return -1;
    }
    auto pack = std::make_unique<SPack>();
    pack->path = real;
    struct stat st;
    pack->bytes = ::stat(real.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    pack->zip = z;
    zip_int64_t n = zip_get_num_entries(z, 0);
    pack->names.resize(static_cast<size_t>(n < 0 ? 0 : n));
    for (zip_int64_t k = 0; k < n; ++k) {
        const char* nm = zip_get_name(z, static_cast<zip_uint64_t>(k), ZIP_FL_ENC_GUESS);
        if (!nm) continue;
        std::string norm2 = NormalizeName(qelcore::Utf8ToWide(nm));
        pack->names[static_cast<size_t>(k)] = norm2;
        if (norm2.empty() || norm2.back() == '/' || !StaysInside(norm2)) continue;
        pack->index.emplace(FoldName(norm2), k); // first entry of a name wins
    }
    mPacks.push_back(std::move(pack));
    return 0;
}

int CFileSystem::InsertPath(const wchar_t* folder, unsigned kinds)
{
    if (!folder) return -1;
    std::string norm = NormalizeName(folder);
    if (!StaysInside(norm)) {
        QEL_LOG_ERROR(L"path %ls refused: outside the game folder", folder);
        return -1;
    }
    mPaths.push_back(SPath{norm, kinds});
    return 0;
}

void CFileSystem::Release()
{
    mPacks.clear();
    mPaths.clear();
}

bool CFileSystem::FindInPacks(const std::string& norm, unsigned kind, const SPack** pack, std::int64_t* index) const
{
    std::string folded = FoldName(norm);
    for (const auto& p : mPacks) {
        auto it = p->index.find(folded);
        if (it == p->index.end()) {
            for (const auto& sp : mPaths) {
                if (!(sp.kinds & kind)) continue;
                it = p->index.find(FoldName(JoinName(sp.folder, norm)));
                if (it != p->index.end()) break;
                it = p->index.find(FoldName(JoinName(sp.folder, BaseName(norm))));
                if (it != p->index.end()) break;
            }
        }
        if (it != p->index.end()) {
            *pack = p.get();
            *index = it->second;
            return true;
        }
    }
    return false;
}

std::string CFileSystem::FindLoose(const std::string& norm, unsigned kind, std::vector<std::uint8_t>* contents) const
{
    // Under the base folder first, then in each search folder that serves
    // this kind (the name as given, then its file name alone). Each place is
    // tried spelled as given, then without regard to case.
    std::vector<std::string> checked;
    auto tryAt = [&](const std::string& relative) -> std::string {
        const std::string exact = JoinName(mBase, relative);
        // Names are mostly looked for where they are not (every search
        // folder is tried in turn): a folder listed before answers at once.
        if (KnownMissing(exact, mBase.size(), checked)) return {};
        errno = 0;
        if (contents ? ReadRegularFile(exact, *contents) : PathKind(exact) == 1) return exact;
        std::string real = WalkNoCase(mBase, relative, errno == ENOENT);
        if (real.empty() || real == exact) return {};
        return (contents ? ReadRegularFile(real, *contents) : PathKind(real) == 1) ? real : std::string();
    };
    std::string real = tryAt(norm);
    if (!real.empty()) return real;
    for (const auto& sp : mPaths) {
        if (!(sp.kinds & kind)) continue;
        for (const std::string& cand : {JoinName(sp.folder, norm), JoinName(sp.folder, BaseName(norm))}) {
            real = tryAt(cand);
            if (!real.empty()) return real;
        }
    }
    if (contents) contents->clear();
    return {};
}

bool CFileSystem::FileExist(const wchar_t* name, unsigned kind) const
{
    if (!name || !*name) return false;
    std::string norm = NormalizeName(name);
    if (!StaysInside(norm)) return false;
    const SPack* p = nullptr;
    std::int64_t idx = 0;
    if (FindInPacks(norm, kind, &p, &idx)) return true;
    return !FindLoose(norm, kind).empty();
}

std::string CFileSystem::ResolveLoose(const std::wstring& name, unsigned kind) const
{
    std::string norm = NormalizeName(name);
    if (norm.empty() || !StaysInside(norm)) return {};
    return FindLoose(norm, kind);
}

bool CFileSystem::ReadPackEntry(const SPack& pack, std::int64_t index, std::vector<std::uint8_t>& out, bool mapped)
{
    out.clear();
    const std::string& name = pack.names[static_cast<size_t>(index)];
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(pack.zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        QEL_LOG_ERROR(L"pack %ls: entry %ls can't be read", qelcore::Utf8ToWide(pack.path).c_str(),
                      qelcore::Utf8ToWide(name).c_str());
        return false;
    }
    zip_file_t* zf = zip_fopen_index(pack.zip, static_cast<zip_uint64_t>(index), 0);
    if (!zf) {
        QEL_LOG_ERROR(L"pack %ls: entry %ls can't be opened", qelcore::Utf8ToWide(pack.path).c_str(),
                      qelcore::Utf8ToWide(name).c_str());
        return false;
    }
    // The sizes an entry declares are not trusted: the buffer starts no
    // larger than the pack's own bytes can give (deflate makes at most 1032
    // bytes of one) and than a first step, and grows only as bytes arrive, so
    // a small pack cannot ask for gigabytes. One byte more than declared is
    // asked for, to see an entry longer than it says.
    const std::uint64_t declared = st.size;
    std::uint64_t packed = pack.bytes;
    if (st.valid & ZIP_STAT_COMP_SIZE) packed = std::min<std::uint64_t>(packed, st.comp_size);
    std::uint64_t first = 1024 * 1024;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE) first = std::min(first, packed);
    else if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE) first = std::min(first, packed * 1032 + 1032);
    first = std::max<std::uint64_t>(first, 1);
    std::uint64_t got = 0;
    bool ok = true;
    while (got <= declared) {
        if (got == out.size())
            out.resize(static_cast<size_t>(std::min<std::uint64_t>(declared + 1, got == 0 ? first : 2 * got)));
        const zip_int64_t n = zip_fread(zf, out.data() + got, out.size() - got);
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::uint64_t>(n);
    }
    zip_fclose(zf);
    if (!ok || got != declared) {
        QEL_LOG_ERROR(L"pack %ls: entry %ls is damaged (%llu of %llu bytes)", qelcore::Utf8ToWide(pack.path).c_str(),
                      qelcore::Utf8ToWide(name).c_str(), static_cast<unsigned long long>(got),
                      static_cast<unsigned long long>(declared));
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(got));
    if (g_ReadObserver) g_ReadObserver(pack.path + "|" + name, mapped);
    return true;
}

bool CFileSystem::ReadAll(const std::wstring& name, std::vector<std::uint8_t>& out, unsigned kind,
                          std::string* foundAs) const
{
    out.clear();
    std::string norm = NormalizeName(name);
    if (norm.empty()) return false;
    if (!StaysInside(norm)) {
        QEL_LOG_ERROR(L"file %ls refused: outside the game folder", name.c_str());
        return false;
    }
    const SPack* p = nullptr;
    std::int64_t idx = 0;
    if (FindInPacks(norm, kind, &p, &idx)) {
        if (!ReadPackEntry(*p, idx, out, false)) return false;
        if (foundAs) *foundAs = p->names[static_cast<size_t>(idx)];
        return true;
    }
    const std::string real = FindLoose(norm, kind, &out);
    if (real.empty()) return false;
    if (g_ReadObserver) g_ReadObserver(real, false);
    if (foundAs) // loose files are found under the base folder
        *foundAs = real.size() > mBase.size() && real.compare(0, mBase.size(), mBase) == 0 && real[mBase.size()] == '/'
                       ? real.substr(mBase.size() + 1)
                       : real;
    return true;
}

std::shared_ptr<const CFileView> CFileSystem::MapAll(const std::wstring& name, unsigned kind) const
{
    std::string norm = NormalizeName(name);
    if (norm.empty()) return nullptr;
    if (!StaysInside(norm)) {
        QEL_LOG_ERROR(L"file %ls refused: outside the game folder", name.c_str());
        return nullptr;
    }
    const SPack* p = nullptr;
    std::int64_t idx = 0;
    if (FindInPacks(norm, kind, &p, &idx)) { // a file of a pack is read out
        std::vector<std::uint8_t> bytes;
        if (!ReadPackEntry(*p, idx, bytes, true)) return nullptr;
        return CFileView::Hold(std::move(bytes));
    }
    const std::string real = FindLoose(norm, kind);
    if (real.empty()) return nullptr;
    std::shared_ptr<const CFileView> view = CFileView::Map(real);
    if (view && g_ReadObserver) g_ReadObserver(real, true);
    return view;
}

std::shared_ptr<const CFileView> CFileView::Map(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    std::shared_ptr<CFileView> view;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size == 0) {
            view = std::shared_ptr<CFileView>(new CFileView());
        } else {
            void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (m != MAP_FAILED) {
                view = std::shared_ptr<CFileView>(new CFileView());
                view->mMapping = m;
                view->mData = static_cast<const std::uint8_t*>(m);
                view->mSize = static_cast<size_t>(st.st_size);
            }
        }
    }
    ::close(fd); // the mapping stays without it
    if (!view) {   // a file that cannot be mapped is read instead
        std::vector<std::uint8_t> bytes;
        if (!ReadRegularFile(path, bytes)) return nullptr;
        return Hold(std::move(bytes));
    }
    return view;
}

std::shared_ptr<const CFileView> CFileView::Hold(std::vector<std::uint8_t> bytes)
{
    std::shared_ptr<CFileView> view(new CFileView());
    view->mBytes = std::move(bytes);
    view->mData = view->mBytes.data();
    view->mSize = view->mBytes.size();
    return view;
}

CFileView::~CFileView()
{
    if (mMapping) ::munmap(mMapping, mSize);
}

std::vector<std::wstring> CFileSystem::ListFiles(const std::wstring& folder, const std::wstring& pattern) const
{
    std::vector<std::wstring> out;
    std::string norm = NormalizeName(folder);
    if (!StaysInside(norm)) return out;
    std::string foldedFolder = FoldName(norm);
    for (const auto& p : mPacks) {
        for (const auto& nm : p->names) {
            if (nm.empty() || nm.back() == '/') continue;
            auto slash = nm.rfind('/');
            std::string dir = slash == std::string::npos ? std::string() : nm.substr(0, slash);
            if (FoldName(dir) != foldedFolder) continue;
            std::wstring file = qelcore::Utf8ToWide(nm.substr(slash == std::string::npos ? 0 : slash + 1));
            if (WildMatch(pattern, file)) out.push_back(file);
        }
    }
    const std::string real = FindPathNoCase(mBase, norm);
    if (!real.empty())
        for (const std::string& name : RegularFileNames(real)) {
            std::wstring file = qelcore::Utf8ToWide(name);
            if (WildMatch(pattern, file)) out.push_back(std::move(file));
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const std::wstring& a, const std::wstring& b) { return qelcore::EqualNoCase(a, b); }),
              out.end());
    return out;
}

void SetReadObserver(std::function<void(const std::string&, bool)> observer) { g_ReadObserver = std::move(observer); }

CFileSystem* GetFileSystem() { return g_FileSystem; }
void SetFileSystem(CFileSystem* f) { g_FileSystem = f; }

std::shared_ptr<const CFileView> MapWholeFile(const std::wstring& name, unsigned kind)
{
    if (g_FileSystem) return g_FileSystem->MapAll(name, kind);
    CFileSystem tmp;
    return tmp.MapAll(name, kind);
}

bool ReadWholeFile(const std::wstring& name, std::vector<std::uint8_t>& out, unsigned kind, std::string* foundAs)
{
    if (g_FileSystem) return g_FileSystem->ReadAll(name, out, kind, foundAs);
    CFileSystem tmp;
    return tmp.ReadAll(name, out, kind, foundAs);
}

int CFile::OpenFS(const wchar_t* name, unsigned kind)
{
    Close();
    if (!name) return -1;
    if (!ReadWholeFile(name, mData, kind)) return -1;
    mOpen = true;
    mPos = 0;
    return 0;
}

std::uint32_t CFile::Read(void* buffer, std::uint32_t bytes)
{
    if (!mOpen || !buffer) return 0;
    size_t n = std::min<size_t>(bytes, mData.size() - mPos);
    if (n) std::copy_n(mData.data() + mPos, n, static_cast<std::uint8_t*>(buffer));
    mPos += n;
    return static_cast<std::uint32_t>(n);
}

bool CFile::Seek(std::uint32_t pos)
{
    if (!mOpen || pos > mData.size()) return false;
    mPos = pos;
    return true;
}

void CFile::Close()
{
    mData.clear();
    mPos = 0;
    mOpen = false;
}

} // namespace qelfile
