// The collections room: what each page of the book shows, the page turning
// by buttons and by sweeping the held button over the markers.
#include "Left/CollectionsCommon.h"
#include "Meta/HubFixture.h"
#include "Meta/Meta_Collections.h"
#include "qelcore/RenderSystem.h"

#include <algorithm>
#include <string>

namespace {
using A = qelgame::SSoundJournalEntry;
}

class CollectionsRoom : public HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Rooms.xml");
        std::fill(std::begin(g_CollectionItems), std::end(g_CollectionItems), 0);
    }
    CMeta_Collections& Book()
    {
        auto* room = dynamic_cast<CMeta_Collections*>(&Enter(3));
        EXPECT_NE(room, nullptr);
        return *room;
    }
    std::wstring Child(const wchar_t* name) { return Hub().mRoom->GetForm()->GetChild(name)->GetText(); }
    // How many draws of that model name one render of the room makes.
    int Drawn(const wchar_t* name)
    {
        qelcore::CRenderSystem& r = *mCore->GetRender();
        r.Begin();
        Hub().mRoom->Render();
        return static_cast<int>(std::count_if(r.FrameJournal().begin(), r.FrameJournal().end(),
                                              [&](const qelcore::SDrawRecord& d) { return d.name == name; }));
    }
};

TEST_F(CollectionsRoom, EachPageShowsItsTwoCollectionsUnderItsHeadersWithItsRewards)
{
    // Found: item 0 of every collection and item 3 of collection 5.
    for (int c = 0; c < kCollectionCount; ++c) g_CollectionItems[c * kCollectionItemCount] = 1;
    g_CollectionItems[5 * kCollectionItemCount + 3] = 1;
    CMeta_Collections& book = Book();
    struct SPage {
        const wchar_t* header1;
        const wchar_t* header2;
        const wchar_t* reward1;
        const wchar_t* reward2;
    };
    // The headers of pages 2 to 4 name other collections than the cells show.
    const SPage pages[] = {
        {L"African Charms", L"Voodoo Dolls", L"Reward: Hammer", L"Reward: Mace"},
        {L"Vampire Heirlooms", L"Transylvanian Relics", L"Reward: Serpent Staff", L"Reward: Club"},
        {L"Zombie Masks", L"Zombie Bells", L"Reward: Axe", L"Reward: 40 stars"},
        {L"Zombie Crowns", L"Zombie Teeth", L"Reward: 50 stars", L"Reward: 60 stars"},
        {L"Zombie Rags", L"Zombie Lanterns", L"Reward: 70 stars", L"Reward: 80 stars"},
    };
    for (int p = 0; p < CMeta_Collections::kPages; ++p) {
        SCOPED_TRACE(p);
        book.ShowPage(p);
        EXPECT_EQ(book.mPage, p);
        EXPECT_EQ(Child(L"LColName1"), pages[p].header1);
        EXPECT_EQ(Child(L"LColName2"), pages[p].header2);
        EXPECT_EQ(Child(L"LRewardName1"), pages[p].reward1);
        EXPECT_EQ(Child(L"LRewardName2"), pages[p].reward2);
        for (int c = 0; c < CMeta_Collections::kCells; ++c) {
            const CMeta_Collections::SCell& cell = book.mCells[static_cast<std::size_t>(c)];
            const int k = 2 * p + c / 5, j = c % 5;
            const bool found = j == 0 || (k == 5 && j == 3);
            EXPECT_EQ(cell.found, found) << c;
            // One item model per cell: the found one or the grey one.
            EXPECT_EQ(cell.item != nullptr, found) << c;
            EXPECT_EQ(cell.itemGrey != nullptr, !found) << c;
            ASSERT_NE(cell.label, nullptr);
            const std::wstring key = L"t_" + g_CollectionNames[k] + L"_" + std::to_wstring(j + 1);
            EXPECT_STREQ(cell.label->GetText(), g_TextManager->GetText(L"k_collections", key.c_str()));
        }
    }
}

