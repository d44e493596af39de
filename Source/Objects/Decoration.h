#pragma once
// What every scene decoration shares: the failure result of its loading, the
// messages its loads log, the render settings and vertex declarations it
// asks the render system for by name, and its two small conversions.
//
// A decoration derives from qelgame::CBaseGeometryObject and is made by the
// scene's type-word factory with the game core as its only argument. The
// scene hands it the Properties element of its _anim entry through
// Load(element, scene file, 0) (negative = failure: the scene logs the
// type's message and deletes the object) and from then on drives it only
// through the base's virtual operations. It keeps the base's three matrices
// apart: the world matrix its owner sets, the location matrix taken from its
// model file and the combined matrix UpdateTempMatrix makes of them, which
// is the one drawn with.
#include "GameRandom.h"
#include "qelgame/BaseObject.h"

#include <cstdint>

constexpr long E_FAIL = qelgame::kE_FAIL;

// Messages shared by several decorations (logged as errors).
inline constexpr const wchar_t* kMsgNullRender = L"Null render system";
inline constexpr const wchar_t* kMsgNullXml = L"Null xml element.";

// Render settings and vertex declarations by name.
inline constexpr const wchar_t* kRsFire = L"MT_FIRE";
inline constexpr const wchar_t* kRsParticle = L"MT_PARTICLE";
inline constexpr const wchar_t* kRsParticleOverlay = L"MT_PARTICLE_OVERLAY";
inline constexpr const wchar_t* kDeclXYZTex1 = L"XYZTex1";
inline constexpr const wchar_t* kDeclXYZDiffuseTex1 = L"XYZDiffuseTex1";

// Render states and blend values passed to the render system.
constexpr int kRsStateSpecular = 29;
constexpr int kRsStateLighting = 137;
constexpr int kRsStateSrcBlend = 19;
constexpr int kRsStateDestBlend = 20;
constexpr unsigned kBlendSrcAlpha = 5;
constexpr unsigned kBlendInvSrcAlpha = 6;

// A random value of 0..1, the game's rand() / 32767.
inline float DecoRandom() { return RandomFloat(); }
// Between a minimum and a maximum.
inline float DecoRandom(float min, float max) { return min + (max - min) * DecoRandom(); }

// A colour channel of 0..1 as a byte: 255 from 1 up, 0 from 0 down, else
// rounded to nearest.
inline std::uint32_t ChannelByte(float channel)
{
    if (channel >= 1.0f) return 255u;
    if (channel <= 0.0f) return 0u;
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

inline std::uint32_t PackArgb(float a, float r, float g, float b)
{
    return ChannelByte(a) << 24 | ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
}

namespace qelcore { class CBaseMesh; class CRenderSystem; }

// The start every decoration's Load shares: false, with the message logged,
// without a render system or without the Properties element.
bool HasDecorationInputs(const qelcore::CRenderSystem* render, const TiXmlElement* properties);

// The file the decoration's models come from: "NameFile", else the scene file.
std::wstring DecorationFile(const TiXmlElement* properties, const wchar_t* backFile);

// Loads the decoration's mesh "NameModel" of DecorationFile into mesh: 1 when
// loaded; E_FAIL without the attribute (noName logged); 0 when the mesh does
// not load (loadFailed logged), which the scene takes as a loaded decoration
// that shows nothing.
long LoadDecorationMesh(qelcore::CRenderSystem& render, const TiXmlElement* properties, const wchar_t* backFile,
                        qelcore::CBaseMesh& mesh, qelgame::DWORD flags, const wchar_t* loadFailed,
                        const wchar_t* noName = L"No find attribute  NameModel");
