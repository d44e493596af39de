#pragma once
// The warehouse window. Stand-in: the shared resources' life and the
// window's open state and level options; its lines, slots and transport
// come with the window.
#include <vector>

class CWare;
struct SContract;
class CBaseLevel;
class TiXmlElement;
namespace qelgame { class CMouseCursor; }

class CWareMenu {
public:
    CWareMenu() = default;
    virtual ~CWareMenu() = default;
    CWareMenu(const CWareMenu&) = delete;
    CWareMenu& operator=(const CWareMenu&) = delete;

    // Icons and line points shared by every window; nothing to load yet: true.
    static bool LoadStatic();
    static void ReInitStatic();
    static void ReleaseStatic();

    // The "Ware" element of the level file, or null.
    virtual void LoadFromLevel(TiXmlElement* element);
    virtual bool IsOpen() const { return mState != 0; }
    virtual void Render() {}
    virtual void Update(float, qelgame::CMouseCursor*) {}
    virtual bool Init(const wchar_t*, int) { return true; }
    virtual int Load(int) { return 1; }
    virtual int UnLoad(int) { return 1; }
    virtual bool ReInit() { ReInitStatic(); return true; }
    virtual void Reset() { mState = 0; mTransportLevel = 0; }
    // Opens the window (stand-in: counts the requests and marks it open; no window yet).
    virtual void Open() { ++mOpenRequests; mState = 1; }
    // The HUD bought the next vehicle.
    virtual void UpgradeTransport() { ++mTransportLevel; }

    CWare* mWare = nullptr;
    CBaseLevel* mLevel = nullptr;
    int mState = 0;
    int mTransportLevel = 0;
    int mTransportUpLevel = 0;
    bool mHasWareElement = false;
    int mOpenRequests = 0;
    std::vector<SContract*> mContracts; // the level's contracts in file order (not owned)
};
