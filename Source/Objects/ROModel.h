#pragma once
// The one scene model that several small decorations own (the reflection,
// the light rays, the floating and the swaying models): how it is loaded
// from the Properties element and how its placement moves to the decoration.
#include "qelgame/BaseObject.h"

#include <memory>

namespace qelgame { class CStaticObject3D; }

// Loads the model "NameModel" of "FileModel" (else the scene file) with the
// given flags; null without the attribute or when the model does not load.
std::unique_ptr<qelgame::CStaticObject3D> LoadDecorationModel(qelgame::CGameCore* core, const TiXmlElement* properties,
                                                              const wchar_t* backFile, qelgame::DWORD flags);

// The decoration takes over the model's location matrix, the model keeps
// identity: the model then draws through the decoration's world hand-over.
void HandOverLocation(qelgame::CBaseGeometryObject& decoration, qelgame::CStaticObject3D& model);

// The model's own Load and UnLoad with the flags; 1 without a model.
int LoadModelResources(qelgame::CStaticObject3D* model, qelgame::DWORD flags);
int UnLoadModelResources(qelgame::CStaticObject3D* model, qelgame::DWORD flags);
