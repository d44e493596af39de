#pragma once
// Writes a keyframe ".anim" file from readable key values, field by field,
// little endian (the layout is described in Objects/MaxAnim.h). The counts
// written can be set apart from the keys given, to make damaged files.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace animwriter {

struct SKey {
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 3> direction{0, 0, 1};
    std::array<float, 3> up{0, 1, 0};
    std::array<float, 3> scale{1, 1, 1};
    float alpha = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    std::vector<std::array<float, 3>> vertices; // written when the file has the vertex flag
};

struct SFile {
    std::int32_t frameRate = 30;
    std::int32_t ticksPerFrame = 160;
    std::int32_t hasUV = 0;
    float length = 0.0f;
    std::vector<SKey> keys;
    std::int32_t hasVertices = 0;
    std::int32_t vertexCount = 0;
    std::int32_t keyCountWritten = -1; // -1: the number of keys
};

inline void PutWord(std::string& out, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((w >> (8 * i)) & 0xFFu);
}
inline void PutInt(std::string& out, std::int32_t v) { PutWord(out, static_cast<std::uint32_t>(v)); }
inline void PutFloat(std::string& out, float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    PutWord(out, w);
}
inline void PutVec(std::string& out, const std::array<float, 3>& v)
{
    for (float f : v) PutFloat(out, f);
}

inline std::string Write(const SFile& file)
{
    std::string out;
    PutInt(out, file.keyCountWritten >= 0 || file.keyCountWritten < -1 ? file.keyCountWritten
                                                                       : static_cast<std::int32_t>(file.keys.size()));
    PutInt(out, file.frameRate);
    PutInt(out, file.ticksPerFrame);
    PutInt(out, file.hasUV);
    PutFloat(out, file.length);
    for (const SKey& k : file.keys) {
        PutVec(out, k.position);
        PutVec(out, k.direction);
        PutVec(out, k.up);
        PutVec(out, k.scale);
        PutFloat(out, k.alpha);
        PutInt(out, 0); // the pointer of the in-memory record: no meaning on disk
        PutFloat(out, k.u);
        PutFloat(out, k.v);
    }
    PutInt(out, file.hasVertices);
    if (file.hasVertices) {
        PutInt(out, file.vertexCount);
        for (const SKey& k : file.keys)
            for (const auto& v : k.vertices) PutVec(out, v);
    }
    return out;
}

} // namespace animwriter
