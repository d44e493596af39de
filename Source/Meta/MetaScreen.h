#pragma once
// A hub room. Only the room's identity and the two operations the campaign
// controller calls are here so far; scenes, fades and buttons come with the rooms.
class CMetaManager;

class CMetaScreen {
public:
    explicit CMetaScreen(int code) : mCode(code) {}
    virtual ~CMetaScreen() = default;
    CMetaScreen(const CMetaScreen&) = delete;
    CMetaScreen& operator=(const CMetaScreen&) = delete;

    virtual void Resume() {}
    virtual void Restart() {}

    int mCode;
    CMetaManager* mManager = nullptr;
};
