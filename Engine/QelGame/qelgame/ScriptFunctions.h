#pragma once
// Named script commands: a form file binds a control's events to a command
// name; the game registers each name once with its callback.
#include <map>
#include <set>
#include <string>

namespace qelgame {

class CGUIBaseObject;

// sender: the control whose event ran the command; param: the row of a list, else 0.
using ScriptCallback = void (*)(CGUIBaseObject* sender, int param);

class CScriptFunctions {
public:
    // False when the name was registered already (the first callback stays).
    bool AddCommand(const wchar_t* name, ScriptCallback callback);
    bool HasCommand(const wchar_t* name) const;
    // Runs a command; false when no such command is registered (logged once
    // per name).
    bool Execute(const wchar_t* name, CGUIBaseObject* sender = nullptr, int param = 0) const;
    void Clear() { mCommands.clear(); mReported.clear(); }

private:
    std::map<std::wstring, ScriptCallback> mCommands;
    mutable std::set<std::wstring> mReported; // unknown names already logged
};

} // namespace qelgame
