#pragma once
// Goods on the level field and the product kind table. Only what the campaign
// controller and the level records use is here so far: the kind words, the
// word lookup, and a product that remembers how it was launched. The field
// behaviour (popping, lying, spoiling, collecting) comes with the products.
#include "qelcore/QelMath.h"

#include <map>
#include <string>

enum EProductKind {
    ePrNone = 0,
    ePrTykva = 6,
    ePrGribnik = 11,
    ePrCollection = 28,
    ePrCastleKey = 29,
};

// Kind -> word, entries 0 to 27 ("-NONE-", "bomby", ...); made by InitProducts.
extern std::map<int, std::wstring> g_ProductNames;

void InitProducts();
// The kind whose word equals the text exactly (case matters); 0 when none.
int ProductKindByName(const std::wstring& word);

class CProduct {
public:
    explicit CProduct(int kind) : mKind(kind) {}
    virtual ~CProduct() = default;

    // Starts the flight to (x, y, z): state 3 (launched) with the given mode.
    virtual bool Launch(float x, float y, float z, int mode);

    int mState = 0;
    int mLaunchMode = -1;
    int mKind;
    qelmath::Vec3<float> mPosition{};
    qelmath::Vec3<float> mTarget{};
};
