/*
 * Moves scene objects along named paths of timed points. Load reads the paths, AddObject binds
 * objects to them, and Start and Update drive one shared clock from which Place sets the position
 * of each bound object. Bindings refer to paths by index, so objects have to be added after Load,
 * and a new Load drops them.
 */
#include "qelgame/GroupPathObject.h"

#include "qelcore/QelLog.h"
#include "qelfile/QelXml.h"

#include <algorithm>
#include <cmath>

namespace qelgame {

using V3 = qelmath::Vec3<float>;

CGroupPathObject::CGroupPathObject(CGameCore* core) : CBaseGeometryObject(core) {}
CGroupPathObject::~CGroupPathObject() = default;

// Returns 1 if at least one usable path was read, else 0. Old paths and bindings are gone even
// when the new element is null or empty.
int CGroupPathObject::Load(TiXmlElement* groupPath)
{
    mPaths.clear();
    mObjects.clear();
    mPlaying = false;
    mTime = 0.0f;
    if (!groupPath) return 0;
    qelxml::ReadText(groupPath, "Name", mName);

    for (TiXmlElement* p = qelxml::IterateChildrenElementUpper(groupPath, "Path", nullptr); p;
         p = qelxml::IterateChildrenElementUpper(groupPath, "Path", p)) {
        SPath path;
        qelxml::ReadText(p, "Name", path.name);
        qelxml::ReadBool(p, "Loop", path.loop);
        for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(p, "Point", nullptr); e;
             e = qelxml::IterateChildrenElementUpper(p, "Point", e)) {
            SPoint pt;
            qelxml::ReadFloat(e, "Time", pt.time);
            qelxml::ReadFloat(e, "X", pt.position.x);
            qelxml::ReadFloat(e, "Y", pt.position.y);
            qelxml::ReadFloat(e, "Z", pt.position.z);
            path.points.push_back(pt);
        }
        if (path.name.empty() || path.points.empty()) {
            QEL_LOG_WARNING(L"Group path %ls: a path without a name or points is skipped (%ls).", mName.c_str(),
                            path.name.c_str());
            continue;
        }
        if (FindPath(path.name) >= 0) continue; // the first of a name stays
        // SamplePath needs ascending times. The stable sort keeps the file's order for equal
        // times, which allows a jump: with A and B both at time 1, the object heads for A and is
        // at B from time 1 on.
        std::stable_sort(path.points.begin(), path.points.end(),
                         [](const SPoint& a, const SPoint& b) { return a.time < b.time; });
        mPaths.push_back(std::move(path));
    }
    if (mPaths.empty()) {
        QEL_LOG_ERROR(L"Group path %ls: no path.", mName.c_str());
        return 0;
    }
    return 1;
}

long CGroupPathObject::Release(int)
{
    mPaths.clear();
    mObjects.clear();
    mPlaying = false;
    mTime = 0.0f;
    return 0;
}

void CGroupPathObject::ClearObjects() { mObjects.clear(); }

int CGroupPathObject::FindPath(const std::wstring& name) const
{
    for (std::size_t i = 0; i < mPaths.size(); ++i)
        if (mPaths[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only the pointer is stored, so the object must outlive the binding, until ClearObjects, Release
// or the next Load. Adding an object twice binds it twice, and the later binding then sets its
// final position.
bool CGroupPathObject::AddObject(const wchar_t* pathName, CBaseGeometryObject* object)
{
    std::wstring name = pathName ? pathName : L"";
    int path = FindPath(name);
    if (path < 0 || !object) {
        QEL_LOG_WARNING(L"Group path %ls: no path %ls for an object.", mName.c_str(), name.c_str());
        return false;
    }
    mObjects.push_back({path, object});
    return true;
}

V3 CGroupPathObject::SamplePath(const SPath& path, float time)
{
    const std::vector<SPoint>& pts = path.points;
    if (pts.empty()) return {};
    float duration = path.Duration();
    // A looping path folds the time back: with a duration of 4, time 9 samples at 1. Negative
    // times become 0 first, since fmod would keep their sign.
    if (path.loop && duration > 0.0f) time = std::fmod(std::max(time, 0.0f), duration);
    if (time <= pts.front().time) return pts.front().position;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        // The first point later than the time ends the segment. Between points at times 2 and 4,
        // time 3 gives f = 0.5, the middle. Times before the first or after the last point stay at
        // that point.
        if (time < pts[i].time) {
            const SPoint& a = pts[i - 1];
            const SPoint& b = pts[i];
            float span = b.time - a.time;
            float f = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.position + (b.position - a.position) * f;
        }
    }
    return pts.back().position;
}

V3 CGroupPathObject::Sample(const std::wstring& pathName, float time) const
{
    int path = FindPath(pathName);
    return path < 0 ? V3() : SamplePath(mPaths[static_cast<std::size_t>(path)], time);
}

void CGroupPathObject::Place()
{
    for (const SBinding& b : mObjects)
        b.object->SetPosition3D(SamplePath(mPaths[static_cast<std::size_t>(b.path)], mTime));
}

// Rewinds and places the objects at once, so they stand at their start before the first Update.
void CGroupPathObject::Start()
{
    mTime = 0.0f;
    mPlaying = !mPaths.empty();
    Place();
}

// The objects stay where they are. Start begins again from time 0 and does not resume.
void CGroupPathObject::Stop(int) { mPlaying = false; }

long CGroupPathObject::Update(float seconds, CMouseCursor*)
{
    if (!mPlaying) return 0;
    mTime += seconds;
    // Placing comes before the end test, so the step that passes the end still puts the objects
    // exactly on their last point.
    Place();
    // The movement ends when every bound path has reached its end; a looping
    // path keeps it running. Without objects it ends with the longest path.
    bool running = false;
    if (mObjects.empty()) {
        for (const SPath& p : mPaths) running = running || p.loop || mTime < p.Duration();
    } else {
        for (const SBinding& b : mObjects) {
            const SPath& p = mPaths[static_cast<std::size_t>(b.path)];
            running = running || p.loop || mTime < p.Duration();
        }
    }
    mPlaying = running;
    return 0;
}

} // namespace qelgame
