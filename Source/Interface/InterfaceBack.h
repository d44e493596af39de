#pragma once
// CInterfaceBack: the scene ("back") of a screen. It reads a scene file with
// its two optional companions, keeps one entry per scene model, and updates,
// picks, fades, moves and draws the entries every frame. Menus, rooms and the
// volcano scene derive from it, so the order of the virtual operations below
// is part of its contract.
//
// Files (XML; element and attribute names match without regard to case).
//
// The scene file, e.g. "Data\Backs\back_main_menu.xml":
//   <Level FileRender="Data\Backs\back_main_menu.qelm" FileTriangle="Data\Backs\back_main_menu.qelt">
//     <RenderObject>
//       <Object NameModel="sky"/>
//       <Object NameModel="door" TriangleModel="door_T"/>
//       <Object TriangleModel="exit_T"/>
//     </RenderObject>
//   </Level>
// FileRender holds the drawn models, FileTriangle the pick models (both OBJ
// text, one "o NAME" object per model). Every Object with a NameModel or a
// TriangleModel is one entry, in file order; an Object with neither is
// skipped. A scene file without FileRender or FileTriangle is logged and
// loads without those models; one without RenderObject is logged and empty.
//
// The animation companion: the scene file's name with "_anim" before the
// extension ("back_main_menu_anim.xml" beside the scene). Each Object puts a
// live object in place of the entry whose NameModel is NameObj; Properties
// is handed whole to that object (the attributes it reads are its own):
//   <Objects>
//     <Object Type="ROTATE" NameObj="mill_blades"><Properties Speed="0.8"/></Object>
//     <Object Type="PARTICLE_EFFECT" NameObj="sparks">
//       <Properties Path="Data\Particles\sparks" Infinity="1" fPosT="1"/>
//     </Object>
//   </Objects>
// Type is a word of the factory table (Interface/BackObjectFactory.h), in any
// case. ROTATE turns the entry's model about y by Speed radians a second.
// PARTICLE_EFFECT loads the effect Path (at most 99 characters) with
// Infinity, placed at the entry's model when fPosT is nonzero.
//
// The path companion: "_path" before the extension. Groups of paths (read by
// qelgame::CGroupPathObject, see its header) and path objects that move
// scene models along the paths of one group:
//   <Level>
//     <Pathes>
//       <GroupPath Name="bats">
//         <Path Name="fly"><Point Time="0" X="-600" Y="5" Z="200"/><Point Time="6" X="600" Y="5" Z="250"/></Path>
//       </GroupPath>
//     </Pathes>
//     <PathObject Name="bat_flight" PathGroup="bats">
//       <fly Obj="bat" StartVisible="1" EndVisible="0" LoadTransf="1" StartSmooth="-1" EndSmooth="-1"/>
//     </PathObject>
//   </Level>
// A child's tag names the path, Obj the NameModel of the entry it moves.
// StartVisible / EndVisible 0 or 1 hide or show the entry when the movement
// starts / ends; StartSmooth / EndSmooth 0 or 1 switch its 2D mode;
// LoadTransf 1 puts the model back where it was authored, under the back
// matrix, at the start; SaveEndPos is read and has no effect. -1 (the
// default) leaves things as they are. StartPathObject(Name, tag) runs one.
//
// Objects take the commands "alpha1+" (fade in over 10 s, visibility kept),
// "alpha2+" (quick fade in from the current alpha, shown), "alpha1-" (fade out
// over 0.7 s, then hidden with full alpha for the next showing) and "alpha2-"
// (quick fade out from the current alpha, then hidden at alpha 0).
//
// Picking: every entry with a pick model and the pickable mark is tested at
// the cursor; the highest hit wins, the earlier entry on equal heights. After
// LoadBack nothing is pickable until ResetObjects (ResetBack) or
// SetObjectPickable.
//
// Owners: LoadBack(path), Load(11), ResetBack(); then Update and Render
// every frame.
#include "qelgame/BaseObject.h"
#include "qelgame/GroupPathObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qelgame { class CTriangleObject3D; }

