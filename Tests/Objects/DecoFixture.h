#pragma once
// A small data folder for the decorations: a model file with a fire quad and
// a marker, a few tiny textures, the render settings the decorations ask
// for, an engine core on the null devices with the game's globals and a
// camera, and the generator seeded.
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An uncompressed 32-bit TGA of w x h texels (ARGB words), top row first.
inline std::string Tga(int w, int h, const std::vector<std::uint32_t>& argb)
{
    std::string t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(w), 0, static_cast<char>(h), 0, 32, 0x28};
    for (std::uint32_t c : argb)
        for (int shift : {0, 8, 16, 24}) t.push_back(static_cast<char>((c >> shift) & 0xFFu));
    return t;
}

class DecoFixture : public ::testing::Test {
protected:
    // The fire quad spans x -50..50 and z 0..80 at height 5: its pivot is
    // (0, 5, 40). The marker's box is x 100..140, z 10..30 at height 7.
    static constexpr const char* kModels =
        "o Fire\nv -50 5 0\nv 50 5 0\nv 50 5 80\nv -50 5 80\nf 1 2 3 4\n"
        "o Marker\nv 100 7 10\nv 140 7 10\nv 140 7 30\nv 100 7 30\nf 5 6 7 8\n"
        "o Sky\nv -512 0 -384\nv 512 0 -384\nv 512 0 384\nf 9 10 11\n";

    void SetUp() override
    {
        mDir.Write("Data/Backs/deco.qelm", kModels);
        mDir.Write("Data/Textures/drop.tga", Tga(1, 2, {0xFFFFFFFFu, 0x80FFFFFFu}));
        mDir.Write("Data/Textures/flames.tga", Tga(2, 1, {0xFFFF8000u, 0xFFFF0000u}));
        mDir.Write("Data/Textures/glow.tga", Tga(1, 1, {0x80FFFFFFu}));
        mDir.Write("Data/Textures/palette.tga", Tga(4, 1, {0x00000000u, 0x40400000u, 0x80800000u, 0xFFFFFF00u}));
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        mCore = std::make_unique<qelgame::CGameCore>(); // it puts up a file system of its own
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        mCamera = std::make_unique<qelgame::CCamera>(mCore.get());
        g_Camera = mCamera.get();
        qelcore::SRenderSeting fire;
        fire.name = L"MT_FIRE";
        fire.blend = 2;
        mFireSeting = Render().GetSetingsManager().Add(fire);
        GameSrand(1234);
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        g_Camera = nullptr;
        mCamera.reset();
        SetEngineGlobals(nullptr);
        qelfile::SetFileSystem(nullptr);
        mCore.reset();
    }

    qelcore::CRenderSystem& Render() { return *mCore->GetRender(); }

    // Parses "<Properties .../>" text; the element stays valid with the fixture.
    TiXmlElement* Props(const std::string& xml)
    {
        mDocs.push_back(std::make_unique<TiXmlDocument>());
        EXPECT_TRUE(qelxml::ParseDocument(*mDocs.back(), xml));
        return mDocs.back()->RootElement();
    }

    static bool Logged(const std::wstring& text, qelcore::ELogLevel level = qelcore::ELogLevel::Error)
    {
        return qelcore::JournalContains(text, level);
    }

    const wchar_t* kScene = L"Data\\Backs\\deco.qelm";
    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelgame::CCamera> mCamera;
    std::vector<std::unique_ptr<TiXmlDocument>> mDocs;
    int mFireSeting = -1;
};
