#pragma once
// The in-level market window. Only its shared resources' life is here so far.
class CMarketMenu {
public:
    virtual ~CMarketMenu() = default;
    // Goods icons and forms shared by every market window; nothing to load yet: true.
    static bool LoadStatics() { return true; }
    static void ReInitStatics() {}
    static void ReleaseStatics() {}
};
