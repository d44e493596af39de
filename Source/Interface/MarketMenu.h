#pragma once
// The in-level market window. Stand-in: its shared resources' life and the
// window's open state and offer; its lines and sale come with the window.
#include <vector>

class CWare;
class CBaseLevel;
class CMarket;
class TiXmlElement;
namespace qelgame { class CMouseCursor; }

class CMarketMenu {
public:
    CMarketMenu() = default;
    virtual ~CMarketMenu() = default;
    CMarketMenu(const CMarketMenu&) = delete;
    CMarketMenu& operator=(const CMarketMenu&) = delete;

    // Goods icons and forms shared by every market window; nothing to load yet: true.
    static bool LoadStatics() { return true; }
    static void ReInitStatics() {}
    static void ReleaseStatics() {}

    bool Init(int) { return true; }
    int Load(int) { return 1; }
    int UnLoad(int) { return 1; }
    void ReInit() {}
    void Reset() { mOpen = false; mSelection = 0; }
    // The offered goods: the product-name attributes with a non-zero integer.
    void LoadFromLevel(TiXmlElement* element);
    void Update(float, qelgame::CMouseCursor*) {}
    void Render() {}
    void SetMarketLevel(int level) { mMarketLevel = level; }
    // Nothing when already open, without a level, or while the level is paused.
    void OpenWindow();
    bool IsOpen() const { return mOpen; }

    CWare* mWare = nullptr;
    CBaseLevel* mLevel = nullptr;
    CMarket* mMarket = nullptr;
    int mMarketLevel = 0;
    int mSelection = 0;
    bool mOpen = false;
    std::vector<int> mOffered; // product kinds
};
