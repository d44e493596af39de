/*
 * Holds one scene read from an XML file as a list of entries, each with a drawn object, a pick
 * shape or both, and updates, picks, draws and fades them. LoadBack builds the list first and then
 * attaches decorations, static models, pick shapes and paths to it. The name maps, fades and path
 * settings refer to entries by their position, so the list must not be reordered or shortened
 * while a scene is loaded. Update runs objects, then paths, then fades, so a later step can
 * override what an earlier one set.
 */
#include "Interface/InterfaceBack.h"

#include "EngineGlobals.h"
#include "Interface/BackObjectFactory.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/Camera.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

// File names and effect paths are held to the sizes the data was made for.
constexpr std::size_t kMaxFileName = 259;
constexpr std::size_t kMaxEffectPath = 99;

// The lowest pick value; a hit at or below it never wins.
constexpr float kNoPick = -10000.0f;

// A null command matches no word, so SendCommand may be given one.
bool IsCommand(const wchar_t* command, const wchar_t* word)
{
    return command && std::wcscmp(command, word) == 0;
}

// A companion file: drive, folder and name of the scene, the suffix, then
// the scene's extension.
std::wstring CompanionName(const std::wstring& scene, const wchar_t* suffix)
{
    // For Data\Backs\back_sundyk.xml and the suffix _anim this gives
    // Data\Backs\back_sundyk_anim.xml.
    std::wstring drive, folder, name, extension;
    SplitPath(scene, &drive, &folder, &name, &extension);
    return drive + folder + name + suffix + extension;
}

// Callers go on only with Ok; Missing and Broken differ in how they are logged.
enum class EDoc { Missing, Broken, Ok };

// Companions are optional: a missing one is told at information level (a
// scene whose decorations do not show is then found by its companion's
// name), one that is there but cannot be read is worth a warning.
EDoc LoadCompanion(TiXmlDocument& doc, const std::wstring& name)
{
    std::vector<std::uint8_t> bytes;
    if (!qelfile::ReadWholeFile(name, bytes, qelfile::eFileXml)) {
        LOG_INFO(L"Scene companion %ls is not there; the scene goes without it.", name.c_str());
        return EDoc::Missing;
    }
    if (!qelxml::ParseDocument(doc, std::string(bytes.begin(), bytes.end()))) {
        LOG_WARNING(L"Scene companion %ls cannot be read; it is ignored.", name.c_str());
        return EDoc::Broken;
    }
    return EDoc::Ok;
}

// The root element of that name (any case), or null.
TiXmlElement* Root(TiXmlDocument& doc, const char* name) { return qelxml::FirstChildElementUpper(&doc, name); }

} // namespace

CInterfaceBack::CInterfaceBack(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CInterfaceBack::~CInterfaceBack() { CInterfaceBack::Release(0); }

// --- engine operations -----------------------------------------------------------------

int CInterfaceBack::Load(DWORD flags)
{
    for (SBackObject& e : mObjects) {
        if (e.object) e.object->Load(flags);
        // The cast makes the lookup of Load start in CBaseObject, so a Load declared in the pick's
        // own class cannot hide this one.
        if (e.pick) static_cast<qelgame::CBaseObject&>(*e.pick).Load(flags);
    }
    return 1;
}

long CInterfaceBack::Render()
{
    RenderObjects();
    return 0;
}

long CInterfaceBack::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // A click handled in here can start a path or a fade, and the two steps below then already
    // advance it by this frame's seconds.
    UpdateObjects(seconds, cursor);
    UpdatePathObjects(seconds);
    UpdateFades(seconds);
    return 0;
}

// Fades are not dropped here. LoadBack and ResetBack clear them, and UpdateFades removes one whose
// position no longer exists.
long CInterfaceBack::Release(int)
{
    // The path objects point at scene objects: they go first.
    mRunningPaths.clear();
    mPathObjects.clear();
    mObjects.clear();
    mRenderNames.clear();
    mPickNames.clear();
    return 0;
}

int CInterfaceBack::UnLoad(DWORD flags)
{
    for (SBackObject& e : mObjects) {
        if (e.object) e.object->UnLoad(flags);
        if (e.pick) static_cast<qelgame::CBaseObject&>(*e.pick).UnLoad(flags);
    }
    return 1;
}

// A running fade is not stopped by this: the next UpdateFades puts its own alpha on its object
// again.
void CInterfaceBack::SetAlpha(float alpha)
{
    CBaseGeometryObject::SetAlpha(alpha);
    for (SBackObject& e : mObjects)
        if (e.object) e.object->SetAlpha(alpha);
}

long CInterfaceBack::ReInit() { return 0; }

// --- loading ------------------------------------------------------------------------

int CInterfaceBack::LoadBack(const std::wstring& path)
{
    Release(0);
    // Fades still running on the previous scene would land on whatever the
    // new scene has at their positions.
    mFades.clear();
    if (!LoadBackXml(path)) {
        LOG_ERROR(L"Load object for back %ls", path.c_str());
        return 0;
    }
    return 1;
}

