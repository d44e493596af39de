#pragma once
// The story talker window of the hub rooms (stand-in: it only exists).
class CNewTalker {
public:
    CNewTalker(); // becomes g_NewTalker
    virtual ~CNewTalker();
    CNewTalker(const CNewTalker&) = delete;
    CNewTalker& operator=(const CNewTalker&) = delete;
    bool Load(int) { return true; }
    void ReInit() {}
};

extern CNewTalker* g_NewTalker;
