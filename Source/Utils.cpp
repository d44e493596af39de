/*
 * Reads vectors from XML, formats times and numbers, rounds, and splits strings and paths, and
 * passes product hints on to the global hint object. The helpers keep no state of their own. Both
 * path splitters skip null outputs, and the module variant joins the pieces of the general one.
 */
#include "Utils.h"

#include "Interface/ProductHint.h"
#include "qelcore/QelString.h"

#include <cmath>
#include <cwchar>

qelmath::Vec3<float> ReadVec3(const TiXmlElement* element)
{
    qelmath::Vec3<float> v;
    if (!element) return v;
    qelxml::ReadFloat(element, "x", v.x);
    qelxml::ReadFloat(element, "y", v.y);
    qelxml::ReadFloat(element, "z", v.z);
    return v;
}

void FormatTime(int seconds, std::wstring& out)
{
    // Written through a buffer of its own so that `out` keeps its storage:
    // the HUD's clock formats every second and should not allocate for it.
    wchar_t text[48];
    // The hour field appears from 3600 on: 3599 gives "59:59" and 3600 gives "01:00:00".
    if (seconds < 3600)
        std::swprintf(text, 48, L"%.2d:%.2d", seconds / 60, seconds % 60);
    else
        std::swprintf(text, 48, L"%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    out.assign(text);
}

void FormatInt(int value, std::wstring& out) { out = qelcore::FormatW(L"%i", value); }

float RoundToNearest(float value)
{
    // Exact halves go towards zero: 2.5 gives 2 and -2.5 gives -2, while 2.6 gives 3.
    float whole = std::trunc(value);
    float frac = value - whole;
    if (frac > 0.5f) return whole + 1.0f;
    if (frac < -0.5f) return whole - 1.0f;
    return whole;
}

void SplitString(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& out)
{
    out.clear();
    if (text.empty()) return;
    size_t i = 0;
    while (i < text.size()) {
        // A run of delimiters counts as one, but delimiters at the end add an empty piece: "a,,b,"
        // split at "," gives "a", "b" and "".
        i = text.find_first_not_of(delimiters, i);
        if (i == std::wstring::npos) {
            out.emplace_back(); // the text ended in delimiters
            return;
        }
        size_t j = text.find_first_of(delimiters, i);
        if (j == std::wstring::npos) j = text.size();
        out.push_back(text.substr(i, j - i));
        i = j;
    }
}

void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* folder, std::wstring* name,
               std::wstring* extension)
{
    // The outputs are written only after all parts are cut, so one of them may be the path string
    // itself.
    std::wstring rest = path;
    std::wstring d;
    if (rest.size() >= 2 && rest[1] == L':') {
        d = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    size_t slash = rest.find_last_of(L"\\/");
    std::wstring dir = slash == std::wstring::npos ? std::wstring() : rest.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? rest : rest.substr(slash + 1);
    // Searching after the last slash keeps dots in folder names out of the extension:
    // "C:\a.b\c.tar.gz" gives "C:", "\a.b\", "c.tar" and ".gz".
    size_t dot = file.rfind(L'.');
    std::wstring base = dot == std::wstring::npos ? file : file.substr(0, dot);
    std::wstring ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
    if (drive) *drive = d;
    if (folder) *folder = dir;
    if (name) *name = base;
    if (extension) *extension = ext;
}

void SplitModulePath(const std::wstring& path, std::wstring* folder, std::wstring* fileName)
{
    std::wstring d, dir, n, e;
    SplitPath(path, &d, &dir, &n, &e);
    if (folder) *folder = d + dir;
    if (fileName) *fileName = n + e;
}

void ShowProductHint(float x, float y, float z, const std::wstring& text, float distanceLimit)
{
    if (g_ProductHint) g_ProductHint->Show(x, y, z, text, distanceLimit);
}