int CInterfaceBack::LoadBackXml(const std::wstring& path)
{
    mRenderNames.clear();
    mPickNames.clear();

    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, path)) {
        LOG_ERROR(L"No find xml file %ls.", path.c_str());
        return 0;
    }
    TiXmlElement* level = Root(doc, "Level");
    if (!level) {
        LOG_ERROR(L"No find teg <Level> file xml %ls", path.c_str());
        return 0;
    }

    // Both model files are required: a scene file without one is broken, and
    // its owner is told so rather than showing half a scene.
    auto readFile = [&](const char* attribute, const wchar_t* label, std::wstring& out) {
        if (!qelxml::ReadText(level, attribute, out)) {
            LOG_ERROR(L"No find attribute %ls", label);
            return false;
        }
        if (out.size() > kMaxFileName) {
            LOG_ERROR(L"Attribute %ls of %ls is longer than %d characters.", label, path.c_str(),
                      static_cast<int>(kMaxFileName));
            return false;
        }
        return true;
    };
    std::wstring renderFile, triangleFile;
    if (!readFile("FileRender", L"FileRender", renderFile)) return 0;
    if (!readFile("FileTriangle", L"FileTriangle", triangleFile)) return 0;

    TiXmlElement* list = qelxml::FirstChildElementUpper(level, "RenderObject");
    if (!list) {
        LOG_WARNING(L"No <RenderObject> in %ls: the scene is empty.", path.c_str());
        // An empty scene counts as loaded. The companion files are not read, since there is no
        // entry they could refer to.
        return 1;
    }

    int count = 0;
    for (TiXmlElement* o = qelxml::IterateChildrenElementUpper(list, "Object", nullptr); o;
         o = qelxml::IterateChildrenElementUpper(list, "Object", o)) {
        SBackObject entry;
        qelxml::ReadText(o, "NameModel", entry.nameModel);
        qelxml::ReadText(o, "TriangleModel", entry.triangleModel);
        // An element without either name takes no number, so count stays equal to the position the
        // next entry gets in mObjects.
        if (entry.nameModel.empty() && entry.triangleModel.empty()) continue;
        // An entry with a repeated name is still added and drawn, but lookups do not find it under
        // that name: with the same name at positions 2 and 5, GetObjectIndex gives 2.
        if (!entry.nameModel.empty()) mRenderNames.emplace(entry.nameModel, count); // the first of a name stays
        if (!entry.triangleModel.empty()) mPickNames.emplace(entry.triangleModel, count);
        mObjects.push_back(std::move(entry));
        ++count;
    }

    // Decorations first: they take over entries that then get no static model.
    // Path objects bind scene objects and so come last.
    std::wstring animFile = CompanionName(path, L"_anim");
    // All four loaders log or skip a bad object and still return 1, so one broken model does not
    // cost the whole scene.
    if (!LoadAnimObjects(animFile, renderFile)) {
        LOG_ERROR(L"Load animations objects from xml = %ls.", animFile.c_str());
        return 0;
    }
    if (!LoadStaticObjects(renderFile)) {
        LOG_ERROR(L"Load static objects from xml = %ls.", path.c_str());
        return 0;
    }
    if (!LoadTriangleObjects(triangleFile)) {
        LOG_ERROR(L"Load triangle objects from xml = %ls.", path.c_str());
        return 0;
    }
    std::wstring pathFile = CompanionName(path, L"_path");
    if (!LoadPathObjects(pathFile)) {
        LOG_ERROR(L"Load path objects from xml = %ls.", pathFile.c_str());
        return 0;
    }
    return 1;
}

