/*
 * Reads a list of named emitters and maps each name to its effect file, for callers that know an
 * effect by name only.
 */
#include "qelgame/ParticleStateManager.h"

#include "qelcore/QelLog.h"
#include "qelfile/QelXml.h"

namespace qelgame {

int CParticleStateManager::Load(const wchar_t* file)
{
    if (!file) return 0;
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, file)) {
        QEL_LOG_ERROR(L"emitter list %ls failed", file);
        return 0;
    }
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(doc.RootElement(), "Emiter", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(doc.RootElement(), "Emiter", e)) {
        std::wstring name, path;
        qelxml::ReadText(e, "Name", name);
        qelxml::ReadText(e, "File", path);
        // Lists add up over several loads, and a repeated name takes the later path. The path may
        // be empty, so users of FileOf test for that too.
        if (!name.empty()) mFiles[name] = path;
    }
    return 1;
}

const std::wstring* CParticleStateManager::FileOf(const std::wstring& name) const
{
    auto it = mFiles.find(name);
    return it == mFiles.end() ? nullptr : &it->second;
}

} // namespace qelgame