TEST_F(CollectionsRoom, TheButtonsTurnOnePageAndStopAtTheCoversAndAMissingItemShowsGreyWithoutItsName)
{
    CMeta_Collections& book = Book();
    ASSERT_EQ(book.mPage, 0);
    ClickOn(RoomButton(L"BLeft"));
    EXPECT_EQ(book.mPage, 0);
    for (int p = 1; p <= 4; ++p) {
        ClickOn(RoomButton(L"BRight"));
        EXPECT_EQ(book.mPage, p);
    }
    ClickOn(RoomButton(L"BRight"));
    EXPECT_EQ(book.mPage, 4);
    ClickOn(RoomButton(L"BLeft"));
    EXPECT_EQ(book.mPage, 3);

    // Nothing found: every cell draws its grey frame and grey item, no name.
    EXPECT_EQ(Drawn(L"yacheyka_dis"), 10);
    EXPECT_EQ(Drawn(L"yacheyka_def"), 0);
    EXPECT_EQ(Drawn(L"kol_zomb_03_M_1__g"), 1); // page 3: collections 6 and 7
    EXPECT_EQ(Drawn(L"kol_zomb_03_M_1"), 0);
    g_CollectionItems[6 * kCollectionItemCount] = 1;
    book.ShowPage(3);
    EXPECT_EQ(Drawn(L"yacheyka_def"), 1);
    EXPECT_EQ(Drawn(L"kol_zomb_03_M_1"), 1);
    EXPECT_EQ(Drawn(L"kol_zomb_03_M_1__g"), 0);
}

TEST_F(CollectionsRoom, SweepingTheHeldButtonOverTheMarkersTurnsToEachPageWithOneSoundEach)
{
    CMeta_Collections& book = Book();
    const auto at = [&](int i) { return book.mMarkers[static_cast<std::size_t>(i)].position; };
    g_SoundSystem->ClearJournal();
    Frame(1.0f / 60.0f, at(0).x, at(0).z + 80.0f, true); // pressed beside the markers
    for (int i = 1; i < CMeta_Collections::kMarkers; ++i) {
        Frame(1.0f / 60.0f, at(i).x, at(i).z, true);
        EXPECT_EQ(book.mPage, i);
        Frame(1.0f / 60.0f, at(i).x, at(i).z, true); // staying on it turns nothing
        EXPECT_TRUE(book.mMarkers[static_cast<std::size_t>(i)].pressed);
    }
    EXPECT_EQ(Count(A::Play, L"I_Button_Small_Down"), 4);
    Frame(1.0f / 60.0f, at(0).x, at(0).z, false); // released: hovering only
    EXPECT_EQ(book.mPage, 4);
    Frame(1.0f / 60.0f, at(0).x, at(0).z, false);
    EXPECT_TRUE(book.mMarkers[0].hovered);
    EXPECT_FALSE(book.mMarkers[0].pressed);
    Click(at(2).x, at(2).z);
    EXPECT_EQ(book.mPage, 2);
    EXPECT_TRUE(book.mMarkers[2].isCurrent);
    EXPECT_FALSE(book.mMarkers[4].isCurrent);
}

TEST_F(CollectionsRoom, AFoundCellsFrameSitsOnTheCellWithATagUnderItsName)
{
    CMeta_Collections& book = Book();
    for (const CMeta_Collections::SCell& cell : book.mCells) {
        ASSERT_NE(cell.frame, nullptr);
        ASSERT_NE(cell.frameGrey, nullptr);
        ASSERT_NE(cell.label, nullptr);
        const auto found = cell.frame->GetAABBox(1);
        const auto grey = cell.frameGrey->GetAABBox(1);
        // Both frames are centred on the cell, so a found and a missing item line up.
        EXPECT_NEAR((found.min.x + found.max.x) / 2, cell.position.x, 1.0f);
        EXPECT_NEAR((found.min.z + found.max.z) / 2, cell.position.z, 1.0f);
        EXPECT_NEAR((grey.min.z + grey.max.z) / 2, cell.position.z, 1.0f);
        // The light name is written over the book's light page: the found
        // frame brings the dark tag it stands on.
        const float name = cell.label->GetPosition3D().z;
        EXPECT_GT(found.max.z, name + 10.0f);
        EXPECT_LT(grey.max.z, name);
    }
}