// Finds the scene entry for each Object by NameObj and lets the factory row for its Type decide
// what the entry becomes. An element that lacks a type or name, or whose entry, properties or row
// cannot be found, is skipped and the rest go on.
int CInterfaceBack::LoadAnimObjects(const std::wstring& animFile, const std::wstring& renderFile)
{
    TiXmlDocument doc;
    if (LoadCompanion(doc, animFile) != EDoc::Ok) return 1;
    TiXmlElement* root = Root(doc, "Objects");
    if (!root) return 1;

    for (TiXmlElement* o = qelxml::IterateChildrenElementUpper(root, "Object", nullptr); o;
         o = qelxml::IterateChildrenElementUpper(root, "Object", o)) {
        std::wstring type, nameObj;
        if (!qelxml::ReadText(o, "Type", type) || !qelxml::ReadText(o, "NameObj", nameObj)) continue;
        int index = GetObjectIndex(nameObj);
        if (index < 0) {
            LOG_ERROR(L"No find object %ls.", nameObj.c_str());
            continue;
        }
        SBackObject& entry = mObjects[static_cast<std::size_t>(index)];
        entry.object.reset(); // a later Object on the same entry replaces the earlier one
        TiXmlElement* properties = qelxml::FirstChildElementUpper(o, "Properties");
        if (!properties) continue;
        const SBackObjectType* row = FindBackObjectType(type);
        if (!row) continue;

        // Rotation makes no object of its own. Only the speed is kept, and the static model loaded
        // later is turned by it in UpdateObjects.
        if (row->kind == EBackObjectKind::Rotate) {
            qelxml::ReadFloat(properties, "Speed", entry.rotateSpeed);
            continue;
        }
        if (!row->create) {
            LOG_WARNING(L"Scene object %ls: type %ls is not in the game yet; its model is drawn as it stands.",
                        nameObj.c_str(), type.c_str());
            continue;
        }

        qelgame::CBaseGeometryObject* object = row->create(g_GameCore);
        entry.object.reset(object);
        // With this mark cleared, LoadStaticObjects passes the entry by and the decoration stands
        // in place of the model.
        if (!(row->flags & eBackKeepStatic)) entry.staticModel = 0;

        if (row->kind == EBackObjectKind::ParticleEffect) {
            if (auto* effect = dynamic_cast<Sparvex::CParticleEffect*>(object)) {
                int infinity = 0;
                qelxml::ReadInt(properties, "Infinity", infinity);
                std::wstring effectPath;
                if (qelxml::ReadText(properties, "Path", effectPath)) {
                    if (effectPath.size() > kMaxEffectPath) {
                        LOG_ERROR(L"Load PARTICLE_EFFECT. Path of %ls is longer than %d characters.", nameObj.c_str(),
                                  static_cast<int>(kMaxEffectPath));
                        entry.object.reset();
                        continue;
                    }
                    std::unique_ptr<M4> placement;
                    float posT = 0.0f;
                    // A value other than 0 asks for the placement stored under the object's name
                    // in the render file. If it cannot be read, only the placement is lost: the
                    // effect is still loaded, with a null matrix.
                    if (qelxml::ReadFloat(properties, "fPosT", posT) && posT != 0.0f && g_RenderSystem) {
                        placement = std::make_unique<M4>();
                        if (!g_RenderSystem->GetMatrixTransform(L"", placement.get(), renderFile.c_str(),
                                                                nameObj.c_str())) {
                            LOG_ERROR(L"Load PARTICLE_EFFECT. Load matrix transform. File = %ls ModelName = %ls",
                                      renderFile.c_str(), nameObj.c_str());
                            placement.reset();
                        }
                    }
                    effect->LoadEffect(effectPath.c_str(), infinity, placement.get(), 11);
                }
            }
        }

        // This common step follows for particle effects too, after their effect has been loaded
        // above. A negative result means failure, and the row brings the log text for its type.
        if (object->Load(properties, renderFile.c_str(), 0) < 0) {
            LOG_ERROR(row->failure, nameObj.c_str());
            entry.object.reset();
            continue;
        }
        if (row->afterLoad) row->afterLoad(*object);
        if (row->flags & eBackSet2D) entry.render2D = 1;
        // One decoration can draw several of the scene's models. Those it names lose their static
        // mark, or they would be drawn twice. This works only because the static models are loaded
        // after the decorations.
        if ((row->flags & eBackHandsBackNames) && row->modelNames) {
            std::vector<std::wstring> names;
            row->modelNames(*object, names);
            for (const std::wstring& name : names) {
                int drawn = GetObjectIndex(name);
                if (drawn >= 0) mObjects[static_cast<std::size_t>(drawn)].staticModel = 0;
            }
        }
    }
    return 1;
}

int CInterfaceBack::LoadStaticObjects(const std::wstring& renderFile)
{
    for (SBackObject& e : mObjects) {
        if (e.nameModel.empty() || !e.staticModel) continue;
        // An entry whose decoration did not name its own model keeps the mark;
        // the decoration draws it, and a static model must not replace it.
        if (e.object) continue;
        auto model = std::make_unique<qelgame::CStaticObject3D>(g_GameCore);
        // Tested against 0 here, but for a negative value in LoadTriangleObjects: the two
        // LoadModel calls are read by different rules.
        if (!model->LoadModel(renderFile.c_str(), e.nameModel.c_str(), 8, 0)) {
            LOG_ERROR(L"Invalid name model. %ls in %ls", e.nameModel.c_str(), renderFile.c_str());
            // The entry stays in the list without an object. It draws nothing, but its pick shape
            // is still loaded and can be hit.
            continue;
        }
        model->SetRender2D(1);
        // This mark on the entry is what lets SetObjectsRender2D reach the model later.
        e.render2D = 1;
        e.object = std::move(model);
    }
    return 1;
}

int CInterfaceBack::LoadTriangleObjects(const std::wstring& triangleFile)
{
    for (SBackObject& e : mObjects) {
        if (e.triangleModel.empty()) continue;
        auto pick = std::make_unique<qelgame::CTriangleObject3D>(g_GameCore);
        if (pick->LoadModel(triangleFile.c_str(), e.triangleModel.c_str(), 8, 0) < 0) {
            LOG_ERROR(L"Invalid triangle model name. %ls in %ls", e.triangleModel.c_str(), triangleFile.c_str());
            e.pick.reset();
            continue;
        }
        e.pick = std::move(pick);
    }
    return 1;
}

