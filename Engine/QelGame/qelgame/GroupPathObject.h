#pragma once
// A group of named paths that scene objects are moved along. Our format,
// inside the scene's <GroupPath> element:
//   <GroupPath Name="...">
//     <Path Name="door" Loop="0">
//       <Point Time="0" X="0" Y="0" Z="0"/>
//       <Point Time="1.5" X="120" Y="0" Z="-40"/>
//     </Path>
//   </GroupPath>
// Times are seconds from the start; between two points the position is
// interpolated linearly; before the first point an object stands on it,
// after the last one it stays there (a looping path starts over).
// Points are positions of the object's pivot (the centre of its model), in
// the space its world matrix places, the space the models were authored in.
// Only the position moves: orientation, scale and alpha stay the object's.
//
// A scene loads each group once and keeps a copy per path object, which it
// binds to its own models (ClearObjects, then AddObject per model).
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelgame {

class CGroupPathObject : public CBaseGeometryObject {
public:
    explicit CGroupPathObject(CGameCore* core = nullptr);
    CGroupPathObject(const CGroupPathObject&) = default;
    CGroupPathObject& operator=(const CGroupPathObject&) = default;
    ~CGroupPathObject() override;

    // Reads the paths of the element; nonzero when at least one path with a
    // name and a point was read (a path without either is logged and skipped).
    int Load(TiXmlElement* groupPath);
    using CBaseGeometryObject::Load;
    // Forgets paths and objects.
    long Release(int flags = 0) override;
    // Detaches the objects (they stay where they are).
    void ClearObjects();
    // Binds an object (not owned) to a path; false when there is no such path.
    bool AddObject(const wchar_t* pathName, CBaseGeometryObject* object);
    // Puts every object on the start of its path and starts the movement.
    void Start();
    void Stop(int flags = 0) override;
    long Update(float seconds, CMouseCursor* cursor = nullptr) override;
    // Nonzero while a started movement runs (a looping path runs until stopped).
    int IsPlaying() const { return mPlaying ? 1 : 0; }
    float GetTime() const { return mTime; }
    int GetObjectCount() const { return static_cast<int>(mObjects.size()); }

    bool HasPath(const std::wstring& name) const { return FindPath(name) >= 0; }
    // A path's position at a time; (0,0,0) for an unknown path.
    qelmath::Vec3<float> Sample(const std::wstring& pathName, float time) const;

private:
    struct SPoint { float time = 0.0f; qelmath::Vec3<float> position; };
    struct SPath {
        std::wstring name;
        std::vector<SPoint> points; // by time
        bool loop = false;
        float Duration() const { return points.empty() ? 0.0f : points.back().time; }
    };
    struct SBinding { int path = -1; CBaseGeometryObject* object = nullptr; };

    int FindPath(const std::wstring& name) const;
    static qelmath::Vec3<float> SamplePath(const SPath& path, float time);
    void Place();

    std::vector<SPath> mPaths;
    std::vector<SBinding> mObjects;
    float mTime = 0.0f;
    bool mPlaying = false;
};

} // namespace qelgame
