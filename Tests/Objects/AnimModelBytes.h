#pragma once
// Writes small animated model files (the ".qelx" layout of
// qelgame/AnimModels.h) for the tests, and the fixture model most of them use.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CAnimModelBytes {
public:
    CAnimModelBytes() { Raw("QELX"); U32(1); }
    CAnimModelBytes& Raw(const std::string& s) { mOut += s; return *this; }
    CAnimModelBytes& U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) mOut.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
        return *this;
    }
    CAnimModelBytes& U16(std::uint16_t v)
    {
        mOut.push_back(static_cast<char>(v & 0xFFu));
        mOut.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    CAnimModelBytes& F32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    CAnimModelBytes& Str(const std::string& s)
    {
        U16(static_cast<std::uint16_t>(s.size()));
        return Raw(s);
    }
    // A part: a w x h quad on the x/z plane centred on its pivot.
    CAnimModelBytes& Quad(const std::string& name, int parent, float px, float py, float pz, float w, float h,
                          const std::string& texture = "")
    {
        Str(name).U32(static_cast<std::uint32_t>(parent)).F32(px).F32(py).F32(pz).Str(texture);
        F32(1).F32(1).F32(1).F32(1);
        U32(4);
        const float c[4][4] = {{-w / 2, -h / 2, 0, 1}, {w / 2, -h / 2, 1, 1}, {w / 2, h / 2, 1, 0}, {-w / 2, h / 2, 0, 0}};
        for (const auto& v : c) F32(v[0]).F32(0).F32(v[1]).F32(v[2]).F32(v[3]);
        U32(6);
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) U16(i);
        return *this;
    }
    CAnimModelBytes& Clip(const std::string& name, float length, float blend, std::uint32_t tracks)
    {
        return Str(name).F32(length).F32(blend).U32(tracks);
    }
    CAnimModelBytes& Track(std::uint32_t part, std::uint32_t keys) { return U32(part).U32(keys); }
    // time, move x and z, turn about y (radians), one scale, alpha.
    CAnimModelBytes& Key(float t, float mx, float mz, float turnY = 0, float scale = 1, float alpha = 1)
    {
        F32(t).F32(mx).F32(0).F32(mz).F32(0).F32(turnY).F32(0).F32(scale).F32(scale).F32(scale).F32(alpha);
        return *this;
    }
    const std::string& Bytes() const { return mOut; }

    // The fixture model: a body (20 x 10 at the origin) and an arm (4 x 4
    // at (10, 0, 0)) that moves with it. "walk" (1 s) carries the body from
    // x 0 to x 100; "wave" (2 s, blend 0.5) lifts the arm by 40 in z and
    // fades it to 0.5; "still" has no tracks.
    static std::string Fixture()
    {
        CAnimModelBytes b;
        b.U32(2).Quad("body", -1, 0, 0, 0, 20, 10).Quad("arm", 0, 10, 0, 0, 4, 4);
        b.U32(3);
        b.Clip("walk", 1.0f, 0.0f, 1).Track(0, 2).Key(0, 0, 0).Key(1, 100, 0);
        b.Clip("wave", 2.0f, 0.5f, 1).Track(1, 3).Key(0, 0, 0).Key(1, 0, 40, 0, 1, 0.5f).Key(2, 0, 0);
        b.Clip("still", 0.5f, 0.0f, 0);
        return b.Bytes();
    }
    static constexpr const char* kFixtureXml =
        "<Animations>\n"
        "  <Animation Name='hero_walk' File='Data\\Models\\Anim\\hero.qelx' Clip='walk'/>\n"
        "  <Animation Name='hero_wave' File='Data\\Models\\Anim\\hero.qelx' Clip='wave'/>\n"
        "  <Animation Name='still' File='Data\\Models\\Anim\\hero.qelx'/>\n"
        "  <Animation Name='broken' File='Data\\Models\\Anim\\missing.qelx'/>\n"
        "</Animations>\n";

private:
    std::string mOut;
};
