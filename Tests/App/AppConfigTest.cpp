// The installation's configuration "DataLoc\config.xml".
#include "App/AppTestSupport.h"
#include "AppConfig.h"
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/TextManager.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Loads config text from a fresh install folder (with the cheat file when asked).
bool LoadConfig(CAppConfig& config, const std::string* xml, bool cheatFile = false)
{
    // Locals are destroyed in reverse order, so the old current folder comes back before the
    // temporary one goes away. Each call gets its own folder, so no file of one case can leak into
    // the next.
    CTempDir dir;
    // A null text means no config.xml at all, which is a different case from a file that fails to
    // parse.
    if (xml) dir.Write("DataLoc/config.xml", *xml);
    if (cheatFile) dir.Write("DataLoc/CheatOn", "");
    // Load gets a relative path, so the folder has to be current before the call.
    CCurrentFolder here(dir.Path());
    return config.Load(L"DataLoc\\config.xml");
}

// The iterators do not convert to std::wstring, so the braces pick the vector's range constructor
// and not a list of two strings. The parentheses of a call to L also keep the commas of its list
// from splitting the arguments of EXPECT_EQ.
std::vector<std::wstring> L(std::initializer_list<const wchar_t*> items) { return {items.begin(), items.end()}; }

} // namespace

TEST(AppConfig, ReadsEachPartWhateverTheCaseOfItsNames)
{
    // One configuration text with the checks for it; the checks run only after the text has
    // loaded.
    struct SCase {
        const char* what;
        std::string xml;
        std::function<void(const CAppConfig&)> check;
    };
    const SCase cases[] = {
        {"names in any case",
         "<CONFIG><SAVEDIR VALUE='Dusk'/><path><TEXTURES><path value='T1'/><PATH Value='T2'/></TEXTURES>"
         "<models><Path Value='M'/></models><Sounds><Path Value='S'/></Sounds><VIDEOS><Path Value='V'/></VIDEOS>"
         "<xml><Path Value='X'/></xml><Animations><Path Value='A'/></Animations></path>"
         "<data><file name='pack1.zip'/><FILE NAME='pack2.zip'/></data></CONFIG>",
         [](const CAppConfig& c) {
             EXPECT_EQ(c.mSaveDir, L"Dusk");
             // The lists must keep the order of the document: T1 comes from the first path
             // element, T2 from the second.
             EXPECT_EQ(c.mTexturePaths, L({L"T1", L"T2"}));
             EXPECT_EQ(c.mModelPaths, L({L"M"}));
             EXPECT_EQ(c.mSoundPaths, L({L"S"}));
             EXPECT_EQ(c.mVideoPaths, L({L"V"}));
             EXPECT_EQ(c.mXmlPaths, L({L"X"}));
             EXPECT_EQ(c.mAnimationPaths, L({L"A"}));
             EXPECT_EQ(c.mDataPacks, L({L"pack1.zip", L"pack2.zip"}));
         }},
        {"only the first render-settings file",
         "<Config><RenderSetings><File Name='first.xml'/><File Name='second.xml'/></RenderSetings></Config>",
         [](const CAppConfig& c) { EXPECT_EQ(c.mRenderSettingFiles, L({L"first.xml"})); }},
        {"texts and logo timings",
         "<Config><Text><File Name='a.xml'/><AddRoot Name='Root1'/><File Name='b.xml'/></Text>"
         "<Logo TimePlus='0.25' TimeVisible='3' TimeMinus='0.75' Skip='1'/></Config>",
         [](const CAppConfig& c) {
             // The root stands between the two files in the text, yet each kind ends up in its own
             // list with its order kept.
             EXPECT_EQ(c.mTextFiles, L({L"a.xml", L"b.xml"}));
             EXPECT_EQ(c.mTextRoots, L({L"Root1"}));
             EXPECT_FLOAT_EQ(c.GetLogoTimePlus(), 0.25f);
             EXPECT_FLOAT_EQ(c.GetLogoTimeVisible(), 3.0f);
             EXPECT_FLOAT_EQ(c.GetLogoTimeMinus(), 0.75f);
             EXPECT_EQ(c.GetLogoSkip(), 1);
         }},
        {"missing parts keep their defaults",
         "<Config><Logo TimeVisible='4'/></Config>",
         [](const CAppConfig& c) {
             EXPECT_TRUE(c.IsSaveDirEmpty());
             // The Logo element is there but carries only TimeVisible, so defaults apply per
             // attribute and not per element: 0.5 stays for the two others while 4 is taken over.
             EXPECT_FLOAT_EQ(c.GetLogoTimePlus(), 0.5f);
             EXPECT_FLOAT_EQ(c.GetLogoTimeVisible(), 4.0f);
             EXPECT_FLOAT_EQ(c.GetLogoTimeMinus(), 0.5f);
             EXPECT_EQ(c.GetLogoSkip(), 0);
             EXPECT_TRUE(c.mFonts.empty());
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object per case, so that a default seen in one case cannot be a value left by
        // another.
        CAppConfig config;
        ASSERT_TRUE(LoadConfig(config, &c.xml));
        c.check(config);
    }
}

TEST(AppConfig, FontsTheirSubFontsAndTheFallbackToThePlainFont)
{
    const std::string xml =
        "<Config><Fonts>"
        // Named, with sub-fonts: the second takes the effect of the first; a
        // sub-font without metrics or without a face is left out.
        "<Font FontName='Title'>"
        "<SubFont FileFont='t1.ttf' FileEffect='fx.xml' FileMetrik='t1.m'/>"
        "<SubFont FileFont='t2.ttf' FileMetrik='t2.m'/>"
        "<SubFont FileFont='t3.ttf'/>"
        "<SubFont FileMetrik='t4.m'/>"
        "</Font>"
        // Named, but no sub-font is usable: the element's own files, without a name.
        "<Font FontName='Broken' FileFont='own.ttf' FileMetrik='own.m'><SubFont FileFont='x.ttf'/></Font>"
        // Plain fonts; one without metrics is left out.
        "<font filefont='plain.ttf' fileeffect='pfx.xml' filemetrik='plain.m'/>"
        "<Font FileFont='nometrics.ttf'/>"
        "</Fonts></Config>";
    CAppConfig config;
    ASSERT_TRUE(LoadConfig(config, &xml));
    // Four Font elements go in and three come out, since the last one has no metrics. It is an
    // ASSERT because the lines below index the list.
    ASSERT_EQ(config.mFonts.size(), 3u);

    const SFontInfo& title = config.mFonts[0];
    EXPECT_EQ(title.FontName, L"Title");
    // Of the four sub-fonts, t3.ttf lacks metrics and t4.m lacks a face, which leaves t1 and t2.
    ASSERT_EQ(title.SubFonts.size(), 2u);
    EXPECT_EQ(title.SubFonts[0].FileFont, L"t1.ttf");
    EXPECT_EQ(title.SubFonts[1].FileFont, L"t2.ttf");
    EXPECT_EQ(title.SubFonts[1].FileEffect, L"fx.xml");
    EXPECT_EQ(title.SubFonts[1].FileMetrik, L"t2.m");

    const SFontInfo& fallback = config.mFonts[1];
    // The name Broken has to be dropped: the entry becomes an ordinary font with the element's own
    // face and metrics, and x.ttf must not show up in it.
    EXPECT_TRUE(fallback.FontName.empty());
    EXPECT_TRUE(fallback.SubFonts.empty());
    EXPECT_EQ(fallback.FileFont, L"own.ttf");
    EXPECT_EQ(fallback.FileMetrik, L"own.m");

    // This element spells its attributes in lower case, so attribute names are matched without
    // regard to case here too.
    EXPECT_EQ(config.mFonts[2].FileFont, L"plain.ttf");
    EXPECT_EQ(config.mFonts[2].FileEffect, L"pfx.xml");
}

TEST(AppConfig, TheCheatFlagFollowsTheCheatFileEvenWithoutAConfiguration)
{
    const std::string xml = "<Config><SaveDir Value='Dusk'/></Config>";
    // The root element is never closed. The value stands before the point where parsing fails, so
    // a loader that kept half-read parts would be noticed.
    const std::string malformed = "<Config><SaveDir Value='Dusk'>";
    // Well-formed, but the root has another name, which must also count as a failed load.
    const std::string otherRoot = "<Settings><SaveDir Value='Dusk'/></Settings>";
    // The cheat file is present both in loads that work and in loads that fail, so the flag cannot
    // merely follow the result of Load.
    struct SCase { const std::string* xml; bool cheat; bool loads; } cases[] = {
        {&xml, true, true}, {&xml, false, true}, {nullptr, true, false},
        {&malformed, true, false}, {&otherRoot, false, false},
    };
    for (const auto& c : cases) {
        CAppConfig config;
        EXPECT_EQ(LoadConfig(config, c.xml, c.cheat), c.loads);
        EXPECT_EQ(config.IsCheatOn(), c.cheat ? 1 : 0);
        if (!c.loads) {
            EXPECT_TRUE(config.IsSaveDirEmpty()); // everything at its default
        }
    }
}

TEST(AppConfig, HandsItsPartsToTheFileSystemRenderSystemAndTexts)
{
    CTempDir dir;
    dir.Write("Data/Models/box.qelm", "o box\n");
    dir.Write("Data/Textures/box.png", "png");
    dir.Write("Fonts/face.ttf", "ttf");
    dir.Write("Game.xml", "<RenderSetings><Seting Name='MT_GAME' Blend='additive'/></RenderSetings>");
    dir.Write("Texts.xml", "<Root1><Text Key='hello' Value='Hi'/></Root1>");
    CCurrentFolder here(dir.Path());

    CAppConfig config;
    // The fields are filled directly and Load is not called, so this test covers only the handing
    // over and not the parsing.
    config.mModelPaths = {L"Data\\Models"};
    config.mTexturePaths = {L"Data\\Textures"};
    qelfile::CFileSystem fs(dir.WPath());
    ASSERT_TRUE(config.InitFileSystem(&fs));
    EXPECT_TRUE(fs.FileExist(L"box.qelm", qelfile::eFileModel));
    EXPECT_FALSE(fs.FileExist(L"box.qelm", qelfile::eFileTexture)); // each folder serves its kind
    EXPECT_TRUE(fs.FileExist(L"box.png", qelfile::eFileTexture));
    EXPECT_FALSE(config.InitFileSystem(nullptr));

    config.mRenderSettingFiles = {L"Game.xml"};
    SFontInfo named;
    named.FontName = L"Font_title";
    // Face and metrics name the same dummy file, whose content is just three letters; what is
    // tested is that fonts get registered, not how they look.
    named.SubFonts.push_back({L"Fonts\\face.ttf", L"", L"Fonts\\face.ttf"});
    SFontInfo plain;
    plain.FileFont = L"Fonts\\face.ttf";
    plain.FileMetrik = L"Fonts\\face.ttf";
    config.mFonts = {named, plain};
    qelcore::CRenderSystem rs;
    ASSERT_TRUE(config.InitRenderSystem(&rs));
    EXPECT_GE(rs.GetRenderSetingID(L"MT_GAME"), 0);
    EXPECT_TRUE(rs.HasFont(L"Font_title"));
    EXPECT_TRUE(rs.HasFont(L"face")); // a plain font goes by its file's name

    // Cleared so that the messages looked for below can only come from the calls that follow.
    qelcore::ClearDebugJournal();
    // Index 1 is the plain font of the list set above. The render settings still name a file that
    // exists, so the font alone causes this failure.
    config.mFonts[1].FileFont = L"Fonts\\missing.ttf";
    EXPECT_FALSE(config.InitRenderSystem(&rs));
    EXPECT_TRUE(qelcore::JournalContains(L"No add ResourceFont Fonts\\missing.ttf.", qelcore::ELogLevel::Error));
    // The missing font stays in the list, so the false result alone would prove nothing; the
    // logged message shows that the settings file was the one to fail.
    config.mRenderSettingFiles = {L"Missing.xml"};
    EXPECT_FALSE(config.InitRenderSystem(&rs));
    EXPECT_TRUE(qelcore::JournalContains(L"Init render setings. File Missing.xml", qelcore::ELogLevel::Error));

    config.mTextRoots = {L"Root1", L""};
    // The missing file comes first, so finding the text below proves that loading went on after
    // the failure.
    config.mTextFiles = {L"Missing.xml", L"Texts.xml"};
    qelgame::CTextManager texts;
    EXPECT_TRUE(config.InitTextManager(&texts)); // a missing file is only logged
    EXPECT_TRUE(qelcore::JournalContains(L"Load text from file Missing.xml", qelcore::ELogLevel::Error));
    EXPECT_STREQ(texts.GetText(L"hello"), L"Hi");
}
