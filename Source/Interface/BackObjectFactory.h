#pragma once
// The type words of a scene's animation companion and the objects they make.
//
// One row per word, in the order the scene tests them. A row says how the
// scene treats the word (an object to create, the "ROTATE" setting, or the
// particle effect with its own loading steps), which flags the entry gets,
// the error logged with the entry's NameObj when the object's Load fails,
// and how the object is made. A row without a creator names a class that the
// game does not have yet: the scene logs the word once per entry, skips the
// element, and the entry keeps its plain static model.
//
// Decorations are added by filling the creator of their row in
// BackObjectFactory.cpp with CreateBackObject<CClass> (and, for the words
// that hand back model names, HandBackModelNames<CClass>).
#include <string>
#include <vector>

namespace qelgame { class CBaseGeometryObject; class CGameCore; }

enum class EBackObjectKind {
    Object,         // create, Load(Properties, render file, 0), then the row's flags
    Rotate,         // no object: Properties/@Speed becomes the entry's rotate speed
    ParticleEffect, // the effect file is loaded before Load(Properties, ...)
};

enum EBackObjectFlags : unsigned {
    eBackKeepStatic = 1u,     // creating the object leaves the entry's static mark
    eBackSet2D = 2u,          // after a successful load the entry joins the 2D sweeps
    eBackHandsBackNames = 4u, // after a successful load it names the scene models it draws itself
};

using BackObjectCreateFn = qelgame::CBaseGeometryObject* (*)(qelgame::CGameCore* core);
using BackObjectNamesFn = void (*)(qelgame::CBaseGeometryObject& object, std::vector<std::wstring>& names);
using BackObjectStartFn = void (*)(qelgame::CBaseGeometryObject& object);

struct SBackObjectType {
    const wchar_t* word = L"";    // compared without regard to case
    EBackObjectKind kind = EBackObjectKind::Object;
    unsigned flags = 0;
    const wchar_t* failure = L""; // error format, one %ls: the NameObj
    BackObjectCreateFn create = nullptr;    // null: the class is not in the game yet
    BackObjectNamesFn modelNames = nullptr; // asked after loading when eBackHandsBackNames is set
    BackObjectStartFn afterLoad = nullptr;  // run after a successful load (MAX_ANIM plays looped)
};

// Every row, in test order.
const std::vector<SBackObjectType>& BackObjectTypes();
// The row of a type word (any case), or null for a word of no row.
const SBackObjectType* FindBackObjectType(const std::wstring& word);
// Sets how a word's object is made; false when no row has that word. Used
// where the creator cannot be wired in the table (tests, plug-ins); passing
// the previous values back restores the row.
bool SetBackObjectCreator(const std::wstring& word, BackObjectCreateFn create, BackObjectNamesFn modelNames = nullptr,
                          BackObjectStartFn afterLoad = nullptr);

template <class T>
qelgame::CBaseGeometryObject* CreateBackObject(qelgame::CGameCore* core)
{
    return new T(core);
}

template <class T>
void HandBackModelNames(qelgame::CBaseGeometryObject& object, std::vector<std::wstring>& names)
{
    static_cast<T&>(object).GetModelNames(names);
}
