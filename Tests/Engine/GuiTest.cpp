/*
 * Checks GUI controls and forms on null devices: tests write XML and model files to a temp folder,
 * load controls from them, and feed them input frame by frame. Injected events take effect at the
 * input system's Update, so a frame runs the input first and the control after it. Results are
 * read from the controls, from global counters filled by test commands, and from the log, draw and
 * sound journals. Interface points count from the middle of a 1024 x 768 screen with z upwards,
 * while X and Y in the XML and drawn rectangles count pixels from the top left.
 */
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qelgame;
using V3 = qelmath::Vec3<float>;

namespace {

// A core on the null devices reading files from a temp folder, a cursor, and
// frames driven by injected mouse input.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the file system must be installed before a test loads anything, and
        // the cursor needs the finished core. The log is cleared last, so that messages from the
        // start-up are not counted by a test that searches it.
        core = std::make_unique<CGameCore>(qeldevice::CreateNullDevices());
        fs = std::make_unique<qelfile::CFileSystem>(dir.WPath());
        qelfile::SetFileSystem(fs.get());
        cursor = std::make_unique<CMouseCursor>(core.get());
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        // The cursor was built on a raw pointer to the core, so it goes first. The global file
        // system pointer is cleared here because the object behind it dies with the fixture's
        // members shortly afterwards.
        cursor.reset();
        core.reset();
        qelfile::SetFileSystem(nullptr);
    }

    // One frame: the cursor at interface point (x, z), the left button down or up.
    void Frame(CGUIBaseObject& control, float x, float z, bool down)
    {
        // Input comes before the control: the other way round, the control would see the button
        // state of the frame before.
        MoveAndButton(x, z, down);
        control.Update(0.016f, cursor.get());
    }
    void MoveAndButton(float x, float z, bool down)
    {
        // Interface to screen: x grows to the right from 512, z grows upwards from 384. The point
        // (300, 300) becomes pixel (812, 84), and (0, 0) the middle of the screen. Fractions are
        // cut off by the cast.
        cursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z));
        // Only changes of the button are injected, so calling this twice with down = true is one
        // press followed by a hold.
        if (down != mDown) core->GetInput()->InjectButton(0, down);
        mDown = down;
        // This ends the input frame: one call is one frame for the button states, even when no
        // control is updated after it. Some tests use that to let frames pass unseen by a form.
        core->GetInput()->Update();
    }
    // Press and release on a point over two frames.
    void Click(CGUIBaseObject& control, float x, float z)
    {
        // The release frame is the one in which a click completes, so after this call the
        // control's event still shows the click.
        Frame(control, x, z, true);
        Frame(control, x, z, false);
    }

    // Loads a form from XML given as text. The same file is overwritten on each call, so a test
    // can load several forms one after another. The form comes back even when Load fails; a caller
    // who cares about that passes result.
    std::unique_ptr<CGUIForm> LoadForm(const std::string& xml, long* result = nullptr)
    {
        dir.Write("Data/Interface/Test.xml", xml);
        auto form = std::make_unique<CGUIForm>(core.get());
        long r = form->Load(L"Data\\Interface\\Test.xml", 11);
        if (result) *result = r;
        return form;
    }

    // Declared first and so destroyed last: the folder is still there while the file system and
    // the core go away.
    CTempDir dir;
    std::unique_ptr<CGameCore> core;
    std::unique_ptr<qelfile::CFileSystem> fs;
    std::unique_ptr<CMouseCursor> cursor;
    // The button level last sent by MoveAndButton. A test that clears the input state or injects
    // the button directly must keep this in step, or the next press is taken for a hold and never
    // injected.
    bool mDown = false;
};

// Records the order in which the loader hands over the children.
class CRecordingForm : public CGUIForm {
public:
    using CGUIForm::CGUIForm;
    // Called for a direct child once it has its name. A nested form's own children do not arrive
    // here, which is why the expected list in the nesting test has no B1.
    int LoadObjectTag(TiXmlElement* element, CGUIBaseObject* child) override
    {
        tags.push_back(child->GetName());
        elementNames.push_back(element->Value());
        return 1;
    }
    long LoadProperty(TiXmlElement* element) override
    {
        // The count at this moment shows whether the children were already in place when the
        // form's own properties are read. The initial -1 would remain if the loader never got
        // here.
        childrenAtProperty = GetChildCount();
        hasPages = qelxml::FirstChildElementUpper(element, "Pages") != nullptr;
        return 0;
    }
    std::vector<std::wstring> tags;
    std::vector<std::string> elementNames;
    int childrenAtProperty = -1;
    bool hasPages = false;
};

// The commands are plain functions without a place for state, so they report through these
// globals. They outlive a test, hence ResetCommandLog before counting.
int g_Runs = 0;
// -100 stands for "no call yet"; the tests expect 0 from a button and the row index from a list,
// so it cannot be mistaken for either.
int g_LastParam = -100;
CGUIBaseObject* g_LastSender = nullptr;
void CountingCommand(CGUIBaseObject* sender, int param)
{
    ++g_Runs;
    g_LastParam = param;
    g_LastSender = sender;
}
// Adds 100 so that a wrongly replaced callback shows up in the count: one click would give 100
// instead of 1.
void OtherCommand(CGUIBaseObject*, int) { g_Runs += 100; }

void ResetCommandLog()
{
    g_Runs = 0;
    g_LastParam = -100;
    g_LastSender = nullptr;
}

// Counts log entries of any level that contain the text. An entry counts once, however often the
// text occurs in it.
int JournalCount(const std::wstring& text)
{
    int n = 0;
    for (const auto& e : qelcore::DebugJournal())
        if (e.message.find(text) != std::wstring::npos) ++n;
    return n;
}

// Returns the first text record of the frame with exactly this text, or null. The pointer leads
// into the frame's journal, so it has to be fetched again after the next Begin.
const qelcore::SDrawRecord* FindText(const qelcore::CRenderSystem& rs, const std::wstring& text)
{
    for (const auto& r : rs.FrameJournal())
        if (r.kind == qelcore::SDrawRecord::Text && r.text == text) return &r;
    return nullptr;
}

