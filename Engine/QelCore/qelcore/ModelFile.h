#pragma once
// Engine-internal reader of our model files (.qelm models, .qelt pick models,
// .qelp point models): Wavefront OBJ text. One "o NAME" statement starts one
// named object (a file without "o" statements names its objects with "g").
// Materials come from the "mtllib" files beside the model, read through the
// file system too; a material's map_Kd names its texture.
//
// Vertices are authored in world space. Each object's pivot is the centre of
// the bounding box of its vertices; the object keeps its vertices relative to
// the pivot, and its stored transform is the translation to the pivot, so
// drawing it with that transform puts it where it was authored.
#include "qelcore/RenderTypes.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qelcore { class CRenderSystem; }

namespace qelcore::model {

// One material's triangles of an object.
struct SModelPart {
    std::vector<SVertex> vertices;      // relative to the pivot, v = 0 at the image's top
    std::vector<std::uint16_t> indices; // triangle list
    std::wstring texture;               // map_Kd as written, empty = none
    SMaterial material;
};

struct SModelObject {
    std::wstring name;
    qelmath::Vec3<float> pivot;
    qelmath::AABBox3<float> box;                // relative to the pivot
    std::vector<SModelPart> parts;
    std::vector<qelmath::Vec3<float>> points;   // "p" elements, else the object's "v" lines; relative to the pivot
    qelmath::Mat4<float> Transform() const { return qelmath::Mat4<float>::Translation(pivot.x, pivot.y, pivot.z); }
    std::size_t TriangleCount() const;
};

struct SModelFile {
    std::wstring name;    // as it was asked for
    std::string folder;   // the folder it was read from ("" or "Data/Models/"), for materials and textures
    std::vector<SModelObject> objects;
    // The first object of each exact name, by name (filled by the parser).
    std::map<std::wstring, std::size_t, std::less<>> byName;

    // Exact name first, then without regard to case; null/empty name = the
    // first object; null when there is none.
    const SModelObject* Find(const wchar_t* objectName) const;
    std::size_t Bytes() const; // rough memory use
};

// Parses OBJ text; materials are read through the file system relative to
// `folder`. Null when the text holds no object (logged with fileName).
std::shared_ptr<const SModelFile> ParseModelText(const std::string& text, const std::wstring& fileName,
                                                 const std::string& folder);
// Reads and parses a model file through the file system; null (logged) when
// it is missing or holds no object. A name without an extension gets
// defaultExtension.
std::shared_ptr<const SModelFile> ReadModelFile(const std::wstring& fileName, const wchar_t* defaultExtension);

// The name a model is cached and looked up under: normalized and case-folded.
std::wstring FoldedModelName(const std::wstring& fileName, const wchar_t* defaultExtension);

// Parsed files by folded name, the most recently used kept (at most
// kMaxFiles files), so loading many objects of one file parses it once.
class CModelFileCache {
public:
    static constexpr std::size_t kMaxFiles = 16;
    static constexpr std::size_t kMaxSpellings = 8; // per file
    std::shared_ptr<const SModelFile> Get(std::wstring_view fileName, const wchar_t* defaultExtension);
    void Clear() { mFiles.clear(); }
    std::size_t Size() const { return mFiles.size(); }
    int ParseCount() const { return mParses; }

private:
    struct SEntry {
        std::wstring key;
        std::shared_ptr<const SModelFile> file;
        // The names it was asked for as they were spelled (with the default
        // extension each came with), so that a name asked again is known
        // without folding it anew.
        std::vector<std::pair<std::wstring, std::wstring>> spellings;
    };
    std::list<SEntry> mFiles; // most recent first
    int mParses = 0;
};

// Finds the object through the cache when there is one; logs a missing file
// or object with its names. Null when either is missing.
const SModelObject* FindObject(CModelFileCache* cache, const wchar_t* file, const wchar_t* objectName,
                               const wchar_t* defaultExtension, std::shared_ptr<const SModelFile>& holder);

// Makes a mesh of an object (its textures through the render system's image
// cache when there is one); the mesh's alpha and 2-D flag are kept. The
// textures are not loaded to the device yet (CMesh::Load).
void BuildMesh(CRenderSystem* rs, const SModelFile& file, const SModelObject& object, CMesh& out);
void BuildPoints(const SModelObject& object, CMeshPoint& out);

} // namespace qelcore::model
