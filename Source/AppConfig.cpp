/*
 * Reads the configuration document into the lists and values of CAppConfig, then hands them to the
 * engine in three separate steps. Load fills the object, and InitFileSystem, InitRenderSystem and
 * InitTextManager later only read it, so Load has to come first for them to have anything to pass
 * on. The default font and text settings are the exception: Load gives them to qelgame at once and
 * keeps no copy. The element and attribute names here are the format of the data file, so their
 * spelling has to stay as it is.
 */
#include "AppConfig.h"

#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/TextManager.h"

#include <cstdio>

CAppConfig g_ConfigApp;

namespace {

// Every child `item` of parent/group with its attribute `attr`, in file order.
void ReadList(const TiXmlElement* parent, const char* group, const char* item, const char* attr,
              std::vector<std::wstring>& out)
{
    // Only the first group element is looked at. Without one the list stays as it was, and an item
    // lacking the attribute is left out rather than stored empty. Values are appended, so the
    // caller starts from a cleared list.
    const TiXmlElement* g = FirstChildElementUpper(parent, group);
    if (!g) return;
    for (const TiXmlElement* e = IterateChildrenElementUpper(g, item, nullptr); e;
         e = IterateChildrenElementUpper(g, item, e)) {
        std::wstring value;
        if (qelxml::ReadText(e, attr, value)) out.push_back(value);
    }
}

// Each Font element ends up in one of two shapes: a name with a list of sub-fonts, or a nameless
// entry with its own files. The first is tried when FontName can be read; the second is used when
// there is no name or no sub-font was usable. An element that fits neither adds nothing.
void ReadFonts(const TiXmlElement* fonts, std::vector<SFontInfo>& out)
{
    for (const TiXmlElement* e = IterateChildrenElementUpper(fonts, "Font", nullptr); e;
         e = IterateChildrenElementUpper(fonts, "Font", e)) {
        SFontInfo font;
        if (qelxml::ReadText(e, "FontName", font.FontName)) {
            // The effect of a sub-font that names none is the one read before
            // it in the same font.
            SSubFontInfo sub;
            for (const TiXmlElement* s = IterateChildrenElementUpper(e, "SubFont", nullptr); s;
                 s = IterateChildrenElementUpper(e, "SubFont", s)) {
                if (!qelxml::ReadText(s, "FileFont", sub.FileFont)) continue;
                // Since sub outlives the loop pass, an effect carries over: with sub-fonts A
                // (effect X), B (none) and C (effect Y), B is stored with X. A sub-font without
                // FileFont is skipped before this line, so its effect is not carried on.
                qelxml::ReadText(s, "FileEffect", sub.FileEffect);
                if (qelxml::ReadText(s, "FileMetrik", sub.FileMetrik)) font.SubFonts.push_back(sub);
            }
            if (!font.SubFonts.empty()) {
                out.push_back(font);
                continue;
            }
            font.FontName.clear(); // no usable sub-font: the element's own files, without a name
        }
        // A plain font needs both its font file and its metrics file; the effect is optional.
        if (!qelxml::ReadText(e, "FileFont", font.FileFont)) continue;
        qelxml::ReadText(e, "FileEffect", font.FileEffect);
        if (qelxml::ReadText(e, "FileMetrik", font.FileMetrik)) out.push_back(font);
    }
}

// The cheat file is probed by its presence alone, relative to the install folder.
bool CheatFilePresent()
{
    std::string real = qelfile::FindPathNoCase("", qelfile::NormalizeName(L"DataLoc\\CheatOn"));
    if (real.empty()) return false;
    // A path that was found but cannot be opened counts as absent. The content is not read.
    FILE* f = std::fopen(real.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

} // namespace

// Puts back the state of a new object. The constructor and Load both rely on it, so a new field
// needs a line here too. As reading only appends to the lists, a second Load would otherwise
// double their entries. The logo times repeat the initialisers in the class and have to be changed
// together with them.
void CAppConfig::Clear()
{
    mSaveDir.clear();
    mTexturePaths.clear();
    mModelPaths.clear();
    mSoundPaths.clear();
    mVideoPaths.clear();
    mXmlPaths.clear();
    mAnimationPaths.clear();
    mDataPacks.clear();
    mTextFiles.clear();
    mTextRoots.clear();
    mRenderSettingFiles.clear();
    mFonts.clear();
    mCheatOn = 0;
    mLogoTimePlus = 0.5f;
    mLogoTimeMinus = 0.5f;
    mLogoTimeVisible = 2.0f;
    mLogoSkip = 0;
}

bool CAppConfig::Load(const wchar_t* file)
{
    Clear();
    // This stands after Clear, which zeroes the flag, and before the early returns, so the flag is
    // right even when the document fails to load.
    mCheatOn = CheatFilePresent() ? 1 : 0;

    TiXmlDocument doc;
    if (!file || !qelxml::LoadDocument(doc, file)) {
        LOG_ERROR(L"Configuration %ls %ls.", file ? file : L"", qelxml::LoadFailure(doc).c_str());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Config")) {
        LOG_ERROR(L"Configuration %ls has no <Config> root.", file);
        return false;
    }

    qelxml::ReadText(FirstChildElementUpper(root, "SaveDir"), "Value", mSaveDir);

    if (const TiXmlElement* path = FirstChildElementUpper(root, "Path")) {
        ReadList(path, "Textures", "Path", "Value", mTexturePaths);
        ReadList(path, "Models", "Path", "Value", mModelPaths);
        ReadList(path, "Sounds", "Path", "Value", mSoundPaths);
        ReadList(path, "Videos", "Path", "Value", mVideoPaths);
        ReadList(path, "Xml", "Path", "Value", mXmlPaths);
        ReadList(path, "Animations", "Path", "Value", mAnimationPaths);
    }

    // Only the first File child is taken, which keeps the list at one entry at most.
    if (const TiXmlElement* rs = FirstChildElementUpper(root, "RenderSetings")) {
        std::wstring name;
        if (qelxml::ReadText(FirstChildElementUpper(rs, "File"), "Name", name)) mRenderSettingFiles.push_back(name);
    }

    ReadList(root, "Data", "File", "Name", mDataPacks);

    if (const TiXmlElement* fonts = FirstChildElementUpper(root, "Fonts")) {
        ReadFonts(fonts, mFonts);
        // Takes effect right here, whether or not InitRenderSystem is called later, and Clear does
        // not undo it. The text defaults below work the same way.
        if (TiXmlElement* init = FirstChildElementUpper(fonts, "DefaultInit")) qelgame::LoadDefaultInitFont(init);
    }

    if (const TiXmlElement* text = FirstChildElementUpper(root, "Text")) {
        ReadList(root, "Text", "File", "Name", mTextFiles);
        ReadList(root, "Text", "AddRoot", "Name", mTextRoots);
        if (TiXmlElement* init = FirstChildElementUpper(text, "DefaultInit")) qelgame::LoadDefaultInitText(init);
    }

    if (const TiXmlElement* logo = FirstChildElementUpper(root, "Logo")) {
        // Clear has already set the defaults, so a document without a Logo element keeps 0.5, 2.0
        // and 0.5 for the times and 0 for the skip value.
        qelxml::ReadFloat(logo, "TimePlus", mLogoTimePlus, 0.0f, qelxml::kNoLimitF);
        qelxml::ReadFloat(logo, "TimeVisible", mLogoTimeVisible, 0.0f, qelxml::kNoLimitF);
        qelxml::ReadFloat(logo, "TimeMinus", mLogoTimeMinus, 0.0f, qelxml::kNoLimitF);
        qelxml::ReadInt(logo, "Skip", mLogoSkip);
    }
    return true;
}

// False only for a null file system. The results of the inserts are not looked at, so a pack or
// folder that is refused does not change the answer.
bool CAppConfig::InitFileSystem(qelfile::CFileSystem* fs) const
{
    if (!fs) return false;
    for (const std::wstring& pack : mDataPacks) fs->InsertPack(pack.c_str());
    for (const std::wstring& p : mModelPaths) fs->InsertPath(p.c_str(), qelfile::eFileModel);
    for (const std::wstring& p : mTexturePaths) fs->InsertPath(p.c_str(), qelfile::eFileTexture);
    for (const std::wstring& p : mSoundPaths) fs->InsertPath(p.c_str(), qelfile::eFileSound);
    for (const std::wstring& p : mXmlPaths) fs->InsertPath(p.c_str(), qelfile::eFileXml);
    for (const std::wstring& p : mVideoPaths) fs->InsertPath(p.c_str(), qelfile::eFileVideo);
    for (const std::wstring& p : mAnimationPaths) fs->InsertPath(p.c_str(), qelfile::eFileAnimation);
    return true;
}

// The settings go in before the fonts, and a negative result counts as failure. Stopping at a
// failure takes nothing back: fonts added before it stay with the render system.
bool CAppConfig::InitRenderSystem(qelcore::CRenderSystem* rs) const
{
    if (!rs) return false;
    for (const std::wstring& file : mRenderSettingFiles) {
        if (rs->LoadSetingsFromXml(file.c_str(), 1) < 0) {
            LOG_ERROR(L"Init render setings. File %ls", file.c_str());
            return false;
        }
    }
    // Empty texts are passed on as empty names: the render system decides
    // what an absent effect or metrics file means.
    auto add = [rs](const std::wstring& name, const std::wstring& font, const std::wstring& effect,
                    const std::wstring& metrik) {
        // The effect picks the function and the name picks the overload. A font with an effect but
        // no name goes to the three-text AddResourceFontEffect; one with a name but no effect goes
        // to the three-text AddResourceFont.
        if (!effect.empty()) {
            long hr = name.empty() ? rs->AddResourceFontEffect(font.c_str(), effect.c_str(), metrik.c_str())
                                   : rs->AddResourceFontEffect(name.c_str(), font.c_str(), effect.c_str(),
                                                               metrik.c_str());
            if (hr < 0) {
                LOG_ERROR(L"No add ResourceFontEffect %ls.", font.c_str());
                return false;
            }
        } else {
            long hr = name.empty() ? rs->AddResourceFont(font.c_str(), metrik.c_str())
                                   : rs->AddResourceFont(name.c_str(), font.c_str(), metrik.c_str());
            if (hr < 0) {
                LOG_ERROR(L"No add ResourceFont %ls.", font.c_str());
                return false;
            }
        }
        return true;
    };
    for (const SFontInfo& f : mFonts) {
        // ReadFonts keeps a name only together with at least one sub-font, so a named entry
        // registers something. All its sub-fonts are added under that same name.
        if (!f.FontName.empty()) {
            for (const SSubFontInfo& s : f.SubFonts)
                if (!add(f.FontName, s.FileFont, s.FileEffect, s.FileMetrik)) return false;
        } else if (!add(L"", f.FileFont, f.FileEffect, f.FileMetrik)) {
            return false;
        }
    }
    return true;
}

// The roots are added first so that they are in place when the files load. Failed files do not
// affect the result, which is false only for a null manager.
bool CAppConfig::InitTextManager(qelgame::CTextManager* tm) const
{
    if (!tm) return false;
    for (const std::wstring& root : mTextRoots)
        if (!root.empty()) tm->AddGroupRoot(root.c_str());
    for (const std::wstring& file : mTextFiles)
        if (!tm->Load(file.c_str())) LOG_ERROR(L"Load text from file %ls", file.c_str());
    return true;
}
