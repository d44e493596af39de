#pragma once
// Shared helpers of the game: creation of engine objects with the game's
// logging convention, texts and numbers, random draws, XML conventions.
#include "GameRandom.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelMath.h"
#include "qelfile/QelXml.h"

#include <string>
#include <vector>

// One log entry in the engine's three calls: message, source and line, level.
#define LOG_INFO(...)    do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugInfo(); } while (0)
#define LOG_WARNING(...) do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugWarning(); } while (0)
#define LOG_ERROR(...)   do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugError(); } while (0)

// XML access: the case-insensitive lookups every data file is read with.
using qelxml::FindUpper;
using qelxml::FirstChildElementUpper;
using qelxml::IterateChildrenElementUpper;
using qelxml::ValueUtf8;
using qelxml::IntValue;
using qelxml::FloatValue;
using qelxml::DwordValue;

// The attributes "x", "y", "z" as floats, each 0 when absent; (0,0,0) without an element.
qelmath::Vec3<float> ReadVec3(const TiXmlElement* element);

// Below an hour "%.2d:%.2d" (minutes, seconds), else "%.2d:%.2d:%.2d".
void FormatTime(int seconds, std::wstring& out);
void FormatInt(int value, std::wstring& out);
// Nearest integer, exact halves toward zero (2.5 -> 2, -2.5 -> -2).
float RoundToNearest(float value);
// Runs of non-delimiters; a trailing delimiter run gives a last empty entry.
void SplitString(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& out);
// Windows path split: drive "C:", folder with its trailing separator, name, extension with its dot.
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* folder, std::wstring* name,
               std::wstring* extension);
// Drive plus folder, and name plus extension.
void SplitModulePath(const std::wstring& path, std::wstring* folder, std::wstring* fileName);

// Shared small bodies used as virtual operations by several classes.
inline bool ReturnFalse() { return false; }
inline void DoNothing() {}

// Creation of engine objects on g_GameCore. Each logs one line with the name
// it was given when it fails, deletes the half-made object and returns null.
namespace qelgame { class CStaticObject3D; class CTriangleObject3D; class CGUIForm; }
namespace Sparvex { class CParticleEffect; }
class CContainer;

qelgame::CStaticObject3D* LoadModel(const wchar_t* file, const wchar_t* objectName, unsigned flags);
qelgame::CTriangleObject3D* LoadTModel(const wchar_t* file, const wchar_t* objectName, unsigned flags);
// Where the artists placed a named object; (0,0,0) when it cannot be read.
qelmath::Vec3<float> GetPosFromT(const wchar_t* file, const wchar_t* objectName);
// Loaded and stopped: it starts only when its owner calls Start.
Sparvex::CParticleEffect* CreateParticleEffect(const wchar_t* file, unsigned flags);
qelgame::CGUIForm* LoadForm(const wchar_t* file);
CContainer* LoadContainer(const wchar_t* file);

// Shows a text in the product hint pop-up, when the game has one.
void ShowProductHint(float x, float y, float z, const std::wstring& text, float distanceLimit);
