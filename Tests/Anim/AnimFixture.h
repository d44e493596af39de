/*
 * Builds and takes down an engine around each animation test and gives the tests two views of what
 * was drawn: the render system's draw records and the batches that reach the device. SetUp swaps a
 * CBatchRecorder in for the null render device before the core takes the devices over, then
 * installs the file system and the engine globals. TearDown clears the globals, destroys the core
 * and unsets the file system, in that order. Derived fixtures run these first and then add their
 * own files or file system.
 */
#pragma once
// A game core on the null devices over a temp data folder, with a render
// device that keeps every batch it is asked to draw.
#include "EngineGlobals.h"
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "device/Devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CBatchRecorder : public qeldevice::IRenderDevice {
public:
    // Keeps a pointer to the caller's vector without owning it, so the vector must outlive the
    // device.
    explicit CBatchRecorder(std::vector<qeldevice::SDrawBatch>* batches) : mBatches(batches) {}
    bool Init(qeldevice::IWindowDevice*, int, int) override { return true; }
    void Shutdown() override {}
    void SetViewProjection(const qelmath::Mat4<float>&, const qelmath::Mat4<float>&) override {}
    void Clear(std::uint32_t) override {}
    void Present() override {}
    // Counts up from 1, so each texture gets its own nonzero number.
    std::uint32_t CreateTexture(int, int, const std::uint32_t*) override { return ++mTextures; }
    void UpdateTexture(std::uint32_t, int, int, const std::uint32_t*) override {}
    void DeleteTexture(std::uint32_t) override {}
    void Draw(const qeldevice::SDrawBatch& batch) override
    {
        qeldevice::SDrawBatch copy = batch;
        copy.vertices = nullptr; // the vertices belong to the caller
        copy.indices = nullptr;
        mBatches->push_back(copy);
    }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

private:
    std::vector<qeldevice::SDrawBatch>* mBatches;
    std::uint32_t mTextures = 0;
};

class AnimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        qeldevice::SDevices devices = qeldevice::CreateNullDevices();
        devices.render = std::make_unique<CBatchRecorder>(&mBatches);
        mCore = std::make_unique<qelgame::CGameCore>(std::move(devices));
        qelfile::SetFileSystem(mFs.get());
        SetEngineGlobals(mCore.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        SetEngineGlobals(nullptr);
        // The core has to go here. Left to the destructor, mBatches, declared after mCore, would
        // be destroyed while the recorder still pointed to it.
        mCore.reset();
        qelfile::SetFileSystem(nullptr);
    }

    // The draw records of the frame being drawn, emptied.
    std::vector<qelcore::SDrawRecord> TakeDraws()
    {
        std::vector<qelcore::SDrawRecord> draws = mCore->GetRender()->FrameJournal();
        mCore->GetRender()->Begin();
        return draws;
    }
    // An entry counts once, however often the text occurs in it.
    static int CountLog(const std::wstring& text)
    {
        int n = 0;
        for (const auto& e : qelcore::DebugJournal())
            if (e.message.find(text) != std::wstring::npos) ++n;
        return n;
    }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    std::unique_ptr<qelgame::CGameCore> mCore;
    std::vector<qeldevice::SDrawBatch> mBatches;
};