// A 200 x 100 button centred at (0, 0): top-left (412, 334) on the screen.
const char* kButtonForm = R"(<Form Name="F">
  <Button Name="B" X="412" Y="334" Width="200" Height="100" Command="GuiTestCmd"/>
</Form>)";

} // namespace

TEST_F(GuiFixture, GuiFormLoadsNestedChildrenInOrderAndFindsThemByName)
{
    // The texts must be loaded before the form, whose label looks up t_hello in the section named
    // by TextSection.
    core->GetTextManager()->LoadFromText(
        R"(<Texts><Section Name="k_test"><Text Key="t_hello" Value="Hello"/></Section></Texts>)");
    dir.Write("Data/Interface/Nested.xml", R"(<form Name="Root" TextSection="k_test">
  <Label Name="L1" X="100" Y="50" Width="200" Height="40"><Text NameText="t_hello"/></Label>
  <FORM Name="Inner" X="10" Z="-20">
    <Button Name="B1" X="462" Y="334" Width="100" Height="100"/>
    <Label Name="Deep"/>
  </FORM>
  <Image Name="Img"/>
  <CheckBox Name="Chk"/>
  <Slider Name="Sld"/>
  <List Name="Lst"/>
  <Edit Name="Edt"/>
  <Pages dy_text="15"/>
  <Label Name="Deep"/>
</form>)");
    CRecordingForm form(core.get());
    // The path differs in case and in slashes from the name the file was written under, and must
    // still be found.
    ASSERT_GE(form.Load(L"data/interface/NESTED.xml", 1), 0);

    // Only direct children that are controls, in document order. Pages is missing from the list
    // because it makes no child; it is left for LoadProperty to read.
    const std::vector<std::wstring> order = {L"L1", L"Inner", L"Img", L"Chk", L"Sld", L"Lst", L"Edt", L"Deep"};
    EXPECT_EQ(form.tags, order);
    EXPECT_EQ(form.elementNames[1], "FORM");
    ASSERT_EQ(form.GetChildCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form.GetChildAt(i)->GetName(), order[static_cast<size_t>(i)]);
    // An index one past the end gives null, so a loop may probe without asking for the count.
    EXPECT_EQ(form.GetChildAt(8), nullptr);
    // All eight children exist when LoadProperty runs, although Pages stands before the last Label
    // in the XML. A form may therefore look up its children there.
    EXPECT_EQ(form.childrenAtProperty, 8);
    EXPECT_TRUE(form.hasPages);

    // Depth first: the nested "Deep" comes before the later direct child of that name.
    CGUIForm* inner = dynamic_cast<CGUIForm*>(form.GetChild(L"Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(form.GetChild(L"Deep"), inner->GetChild(L"Deep"));
    EXPECT_NE(form.GetChild(L"Deep"), form.GetChildAt(7));
    EXPECT_NE(dynamic_cast<CGUIButton*>(form.GetChild(L"B1")), nullptr);
    EXPECT_NE(dynamic_cast<CGUIBackground*>(form.GetChild(L"Img")), nullptr);
    EXPECT_NE(dynamic_cast<CGUICheckBox*>(form.GetChild(L"Chk")), nullptr);
    EXPECT_NE(dynamic_cast<CGUISlider*>(form.GetChild(L"Sld")), nullptr);
    EXPECT_NE(dynamic_cast<CGUIList*>(form.GetChild(L"Lst")), nullptr);
    EXPECT_NE(dynamic_cast<CGUIEdit*>(form.GetChild(L"Edt")), nullptr);
    EXPECT_EQ(form.GetChild(L"Missing"), nullptr);
    EXPECT_EQ(form.GetChild(L"l1"), nullptr); // names are exact
    // A null name is answered with null, like a name that is not found.
    EXPECT_EQ(form.GetChild(nullptr), nullptr);

    // Top-left placement becomes the centre; the text key is looked up in the form's section.
    CGUIBaseObject* l1 = form.GetChild(L"L1");
    // X = 100 with width 200 puts the centre at pixel 200, which is -312 from the middle. Y = 50
    // with height 40 puts it at pixel 70, which is z = 314.
    EXPECT_FLOAT_EQ(l1->GetPosition3D().x, 100 - 512 + 100);
    EXPECT_FLOAT_EQ(l1->GetPosition3D().z, 384 - 50 - 20);
    EXPECT_STREQ(l1->GetText(), L"Hello");
    EXPECT_EQ(l1->GetTextKey(), L"t_hello");

    // Children of the nested form sit in its frame: B1's centre (0, 0) moved by (10, -20).
    CGUIBaseObject* b1 = form.GetChild(L"B1");
    // The button is 100 x 100, so moved by (10, -20) it covers x from -40 to 60 and z from -70 to
    // 30. The first point (55, -65) is inside only after the move, the second (-45, 45) only
    // before it.
    EXPECT_TRUE(b1->HitTest(V3(10 + 45, 0, -20 - 45)));
    EXPECT_FALSE(b1->HitTest(V3(-45, 0, 45)));
}

TEST_F(GuiFixture, GuiFormMissingOrMalformedFileLogsItsNameAndFails)
{
    dir.Write("Data/Interface/Broken.xml", "<Form Name=\"X\"><Label Name=\"A\"></Form>");
    dir.Write("Data/Interface/NotAForm.xml", "<Window Name=\"X\"/>");
    // Three ways to fail: no such file, XML with a tag left open, and well-formed XML whose root
    // is not a form.
    for (const wchar_t* file : {L"Data\\Interface\\Nothing.xml", L"Data\\Interface\\Broken.xml",
                                L"Data\\Interface\\NotAForm.xml"}) {
        SCOPED_TRACE(::testing::Message() << qelcore::WideToUtf8(file));
        // Without clearing, an entry from an earlier round could satisfy the search below.
        qelcore::ClearDebugJournal();
        CGUIForm form(core.get());
        EXPECT_LT(form.Load(file, 11), 0);
        EXPECT_TRUE(qelcore::JournalContains(std::wstring(L"form ") + file, qelcore::ELogLevel::Error));
        // Broken.xml has a label before its error; a failed load must not leave it behind as a
        // half-built form.
        EXPECT_EQ(form.GetChildCount(), 0);
    }
    CGUIForm form(core.get());
    // The casts choose between the two Load overloads; a bare nullptr would fit both and not
    // compile.
    EXPECT_LT(form.Load(static_cast<TiXmlElement*>(nullptr), 11), 0);
    EXPECT_LT(form.Load(static_cast<const wchar_t*>(nullptr), 11), 0);
}

TEST_F(GuiFixture, GuiFormDropsAChildWhoseModelIsMissingAndKeepsTheRest)
{
    long r = 0;
    auto form = LoadForm(R"(<Form Name="F">
  <Button Name="Bad" LoadName="nope"><BaseProperty Default_FileName_Model="missing.qelm"/></Button>
  <Label Name="Good"/>
</Form>)", &r);
    // A child that cannot be built does not fail the form. The caller learns of it from the log
    // and from the null that GetChild returns.
    EXPECT_GE(r, 0);
    EXPECT_EQ(form->GetChild(L"Bad"), nullptr);
    EXPECT_NE(form->GetChild(L"Good"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Bad", qelcore::ELogLevel::Error));
}

TEST_F(GuiFixture, GuiEventBitsFollowTheCursorAndTheLeftButton)
{
    // A step is one frame. Only the event bits after the last step of a case are compared, so the
    // earlier steps set the scene: "held inside" has two pressed frames and must have lost
    // eGUIPressed by the second.
    struct SStep { bool inside; bool down; };
    struct SCase {
        const char* what;
        std::vector<SStep> steps;
        bool enabled, visible;
        int expected;
    } cases[] = {
        {"hover", {{true, false}}, true, true, eGUIOver},
        {"outside", {{false, false}}, true, true, 0},
        {"press inside", {{true, false}, {true, true}}, true, true, eGUIOver | eGUIPressed | eGUIHeld},
        {"held inside", {{true, true}, {true, true}}, true, true, eGUIOver | eGUIHeld},
        {"released inside", {{true, true}, {true, false}}, true, true, eGUIOver | eGUIClick},
        {"released outside", {{true, true}, {false, false}}, true, true, 0},
        {"pressed outside, released inside", {{false, true}, {true, false}}, true, true, eGUIOver},
        {"dragged out while held", {{true, true}, {false, true}}, true, true, 0},
        {"after the click", {{true, true}, {true, false}, {true, false}}, true, true, eGUIOver},
        {"disabled", {{true, true}, {true, false}}, false, true, 0},
        {"hidden", {{true, true}, {true, false}}, true, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, so that no press or hover is left over from the case before.
        auto form = LoadForm(kButtonForm);
        CGUIBaseObject* b = form->GetChild(L"B");
        ASSERT_NE(b, nullptr);
        b->SetEnable(c.enabled);
        b->SetVisible(c.visible);
        // Both are reset together. A case such as "held inside" ends with the button down; with a
        // stale mDown the next case's first press would not be injected.
        mDown = false;
        core->GetInput()->ClearAllState();
        // The button reaches 100 to either side and 50 up and down, so (50, 20) lies on it and
        // (300, 300) well outside.
        for (const SStep& s : c.steps) Frame(*form, s.inside ? 50.0f : 300.0f, s.inside ? 20.0f : 300.0f, s.down);
        EXPECT_EQ(b->GetEvent(), c.expected);
    }

    // Down and up between two updates: pressed (and held) in that frame,
    // completed in the next.
    auto form = LoadForm(kButtonForm);
    CGUIBaseObject* b = form->GetChild(L"B");
    mDown = false;
    core->GetInput()->ClearAllState();
    cursor->SetPosition(512, 384);
    // Injected directly, past MoveAndButton. Since the button is up again after the pair, mDown =
    // false is still right for the Frame call further down.
    core->GetInput()->InjectButton(0, true);
    core->GetInput()->InjectButton(0, false);
    core->GetInput()->Update();
    form->Update(0.016f, cursor.get());
    EXPECT_EQ(b->GetEvent(), eGUIOver | eGUIPressed | eGUIHeld);
    core->GetInput()->Update();
    form->Update(0.016f, cursor.get());
    EXPECT_EQ(b->GetEvent(), eGUIOver | eGUIClick);

    // A hidden form hides its children's events.
    Frame(*form, 0, 0, false);
    EXPECT_EQ(b->GetEvent(), eGUIOver);
    // No Update lies between hiding the form and asking the child: GetEvent itself takes the
    // visibility of the parent into account, so code reading events in the same frame sees none.
    form->SetVisible(false);
    EXPECT_EQ(b->GetEvent(), 0);
}

TEST_F(GuiFixture, GuiCommandRunsOnceOnACompletedClickAndNotWhenDisabled)
{
    ResetCommandLog();
    CScriptFunctions* script = core->GetScript();
    ASSERT_TRUE(script->AddCommand(L"GuiTestCmd", CountingCommand));
    EXPECT_FALSE(script->AddCommand(L"GuiTestCmd", OtherCommand)); // the first callback stays

    auto form = LoadForm(kButtonForm);
    CGUIBaseObject* b = form->GetChild(L"B");
    // Press, hold, release: the command must wait for the third frame, where the click completes,
    // and must not repeat in a fourth frame with the button still up.
    Frame(*form, 0, 0, true);
    Frame(*form, 0, 0, true);
    EXPECT_EQ(g_Runs, 0); // not on the press
    Frame(*form, 0, 0, false);
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(g_LastSender, b);
    EXPECT_EQ(g_LastParam, 0);
    Frame(*form, 0, 0, false);
    EXPECT_EQ(g_Runs, 1);

    // Game forms call the control base's Update by name; the children still run.
    MoveAndButton(0, 0, true);
    // The qualified name switches off virtual dispatch, so an override in the form is skipped. The
    // base Update alone must therefore reach the children and run their commands.
    form->CGUIBaseObject::Update(0.016f, cursor.get());
    MoveAndButton(0, 0, false);
    form->CGUIBaseObject::Update(0.016f, cursor.get());
    EXPECT_EQ(g_Runs, 2);
    ResetCommandLog();

    b->SetEnable(false);
    Click(*form, 0, 0);
    EXPECT_EQ(g_Runs, 0);
    // Pressed while disabled, released once enabled again: no click.
    Frame(*form, 0, 0, true);
    // Enabling the button under a held press must not turn the coming release into a click,
    // because the press was never its own.
    b->SetEnable(true);
    Frame(*form, 0, 0, false);
    EXPECT_EQ(g_Runs, 0);

    // CommandEvent="press" runs on the press.
    ResetCommandLog();
    auto pressForm = LoadForm(R"(<Form Name="F">
  <Button Name="B" X="412" Y="334" Width="200" Height="100" Command="GuiTestCmd" CommandEvent="press"/>
</Form>)");
    // The press itself runs the command; the release that follows must not run it a second time.
    Frame(*pressForm, 0, 0, true);
    EXPECT_EQ(g_Runs, 1);
    Frame(*pressForm, 0, 0, false);
    EXPECT_EQ(g_Runs, 1);

    // A command nobody registered is logged once per name and ignored.
    auto unknown = LoadForm(R"(<Form Name="F">
  <Button Name="B" X="412" Y="334" Width="200" Height="100" Command="GuiNoSuchCmd"/>
</Form>)");
    Click(*unknown, 0, 0);
    Click(*unknown, 0, 0);
    // Two clicks, one entry. The count covers the whole test, as the log was last cleared in
    // SetUp.
    EXPECT_EQ(JournalCount(L"GuiNoSuchCmd"), 1);
}

TEST_F(GuiFixture, GuiListRowClickSelectsTheRowAndPassesItToTheCommand)
{
    ResetCommandLog();
    core->GetScript()->AddCommand(L"GuiListCmd", CountingCommand);
    // 200 x 100 list centred at (0, 0), rows of 20 from its top edge (z = 50).
    auto form = LoadForm(R"(<Form Name="F">
  <List Name="L" X="412" Y="334" Width="200" Height="100" RowHeight="20" Command="GuiListCmd"/>
  <List Name="Z" X="412" Y="534" Width="200" Height="100" RowHeight="20" Command="GuiListCmd" CommandZone="40"/>
</Form>)");
    auto* list = dynamic_cast<CGUIList*>(form->GetChild(L"L"));
    ASSERT_NE(list, nullptr);
    for (const wchar_t* row : {L"anna", L"bert", L"cleo"}) list->AddRow(row);
    EXPECT_EQ(list->GetRowCount(), 3);

    // z = 20 is 30 below the top edge, and 30 / 20 gives row 1, counted from 0. That index is also
    // what the command gets as its parameter.
    Click(*form, 0, 50 - 30); // the second row
    EXPECT_EQ(list->GetSelect(), 1);
    EXPECT_STREQ(list->GetText(), L"bert");
    EXPECT_EQ(g_Runs, 1);
    EXPECT_EQ(g_LastParam, 1);
    EXPECT_EQ(g_LastSender, list);

    // z = -40 is 90 below the top edge, which would be row 4. The point is still on the list, but
    // there are only three rows, so the selection stays and no command runs.
    Click(*form, 0, 50 - 90); // below the last row: nothing changes
    EXPECT_EQ(list->GetSelect(), 1);
    EXPECT_EQ(g_Runs, 1);

    // An index past the end clears the selection instead of being clamped to the last row. Texts
    // of missing rows are empty strings, so they can be used without a null check.
    list->SetSelect(7);
    EXPECT_EQ(list->GetSelect(), -1);
    EXPECT_STREQ(list->GetRowText(5), L"");
    EXPECT_STREQ(list->GetText(), L"");
    list->Clear();
    EXPECT_EQ(list->GetRowCount(), 0);

    // With a command zone only the right end of a row runs the command.
    auto* zoned = dynamic_cast<CGUIList*>(form->GetChild(L"Z"));
    zoned->AddRow(L"a");
    zoned->AddRow(L"b");
    // This list is centred at z = -200, its top edge at -150. The click 10 below that hits row 0,
    // but x = -50 lies left of the zone, which covers the last 40 units from x = 60 to 100: the
    // row is selected and no command runs.
    Click(*form, -50, -200 + 50 - 10);
    EXPECT_EQ(zoned->GetSelect(), 0);
    EXPECT_EQ(g_Runs, 1);
    // x = 90 is inside the zone and 30 below the top edge is row 1, so this click both selects and
    // runs the command.
    Click(*form, 90, -200 + 50 - 30);
    EXPECT_EQ(zoned->GetSelect(), 1);
    EXPECT_EQ(g_Runs, 2);
    EXPECT_EQ(g_LastParam, 1);

    // The rows' texts keep out of the command zone (and, centred, as far from
    // the left), drawn smaller when long; a list without a zone uses its width.
    list->AddRow(L"anna");
    qelcore::CRenderSystem* rs = core->GetRender();
    rs->Begin();
    form->Render();
    std::vector<qelmath::Rect2<float>> rects;
    for (const qelcore::SDrawRecord& r : rs->FrameJournal())
        if (r.kind == qelcore::SDrawRecord::Text) rects.push_back(r.rect);
    // One text from the first list, which was cleared and given one row again, then two from the
    // zoned list, in the order of the children.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_FLOAT_EQ(rects[0].right - rects[0].left, 200.0f);
    // At most 200 - 2 * 40 = 120 wide, and more than 100: the zone is kept free on both sides with
    // less than 10 of extra margin each. The equal centres checked below show that the text is not
    // pushed to the left by the zone.
    EXPECT_LE(rects[1].right - rects[1].left, 200.0f - 2 * 40.0f);
    EXPECT_GT(rects[1].right - rects[1].left, 200.0f - 2 * 50.0f);
    EXPECT_FLOAT_EQ((rects[1].left + rects[1].right) * 0.5f, (rects[0].left + rects[0].right) * 0.5f);
}

TEST_F(GuiFixture, GuiEditTakesTypedCharactersUpToItsMaximalLength)
{
    auto form = LoadForm(R"(<Form Name="F">
  <Edit Name="E" X="412" Y="334" Width="200" Height="40" MaxLength="5"/>
</Form>)");
    auto* edit = dynamic_cast<CGUIEdit*>(form->GetChild(L"E"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMaxLength(), 5);

    // Sends the characters and runs one frame with the cursor off the field and the button up, so
    // that typing alone cannot change the focus.
    auto type = [&](const std::wstring& chars) {
        for (wchar_t c : chars) core->GetInput()->InjectChar(c);
        Frame(*form, 300, 300, false);
    };
    type(L"ab");
    EXPECT_STREQ(edit->GetText(), L""); // no focus yet

    edit->SetFocus(true);
    // The carriage return is dropped and does not count towards the length. After a, b, c, d, e
    // the five places are full, so f and g are refused.
    type(L"abc\rdefg");
    EXPECT_STREQ(edit->GetText(), L"abcde");
    // Character 8 is backspace; two of them take "abcde" to "abc". The next line sends six for
    // three characters, and the surplus must do nothing.
    type(std::wstring(1, wchar_t(8)) + wchar_t(8));
    EXPECT_STREQ(edit->GetText(), L"abc");
    type(std::wstring(6, wchar_t(8)));
    EXPECT_STREQ(edit->GetText(), L"");

    // The limit holds for text set by code too: it is cut to its first five characters.
    edit->SetText(L"longer than five");
    // Masking with three flags and comparing to one checks both things at once: shrinking is on,
    // centring and word breaks are off.
    EXPECT_STREQ(edit->GetText(), L"longe");
    edit->SetEnable(false);
    type(std::wstring(1, wchar_t(8)));
    EXPECT_STREQ(edit->GetText(), L"longe");
}

TEST_F(GuiFixture, GuiEditShowsABlinkingCaretAfterItsTextWhileFocused)
{
    auto form = LoadForm(R"(<Form Name="F">
  <Edit Name="E" X="412" Y="334" Width="200" Height="40" MaxLength="30"/>
</Form>)");
    auto* edit = dynamic_cast<CGUIEdit*>(form->GetChild(L"E"));
    ASSERT_NE(edit, nullptr);
    // One line from the left, drawn smaller rather than past the field.
    EXPECT_EQ(edit->GetTextFormat() & (eTextCenter | eTextWordBreak | eTextShrinkToFit), DWORD(eTextShrinkToFit));
    qelcore::CRenderSystem* rs = core->GetRender();
    // Draws a new frame and returns its first text, or an empty string when no text was drawn.
    // Nothing is updated here, so drawing alone does not move the blink along.
    auto drawn = [&] {
        rs->Begin();
        form->Render();
        for (const qelcore::SDrawRecord& r : rs->FrameJournal())
            if (r.kind == qelcore::SDrawRecord::Text) return r.text;
        return std::wstring();
    };
    // Lets the given time pass for the form in one update, with the cursor off the field so that
    // the focus stays.
    auto wait = [&](float seconds) {
        MoveAndButton(300, 300, false);
        form->Update(seconds, cursor.get());
    };
    edit->SetText(L"Mina");
    EXPECT_EQ(drawn(), L"Mina"); // no focus: no caret
    edit->SetFocus(true);
    EXPECT_EQ(drawn(), L"Mina|");
    wait(0.3f);
    EXPECT_EQ(drawn(), L"Mina|");
    // 0.3 + 0.3 = 0.6 seconds since the focus came, past the half second for which the caret is
    // shown.
    wait(0.3f);
    EXPECT_EQ(drawn(), L"Mina"); // off for the second half second
    core->GetInput()->InjectChar(L'x');
    wait(0.016f);
    EXPECT_EQ(drawn(), L"Minax|"); // typing brings it back at once
    EXPECT_STREQ(edit->GetText(), L"Minax"); // the caret is drawn, never part of the text
    // Two half seconds make a whole blink, so the caret is back in its visible half.
    wait(0.5f);
    wait(0.5f);
    EXPECT_EQ(drawn(), L"Minax|");
    edit->SetText(L"");
    EXPECT_EQ(drawn(), L"|"); // an empty field shows where typing starts
    // x = 300 is beyond the right edge at 100. Without focus the empty field has no caret to draw
    // either, so no text is left.
    Click(*form, 300, 0); // a press elsewhere takes the focus
    EXPECT_FALSE(edit->GetFocus());
    EXPECT_EQ(drawn(), L"");
}

TEST_F(GuiFixture, GuiCheckBoxClickToggles)
{
    auto form = LoadForm(R"(<Form Name="F">
  <CheckBox Name="C" X="412" Y="334" Width="200" Height="100" Check="1"/>
</Form>)");
    auto* check = dynamic_cast<CGUICheckBox*>(form->GetChild(L"C"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());
    Click(*form, 0, 0);
    EXPECT_FALSE(check->GetCheck());
    Click(*form, 0, 0);
    EXPECT_TRUE(check->GetCheck());
    // Off the box, whose right edge is at x = 100: the click must leave the tick as it is.
    Click(*form, 300, 0);
    EXPECT_TRUE(check->GetCheck());
    check->SetEnable(false);
    Click(*form, 0, 0);
    EXPECT_TRUE(check->GetCheck());
}

TEST_F(GuiFixture, GuiSliderValueFollowsTheDraggedCursorAlongItsWidth)
{
    // 200 wide, from x = -100 to 100.
    auto form = LoadForm(R"(<Form Name="F">
  <Slider Name="S" X="412" Y="364" Width="200" Height="40" Value="0.5"/>
</Form>)");
    auto* slider = dynamic_cast<CGUISlider*>(form->GetChild(L"S"));
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);

    // The value is the cursor's distance from the left end divided by the width: (-50 + 100) / 200
    // = 0.25.
    Frame(*form, -50, 0, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    Frame(*form, 50, 100, true); // dragging keeps following, off the bar too
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    // (400 + 100) / 200 would be 2.5; the value stops at 1.
    Frame(*form, 400, 0, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    Frame(*form, 400, 0, false);
    // If the slider still followed, x = -100 would bring the value to 0, so an unchanged 1 shows
    // that the release ended the drag.
    Frame(*form, -100, 0, false); // moving without the button changes nothing
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    Frame(*form, -300, 0, true); // a press off the bar starts no drag
    // The cursor is now on the bar with the button held, where a running drag would give 0.05.
    // Only a press that began on the bar may move the value.
    Frame(*form, -90, 0, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);

    slider->SetValue(-2.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    slider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(GuiFixture, GuiTemplatesFromTheGameLoadOnPickModelsAndPlayTheirSounds)
{
    // A triangle pick object: its box is 200 x 200 around (100, 0, 100), the
    // triangle covers the lower-left half.
    dir.Write("DHW_GP.QELT", "o B_pod_pokup_T\nv 0 0 0\nv 200 0 0\nv 0 0 200\nf 1 2 3\n");
    dir.Write("DHW_GP.QELM", "o B_pod_pokup\nv 0 0 0\nv 200 0 0\nv 0 0 200\nf 1 2 3\n");
    // Two triangles forming a rectangle 600 wide, from z = -400 to -360. Its centre, z = -380,
    // becomes the label's position and its width the label's width.
    dir.Write("dhw_final_screen_01.QELT", "o text_T\nv -300 0 -400\nv 300 0 -400\nv 300 0 -360\nv -300 0 -360\n"
                                          "f 1 2 3\nf 1 3 4\n");
    const std::string button = R"(<Button Name="BUpCart" LoadName="B_pod_pokup">
  <BaseProperty Default_FileName_Model="DHW_GP.QELM" Default_FileName_Trigger="DHW_GP.QELT">
    <TriggerMouse3D/><Transform/>
    <Sounds><Click Name="I_Button_Small_Down"/><Up Name="I_Button_Small_Up"/></Sounds>
  </BaseProperty>
  <Property><Font><Default Name="Font_interface1_numdef" MaxChar="40" Dynamic="0"/></Font><Text NameText=""/></Property>
</Button>)";
    const std::string label = R"(<Label Name="LName" LoadName="text">
  <BaseProperty Default_FileName_Trigger="dhw_final_screen_01.QELT" Default_FileName_Model="text_T">
    <TriggerMouse3D/><Transform/>
  </BaseProperty>
  <Font Name="Font_title" MaxChar="1024" Dynamic="1"/>
  <Text fPerenos="1" HOrientation="CENTER" VOrientation="TOP"/>
</Label>)";

    TiXmlDocument labelDoc;
    ASSERT_TRUE(qelxml::ParseDocument(labelDoc, label));
    CGUILabel text(core.get());
    ASSERT_GE(text.Load(qelxml::FirstChildElementUpper(&labelDoc, "label"), 3), 0);
    EXPECT_FLOAT_EQ(text.GetPosition3D().z, -380.0f); // placed by text_T
    EXPECT_FLOAT_EQ(text.GetWidth(), 600.0f);
    EXPECT_EQ(text.GetFont().GetFontName(), L"Font_title");
    EXPECT_EQ(text.GetTextFormat(), static_cast<DWORD>(eTextCenter | eTextTop | eTextWordBreak));
    text.SetPositionZ3D(-384 - 200);
    text.SetText(L"the end");
    qelcore::CRenderSystem* rs = core->GetRender();
    rs->Begin();
    text.Render();
    const qelcore::SDrawRecord* drawn = FindText(*rs, L"the end");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->name, L"Font_title");
    // The label's centre at z = -584 is pixel 968, and half its height of 40 above that is 948.
    // That is below the visible screen, yet the text is still recorded.
    EXPECT_FLOAT_EQ(drawn->rect.top, 384.0f + 584.0f - 20.0f);

    TiXmlDocument buttonDoc;
    ASSERT_TRUE(qelxml::ParseDocument(buttonDoc, button));
    CGUIButton b(core.get());
    ASSERT_GE(b.Load(buttonDoc.RootElement(), 11), 0);
    EXPECT_EQ(b.GetName(), L"BUpCart");
    EXPECT_NE(b.GetStateModel(0), nullptr);
    EXPECT_NE(b.GetTrigger(), nullptr);
    EXPECT_FLOAT_EQ(b.GetPosition3D().x, 100.0f);
    EXPECT_FLOAT_EQ(b.GetPosition3D().z, 100.0f);
    // The pick triangle is the hit area, not its box.
    EXPECT_TRUE(b.HitTest(V3(30, 0, 30)));
    // The slanted edge is x + z = 200. (30, 30) is below it; (170, 170) sums to 340 and is
    // outside, although it lies within the box.
    EXPECT_FALSE(b.HitTest(V3(170, 0, 170)));

    CGameSoundSystem* sound = core->GetSound();
    sound->ClearJournal();
    // Frame drives the button without a form. The sound named Click is played on the press and the
    // one named Up on the release.
    Frame(b, 30, 30, true);
    EXPECT_TRUE(sound->WasPlayed(L"I_Button_Small_Down"));
    EXPECT_FALSE(sound->WasPlayed(L"I_Button_Small_Up"));
    Frame(b, 30, 30, false);
    EXPECT_TRUE(sound->WasPlayed(L"I_Button_Small_Up"));

    // Moved, the pick area goes along.
    b.SetPosition3D(V3(-300, 0, -100));
    // The centre went from (100, 100) to (-300, -100), a shift of (-400, -200), so the old hit
    // point (30, 30) is now at (-370, -170).
    EXPECT_TRUE(b.HitTest(V3(-370, 0, -170)));
    EXPECT_FALSE(b.HitTest(V3(30, 0, 30)));
}

TEST_F(GuiFixture, GuiFormAlphaAndVisibilityReachTheChildren)
{
    auto form = LoadForm(R"(<Form Name="F">
  <Label Name="A" X="0" Y="0" Width="100" Height="20"><Text Value="shown"/></Label>
  <Label Name="H" X="0" Y="0" Width="100" Height="20" Visible="0"><Text Value="hidden"/></Label>
</Form>)");
    form->SetAlpha(0.5f);
    form->GetChild(L"A")->SetAlpha(0.5f);
    qelcore::CRenderSystem* rs = core->GetRender();
    rs->Begin();
    form->Render();
    const qelcore::SDrawRecord* a = FindText(*rs, L"shown");
    ASSERT_NE(a, nullptr);
    // The alphas multiply down the tree: 0.5 * 0.5 = 0.25. The tolerance leaves room for rounding.
    EXPECT_NEAR(a->alpha, 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(a->rect.left, 0.0f);
    EXPECT_FLOAT_EQ(a->rect.bottom, 20.0f);
    EXPECT_EQ(FindText(*rs, L"hidden"), nullptr);

    // Moving the form moves what its children draw.
    form->AddPositionX3D(30);
    rs->Begin();
    form->Render();
    // Looked up again because the record found before belonged to the previous frame.
    a = FindText(*rs, L"shown");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->rect.left, 30.0f);

    form->SetVisible(false);
    rs->Begin();
    form->Render();
    // An invisible form draws nothing at all, not even for children that are visible themselves.
    EXPECT_TRUE(rs->FrameJournal().empty());
}

TEST_F(GuiFixture, GuiFormScreenPlacementMovesAndScalesAboutItsAnchor)
{
    auto form = LoadForm(kButtonForm); // B: 200 x 100 around screen (512, 384)
    CGUIBaseObject* b = form->GetChild(L"B");
    form->KorectOpornPoint2D(V3(516, 388, 0), 1, 1);
    EXPECT_TRUE(b->HitTest(V3(95, 0, 45))); // setting the anchor moves nothing
    EXPECT_FALSE(b->HitTest(V3(105, 0, 0)));

    // The anchor goes to the screen point: everything moves by (100, 62) pixels.
    form->SetPosition2D(V3(616, 450, 0), 1);
    EXPECT_FLOAT_EQ(form->GetPosition2D().x, 616.0f);
    // Pixels grow downwards and z upwards, so the move by (100, 62) is (100, -62) here. The button
    // now covers x from 0 to 200 and z from -112 to -12.
    EXPECT_TRUE(b->HitTest(V3(195, 0, -62 + 45)));
    EXPECT_FALSE(b->HitTest(V3(0, 0, 45)));
    // GetScreenRect includes the form's placement, while GetRect below still gives the place
    // within the form, 412 as in the XML. Mixing the two up would apply the move twice or not at
    // all.
    qelmath::Rect2<float> placed = b->GetScreenRect();
    EXPECT_FLOAT_EQ(placed.left, 412.0f + 100.0f);
    EXPECT_FLOAT_EQ(placed.top, 334.0f + 62.0f);
    // Text in the form's frame: the child's rectangle through the form's 2-D matrix.
    qelmath::Rect2<float> local = b->GetRect();
    EXPECT_FLOAT_EQ(local.left, 412.0f);
    V3 corner = form->GetWorldMatrix2D().TransformPoint(V3(local.left, local.top, 0));
    EXPECT_FLOAT_EQ(corner.x, placed.left);
    EXPECT_FLOAT_EQ(corner.y, placed.top);

    // Half size about the anchor, which stays at (616, 450).
    form->SetScaleX(0.5f);
    form->SetScaleY(0.5f);
    placed = b->GetScreenRect();
    EXPECT_FLOAT_EQ(placed.width, 100.0f);
    EXPECT_FLOAT_EQ(placed.height, 50.0f);
    // The left edge was 104 to the left of the anchor and is now 52: 616 - 52 = 564. The top edge
    // was 54 above and is now 27: 450 - 27 = 423.
    EXPECT_FLOAT_EQ(placed.left, 616.0f + (412.0f - 516.0f) * 0.5f);
    EXPECT_FLOAT_EQ(placed.top, 450.0f + (334.0f - 388.0f) * 0.5f);
}

TEST_F(GuiFixture, GuiMessageBoxShowsItsButtonsAndReportsTheOneThatClosedIt)
{
    core->GetTextManager()->LoadFromText(
        R"(<Texts><Section Name="k_hint_menu"><Text Key="t_check" Value="No more hints"/></Section></Texts>)");
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, R"(<HintMenu><MessageBox Name="Box" TextSection="k_hint_menu"
        Padding="10" MinWidth="100" LineHeight="20" ButtonHeight="40" ButtonWidth="80" CheckHeight="30"/></HintMenu>)"));
    CGUIMessageBox box(core.get());
    ASSERT_GE(box.Load(qelxml::FirstChildElementUpper(doc.RootElement(), "MessageBox"), 3), 0);
    EXPECT_STREQ(box.GetDefaultKeyText(L"t_check"), L"No more hints");
    // An unknown key gives an empty string, so the result can go straight into the setters below.
    EXPECT_STREQ(box.GetDefaultKeyText(L"t_none"), L"");

    box.Clear();
    box.SetTitle(L"Title", 0, L"", 300, 1);
    box.SetText(L"Some text", 1, L"", 400, 1);
    box.SetButtonProperty(L"OK", L"", L"");
    box.SetCheckProperty(1, box.GetDefaultKeyText(L"t_check"));
    // Only the OK button was given a text after Clear, and a button without one stays hidden.
    EXPECT_FALSE(box.Button(CGUIMessageBox::eBoxCancel)->GetVisible());
    EXPECT_TRUE(box.Button(CGUIMessageBox::eBoxOk)->GetVisible());

    // Anchored by its left and top edges at (-200, 100).
    box.SetPosition3D(V3(-200, 0, 100));
    // Before VisibleBox an update reports 0, the same as an open box in which nothing was chosen.
    // IsBoxVisible tells the two apart.
    EXPECT_EQ(box.UpdateBox(0.016f, cursor.get()), 0); // not shown yet
    box.VisibleBox(0, 0);
    ASSERT_TRUE(box.IsBoxVisible());
    qelmath::Rect2<float> r = box.GetRenderRect();
    // The position is the box's top-left corner, not its centre as with the other controls: (-200,
    // 100) is pixel (312, 284).
    EXPECT_FLOAT_EQ(r.left, 512.0f - 200.0f);
    EXPECT_FLOAT_EQ(r.top, 384.0f - 100.0f);
    EXPECT_GT(r.height, 0.0f);

    qelcore::CRenderSystem* rs = core->GetRender();
    rs->Begin();
    box.Render();
    EXPECT_NE(FindText(*rs, L"Some text"), nullptr);
    EXPECT_NE(FindText(*rs, L"No more hints"), nullptr);

    // Tick the check box, then press OK.
    CGUICheckBox* check = box.CheckBox();
    // The box lays out its parts itself, so the test takes the check box's place from its matrix
    // instead of relying on fixed numbers.
    V3 c = check->GetGlobalMatrix().TransformPoint(V3());
    MoveAndButton(c.x, c.z, true);
    EXPECT_EQ(box.UpdateBox(0.016f, cursor.get()), 0);
    MoveAndButton(c.x, c.z, false);
    // Ticking the check box is a completed click too, but it must not close the box or be reported
    // as a button.
    EXPECT_EQ(box.UpdateBox(0.016f, cursor.get()), 0);
    EXPECT_TRUE(box.GetCheck());

    V3 ok = box.Button(CGUIMessageBox::eBoxOk)->GetGlobalMatrix().TransformPoint(V3());
    MoveAndButton(ok.x, ok.z, true);
    EXPECT_EQ(box.UpdateBox(0.016f, cursor.get()), 0);
    MoveAndButton(ok.x, ok.z, false);
    // The result comes on the release and only in that frame's return value: the closed bit
    // together with the bit of the button. The box has hidden itself by then.
    EXPECT_EQ(box.UpdateBox(0.016f, cursor.get()), CGUIMessageBox::eBoxClosed | CGUIMessageBox::eBoxOk);
    EXPECT_FALSE(box.IsBoxVisible());

    rs->Begin();
    box.Render();
    EXPECT_EQ(FindText(*rs, L"Some text"), nullptr);
    // Render skips a closed box, RenderAlways draws it regardless, still with its last text.
    box.RenderAlways();
    EXPECT_NE(FindText(*rs, L"Some text"), nullptr);

    EXPECT_EQ(box.CreateModel(L"arrow"), nullptr); // the box names no model file
}

TEST_F(GuiFixture, GuiFontsInterfaceScaleAndDefaultFontRecord)
{
    EXPECT_FLOAT_EQ(GetKH(), 1.0f);
    // The factor follows the current height against 768: 600 / 768 = 0.78125. GetKH reads it at
    // once, while the core's own factor is set by CalculateInterfaceKoef.
    core->GetRender()->GetParams().Height = 600;
    EXPECT_FLOAT_EQ(GetKH(), 600.0f / 768.0f);
    CalculateInterfaceKoef(core.get());
    EXPECT_FLOAT_EQ(core->GetInterfaceKoef(), 600.0f / 768.0f);
    core->GetRender()->GetParams().Height = 768;

    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, R"(<DefaultInit name="Font_gui_test" HEIGHT="20" ScaleX="2"/>)"));
    // Changes a global record that later controls start from, so it has to come before the label
    // is loaded. The call with null at the end puts the built-in record back; without it, tests
    // run afterwards would get this font.
    LoadDefaultInitFont(doc.RootElement());
    EXPECT_EQ(GetDefInitFont().Name, L"Font_gui_test");
    EXPECT_EQ(GetDefInitFont().Height, 20);
    EXPECT_FLOAT_EQ(GetDefInitFont().ScaleY, 1.0f); // missing: the built-in value
    auto form = LoadForm(R"(<Form Name="F"><Label Name="A"/></Form>)");
    EXPECT_EQ(form->GetChild(L"A")->GetFont().GetFontName(), L"Font_gui_test");
    LoadDefaultInitFont(nullptr);
    EXPECT_EQ(GetDefInitFont().Name, SInitInfoFont().Name);
}

// A control takes only presses that begin once it is there, and a click that
// runs its command is its own: nothing read after it sees that release.
TEST_F(GuiFixture, GuiControlsTakeOnlyPressesThatBeganAfterTheyCameAndKeepTheirClicks)
{
    ResetCommandLog();
    core->GetScript()->AddCommand(L"GuiTestCmd", CountingCommand);
    auto form = LoadForm(kButtonForm);
    CGUIBaseObject* b = form->GetChild(L"B");
    qelcore::CInputSystem* input = core->GetInput();

    struct SCase {
        const char* what;
        // Input frames still pass during this time, as MoveAndButton updates the input. The form
        // merely does not hear of them, so it comes back to a press that is already running.
        int framesAway;   // frames without an update of the form while the button is held
        bool hidden;      // hidden (not live) instead
        int runs;
    };
    const SCase cases[] = {
        {"pressed while it was there", 0, false, 1},
        {"pressed before it was updated again", 2, false, 0},
        {"pressed while it was hidden", 0, true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetCommandLog();
        // Starts from a form that is live and a button that is up, since the form and mDown are
        // shared by the three cases.
        Frame(*form, 0, 0, false);
        if (c.hidden) form->SetVisible(false);
        MoveAndButton(0, 0, true);
        // Only the first case lets the form see the press in the frame it happens. In the others
        // the form first meets the button already held, and the release two frames later must not
        // count as a click.
        if (c.framesAway == 0 && !c.hidden) form->Update(0.016f, cursor.get());
        for (int i = 0; i < c.framesAway; ++i) MoveAndButton(0, 0, true);
        form->SetVisible(true);
        Frame(*form, 0, 0, true);
        Frame(*form, 0, 0, false);
        EXPECT_EQ(g_Runs, c.runs);
        // Read after the form's update, within the same input frame. When the command ran, the
        // click was used up and the release is gone for later readers; otherwise it is still
        // there.
        EXPECT_EQ(input->IsButton(0, qelcore::eKeyReleased), c.runs == 0)
            << "the release is seen by others only when no command took it";
    }
    EXPECT_NE(b, nullptr);
}
