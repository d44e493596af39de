#pragma once
// The installation's configuration, read once at start-up from
// "DataLoc\config.xml": the per-user save folder name, the search folders and
// packs of each kind of resource, the render-settings file, the fonts, the
// text files, the logo timings, and the developer cheat flag (set by the mere
// presence of "DataLoc\CheatOn").
#include <string>
#include <vector>

namespace qelfile { class CFileSystem; }
namespace qelcore { class CRenderSystem; }
namespace qelgame { class CTextManager; }

struct SSubFontInfo {
    std::wstring FileFont, FileEffect, FileMetrik;
};

struct SFontInfo {
    std::wstring FileFont, FileEffect, FileMetrik;
    std::wstring FontName; // empty for a plain font registered under its file
    std::vector<SSubFontInfo> SubFonts;
};

class CAppConfig {
public:
    CAppConfig() { Clear(); }

    // True when the document loaded and has a Config root; otherwise every
    // value stays at its default (the cheat flag is read either way).
    bool Load(const wchar_t* file);
    void Clear();

    // Packs first, then the search folders of each kind.
    bool InitFileSystem(qelfile::CFileSystem* fs) const;
    // The render-settings file and the fonts; false at the first one refused.
    bool InitRenderSystem(qelcore::CRenderSystem* rs) const;
    // Group roots, then the text files (a file that fails is only logged).
    bool InitTextManager(qelgame::CTextManager* tm) const;

    int IsCheatOn() const { return mCheatOn; }
    bool IsSaveDirEmpty() const { return mSaveDir.empty(); }
    const std::wstring& GetSaveDir() const { return mSaveDir; }
    float GetLogoTimePlus() const { return mLogoTimePlus; }
    float GetLogoTimeVisible() const { return mLogoTimeVisible; }
    float GetLogoTimeMinus() const { return mLogoTimeMinus; }
    int GetLogoSkip() const { return mLogoSkip; }

    std::wstring mSaveDir;
    std::vector<std::wstring> mTexturePaths, mModelPaths, mSoundPaths, mVideoPaths, mXmlPaths, mAnimationPaths;
    std::vector<std::wstring> mDataPacks;
    std::vector<std::wstring> mTextFiles;
    std::vector<std::wstring> mTextRoots;
    std::vector<std::wstring> mRenderSettingFiles; // at most one
    std::vector<SFontInfo> mFonts;
    int mCheatOn = 0;
    float mLogoTimePlus = 0.5f;
    float mLogoTimeMinus = 0.5f;
    float mLogoTimeVisible = 2.0f;
    int mLogoSkip = 0;
};

extern CAppConfig g_ConfigApp;
