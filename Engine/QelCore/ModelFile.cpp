/*
 * Turns the text of OBJ model files into objects made of indexed triangle parts, and keeps
 * recently used files parsed. The text is gone through twice: a line scan first fixes the order of
 * the objects and which "v" lines belong to them, then tinyobj reads a same-length copy and its
 * shapes are matched to those objects by name. Faces are grouped by material, and at the end
 * positions are made relative to the centre of their object. ReadModelFile supplies bytes and
 * folder, the cache sits on top of it, and FindObject picks one object. Object pointers point into
 * a shared, constant SModelFile, so whoever keeps one must keep the file too.
 */
#include "qelcore/ModelFile.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

namespace qelcore::model {

namespace {

using V3 = qelmath::Vec3<float>;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (IsSpace(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (IsSpace(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// "g a  b" -> "a b", as the OBJ reader names groups.
std::string JoinWords(const std::string& s)
{
    std::string out, word;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || IsSpace(s[i])) {
            if (!word.empty()) {
                if (!out.empty()) out += ' ';
                out += word;
                word.clear();
            }
        } else {
            word += s[i];
        }
    }
    return out;
}

// Offsets rather than copies, so the same SLine fits both the text and the copy edited for the
// reader, as long as the two stay equal in length.
struct SLine {
    size_t begin; // offset of the first character after leading blanks
    size_t end;   // offset of the line end
};

// Lines split at "\n", "\r\n" or "\r".
std::vector<SLine> SplitLines(const std::string& text)
{
    std::vector<SLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        size_t b = pos;
        while (b < end && IsSpace(text[b])) ++b;
        lines.push_back({b, end});
        pos = end;
        // Taking an optional "\r" and then an optional "\n" makes "\r\n" one line end instead of
        // two. An empty line is still recorded, with begin equal to end.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

// The word must be followed by a blank, so "v" does not match "vt 0 1" or "vn 0 0 1". A line
// holding the bare word is no statement either, which lets callers skip word and blank without a
// length check.
bool IsStatement(const std::string& text, const SLine& l, const char* word)
{
    size_t n = std::strlen(word);
    if (l.end - l.begin < n + 1) return false;
    if (text.compare(l.begin, n, word) != 0) return false;
    return IsSpace(text[l.begin + n]);
}

// Everything about the object being built while the file is read.
struct SBuild {
    std::string name;
    // Positions counted from 0 over the whole file, not within the object. They stand in for the
    // extent and the points when no face or point uses a vertex.
    std::vector<std::uint32_t> ownVertices;  // "v" lines written while it was current
    std::vector<std::uint32_t> pointIndices; // "p" elements
    std::vector<std::uint32_t> used;         // vertices its faces and points use
    struct SPartBuild {
        // -1 stands for faces without a material.
        int material = -1;
        SModelPart part;
        // From a position and texture coordinate pair to the vertex already made for it in this
        // part. The indices hold for this part alone, so parts do not share the table.
        std::unordered_map<std::uint64_t, std::uint16_t> seen;
    };
    std::vector<SPartBuild> parts;
};

// Clamps the channels to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, so (1,
// 0.5, 0, 1) packs to 0xFFFF8000.
std::uint32_t ToArgb(float r, float g, float b, float a)
{
    auto c = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Joins the material files into one text for the reader. For one "mtllib" line the first candidate
// that can be read ends the search, so the names on a line are alternatives, while several lines
// add up.
std::string ReadMaterials(const std::string& text, const std::vector<SLine>& lines, const std::string& folder)
{
    std::string out;
    for (const SLine& l : lines) {
        if (!IsStatement(text, l, "mtllib")) continue;
        // 6 is the length of "mtllib"; the trim removes the blank after it.
        std::string rest = Trim(text.substr(l.begin + 6, l.end - l.begin - 6));
        // One name with blanks in it, else each blank-separated name.
        std::vector<std::string> names{rest};
        std::string joined = JoinWords(rest);
        if (joined.find(' ') != std::string::npos) {
            // For "my mat.mtl" the candidates are "my mat.mtl", "my" and "mat.mtl", in that order.
            // JoinWords leaves single blanks and none at the ends, so no empty word comes out
            // here.
            size_t p = 0;
            while (p < joined.size()) {
                size_t q = joined.find(' ', p);
                if (q == std::string::npos) q = joined.size();
                names.push_back(joined.substr(p, q - p));
                p = q + 1;
            }
        }
        for (const std::string& n : names) {
            if (n.empty()) continue;
            std::vector<std::uint8_t> bytes;
            std::wstring wn = Utf8ToWide(n);
            // The model's own folder comes before the bare name, so a material file beside the
            // model wins over one of the same name found elsewhere.
            if (qelfile::ReadWholeFile(Utf8ToWide(folder) + wn, bytes, qelfile::eFileModel) ||
                qelfile::ReadWholeFile(wn, bytes, qelfile::eFileModel)) {
                out.append(bytes.begin(), bytes.end());
                // Keeps the last line of a file without a final line end from running into the
                // first line of the next file.
                out += '\n';
                break;
            }
            QEL_LOG_WARNING(L"material file %ls not found", wn.c_str());
        }
    }
    return out;
}

} // namespace

std::size_t SModelObject::TriangleCount() const
{
    std::size_t n = 0;
    for (const SModelPart& p : parts) n += p.indices.size() / 3;
    return n;
}

// No name means the first object. An exact match is tried before the one without regard to case,
// so "Door" and "door" in one file can both be reached; when only case differs, the earliest
// object in the file wins. The pointer is good for as long as this file lives.
const SModelObject* SModelFile::Find(const wchar_t* objectName) const
{
    if (objectName == nullptr || *objectName == 0) return objects.empty() ? nullptr : &objects.front();
    if (auto it = byName.find(std::wstring_view(objectName)); it != byName.end()) return &objects[it->second];
    for (const SModelObject& o : objects)
        if (EqualNoCase(o.name, objectName)) return &o;
    return nullptr;
}

// An estimate from element counts: points, vertices and 2 bytes per 16-bit index. Names, spare
// capacity and the name table are not counted.
std::size_t SModelFile::Bytes() const
{
    std::size_t n = sizeof(*this);
    for (const SModelObject& o : objects) {
        n += sizeof(o) + o.points.size() * sizeof(V3);
        for (const SModelPart& p : o.parts) n += p.vertices.size() * sizeof(SVertex) + p.indices.size() * 2;
    }
    return n;
}

// Gives null when the reader rejects the text or no object has a vertex; faces that cannot be used
// are skipped and counted in a warning instead. `folder` is put directly before material names, so
// it must be empty or end with a separator.
std::shared_ptr<const SModelFile> ParseModelText(const std::string& source, const std::wstring& fileName,
                                                 const std::string& folder)
{
    std::string text = source;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    std::vector<SLine> lines = SplitLines(text);

    // Objects are named by "o"; "g" names them only in a file without any "o"
    // (then the reader must not split objects at groups).
    bool hasObjects = false;
    for (const SLine& l : lines)
        if (IsStatement(text, l, "o")) { hasObjects = true; break; }
    const char* objectWord = hasObjects ? "o" : "g";

    // In order of first appearance, which becomes the order of the objects and decides which one
    // an empty name finds.
    std::vector<SBuild> builds;
    std::map<std::string, size_t> byName;
    // A name seen again continues the same object. The reference lasts only until the next call,
    // since a new object may move the vector's storage.
    auto buildFor = [&](const std::string& name) -> SBuild& {
        auto it = byName.find(name);
        if (it != byName.end()) return builds[it->second];
        byName[name] = builds.size();
        builds.push_back(SBuild{});
        builds.back().name = name;
        return builds.back();
    };

    std::string parsed = text;
    // Stays empty until the first naming line, so vertices written before it go to an object with
    // an empty name.
    std::string current;
    std::uint32_t vertexCount = 0;
    for (const SLine& l : lines) {
        if (IsStatement(text, l, objectWord)) {
            std::string rest = text.substr(l.begin + 2, l.end - l.begin - 2);
            // The same clean-up is applied to the reader's shape names further down; the two must
            // agree, or faces would land in a second object apart from its "v" lines.
            current = hasObjects ? Trim(rest) : JoinWords(rest);
            // Called for its effect: the object takes its place in the order even if its faces
            // come much later.
            buildFor(current);
        } else if (hasObjects && IsStatement(text, l, "g")) {
            // Turns the group line into a comment in the reader's copy. One character replaces
            // one, so the offsets taken from `text` still fit `parsed`.
            parsed[l.begin] = '#';
        } else if (IsStatement(text, l, "v")) {
            // The count runs on across objects and so matches the position numbers of the reader,
            // which are also file-wide.
            buildFor(current).ownVertices.push_back(vertexCount++);
        }
    }

    std::string materialsText = ReadMaterials(text, lines, folder);

    tinyobj::ObjReaderConfig config;
    // Polygons arrive split into triangles, so the loop below can insist on three corners.
    config.triangulate = true;
    config.vertex_color = true;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(parsed, materialsText, config)) {
        QEL_LOG_ERROR(L"model file %ls cannot be read: %ls", fileName.c_str(), Utf8ToWide(reader.Error()).c_str());
        return nullptr;
    }
    // Our tools end every line; text that does not was cut short, and its
    // last statement may be read as another (a face of two corners).
    if (!text.empty() && text.back() != '\n')
        QEL_LOG_WARNING(L"model file %ls ends inside a line: it was cut short.", fileName.c_str());
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const std::vector<tinyobj::material_t>& materials = reader.GetMaterials();
    const std::size_t positions = attrib.vertices.size() / 3;
    const std::size_t texcoords = attrib.texcoords.size() / 2;
    // Colours are read by position number, so they count only when there is a triple for each
    // position.
    const bool hasColors = attrib.colors.size() >= attrib.vertices.size();

    auto position = [&](std::uint32_t vi) {
        return V3(attrib.vertices[3 * vi], attrib.vertices[3 * vi + 1], attrib.vertices[3 * vi + 2]);
    };

    std::size_t skippedFaces = 0;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        // Fetched anew for each shape, because buildFor may have moved the objects.
        SBuild& b = buildFor(hasObjects ? Trim(shape.name) : JoinWords(shape.name));
        for (const tinyobj::index_t& ix : shape.points.indices) {
            if (ix.vertex_index < 0 || static_cast<std::size_t>(ix.vertex_index) >= positions) continue;
            b.pointIndices.push_back(static_cast<std::uint32_t>(ix.vertex_index));
            b.used.push_back(static_cast<std::uint32_t>(ix.vertex_index));
        }
        const tinyobj::mesh_t& mesh = shape.mesh;
        std::size_t offset = 0;
        for (std::size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
            const std::size_t count = mesh.num_face_vertices[f];
            const std::size_t first = offset;
            // Moved on before the checks, so a skipped face does not shift the corners of those
            // after it.
            offset += count;
            if (count != 3 || offset > mesh.indices.size()) {
                ++skippedFaces;
                continue;
            }
            bool valid = true;
            for (std::size_t k = 0; k < 3; ++k) {
                // Checked for the whole face before a part is picked, so a bad corner leaves
                // neither half a triangle nor an empty part behind.
                int vi = mesh.indices[first + k].vertex_index;
                if (vi < 0 || static_cast<std::size_t>(vi) >= positions) valid = false;
            }
            if (!valid) {
                ++skippedFaces;
                continue;
            }

            int matId = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
            if (matId >= static_cast<int>(materials.size())) matId = -1;
            // The open part of that material; a full one (16-bit indices) is followed by a new one.
            SBuild::SPartBuild* pb = nullptr;
            // Searched from the back, since the newest part of a material is the one that may have
            // room.
            for (auto it = b.parts.rbegin(); it != b.parts.rend(); ++it)
                if (it->material == matId) { pb = &*it; break; }
            // Room for three new corners is asked for even if some are already in the part, so a
            // triangle never straddles two parts. At 65532 vertices one more face fits, making
            // 65535 with 65534 as the highest index; at 65533 a new part starts.
            if (!pb || pb->part.vertices.size() + 3 > std::numeric_limits<std::uint16_t>::max()) {
                b.parts.emplace_back();
                pb = &b.parts.back();
                pb->material = matId;
                if (matId >= 0) {
                    const tinyobj::material_t& m = materials[static_cast<std::size_t>(matId)];
                    pb->part.texture = Utf8ToWide(m.diffuse_texname);
                    SMaterial& sm = pb->part.material;
                    sm.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.dissolve};
                    sm.Ambient = {m.ambient[0], m.ambient[1], m.ambient[2], 1.0f};
                    sm.Specular = {m.specular[0], m.specular[1], m.specular[2], 1.0f};
                    sm.Emissive = {m.emission[0], m.emission[1], m.emission[2], 0.0f};
                    sm.Power = m.shininess;
                }
            }
            for (std::size_t k = 0; k < 3; ++k) {
                const tinyobj::index_t& ix = mesh.indices[first + k];
                const auto vi = static_cast<std::uint32_t>(ix.vertex_index);
                // A missing or unknown texture coordinate costs the corner its coordinate, not the
                // face.
                const int ti = (ix.texcoord_index >= 0 && static_cast<std::size_t>(ix.texcoord_index) < texcoords)
                                   ? ix.texcoord_index
                                   : -1;
                // Position in the high half, texture coordinate plus one in the low half, so
                // "none" (-1) becomes 0 and cannot be mistaken for coordinate 0. Position 2
                // without a coordinate gives 0x200000000, with coordinate 0 it gives 0x200000001.
                // Colour needs no place in the key, as it follows from position and material.
                const std::uint64_t key = (static_cast<std::uint64_t>(vi) << 32) | static_cast<std::uint32_t>(ti + 1);
                auto found = pb->seen.find(key);
                if (found != pb->seen.end()) {
                    pb->part.indices.push_back(found->second);
                    continue;
                }
                SVertex v;
                V3 p = position(vi);
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                if (ti >= 0) {
                    v.u = attrib.texcoords[2 * static_cast<std::size_t>(ti)];
                    // OBJ counts v from the bottom of the image; the flip makes it count from the
                    // top, so 0.25 becomes 0.75.
                    v.v = 1.0f - attrib.texcoords[2 * static_cast<std::size_t>(ti) + 1];
                }
                // Vertex colour; an untextured material adds its Kd colour; d is the alpha.
                float r = 1, g = 1, bl = 1, a = 1;
                if (hasColors) {
                    r = attrib.colors[3 * vi];
                    g = attrib.colors[3 * vi + 1];
                    bl = attrib.colors[3 * vi + 2];
                }
                if (matId >= 0) {
                    const tinyobj::material_t& m = materials[static_cast<std::size_t>(matId)];
                    if (m.diffuse_texname.empty()) {
                        // A product, so white vertices take the material's colour as it is.
                        // Textured materials leave the vertex colour alone.
                        r *= m.diffuse[0];
                        g *= m.diffuse[1];
                        bl *= m.diffuse[2];
                    }
                    a = m.dissolve;
                }
                v.diffuse = ToArgb(r, g, bl, a);
                auto index = static_cast<std::uint16_t>(pb->part.vertices.size());
                pb->part.vertices.push_back(v);
                pb->seen.emplace(key, index);
                pb->part.indices.push_back(index);
                // Reached for new vertices only. Repeats from other parts do no harm, since the
                // list just feeds the minimum and maximum.
                b.used.push_back(vi);
            }
        }
    }

    auto file = std::make_shared<SModelFile>();
    file->name = fileName;
    file->folder = folder;
    for (SBuild& b : builds) {
        // Unused "v" lines do not stretch the box of an object that has faces or points. An object
        // with no vertices of either kind is dropped here.
        const std::vector<std::uint32_t>& extentOf = b.used.empty() ? b.ownVertices : b.used;
        if (extentOf.empty()) continue;
        V3 lo = position(extentOf.front()), hi = lo;
        for (std::uint32_t vi : extentOf) {
            V3 p = position(vi);
            lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        SModelObject o;
        o.name = Utf8ToWide(b.name);
        // The pivot is the middle of the extent, not an average of the vertices: x from 2 to 6
        // gives pivot 4 and a box from -2 to 2. Adding the pivot gives back the position in the
        // file.
        o.pivot = (lo + hi) * 0.5f;
        o.box = qelmath::AABBox3<float>(lo - o.pivot, hi - o.pivot);
        for (SBuild::SPartBuild& pb : b.parts) {
            if (pb.part.indices.empty()) continue;
            for (SVertex& v : pb.part.vertices) {
                // Vertices are copies belonging to one part, so the pivot is taken off exactly
                // once even where parts meet.
                v.x -= o.pivot.x;
                v.y -= o.pivot.y;
                v.z -= o.pivot.z;
            }
            o.parts.push_back(std::move(pb.part));
        }
        // Without "p" elements the object's own "v" lines serve as its points, also when it has
        // faces.
        const std::vector<std::uint32_t>& pointsOf = b.pointIndices.empty() ? b.ownVertices : b.pointIndices;
        o.points.reserve(pointsOf.size());
        for (std::uint32_t vi : pointsOf) o.points.push_back(position(vi) - o.pivot);
        file->objects.push_back(std::move(o));
    }
    if (file->objects.empty()) {
        QEL_LOG_ERROR(L"model file %ls holds no object", fileName.c_str());
        return nullptr;
    }
    if (skippedFaces > 0)
        QEL_LOG_WARNING(L"model file %ls: %u faces without three known corners skipped", fileName.c_str(),
                        static_cast<unsigned>(skippedFaces));
    // Done once the list is complete. Indices are stored rather than pointers, and emplace keeps
    // the first object if two names come out equal.
    for (std::size_t i = 0; i < file->objects.size(); ++i) file->byName.emplace(file->objects[i].name, i);
    return file;
}

namespace {

// A dot counts only after the last separator: "v1.2/hull" has no extension and gets the default,
// "v1.2/hull.obj" stays as it is.
std::wstring WithExtension(const std::wstring& fileName, const wchar_t* defaultExtension)
{
    size_t slash = fileName.find_last_of(L"\\/");
    size_t dot = fileName.find_last_of(L'.');
    bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    if (hasExtension || !defaultExtension) return fileName;
    return fileName + defaultExtension;
}

} // namespace

// With ".obj" as default, "Data\.\Ships//Hull" becomes "Data/Ships/Hull.obj" before folding. A
// ".." folder is kept as written, not resolved.
std::wstring FoldedModelName(const std::wstring& fileName, const wchar_t* defaultExtension)
{
    // The file system's normal form ("/" between folders, no empty or "."
    // folders), folded, built in one pass: the cache asks for it on every
    // model a scene or window names.
    const std::wstring name = WithExtension(fileName, defaultExtension);
    std::wstring out;
    out.reserve(name.size() + 1);
    // A leading separator is kept, so a rooted name and a relative one do not share a key.
    if (!name.empty() && (name[0] == L'/' || name[0] == L'\\')) out.push_back(L'/');
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t j = name.find_first_of(L"\\/", i);
        if (j == std::wstring::npos) j = name.size();
        const std::size_t len = j - i;
        if (len > 0 && !(len == 1 && name[i] == L'.')) {
            if (!out.empty() && out.back() != L'/') out.push_back(L'/');
            for (std::size_t k = i; k < j; ++k) out.push_back(FoldCase(name[k]));
        }
        i = j + 1;
    }
    return out;
}

std::shared_ptr<const SModelFile> ReadModelFile(const std::wstring& fileName, const wchar_t* defaultExtension)
{
    std::wstring name = WithExtension(fileName, defaultExtension);
    std::vector<std::uint8_t> bytes;
    std::string found;
    if (!qelfile::ReadWholeFile(name, bytes, qelfile::eFileModel, &found)) {
        QEL_LOG_ERROR(L"model file %ls not found", name.c_str());
        return nullptr;
    }
    // The folder the file was read from (a search folder's, for a bare name):
    // its materials and textures are looked for there first.
    size_t slash = found.find_last_of('/');
    // Keeps the final "/", as ParseModelText expects; without a folder it is empty.
    std::string folder = slash == std::string::npos ? std::string() : found.substr(0, slash + 1);
    return ParseModelText(std::string(bytes.begin(), bytes.end()), name, folder);
}

// Looks first for the exact spelling, which needs no string to be built, and folds the name only
// when that fails. The list runs from most to least recently used. A failed read is not
// remembered, so the next call tries the file again.
std::shared_ptr<const SModelFile> CModelFileCache::Get(std::wstring_view fileName, const wchar_t* defaultExtension)
{
    // A null and an empty default extension both leave the name unchanged, so they may count as
    // the same spelling.
    const std::wstring_view extension = defaultExtension ? defaultExtension : L"";
    auto use = [this](std::list<SEntry>::iterator it) {
        // Splicing relinks the node without copying the entry, and the iterator stays good.
        if (it != mFiles.begin()) mFiles.splice(mFiles.begin(), mFiles, it);
        return mFiles.front().file;
    };
    for (auto it = mFiles.begin(); it != mFiles.end(); ++it)
        for (const auto& [name, ext] : it->spellings)
            if (name == fileName && ext == extension) return use(it);
    const std::wstring name(fileName);
    std::wstring key = FoldedModelName(name, defaultExtension);
    for (auto it = mFiles.begin(); it != mFiles.end(); ++it) {
        if (it->key != key) continue;
        // Lets this spelling take the short way next time. The limit keeps the first search short;
        // further spellings are still found by their key.
        if (it->spellings.size() < kMaxSpellings) it->spellings.emplace_back(name, extension);
        return use(it);
    }
    std::shared_ptr<const SModelFile> file = ReadModelFile(name, defaultExtension);
    if (!file) return nullptr;
    ++mParses;
    // Goes in at the front, so the trimming below drops the files unused for longest. A dropped
    // file lives on while a caller still holds it.
    mFiles.push_front(SEntry{std::move(key), file, {{name, std::wstring(extension)}}});
    while (mFiles.size() > kMaxFiles) mFiles.pop_back();
    return file;
}

// The result points into the file kept by `holder`, so it is good only while `holder` or another
// owner keeps that file. Without a cache the file is read and parsed on every call.
const SModelObject* FindObject(CModelFileCache* cache, const wchar_t* file, const wchar_t* objectName,
                               const wchar_t* defaultExtension, std::shared_ptr<const SModelFile>& holder)
{
    // Cleared first, so a failure to get the file does not leave an earlier one in place. When
    // just the object is missing, `holder` does keep the file.
    holder.reset();
    if (file == nullptr || *file == 0) {
        QEL_LOG_ERROR(L"model %ls: no model file named", objectName ? objectName : L"");
        return nullptr;
    }
    holder = cache ? cache->Get(file, defaultExtension) : ReadModelFile(file, defaultExtension);
    if (!holder) return nullptr;
    const SModelObject* object = holder->Find(objectName);
    if (!object) QEL_LOG_ERROR(L"model file %ls has no object %ls", file, objectName ? objectName : L"");
    return object;
}

} // namespace qelcore::model
