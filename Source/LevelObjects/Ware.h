#pragma once
// The level's warehouse. Stand-in: the shared resources' life and a stock
// of goods by kind with a weight limit, prices and the transport's trip
// time; the table file, the labels and the drawing come with the warehouse.
#include <map>
#include <string>

namespace qelgame { class CGUIForm; class CMouseCursor; }
class CBaseLevel;

// The warehouse form shared by every level (null until the warehouse loads it).
extern qelgame::CGUIForm* g_WareForm;

class CWare {
public:
    CWare() = default;
    virtual ~CWare() = default;
    CWare(const CWare&) = delete;
    CWare& operator=(const CWare&) = delete;

    // Loads the resources shared by all levels; nothing to load yet: true.
    static bool LoadStatic();
    // Deletes them and clears the pointers.
    static void ReleaseStatic();

    virtual int GetPrice(int kind) const { return Lookup(mPrices, kind); }
    virtual int GetMarketPrice(int kind) const { return Lookup(mMarketPrices, kind); }
    virtual int GetCount(int kind) const { return Lookup(mStock, kind); }
    // Adds when one unit fits; the level hears of the new stock.
    virtual bool Add(int kind, int count);
    virtual void Render() {}
    virtual void Update(float, qelgame::CMouseCursor*) {}
    virtual bool Init(const wchar_t* type) { return type != nullptr; }
    virtual bool ReInit() { return true; }
    virtual void Clear() { mStock.clear(); mLoad = 0; }
    virtual int GetLoad() const { return mLoad; }
    virtual bool CanFit(int kind, int count) const { return mCapacity >= GetWeight(kind) * count + mLoad; }
    virtual int GetWeight(int kind) const { auto it = mWeights.find(kind); return it == mWeights.end() ? 1 : it->second; }

    // The cursor is over the warehouse on the field.
    virtual bool IsUnderCursor(qelgame::CMouseCursor*) const { return false; }
    bool mHover = false;

    CBaseLevel* mLevel = nullptr;
    float mCartTime = 10.0f;
    int mCapacity = 100;
    int mLoad = 0;
    std::map<int, int> mStock, mPrices, mMarketPrices, mWeights;

private:
    static int Lookup(const std::map<int, int>& m, int kind)
    {
        auto it = m.find(kind);
        return it == m.end() ? 0 : it->second;
    }
};
