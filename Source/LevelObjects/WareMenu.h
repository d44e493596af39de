#pragma once
// The warehouse window. Only the shared resources' life is here so far.
class CWareMenu {
public:
    // Icons and line points shared by every window; nothing to load yet: true.
    static bool LoadStatic();
    static void ReInitStatic();
    static void ReleaseStatic();
};
