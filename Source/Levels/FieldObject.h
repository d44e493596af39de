#pragma once
// The two small interfaces every object of the playing field is seen through.
//
// ILoad: an object owning engine resources that load and unload with a load
// parameter (passed to the engine unchanged: 11 for level objects, 8 in a few
// places), and that is deleted through this interface. The level deletes its
// field objects this way; the prototype registry keeps its prototypes as ILoad.
//
// IFieldRenderable: an object standing on the field. The level keeps one list
// of them, sorts it by depth every frame, updates it from the front and draws
// it from the back. Positions are field coordinates: x to the right, y the
// height (objects stand at y = 100), z the depth (larger z is further back).
#include "qelcore/QelMath.h"

#include <cstddef>
#include <vector>

namespace qelgame { class CMouseCursor; }

struct ILoad {
    virtual bool Load(int loadParam) = 0;
    virtual bool UnLoad(int loadParam) = 0;
    virtual ~ILoad() = default;
};

struct IFieldRenderable {
    virtual void Render() = 0;
    // Writes the current field position into out and returns out.
    virtual qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) = 0;
    virtual void Update(float dt, qelgame::CMouseCursor* cursor) = 0;

protected:
    ~IFieldRenderable() = default; // never deleted through this interface
};

// True when b lies strictly in front of a (smaller z): the further object
// sorts first and is drawn first.
bool CompareFieldDepth(IFieldRenderable* a, IFieldRenderable* b);

// Sorts the field list back to front, keeping the order of equal depths.
// The list is nearly sorted from one frame to the next, so an insertion sort
// does it in about one pass and, unlike std::stable_sort, needs no buffer.
// The depths are read once per object into `depths` (reused between frames).
void SortFieldByDepth(std::vector<IFieldRenderable*>& objects, std::vector<float>& depths);