int CInterfaceBack::LoadPathObjects(const std::wstring& pathFile)
{
    TiXmlDocument doc;
    if (LoadCompanion(doc, pathFile) != EDoc::Ok) return 1;
    TiXmlElement* level = Root(doc, "Level");
    if (!level) return 1;

    // The groups serve as templates for this call only; each path object below takes its own copy.
    std::map<std::wstring, qelgame::CGroupPathObject> groups;
    if (TiXmlElement* pathes = qelxml::FirstChildElementUpper(level, "Pathes")) {
        for (TiXmlElement* g = qelxml::IterateChildrenElementUpper(pathes, "GroupPath", nullptr); g;
             g = qelxml::IterateChildrenElementUpper(pathes, "GroupPath", g)) {
            std::wstring name;
            if (!qelxml::ReadText(g, "Name", name) || name.empty()) continue;
            qelgame::CGroupPathObject group(nullptr);
            if (!group.Load(g)) {
                LOG_ERROR(L"LoadPathObjects: Load path %ls", name.c_str());
                continue;
            }
            groups.emplace(name, group); // the first group of a name stays
        }
    }

    for (TiXmlElement* p = qelxml::IterateChildrenElementUpper(level, "PathObject", nullptr); p;
         p = qelxml::IterateChildrenElementUpper(level, "PathObject", p)) {
        SPathObject record;
        // An element without a Name is kept under an empty name. One whose Name is there but
        // empty, or already used, is dropped.
        if (qelxml::ReadText(p, "Name", record.name)) {
            if (record.name.empty()) continue;
            bool known = std::any_of(mPathObjects.begin(), mPathObjects.end(),
                                     [&](const SPathObject& o) { return o.name == record.name; });
            if (known) continue;
        }
        std::wstring groupName;
        if (!qelxml::ReadText(p, "PathGroup", groupName) || groupName.empty()) continue;
        auto group = groups.find(groupName);
        if (group == groups.end()) {
            LOG_ERROR(L"LoadPathObjects: No find group path %ls for pathobject %ls", groupName.c_str(),
                      record.name.c_str());
            continue;
        }
        // Copied, so that two path objects can share a group and still move different objects at
        // different times. Objects that came with the template are cleared before the scene's own
        // are bound.
        record.path = group->second;
        record.path.ClearObjects();

        for (TiXmlElement* c = p->FirstChildElement(); c; c = c->NextSiblingElement()) {
            std::wstring obj;
            if (!qelxml::ReadText(c, "Obj", obj) || obj.empty()) continue;
            int index = GetObjectIndex(obj);
            // Only an entry that already has a drawn object can be moved, which is why decorations
            // and static models are loaded before the paths.
            if (index < 0 || !mObjects[static_cast<std::size_t>(index)].object) continue;
            bool bound = std::any_of(record.settings.begin(), record.settings.end(),
                                     [&](const SPathSetting& s) { return s.index == index; });
            // The first binding of an object stays; a second one in the same path object would
            // move it twice.
            if (bound) continue;
            SPathSetting s;
            s.index = index;
            qelxml::ReadInt(c, "StartVisible", s.startVisible);
            qelxml::ReadInt(c, "EndVisible", s.endVisible);
            qelxml::ReadInt(c, "LoadTransf", s.loadTransf);
            qelxml::ReadInt(c, "SaveEndPos", s.saveEndPos);
            qelxml::ReadInt(c, "StartSmooth", s.startSmooth);
            qelxml::ReadInt(c, "EndSmooth", s.endSmooth);
            record.settings.push_back(s);
            // The path inside the group is named by the child element's tag, not by an attribute.
            std::wstring pathName = qelcore::Utf8ToWide(c->ValueStr());
            // The entry keeps ownership and the path gets a plain pointer, so the entry's object
            // must not be replaced while the path object exists.
            record.path.AddObject(pathName.c_str(), mObjects[static_cast<std::size_t>(index)].object.get());
        }
        // A path object that bound nothing is dropped, and StartPathObject will then report its
        // name as not found.
        if (!record.settings.empty()) mPathObjects.push_back(std::move(record));
    }
    return 1;
}

// --- state ----------------------------------------------------------------------------

void CInterfaceBack::ResetObjects()
{
    // Identity matches the back matrix, which ResetBack has just put back to identity. Rotation
    // speeds and the useBackMatrix marks are not reset and keep their values.
    const M4 identity = M4::Identity();
    for (SBackObject& e : mObjects) {
        e.visible = 1;
        e.pickable = 1;
        e.zEnable = 0;
        e.ownRender = 0;
        e.update = 1;
        e.render2D = 1;
        if (e.object) {
            e.object->LoadTransformForMesh();
            e.object->SetWorldMatrix3D(identity);
            e.object->Stop(0);
            e.object->SetAlpha(1.0f);
            e.object->SetRender2D(1);
        }
        if (e.pick) {
            e.pick->LoadTransformForMesh();
            e.pick->SetWorldMatrix3D(identity);
        }
    }
}

