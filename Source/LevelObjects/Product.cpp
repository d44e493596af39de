#include "LevelObjects/Product.h"

std::map<int, std::wstring> g_ProductNames;

void InitProducts()
{
    static const wchar_t* const kWords[28] = {
        L"-NONE-", L"bomby", L"morda", L"sok", L"katapulty", L"gaz", L"tykva", L"chesnok",
        L"kamen", L"doski", L"monetka", L"gribnik", L"brain", L"dynomite", L"box", L"bombox",
        L"musor1", L"tkamen", L"golem", L"golems", L"glass", L"katushka", L"knife", L"web",
        L"crystal", L"spider", L"rope", L"metall"};
    g_ProductNames.clear();
    for (int kind = 0; kind < 28; ++kind) g_ProductNames[kind] = kWords[kind];
}

int ProductKindByName(const std::wstring& word)
{
    for (const auto& [kind, name] : g_ProductNames)
        if (name == word) return kind;
    return 0;
}

bool CProduct::Launch(float x, float y, float z, int mode)
{
    mTarget = {x, y, z};
    mState = 3;
    mLaunchMode = mode;
    return true;
}

bool IsSpecialProductKind(int kind) { return kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 8; }

qelmath::Vec3<float>* CProduct::GetPosition(qelmath::Vec3<float>* out)
{
    *out = mState == 3 ? mTarget : mPosition;
    return out;
}

bool CProduct::Vanish()
{
    mGone = true;
    mReserver = nullptr;
    mHolder = nullptr;
    return true;
}

bool CProduct::InitModels(int kind, float x, float y, float z)
{
    mKind = kind;
    SetPosition(x, y, z);
    return true;
}
