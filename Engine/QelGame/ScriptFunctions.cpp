/*
 * Keeps a table from command names to callbacks and runs them by name for a sender and a
 * parameter.
 */
#include "qelgame/ScriptFunctions.h"

#include "qelcore/QelLog.h"

namespace qelgame {

bool CScriptFunctions::AddCommand(const wchar_t* name, ScriptCallback callback)
{
    if (!name || !callback) return false;
    // The first registration of a name stays; a second one returns false.
    return mCommands.emplace(name, callback).second;
}

bool CScriptFunctions::HasCommand(const wchar_t* name) const { return name && mCommands.count(name) > 0; }

bool CScriptFunctions::Execute(const wchar_t* name, CGUIBaseObject* sender, int param) const
{
    if (!name) return false;
    auto it = mCommands.find(name);
    if (it == mCommands.end()) {
        // The set of reported names limits the warning to one per unknown command.
        if (mReported.insert(name).second) QEL_LOG_WARNING(L"script command %ls is not registered", name);
        return false;
    }
    it->second(sender, param);
    return true;
}

} // namespace qelgame