int CInterfaceBack::ResetBack()
{
    mBackMatrix = M4::Identity();
    // No end settings are applied to the paths dropped here; ResetObjects gives every entry its
    // starting state right afterwards.
    mRunningPaths.clear();
    mFades.clear();
    ResetObjects();
    SetObjectsRender2D(1);
    return 1;
}

void CInterfaceBack::ApplyBackMatrix()
{
    for (SBackObject& e : mObjects) {
        if (!e.useBackMatrix) continue;
        if (e.object) e.object->SetWorldMatrix3D(mBackMatrix);
        // The pick shape moves with the drawn object, so that the cursor hits what is seen.
        // Entries without the mark keep their own matrix.
        if (e.pick) e.pick->SetWorldMatrix3D(mBackMatrix);
    }
}

void CInterfaceBack::SetBackMatrix(const M4& matrix)
{
    mBackMatrix = matrix;
    ApplyBackMatrix();
}

// --- picking and update ----------------------------------------------------------------

int CInterfaceBack::OnObjectOver(int) { return 0; }
int CInterfaceBack::OnObjectClick(int) { return 0; }

int CInterfaceBack::OnObjectMouse(int index, int pressed)
{
    // Over is reported on a click as well and comes first; the two results are joined, so either
    // one can make the answer non-zero.
    int result = OnObjectOver(index);
    if (pressed == 1) result |= OnObjectClick(index);
    return result;
}

int CInterfaceBack::OnObjectPicked(int index, int pressed, qelgame::CMouseCursor*)
{
    // The index is -1 when no pick shape was hit.
    if (index == -1) return 0;
    return OnObjectMouse(index, pressed);
}

int CInterfaceBack::UpdateObjects(float seconds, qelgame::CMouseCursor* cursor)
{
    V3 point;
    if (cursor) {
        // With a camera the screen position is turned into a world point on a 1024 by 768 screen;
        // otherwise the cursor's own 3D position serves.
        if (g_Camera)
            point = g_Camera->OrthoScreenToWorld(1024, 768, cursor->GetPosition(1), 1);
        else
            point = cursor->GetPosition3D(1);
    }
    float best = kNoPick;
    int bestIndex = -1;
    int pressed = g_InputSystem && g_InputSystem->IsButton(0, 1) ? 1 : 0;

    for (std::size_t i = 0; i < mObjects.size(); ++i) {
        SBackObject& e = mObjects[i];
        if (e.visible && e.object) {
            // The speed is per second, so the turn does not depend on the frame rate. It ignores
            // the update mark: a visible entry with update 0 still rotates.
            if (e.rotateSpeed != 0.0f) e.object->RotateAxisY(e.rotateSpeed * seconds);
            if (e.update) e.object->Update(seconds, cursor);
        }
        // A hidden entry is picked too: screens hide models and keep their pick areas.
        float value = 0.0f;
        // The highest value wins, and on a tie the earlier entry stays because the comparison is
        // strict: values 5, 9, 9 give the second entry.
        if (e.pick && e.pickable && e.pick->PickOrthoPointY(point, value) && value > best) {
            best = value;
            bestIndex = static_cast<int>(i);
        }
    }
    // Reported once, after the loop, so a handler that changes the entries does not disturb the
    // walk through them.
    return OnObjectPicked(bestIndex, pressed, cursor);
}

// The same object work as UpdateObjects without the picking: the objects get a null cursor and no
// over or click is reported.
void CInterfaceBack::UpdateObjectsNoPick(float seconds)
{
    for (SBackObject& e : mObjects) {
        if (!e.visible || !e.object) continue;
        if (e.rotateSpeed != 0.0f) e.object->RotateAxisY(e.rotateSpeed * seconds);
        if (e.update) e.object->Update(seconds, nullptr);
    }
}

// --- drawing ---------------------------------------------------------------------------

void CInterfaceBack::DrawEntry(SBackObject& e)
{
    if (!e.visible || !e.object) return;
    // Depth testing is on for this entry alone. It is set to 0 afterwards, not to its former
    // value, so the entries around it are drawn in list order.
    if (e.zEnable && g_RenderSystem) g_RenderSystem->SetZEnable(1);
    RenderObject(e);
    if (e.zEnable && g_RenderSystem) g_RenderSystem->SetZEnable(0);
}

void CInterfaceBack::RenderObjects()
{
    for (SBackObject& e : mObjects) DrawEntry(e);
}

