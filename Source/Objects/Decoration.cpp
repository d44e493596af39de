/*
 * Holds the opening steps of a decoration's load: checking its inputs, choosing the model file and
 * loading the named mesh from it. The mesh loader relies on its caller having checked the element
 * first.
 */
#include "Objects/Decoration.h"

#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"

bool HasDecorationInputs(const qelcore::CRenderSystem* render, const TiXmlElement* properties)
{
    if (!render) {
        QEL_LOG_ERROR(kMsgNullRender);
        return false;
    }
    if (!properties) {
        QEL_LOG_ERROR(kMsgNullXml);
        return false;
    }
    return true;
}

std::wstring DecorationFile(const TiXmlElement* properties, const wchar_t* backFile)
{
    // The scene file is set first and a NameFile attribute replaces it; a null scene file starts
    // as an empty string.
    std::wstring file = backFile ? backFile : L"";
    qelxml::ReadText(properties, "NameFile", file);
    return file;
}

long LoadDecorationMesh(qelcore::CRenderSystem& render, const TiXmlElement* properties, const wchar_t* backFile,
                        qelcore::CBaseMesh& mesh, qelgame::DWORD flags, const wchar_t* loadFailed,
                        const wchar_t* noName)
{
    const std::wstring file = DecorationFile(properties, backFile);
    std::wstring name;
    if (!qelxml::ReadText(properties, "NameModel", name)) {
        // The message is passed as an argument, so a percent sign in it is not read as a format.
        QEL_LOG_ERROR(L"%ls", noName);
        return E_FAIL;
    }
    if (render.LoadMesh(file.c_str(), mesh, name.c_str(), flags, 0) < 0) {
        QEL_LOG_ERROR(L"%ls", loadFailed);
        return 0;
    }
    return 1;
}
