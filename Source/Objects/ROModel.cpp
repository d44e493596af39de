/*
 * Loads and places the single model that a decoration owns, and passes resource calls on to it; a
 * null model is allowed there and counts as success.
 */
#include "Objects/ROModel.h"

#include "qelfile/QelXml.h"
#include "qelgame/Models.h"

#include <string>

std::unique_ptr<qelgame::CStaticObject3D> LoadDecorationModel(qelgame::CGameCore* core, const TiXmlElement* properties,
                                                              const wchar_t* backFile, qelgame::DWORD flags)
{
    std::wstring name, file = backFile ? backFile : L"";
    if (!properties || !qelxml::ReadText(properties, "NameModel", name)) return nullptr;
    qelxml::ReadText(properties, "FileModel", file);
    auto model = std::make_unique<qelgame::CStaticObject3D>(core);
    // On failure the half-made model is destroyed here, so a caller gets either a loaded model or
    // null.
    if (!model->LoadModel(file.c_str(), name.c_str(), flags, 0)) return nullptr;
    return model;
}

void HandOverLocation(qelgame::CBaseGeometryObject& decoration, qelgame::CStaticObject3D& model)
{
    // The location must be read before the model is reset; the other way round the decoration
    // would receive identity and the placement would be lost.
    decoration.SetLocationMatrix3D(model.GetLocationMatrix3D());
    model.SetLocationMatrix3D(qelmath::Mat4<float>::Identity());
}

int LoadModelResources(qelgame::CStaticObject3D* model, qelgame::DWORD flags) { return model ? model->Load(flags) : 1; }

int UnLoadModelResources(qelgame::CStaticObject3D* model, qelgame::DWORD flags)
{
    return model ? model->UnLoad(flags) : 1;
}