void CInterfaceBack::RenderObjectsRange(int first, int last)
{
    int size = GetObjectCount();
    // The end is exclusive: 2 and 5 draw entries 2, 3 and 4. The value -1, or one past the end,
    // means up to the last entry, and a negative start counts as 0.
    if (last == -1 || last > size) last = size;
    for (int i = std::max(first, 0); i < last; ++i) DrawEntry(mObjects[static_cast<std::size_t>(i)]);
}

int CInterfaceBack::RenderObject(SBackObject& entry)
{
    if (entry.ownRender) return RenderObjectSpecial(entry);
    return entry.object ? static_cast<int>(entry.object->Render()) : 0;
}

// In this class both routes draw alike, so ownRender alone changes nothing on the screen.
int CInterfaceBack::RenderObjectSpecial(SBackObject& entry)
{
    return entry.object ? static_cast<int>(entry.object->Render()) : 0;
}

// --- lookups ---------------------------------------------------------------------------

int CInterfaceBack::GetObjectIndex(const std::wstring& name)
{
    auto it = mRenderNames.find(name);
    return it == mRenderNames.end() ? -1 : it->second;
}

int CInterfaceBack::GetTriangleIndex(const std::wstring& name)
{
    auto it = mPickNames.find(name);
    return it == mPickNames.end() ? -1 : it->second;
}

SBackObject* CInterfaceBack::GetBackObject(int index)
{
    if (index < 0 || index >= GetObjectCount()) return nullptr;
    // Points into the vector, so it must not be kept across a release or a new load.
    return &mObjects[static_cast<std::size_t>(index)];
}

// An unknown name gives -1, which GetBackObject turns into null. The setters built on this
// therefore ignore names the scene does not have.
SBackObject* CInterfaceBack::FindByName(const std::wstring& name) { return GetBackObject(GetObjectIndex(name)); }

SBackObject* CInterfaceBack::FindByTriangle(const std::wstring& name)
{
    return GetBackObject(GetTriangleIndex(name));
}

bool CInterfaceBack::GetObjectUpdate(const std::wstring& name)
{
    SBackObject* e = FindByName(name);
    if (!e) e = FindByTriangle(name);
    return e && e->update == 1;
}

bool CInterfaceBack::GetObjectVisible(const std::wstring& name)
{
    SBackObject* e = FindByName(name);
    if (!e) e = FindByTriangle(name);
    return e && e->visible == 1;
}

// Asks the pick names first, unlike the update and visible queries: a name may belong to a model
// in one entry and to a pick shape in another, and here the pick shape counts.
bool CInterfaceBack::GetObjectPickable(const std::wstring& name)
{
    SBackObject* e = FindByTriangle(name);
    if (!e) e = FindByName(name);
    return e && e->pickable == 1;
}

// The scene keeps ownership. The result is null for an unknown name and also for a pick shape that
// failed to load.
qelgame::CTriangleObject3D* CInterfaceBack::GetTriangleObject(const std::wstring& name)
{
    SBackObject* e = FindByTriangle(name);
    return e ? e->pick.get() : nullptr;
}

qelgame::CBaseGeometryObject* CInterfaceBack::GetObject(const std::wstring& name)
{
    SBackObject* e = FindByName(name);
    return e ? e->object.get() : nullptr;
}

// --- setters ---------------------------------------------------------------------------

void CInterfaceBack::SetObjectOwnRender(const std::wstring& name, int value)
{
    if (SBackObject* e = FindByName(name)) e->ownRender = value;
}

void CInterfaceBack::SetObjectZEnable(const std::wstring& name, int value)
{
    if (SBackObject* e = FindByName(name)) e->zEnable = value;
}

// Reaches only entries that carry the render2D mark, whereas SetObjectRender2D changes its object
// whatever the mark says and leaves the mark as it was.
void CInterfaceBack::SetObjectsRender2D(int value)
{
    for (SBackObject& e : mObjects)
        if (e.render2D && e.object) e.object->SetRender2D(value);
}

void CInterfaceBack::SetObjectRender2D(int index, int value)
{
    SBackObject* e = GetBackObject(index);
    if (e && e->object) e->object->SetRender2D(value);
}

void CInterfaceBack::SetObjectRender2DByName(const std::wstring& name, int value)
{
    SetObjectRender2D(GetObjectIndex(name), value);
}

// Takes effect at the next ApplyBackMatrix; until then the object keeps the matrix it has.
void CInterfaceBack::SetObjectUseBackMatrix(const std::wstring& name, int value)
{
    if (SBackObject* e = FindByName(name)) e->useBackMatrix = value;
}

void CInterfaceBack::SetObjectsAlpha(float alpha)
{
    for (SBackObject& e : mObjects)
        if (e.object) e.object->SetAlpha(alpha);
}

void CInterfaceBack::SetObjectVisible(const std::wstring& name, int value)
{
    // The pick shape stays active, so a hidden entry can still be hit until SetObjectPickable
    // turns it off. A running fade-out also goes on and sets visible to 0 at its end.
    if (SBackObject* e = FindByName(name)) e->visible = value;
}