// One entry of the scene's object table.
struct SBackObject {
    std::unique_ptr<qelgame::CBaseGeometryObject> object; // drawn object: static model, decoration or effect
    std::unique_ptr<qelgame::CTriangleObject3D> pick;     // pick model
    std::wstring nameModel;     // model name in the render file; key of the render-name map
    std::wstring triangleModel; // model name in the triangle file; key of the pick-name map
    int visible = 1;            // updated and drawn
    int pickable = 0;           // the pick model takes part in picking
    int staticModel = 1;        // the static loader gives the entry a static model
    float rotateSpeed = 0.0f;   // radians a second about y ("ROTATE")
    int useBackMatrix = 1;      // ApplyBackMatrix gives this entry the back matrix
    int render2D = 0;           // SetObjectsRender2D switches this entry's 2D mode
    int zEnable = 0;            // depth test on while this entry is drawn
    int ownRender = 0;          // drawn through RenderObjectSpecial
    int update = 1;             // the object's Update is called each frame
};

class CInterfaceBack : public qelgame::CBaseGeometryObject {
public:
    using DWORD = qelgame::DWORD;
    using M4 = qelmath::Mat4<float>;

    explicit CInterfaceBack(qelgame::CGameCore* core);
    ~CInterfaceBack() override;
    CInterfaceBack(const CInterfaceBack&) = delete;
    CInterfaceBack& operator=(const CInterfaceBack&) = delete;

    // Engine operations.
    int Load(DWORD flags) override;   // device resources of every object; 1
    using qelgame::CBaseGeometryObject::Load;
    long Render() override;           // RenderObjects; 0
    // UpdateObjects, UpdatePathObjects, UpdateFades; 0.
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    // Deletes every object, empties the table, the maps and the path objects; 0.
    long Release(int flags = 0) override;
    int UnLoad(DWORD flags) override; // 1
    void SetAlpha(float alpha) override;
    long ReInit() override;           // nothing to do; 0

