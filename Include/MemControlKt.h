#pragma once
// A registry of an owner's engine-object members. The owner registers the
// address of each pointer member once, in its constructor, and then loads,
// unloads, re-initialises or deletes all of them with one call. The registry
// reads the members through their addresses, so a member that is null at the
// time is skipped and a member the owner replaced is seen with its new value.
#include "qelgame/BaseObject.h"

#include <type_traits>
#include <vector>

class CMemControlKt {
public:
    CMemControlKt() = default;
    ~CMemControlKt();
    CMemControlKt(const CMemControlKt&) = delete;
    CMemControlKt& operator=(const CMemControlKt&) = delete;

    // Registers a pointer member; sets it to null first. The owner creates its
    // engine object into the member afterwards.
    template <typename T>
    void Register(T** member)
    {
        static_assert(std::is_base_of_v<qelgame::CBaseObject, T>, "only engine objects are registered");
        if (!member) return;
        *member = nullptr;
        mEntries.push_back(SEntry{member, &Access<T>});
    }

    // Load (flags) of every member; a failure is logged and the rest still load. 1 when all succeeded.
    int Load(unsigned loadParam);
    int UnLoad(unsigned loadParam);
    // ReInit of every member; 0 when all succeeded, E_FAIL otherwise.
    long ReInit();
    // Deletes every member and sets it to null; the entries stay registered.
    void Release();
    // Release, then forgets the entries.
    void ReleaseAll();
    std::size_t Count() const { return mEntries.size(); }

private:
    // Reads or clears the member through its real type, so the object is
    // reached with the right base-class address.
    using AccessFn = qelgame::CBaseObject* (*)(void* member, bool clear);
    template <typename T>
    static qelgame::CBaseObject* Access(void* member, bool clear)
    {
        T** m = static_cast<T**>(member);
        qelgame::CBaseObject* obj = *m;
        if (clear) *m = nullptr;
        return obj;
    }
    struct SEntry {
        void* member;
        AccessFn access;
    };
    std::vector<SEntry> mEntries;
};

// Base of windows and field objects: one registry and the four operations.
class CMemControlInitter {
public:
    CMemControlInitter() = default;
    virtual bool Load(unsigned loadParam);
    virtual bool UnLoad(unsigned loadParam);
    virtual void Release();
    virtual bool ReInit();
    virtual ~CMemControlInitter() = default;

protected:
    CMemControlKt mMemControl;
};