void CInterfaceBack::SetObjectUpdate(const std::wstring& name, int value)
{
    if (SBackObject* e = FindByName(name)) e->update = value;
}

void CInterfaceBack::SetObjectAlpha(const std::wstring& name, float alpha)
{
    SBackObject* e = FindByName(name);
    if (e && e->object) e->object->SetAlpha(alpha);
}

void CInterfaceBack::SetObjectPickable(const std::wstring& name, int value)
{
    // Looks among the pick names only, so the name of a model has no effect here.
    if (SBackObject* e = FindByTriangle(name)) e->pickable = value;
}

void CInterfaceBack::ResetObjectMatrix(const std::wstring& name)
{
    SBackObject* e = FindByName(name);
    if (!e) e = FindByTriangle(name);
    if (!e) return;
    // The back matrix is applied here even to an entry without the useBackMatrix mark.
    if (e->object) e->object->SetWorldMatrix3D(mBackMatrix);
    if (e->pick) e->pick->SetWorldMatrix3D(mBackMatrix);
}

void CInterfaceBack::ShowObject(const std::wstring& name, int visible, const wchar_t* command, int reloadTransform)
{
    int index = GetObjectIndex(name);
    SBackObject* e = GetBackObject(index);
    if (!e) return;
    e->visible = visible;
    if (e->object) {
        if (reloadTransform) e->object->LoadTransformForMesh();
        e->object->SetWorldMatrix3D(mBackMatrix);
    }
    // Sent last, because a fade command sets its own starting alpha and mostly makes the entry
    // visible, which overrides the value set above.
    if (command && *command) SendCommand(index, command);
}

int CInterfaceBack::OnBackNotify(int) { return 0; }

// --- commands and fades ----------------------------------------------------------------

int CInterfaceBack::SendCommandByName(const std::wstring& name, const wchar_t* command)
{
    int index = GetObjectIndex(name);
    if (index < 0) return -1;
    SendCommand(index, command);
    // Means only that the entry was found; a command that is not known also ends here.
    return 1;
}

void CInterfaceBack::SendCommand(int index, const wchar_t* command)
{
    SBackObject* e = GetBackObject(index);
    if (!e) return;
    // An entry has one fade at most, so a new command replaces the running one. A null or unknown
    // command does just this much: it cancels the fade and leaves the alpha where it stood.
    mFades.erase(std::remove_if(mFades.begin(), mFades.end(), [&](const SFade& f) { return f.index == index; }),
                 mFades.end());

    SFade fade;
    fade.index = index;
    qelgame::CBaseGeometryObject* object = e->object.get();
    // The only one of the four that does not set visible, so a hidden entry has to be shown by the
    // caller, as ShowObject does.
    if (IsCommand(command, L"alpha1+")) {
        fade.mode = eFadeInSlow;
        if (object) object->SetAlpha(0.0f);
    } else if (IsCommand(command, L"alpha2+")) {
        fade.mode = eFadeInQuick;
        // Goes on from the present alpha: at 0.4 the progress starts at 0.4, and the remaining 0.6
        // takes 0.3 seconds at the quick rate.
        fade.alpha = fade.elapsed = object ? object->GetAlpha() : 1.0f;
        if (!object) fade.elapsed = 0.0f;
        e->visible = 1;
    } else if (IsCommand(command, L"alpha1-")) {
        fade.mode = eFadeOut;
        fade.alpha = 1.0f;
        if (object) object->SetAlpha(1.0f);
        e->visible = 1;
    } else if (IsCommand(command, L"alpha2-")) {
        fade.mode = eFadeOutQuick;
        fade.alpha = object ? object->GetAlpha() : 0.0f;
        // The progress is the alpha turned round, so the fade continues without a jump: alpha 0.4
        // gives 0.6, and UpdateFades takes 1 minus that.
        fade.elapsed = object ? 1.0f - fade.alpha : 0.0f;
        e->visible = 1;
    } else {
        return;
    }
    mFades.push_back(fade);
}