    // Own operations (names are NameModel unless said otherwise; a name not
    // found does nothing and gives the failure value).
    virtual int LoadBackXml(const std::wstring& path);                        // 1 ok, 0 failed
    virtual int LoadAnimObjects(const std::wstring& animFile, const std::wstring& renderFile); // 1
    virtual int LoadStaticObjects(const std::wstring& renderFile);            // 1
    virtual int LoadTriangleObjects(const std::wstring& triangleFile);        // 1
    virtual int LoadPathObjects(const std::wstring& pathFile);                // 1
    // Every entry shown, updated, pickable, 2D, without depth test and own
    // render; objects back at their authored place under the identity, stopped, alpha 1.
    virtual void ResetObjects();
    // Hooks of derived screens: the entry under the cursor, and clicked.
    virtual int OnObjectOver(int index);
    virtual int OnObjectClick(int index);
    virtual int OnObjectMouse(int index, int pressed);
    virtual int OnObjectPicked(int index, int pressed, qelgame::CMouseCursor* cursor);
    // Rotation, update and picking; returns what OnObjectPicked returns.
    virtual int UpdateObjects(float seconds, qelgame::CMouseCursor* cursor);
    virtual void UpdateObjectsNoPick(float seconds);
    virtual void ApplyBackMatrix();
    virtual void RenderObjects();
    virtual int RenderObject(SBackObject& entry);
    virtual int RenderObjectSpecial(SBackObject& entry);
    virtual int GetObjectIndex(const std::wstring& name);   // -1 when absent
    virtual int GetTriangleIndex(const std::wstring& name); // by TriangleModel; -1 when absent
    virtual int SendCommandByName(const std::wstring& name, const wchar_t* command); // -1 absent, else 1
    // Starts a fade ("alpha1+", "alpha1-", "alpha2+", "alpha2-"); any command
    // first cancels the entry's running fade.
    virtual void SendCommand(int index, const wchar_t* command);
    virtual void UpdateFades(float seconds);
    virtual int OnBackNotify(int value); // spare hook; 0
    // Releases the scene and loads another; 0 (logged) on failure.
    virtual int LoadBack(const std::wstring& path);
    // Draws table positions first .. last - 1; last -1: to the end.
    virtual void RenderObjectsRange(int first, int last);
    // Back matrix identity, running paths and fades dropped, ResetObjects,
    // SetObjectsRender2D(1); 1.
    virtual int ResetBack();
    virtual int StartPathObject(const std::wstring& name, const std::wstring& tag); // 1 started, 0 no such
    virtual int StopPathObject(const std::wstring& name); // 1 when it was running
    virtual void UpdatePathObjects(float seconds);
    virtual void SetBackMatrix(const M4& matrix);
    virtual bool GetObjectUpdate(const std::wstring& name);   // NameModel, then TriangleModel
    virtual bool GetObjectVisible(const std::wstring& name);  // NameModel, then TriangleModel
    virtual bool GetObjectPickable(const std::wstring& name); // TriangleModel, then NameModel
    virtual qelgame::CTriangleObject3D* GetTriangleObject(const std::wstring& name); // by TriangleModel
    virtual void SetObjectOwnRender(const std::wstring& name, int value);
    virtual void SetObjectZEnable(const std::wstring& name, int value);
    virtual void SetObjectsRender2D(int value);
    virtual void SetObjectRender2D(int index, int value);
    virtual void SetObjectRender2DByName(const std::wstring& name, int value);
    virtual void SetObjectUseBackMatrix(const std::wstring& name, int value);
    virtual void SetObjectsAlpha(float alpha);
    virtual qelgame::CBaseGeometryObject* GetObject(const std::wstring& name);
    // Shows or hides; puts the object under the back matrix (reloading its
    // authored place first when asked); then the command, when one is given.
    virtual void ShowObject(const std::wstring& name, int visible, const wchar_t* command, int reloadTransform);
    virtual void SetObjectVisible(const std::wstring& name, int value);
    virtual void SetObjectUpdate(const std::wstring& name, int value);
    virtual void SetObjectAlpha(const std::wstring& name, float alpha);
    virtual void SetObjectPickable(const std::wstring& name, int value); // by TriangleModel
    virtual void ResetObjectMatrix(const std::wstring& name);           // NameModel, then TriangleModel

    // Reading the table.
    int GetObjectCount() const { return static_cast<int>(mObjects.size()); }
    SBackObject* GetBackObject(int index);
    const M4& GetBackMatrix() const { return mBackMatrix; }
    int GetFadeCount() const { return static_cast<int>(mFades.size()); }
    int GetPathObjectCount() const { return static_cast<int>(mPathObjects.size()); }
    bool IsPathObjectRunning(const std::wstring& name) const;

protected:
    struct SPathSetting {
        int index = -1;
        int startVisible = -1, endVisible = -1, loadTransf = -1, saveEndPos = -1, startSmooth = -1, endSmooth = -1;
    };
    struct SPathObject {
        std::wstring name;
        qelgame::CGroupPathObject path;
        std::vector<SPathSetting> settings;
    };
    struct SRunningPath {
        int pathObject = -1;
        std::wstring tag;
    };
    enum EFadeMode { eFadeInSlow = 0, eFadeInQuick = 1, eFadeOut = 2, eFadeOutQuick = 3 };
    struct SFade {
        int index = -1;
        int mode = eFadeInSlow;
        float alpha = 0.0f;
        float elapsed = 0.0f;
    };

    SBackObject* FindByName(const std::wstring& name);     // NameModel
    SBackObject* FindByTriangle(const std::wstring& name); // TriangleModel
    void ApplyPathStart(const SPathObject& path);
    void ApplyPathEnd(const SPathObject& path);
    void DrawEntry(SBackObject& entry);

    std::vector<SBackObject> mObjects;
    std::map<std::wstring, int> mRenderNames;
    std::map<std::wstring, int> mPickNames;
    M4 mBackMatrix; // all zeros until ResetBack or SetBackMatrix
    std::vector<SPathObject> mPathObjects;
    std::vector<SRunningPath> mRunningPaths;
    std::vector<SFade> mFades;
};
