#pragma once
// An engine core on the null devices with a file system over a folder of the
// test's choice, a per-user folder and a scripted clock: enough for the
// loading screen, its progress tracker and the logo slideshow.
#include "GameApp.h"
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelTimer.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCore = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        UseFolder(mGame.Path());
        g_UserFolder = mUser.WPath();
        qelcore::SetTimeSource([this] { return mNow; });
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        qelcore::SetTimeSource({});
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
        mFs.reset();
        g_UserFolder.clear();
    }

    // Game files are found under this folder (models also in Data\Models,
    // textures also in Data\Textures).
    void UseFolder(const std::filesystem::path& folder)
    {
        mFs = std::make_unique<qelfile::CFileSystem>(folder.wstring());
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        mFs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(mFs.get());
    }
    static std::filesystem::path DataSet() { return std::filesystem::path(DUSK_SOURCE_DIR) / "GameData"; }

    // A copy of the data set's first logo image under another name.
    void CopyLogo(const std::filesystem::path& to) const
    {
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(DataSet() / "DataLoc" / "Logo" / "Logo001.tga", to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    qelcore::CRenderSystem& Render() { return *mCore->GetRender(); }
    qelcore::CInputSystem& Input() { return *mCore->GetInput(); }

    CTempDir mGame, mUser;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    double mNow = 50.0;
};
