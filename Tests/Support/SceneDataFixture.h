#pragma once
// The bundled data set's scenes under the null devices: the file system over
// GameData with its models and textures, the game's own render settings
// (which decorations draw with) and the engine globals. A scene test derives
// from SceneDataFixture<> (or SceneDataFixture<::testing::TestWithParam<T>>)
// and seeds the game's random numbers itself where it needs them.
#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

template <class Base = ::testing::Test>
class SceneDataFixture : public Base {
protected:
    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        mFs = std::make_unique<qelfile::CFileSystem>((std::filesystem::path(DUSK_SOURCE_DIR) / "GameData").wstring());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
        mCore->GetRender()->GetSetingsManager().LoadSetingsFromXml(L"Data\\GameSetings.xml");
        SetEngineGlobals(mCore.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        SetEngineGlobals(nullptr);
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    // The scene file under Data\Backs, loaded and its resources loaded.
    std::unique_ptr<CInterfaceBack> Load(const wchar_t* file)
    {
        auto back = std::make_unique<CInterfaceBack>(mCore.get());
        EXPECT_EQ(back->LoadBack(std::wstring(L"Data\\Backs\\") + file), 1);
        back->Load(11);
        return back;
    }

    // The names drawn over the frames of dt; beforeFrame(frame) runs before
    // each frame's update.
    template <class BeforeFrame>
    std::set<std::wstring> DrawnOver(CInterfaceBack& back, int frames, float dt, BeforeFrame beforeFrame)
    {
        std::set<std::wstring> names;
        qelcore::CRenderSystem* rs = mCore->GetRender();
        for (int frame = 0; frame < frames; ++frame) {
            beforeFrame(frame);
            back.Update(dt, nullptr);
            rs->Begin();
            back.Render();
            rs->End();
            for (const qelcore::SDrawRecord& r : rs->LastFrameJournal()) names.insert(r.name);
        }
        return names;
    }

    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
};

// The journal's warnings and errors, a line each.
inline std::string JournalProblems()
{
    std::string out;
    for (const qelcore::SLogEntry& e : qelcore::DebugJournal())
        if (e.level != qelcore::ELogLevel::Info) out += qelcore::WideToUtf8(e.message) + "\n";
    return out;
}