void CInterfaceBack::UpdateFades(float seconds)
{
    // The position moves on only when a fade stays; after an erase the next fade already stands at
    // i.
    for (std::size_t i = 0; i < mFades.size();) {
        SFade& f = mFades[i];
        SBackObject* e = GetBackObject(f.index);
        if (!e) {
            mFades.erase(mFades.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        qelgame::CBaseGeometryObject* object = e->object.get();
        bool done = false;
        switch (f.mode) {
        case eFadeInSlow:
        case eFadeInQuick:
            // Here elapsed is progress from 0 to 1, not seconds: a full slow fade takes ten
            // seconds, a quick one half a second.
            f.elapsed += (f.mode == eFadeInSlow ? 0.1f : 2.0f) * seconds;
            f.alpha = std::min(f.elapsed, 1.0f);
            if (object) object->SetAlpha(f.alpha);
            done = f.elapsed >= 1.0f;
            break;
        case eFadeOut:
            f.elapsed += seconds;
            if (f.elapsed >= 0.7f) {
                f.alpha = 0.0f;
                e->visible = 0;
                if (object) object->SetAlpha(1.0f); // full alpha again for its next showing
                done = true;
            } else {
                // In this mode elapsed is in seconds out of 0.7, so 0.35 gives an alpha of 0.5.
                f.alpha = 1.0f - f.elapsed / 0.7f;
                if (object) object->SetAlpha(f.alpha);
            }
            break;
        case eFadeOutQuick:
            f.elapsed += 2.0f * seconds;
            if (f.elapsed >= 1.0f) {
                f.alpha = 0.0f;
                e->visible = 0;
                // Unlike eFadeOut this leaves the alpha at 0. The command alpha2+ can rise from
                // there, but setting visible alone would show nothing.
                if (object) object->SetAlpha(0.0f);
                done = true;
            } else {
                f.alpha = 1.0f - f.elapsed;
                if (object) object->SetAlpha(f.alpha);
            }
            break;
        default:
            done = true;
            break;
        }
        if (done)
            mFades.erase(mFades.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// --- paths -----------------------------------------------------------------------------

void CInterfaceBack::ApplyPathStart(const SPathObject& path)
{
    for (const SPathSetting& s : path.settings) {
        SBackObject* e = GetBackObject(s.index);
        if (!e) continue;
        // Only 0 and 1 are taken; with another value the entry keeps its present visibility. The
        // smooth setting follows the same rule.
        if (s.startVisible == 0 || s.startVisible == 1) e->visible = s.startVisible;
        if (s.startSmooth == 0 || s.startSmooth == 1) SetObjectRender2D(s.index, s.startSmooth);
        // Puts the object back to its model's own transform, so a path that is started again does
        // not begin where the last run left the object.
        if (s.loadTransf == 1 && e->object) {
            e->object->LoadTransformForMesh();
            e->object->SetWorldMatrix3D(mBackMatrix);
        }
    }
}

void CInterfaceBack::ApplyPathEnd(const SPathObject& path)
{
    for (const SPathSetting& s : path.settings) {
        SBackObject* e = GetBackObject(s.index);
        if (!e) continue;
        // The end settings are applied when a path runs out and also when StopPathObject cuts it
        // short, so both leave the same visibility.
        if (s.endVisible == 0 || s.endVisible == 1) e->visible = s.endVisible;
        if (s.endSmooth == 0 || s.endSmooth == 1) SetObjectRender2D(s.index, s.endSmooth);
    }
}

int CInterfaceBack::StartPathObject(const std::wstring& name, const std::wstring& tag)
{
    auto it = std::find_if(mPathObjects.begin(), mPathObjects.end(),
                           [&](const SPathObject& p) { return p.name == name; });
    if (it == mPathObjects.end()) {
        LOG_ERROR(L"StartPathObject: No find path object %ls", name.c_str());
        return 0;
    }
    int index = static_cast<int>(it - mPathObjects.begin());
    // The start settings go first, since they may reload the transform of the objects the path is
    // about to move.
    ApplyPathStart(*it);
    it->path.Start();
    bool running = std::any_of(mRunningPaths.begin(), mRunningPaths.end(),
                               [&](const SRunningPath& r) { return r.pathObject == index; });
    // Paths are recorded by position, which holds because the list of path objects changes only on
    // loading and release.
    if (!running) mRunningPaths.push_back({index, tag}); // a restart keeps its record and tag
    return 1;
}

int CInterfaceBack::StopPathObject(const std::wstring& name)
{
    // Only running paths are searched, so stopping an idle or unknown path gives 0 and applies no
    // end settings.
    for (auto it = mRunningPaths.begin(); it != mRunningPaths.end(); ++it) {
        SPathObject& path = mPathObjects[static_cast<std::size_t>(it->pathObject)];
        if (path.name != name) continue;
        ApplyPathEnd(path);
        path.path.Stop();
        mRunningPaths.erase(it);
        return 1;
    }
    return 0;
}

void CInterfaceBack::UpdatePathObjects(float seconds)
{
    for (std::size_t i = 0; i < mRunningPaths.size();) {
        SPathObject& path = mPathObjects[static_cast<std::size_t>(mRunningPaths[i].pathObject)];
        path.path.Update(seconds);
        // Tested after the step, so a path that ends in this frame gets its end settings in the
        // same frame. The position does not move on after the erase.
        if (path.path.IsPlaying()) {
            ++i;
            continue;
        }
        ApplyPathEnd(path);
        mRunningPaths.erase(mRunningPaths.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Turns false as soon as the path has run out or been stopped, since both remove its record.
bool CInterfaceBack::IsPathObjectRunning(const std::wstring& name) const
{
    return std::any_of(mRunningPaths.begin(), mRunningPaths.end(), [&](const SRunningPath& r) {
        return mPathObjects[static_cast<std::size_t>(r.pathObject)].name == name;
    });
}
