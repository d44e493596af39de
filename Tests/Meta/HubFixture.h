#pragma once
// The hub on the null devices and the game's data set: a loaded campaign
// controller in its hub state, the hub's texts, and helpers to read the
// sound journal and the rooms' controls.
#include "Logic/LogicFixture.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaScreen.h"
#include "Meta/MetaStars.h"
#include "Meta/Meta_ShopLab.h"
#include "Interface/NewTalker.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

#include <algorithm>

class HubFixture : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Hub.xml");
        g_HubMusicOn = false;
        g_KeyHomesStored = false;
        g_KeyDragActive = false;
        g_MetaAmbientSound.clear();
        g_LabRemarkCount = 0;
        Logic();
        ResetMetaStars(); // no stars unless a test puts them
        g_SoundSystem->ClearJournal();
    }

    CMetaManager& Hub() { return *g_MetaManager; }
    // Enters the hub at a room as the campaign controller does, and lets it fade in.
    CMetaScreen& Enter(int code)
    {
        Logic().GoToHubRoom(code);
        Run(0.5f);
        EXPECT_NE(Hub().mRoom, nullptr);
        return *Hub().mRoom;
    }
    // The room asks for a code; frames until the next room has faded in.
    void Leave(int code)
    {
        ASSERT_TRUE(Hub().mRoom->RequestTransition(code));
        Run(0.8f);
    }

    qelgame::CGUIBaseObject* HubButton(const wchar_t* name) { return g_MetaButtonsForm->GetChild(name); }
    qelgame::CGUIBaseObject* RoomButton(const wchar_t* name) { return Hub().mRoom->GetForm()->GetChild(name); }
    // Centre of a control in interface units.
    qelmath::Vec3<float> At(qelgame::CGUIBaseObject* c) { return c->GetPosition3D(); }
    void ClickOn(qelgame::CGUIBaseObject* c) { Click(At(c).x, At(c).z); }

    // A request of the journal with that action and name (fade -1: any).
    bool Requested(qelgame::SSoundJournalEntry::EAction action, const wchar_t* name, float fade = -1.0f) const
    {
        const auto& j = g_SoundSystem->Journal();
        return std::any_of(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.action == action && e.name == name && (fade < 0.0f || e.fade == fade);
        });
    }
    int Count(qelgame::SSoundJournalEntry::EAction action, const wchar_t* name) const
    {
        const auto& j = g_SoundSystem->Journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.action == action && e.name == name;
        }));
    }
};
