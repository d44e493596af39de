#include "Levels/FieldObject.h"

bool CompareFieldDepth(IFieldRenderable* a, IFieldRenderable* b)
{
    qelmath::Vec3<float> pa{}, pb{};
    a->GetPosition(&pa);
    b->GetPosition(&pb);
    return pb.z < pa.z;
}

void SortFieldByDepth(std::vector<IFieldRenderable*>& objects, std::vector<float>& depths)
{
    const std::size_t n = objects.size();
    depths.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        qelmath::Vec3<float> p{};
        objects[i]->GetPosition(&p);
        depths[i] = p.z;
    }
    // Larger z first; an element moves left only past strictly smaller depths,
    // so equal depths keep their order (the same order CompareFieldDepth gives).
    for (std::size_t i = 1; i < n; ++i) {
        IFieldRenderable* obj = objects[i];
        const float z = depths[i];
        std::size_t j = i;
        while (j > 0 && depths[j - 1] < z) {
            objects[j] = objects[j - 1];
            depths[j] = depths[j - 1];
            --j;
        }
        objects[j] = obj;
        depths[j] = z;
    }
}
