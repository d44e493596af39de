#pragma once
// Helpers shared by the GUI sources (not part of the engine's interface).
#include "qelgame/GameCore.h"

#include <string>

class TiXmlElement;
class TiXmlNode;

namespace qelcore { class CFont; class CRenderSystem; }

namespace qelgame {

namespace guiutil {

// An attribute as wide text (empty when missing).
std::wstring Attr(const TiXmlElement* e, const char* name);
// First child element of that name, without regard to case.
TiXmlElement* Child(const TiXmlNode* parent, const char* name);
// The element's name in small letters.
std::string ElementName(const TiXmlElement* e);
qelcore::CRenderSystem* RenderOf(const CGameCore* core);
// The Name attribute, or "(unnamed)" for log lines.
std::wstring NameOf(const TiXmlElement* e);

} // namespace guiutil

// Takes every font attribute present on the element into the record.
void ReadFontRecord(const TiXmlElement* element, SInitInfoFont& record);
// Creates the font of a record on the render system; without a render system
// (or when the face is not registered) the font keeps the name and height so
// what is drawn can still be told apart. False when no font was created.
bool CreateFontFromRecord(qelcore::CFont& font, const SInitInfoFont& record, qelcore::CRenderSystem* render);

} // namespace qelgame
