// A text table and a dialogue file (the input's texts split at a zero byte),
// read by the text manager and the dialogue manager; a few texts looked up
// and a dialogue started.
#include "FuzzSupport.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GameCore.h"
#include "qelgame/TextManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SWorld& world = fuzz::World();
    const std::vector<std::string_view> parts = fuzz::Split(data, size, 2);
    fuzz::Write("DataLoc/Texts/fuzz.xml", parts[0]);
    if (parts.size() > 1) fuzz::Write("Data/Dialogi/fuzz.xml", parts[1]);
    else fuzz::Remove("Data/Dialogi/fuzz.xml");
    {
        qelgame::CTextManager texts;
        texts.Load(L"DataLoc\\Texts\\fuzz.xml");
        texts.GetText(L"k_main_menu", L"t_play");
        texts.GetText(L"", L"");
        qelgame::CDialogManager dialogs(world.core);
        dialogs.Load(L"Data\\Dialogi\\fuzz.xml");
        dialogs.StartDialog(L"tips2_gp", L"t_tip");
        dialogs.Update(0.5f, nullptr);
        dialogs.Render();
    }
    fuzz::ForgetLog();
    return 0;
}
