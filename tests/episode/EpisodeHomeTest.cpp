// The episode home's rules on the real home scene and shop board, with a real record on an embedded
// backend: the story track by level, collection counts, map width, the wardrobe, the gacha and the shop.
#include "LiveManagersTest.h"

#include "game/app/GameSetting.h"
#include "game/app/Names.h"
#include "game/episode/CItemLine.h"
#include "game/episode/CItemNode.h"
#include "game/episode/ButtonSwapObject.h"
#include "game/episode/Episode1_Home.h"
#include "game/episode/PartObject.h"
#include "game/episode/ShopBoard.h"
#include "game/episode/ShopBoardProductInfo.h"
#include "game/episode/SkinListController.h"
#include "game/episode/UI_HomeCollectionItemsInfo.h"
#include "game/episode/UI_TildaConfidenceLevelUpInfo.h"
#include "game/episode/UiCategoryInfo.h"

#include "engine/core/Instantiate.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <fstream>

namespace {

// Reads a player record from the fixtures folder. A missing file leaves the stream empty, and
// parse then throws, so the test fails right here instead of running on an empty record.
nlohmann::json Fixture(const std::string& name) {
    std::ifstream in(std::string(LUMIVALE_EPISODE_FIXTURES) + "/" + name);
    return nlohmann::json::parse(in);
}

// Builds one inventory entry in the record's JSON shape: item code 8 with the skin's id as
// subCode, held once. Tests push it into itemInventory before opening the home, which makes the
// skin owned from the start.
nlohmann::json SkinItem(const std::string& id) {
    return {{"Item", {{"code", 8}, {"subCode", id}}}, {"Count", 1}, {"range_min", 0}, {"range_max", 0}};
}

// Asks for the state in the hierarchy, so an object that is switched on under a switched-off
// parent counts as inactive. Null also counts as inactive, which means that
// EXPECT_FALSE(Active(x)) passes for a reference that is not set, while EXPECT_TRUE does not.
bool Active(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }

} // namespace

// Opens the real home scene on a record the test chooses and keeps pointers to the home and its
// wardrobe. The pointers are null until OpenHome has run, or until the test sets home itself as
// the level-up test does, so Node and Line may be used only after that.
class EpisodeHomeTest : public LiveManagersTest {
protected:
    void SetUp() override {
        // No ads in the way.
        engine::SettingsStore::Device().SetFloat("ads.fillRate", 0);
        // Runs after the fill rate is stored, so that whatever the base class brings up finds a
        // rate of 0 from its first request on.
        LiveManagersTest::SetUp();
    }
    // The record has to be complete before this call, because the scene is filled from it while it
    // loads. Tests that want other game data replace main->GameData afterwards and then trigger
    // the part that reads it. The three frames let the scene's objects start before the pointers
    // are taken.
    void OpenHome(const nlohmann::json& record) {
        StartWithRecord(record);
        ASSERT_NE(m_engine->Scenes().LoadSceneNow(Names::ADDRESS_EP01_HOME), nullptr);
        m_engine->RunFrames(3);
        home = Episode1_Home::instance();
        ASSERT_NE(home, nullptr);
        wardrobe = home->ctrl_SkinList;
    }
    // Both indexes count from 0, while story ids count from 1: Node(0) is EP01001 and Node(35) is
    // EP01036.
    CItemNode* Node(std::size_t k) const { return home->parts->nodes[k]; }
    CItemLine* Line(std::size_t k) const { return home->parts->lines[k]; }
    engine::GameObject* Find(const std::string& path) const { return engine::GameObject::Find(path); }

    Episode1_Home* home = nullptr;
    SkinListController* wardrobe = nullptr;
};

TEST_F(EpisodeHomeTest, TheTrackReachesAsFarAsTheLevelAndTheFirstChapterAlways) {
    OpenHome(Fixture("level3.json"));  // level 3: exp 140 in 100..180
    ASSERT_EQ(home->parts->nodes.size(), 36u);
    // Level 3 opens exactly the nodes 0, 1 and 2, that is EP01001 to EP01003; node 3 is the first
    // that cannot be pressed. The loop goes through the whole track so that a node opened too far
    // along is caught as well.
    for (std::size_t k = 0; k < 36; ++k) {
        EXPECT_EQ(Node(k)->m_node_ext->Interactable(), k < 3) << "node " << k;
        EXPECT_EQ(Node(k)->storyId, fmt::format("EP01{:03}", k + 1));
    }
    // Node 4 lies beyond the level and node 1 within it, so the two lines check the number colour
    // of a closed and of an open chapter.
    EXPECT_EQ(Node(4)->tmp_No->color, engine::Color::FromRgba8(175, 221, 236));
    EXPECT_EQ(Node(1)->tmp_No->color, engine::Color::FromRgba8(190, 118, 33));
    // The partly filled segment is animated, so its value is read only after enough frames for the
    // fill to end; an earlier read would find it somewhere below 0.5.
    m_engine->RunFrames(150);  // the 2 s fill of the level's segment
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(Line(k)->value(), 1.f) << "line " << k;
    EXPECT_NEAR(Line(3)->value(), 0.5f, 1e-4f) << "(140 - 100) / (180 - 100)";
    // The handle marks how far the heroine has come: it sits on the one segment that is partly
    // filled, 40 of 80 points here, and the empty segment after it shows none.
    EXPECT_TRUE(Active(Line(3)->stHandle_Tilda));
    EXPECT_FLOAT_EQ(Line(4)->value(), 0.f);
    EXPECT_FALSE(Active(Line(4)->stHandle_Tilda));
    EXPECT_TRUE(Active(Node(0)->stOpened)) << "EP01001 is in openStory";
    // EP01002 is within reach of level 3 but wears the cover, in contrast to the opened mark on
    // the chapter before it.
    EXPECT_TRUE(Active(Node(1)->stExtCover));
}

TEST_F(EpisodeHomeTest, ALineFillsForwardOnlyAndAboveOneAtOnceWithoutItsCallback) {
    OpenHome(Fixture("level3.json"));
    CItemLine* line = Line(10);
    int calls = 0;
    line->SetValue(0.6f, 0, [&] { ++calls; });
    EXPECT_FLOAT_EQ(line->value(), 0.6f);
    EXPECT_TRUE(Active(line->stHandle_Tilda));
    // 0.4 is below the 0.6 already shown, so the value must stay where it is.
    line->SetValue(0.4f, 0, [&] { ++calls; });
    EXPECT_FLOAT_EQ(line->value(), 0.6f) << "a segment never empties by SetValue";
    // A value above 1 is cut to 1 and switches the segment to its full picture.
    line->SetValue(1.5f, 0, [&] { ++calls; });
    EXPECT_FLOAT_EQ(line->value(), 1.f);
    EXPECT_TRUE(Active(line->stOnImg));
    // Three calls have been made so far and one callback has run. The call with 1.5 is not the one
    // that ran it.
    EXPECT_EQ(calls, 1);
    // Zero is the exception to filling forward only: it empties even a full segment, from 1 back
    // to 0, and leaves the callback alone, so the count stays at 1.
    line->SetValue(0, 0, [&] { ++calls; });
    EXPECT_FLOAT_EQ(line->value(), 0.f);
    EXPECT_FALSE(Active(line->stOnImgL));
    EXPECT_EQ(calls, 1);
}

TEST_F(EpisodeHomeTest, MapWidthAndBackgroundsFollowTheLastArea) {
    OpenHome(Fixture("level3.json"));
    // The width is 7680 for each area up to and including the last one, counted from 0: area 2
    // gives 3 * 7680 = 23040 and area 7 gives 8 * 7680 = 61440.
    struct Case { std::int64_t area; float width; };
    for (const Case c : {Case{0, 7680}, Case{2, 23040}, Case{3, 30720}, Case{7, 61440}}) {
        home->SetAreas(c.area);
        EXPECT_FLOAT_EQ(home->rtEp1->sizeDelta.x, c.width) << "area " << c.area;
        // The two lists mirror each other. The last area shows its MapBackground and hides its
        // MapScrollBackground, and the other areas do the opposite. Both are read with the same
        // index, so they must stay equally long and in the same order.
        for (std::size_t i = 0; i < home->MapBackground.size(); ++i) {
            EXPECT_EQ(home->MapBackground[i]->ActiveSelf(), static_cast<std::int64_t>(i) == c.area);
            EXPECT_EQ(home->MapScrollBackground[i]->ActiveSelf(), static_cast<std::int64_t>(i) != c.area);
        }
    }
}

TEST_F(EpisodeHomeTest, CollectionSlotsCountHeldAgainstNeeded) {
    auto record = Fixture("level3.json");  // 3 feathers (2 needed), 1 bell (1 needed), no ribbon
    // The three tickets belong to the second area's collection, which is checked further down.
    // They go into the record before the home opens.
    record["Episode1"]["itemInventory"].push_back(
        {{"Item", {{"code", 7}, {"subCode", "Ep01_Col1_Ticket"}}}, {"Count", 3}, {"range_min", 0}, {"range_max", 0}});
    OpenHome(record);
    const auto* fernhill = home->HomeCollection[0].Get();
    // The text is held/needed, and the held count is not capped at what is needed: 3 feathers
    // against 2 give 3/2. The overlay covers a slot that falls short, as the ribbon does with 0/2,
    // and is off once the need is met.
    EXPECT_EQ(fernhill->tmpItemCount[0]->text, "3/2");
    EXPECT_FALSE(fernhill->stOverItem[0]->ActiveSelf());
    EXPECT_EQ(fernhill->tmpItemCount[1]->text, "0/2");
    EXPECT_TRUE(fernhill->stOverItem[1]->ActiveSelf());
    EXPECT_EQ(fernhill->tmpItemCount[3]->text, "1/1");
    EXPECT_FALSE(fernhill->stOverItem[3]->ActiveSelf());
    // Lantern Row asks for 2 tickets... held 3; a requirement the data sets to 5 shows 3/5 with its overlay.
    auto data = std::make_shared<GameDataInfo>(*main->GameData);
    (*data->Config_Episode1->AreaRequirements)[1].Item1_Count = 5;
    (*data->Config_Episode1->AreaRequirements)[1].Item2_Count = 0;
    // The game data is replaced by a changed copy, and the home has to look it up through the
    // manager again; a pointer to the earlier data kept by the home would show up as a stale count
    // below.
    main->GameData = data;
    // The texts on screen still come from the requirements the scene opened with, so they are
    // worked out again here from the same record and the new data.
    home->SetCollections(*user->Data->Episode1);
    const auto* lanternRow = home->HomeCollection[1].Get();
    EXPECT_EQ(lanternRow->tmpItemCount[0]->text, "3/5");
    EXPECT_TRUE(lanternRow->stOverItem[0]->ActiveSelf());
    // Held 0 of 0 would pass a plain comparison of held against needed, yet the overlay stays.
    // Having the item at all is a separate condition from having enough of it.
    EXPECT_EQ(lanternRow->tmpItemCount[1]->text, "0/0");
    EXPECT_TRUE(lanternRow->stOverItem[1]->ActiveSelf()) << "an item never held keeps its overlay";
}

TEST_F(EpisodeHomeTest, PressingAChapterRecordsItOnceWritesItAndOpensTheStory) {
    OpenHome(Fixture("level3.json"));
    Node(1)->OnBtn_Clicked();
    // No frames run between the two presses, so the second one arrives while the scene change of
    // the first is still under way.
    Node(1)->OnBtn_Clicked();  // the second press while the change runs starts nothing
    EXPECT_EQ(scene->LastRequest(), "EP01002");
    const auto& stories = *user->Data->Episode1->openStory;
    // Counts the entries instead of just looking for one, because a second press that appended
    // again would leave a duplicate in openStory.
    EXPECT_EQ(std::count_if(stories.begin(), stories.end(), [](const user_StoryInfo& s) { return s.id == "EP01002"; }), 1);
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& r) {
        // Looks at the record as the backend holds it, not at the player's copy in memory. The
        // entry must also carry opened == true; the id alone is not enough.
        for (const auto& s : r["Episode1"]["openStory"]) if (s["id"] == "EP01002" && s["opened"] == true) return true;
        return false;
    })) << "written at once";
}

TEST_F(EpisodeHomeTest, AChapterUnderMaintenanceSaysSoAndStartsNothing) {
    OpenHome(Fixture("level3.json"));
    auto data = std::make_shared<GameDataInfo>(*main->GameData);
    // The maintenance section is created here with EP01002 as its only story, which is the chapter
    // of Node(1).
    data->Config_Episode1->UnderMaintenance.emplace().Story = std::vector<StoryInfo>{{"EP01002"}};
    // The data is swapped after the home has opened, so the press passes this test only if the
    // node checks maintenance at the moment it is pressed.
    main->GameData = data;
    Node(1)->OnBtn_Clicked();
    EXPECT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageText(), "This Story is under maintenance. Coming Soon.");
    EXPECT_FALSE(scene->IsLoading());
}

TEST_F(EpisodeHomeTest, TheFirstChapterPlaysThePrologueOnceBeforeIt) {
    auto record = Fixture("level3.json");
    // With no opened stories the player has not read EP01001 yet. Node 0 then has to ask for
    // EP01000 first, although its own story is EP01001.
    record["Episode1"]["openStory"] = nlohmann::json::array();
    OpenHome(record);
    Node(0)->ReadStory();
    EXPECT_EQ(scene->LastRequest(), "EP01000");
}

TEST_F(EpisodeHomeTest, PressingWhatIsWornTakesItOffToTheSlotsDefault) {
    auto record = Fixture("level3.json");
    // The worn skins are set straight in the record. The accessory is also added to the inventory,
    // so that it counts as owned and can be put on and taken off; the dress is already among the
    // owned skins of level3.json.
    record["Episode1"]["EquipedSkinTildaDress"] = "Ep01_Dress001_T2";
    record["Episode1"]["EquipedSkinTildaAccessory"] = "Ep01_Accessory001_T3";
    record["Episode1"]["itemInventory"].push_back(SkinItem("Ep01_Accessory001_T3"));
    OpenHome(record);
    wardrobe->OnOpenList();
    const auto& table = *main->GameData->Config_Episode1->SkinList;
    // Returns a copy of the table row with this id. The id must exist in the skin table, since the
    // search result is used without a check for the end.
    auto skin = [&](const std::string& id) { return *std::find_if(table.begin(), table.end(), [&](auto& s) { return s.id == id; }); };
    wardrobe->OnSellectedSkin(skin("Ep01_Dress001_T2"), false);
    // Each slot has its own fallback. A dress that is taken off gives way to the tier-0 dress,
    // while the accessory slot just becomes empty.
    EXPECT_EQ(user->Data->Episode1->EquipedSkinTildaDress, "Ep01_Dress000_T0");
    wardrobe->OnSellectedSkin(skin("Ep01_Accessory001_T3"), false);
    EXPECT_EQ(user->Data->Episode1->EquipedSkinTildaAccessory, "");
    EXPECT_FALSE(wardrobe->stEquipped[1]->ActiveSelf()) << "nothing worn: no accessory marker";
    // Index 0 is the dress and index 1 the accessory. The dress marker stays on because the tier-0
    // dress counts as worn.
    EXPECT_TRUE(wardrobe->stEquipped[0]->ActiveSelf());
    wardrobe->OnSellectedSkin(skin("Ep01_Dress001_T2"), false);
    EXPECT_EQ(user->Data->Episode1->EquipedSkinTildaDress, "Ep01_Dress001_T2");
    // The earlier presses wrote other dresses, so this waits until the stored record shows the
    // last choice and does not judge the first one that arrives.
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& r) { return r["Episode1"]["EquipedSkinTildaDress"] == "Ep01_Dress001_T2"; }));

    // An unowned dress is only tried on; pressing it again ends the preview.
    wardrobe->OnSellectedSkin(skin("Ep01_Dress003_T3"), true);
    EXPECT_EQ(wardrobe->PreviewSkin[0], "Ep01_Dress003_T3");
    EXPECT_TRUE(wardrobe->stPreview_DESC[0]->ActiveSelf());
    // Trying on changes PreviewSkin only; the worn dress in the record must stay the same.
    EXPECT_EQ(user->Data->Episode1->EquipedSkinTildaDress, "Ep01_Dress001_T2");
    wardrobe->OnSellectedSkin(skin("Ep01_Dress003_T3"), true);
    // Ending the preview returns to the dress that is really worn, not to the tier-0 default.
    EXPECT_EQ(wardrobe->PreviewSkin[0], "Ep01_Dress001_T2");
    EXPECT_FALSE(wardrobe->stPreview_DESC[0]->ActiveSelf());
}

TEST_F(EpisodeHomeTest, UnavailableSkinsAreListedAfterTheOthersAndTierZeroOnlyAmongMySkins) {
    OpenHome(Fixture("level3.json"));
    auto data = std::make_shared<GameDataInfo>(*main->GameData);
    auto& table = *data->Config_Episode1->SkinList;
    // The numbers are chosen to lie on both sides of the unavailable dress: 5 + 90 = 95 comes
    // after 60 but before 100. An unavailable skin is therefore moved back by a fixed amount and
    // not simply put last.
    for (auto& s : table) {
        if (s.id == "Ep01_Dress002_T2") s.number = 60;
        if (s.id == "Ep01_Dress003_T3") s.number = 100;
    }
    main->GameData = data;
    // The second pass checks that sorting leaves the table as it was. If the 90 were added to the
    // stored number, dress 005 would stand at 185 the second time and slip behind dress 003 at
    // 100.
    for (int pass = 0; pass < 2; ++pass) {
        wardrobe->SetData_Category("Tilda", "Dress");
        std::vector<std::string> order;
        for (const auto& s : wardrobe->_data) order.push_back(s.id);
        // 001 (1), 004 (4), 002 (60), 005 unavailable (5 + 90), 003 (100)
        EXPECT_EQ(order, (std::vector<std::string>{"Ep01_Dress001_T2", "Ep01_Dress004_T4", "Ep01_Dress002_T2", "Ep01_Dress005_T3",
                                                   "Ep01_Dress003_T3"}));
    }
    wardrobe->OnOpenList();
    // The toggle is set without its event, so that the list comes from the direct call on the next
    // line and not from a handler running as well.
    wardrobe->toggle_MySkins->SetIsOnWithoutNotify(true);
    wardrobe->SetData_MySkins();
    std::vector<std::string> mine;
    for (const auto& s : wardrobe->_data) mine.push_back(s.id);
    // Only owned skins remain here. The tier-0 dress, which the category list above leaves out,
    // does appear.
    EXPECT_EQ(mine, (std::vector<std::string>{"Ep01_Dress000_T0", "Ep01_Dress001_T2"})) << "the tier-0 everyday dress is owned";
}

TEST_F(EpisodeHomeTest, TheGachaGrantsAnUnownedSkinForItsPriceAndBlocksWhenThePoolIsEmpty) {
    auto record = Fixture("level3.json");
    // The skin table is read from the content file because the record must be finished before
    // OpenHome, and the game data in main is there only afterwards.
    std::ifstream in(std::string(LUMIVALE_CONTENT_DIR) + "/gamedata/GameData.json");
    const auto table = nlohmann::json::parse(in)["Config_Episode1"]["SkinList"];
    // Every gacha skin except Ep01_Spirit003_T2 is given to the player. The draw then has a single
    // candidate, so its result is certain without controlling chance.
    for (const auto& s : table) {
        if (s["gacha"] == true && s["id"] != "Ep01_Spirit003_T2") record["Episode1"]["itemInventory"].push_back(SkinItem(s["id"]));
    }
    // One draw costs 1,000, so 2,600 coins leave 1,600. That would still pay for a second draw,
    // which shows that the second press is stopped by the empty pool and not by a lack of coins.
    record["hasCoins"] = 2600;
    OpenHome(record);
    ASSERT_EQ(wardrobe->Gachas->size(), 1u) << "a pool of one";
    wardrobe->OnBtn_RandomBox();
    EXPECT_EQ(user->GetUserCoins(), 1600);
    EXPECT_TRUE(wardrobe->IsOwned("Ep01_Spirit003_T2"));
    EXPECT_EQ(wardrobe->tmp_GachaItem->text, "Spirit Bird II");
    EXPECT_TRUE(wardrobe->stBlock_RandomBox->ActiveSelf());
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& r) { return r["hasCoins"] == 1600; }));
    // Echoes of earlier writes may arrive first; wait for the last one before pressing again.
    ASSERT_TRUE(WaitFor([&] { return user->GetUserCoins() == 1600; }));
    wardrobe->OnBtn_RandomBox();
    EXPECT_EQ(user->GetUserCoins(), 1600) << "an empty pool draws nothing";
}

TEST_F(EpisodeHomeTest, TheGachaWithoutEnoughCoinsOffersTheShopAndSpendsNothing) {
    OpenHome(Fixture("poor.json"));  // 300 coins, the box costs 1,000
    // The wardrobe is opened first so that the check at the end sees it close, instead of finding
    // a canvas that had not been opened.
    wardrobe->OnOpenList();
    wardrobe->OnBtn_RandomBox();
    EXPECT_EQ(user->GetUserCoins(), 300);
    ASSERT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageText(), "Not enough gold.");
    EXPECT_EQ(gnb->MessageButton(), "Shop");
    EXPECT_EQ(gnb->messageBox.tmpBtn2->text, "Ok");
    // The first button is the one labelled Shop; pressing it is what makes the wardrobe give way.
    gnb->OnMsgBtn_Btn1();
    EXPECT_FALSE(wardrobe->canvas->Enabled()) << "the wardrobe closes for the shop";
}

// Adds the shop board to the opened home. The board is made from its prefab and hung under the
// home's popup canvas, so the home scene has to be loaded first, and OpenBoard takes care of that
// order.
class ShopBoardTest : public EpisodeHomeTest {
protected:
    void OpenBoard(const nlohmann::json& record) {
        OpenHome(record);
        auto* host = engine::GameObject::Find("Canvas_Popups");
        engine::GameObject* object = engine::Instantiate("Shop/ShopBoard", host->GetTransform());
        ASSERT_NE(object, nullptr);
        board = object->GetComponent<ShopBoard>();
    }
    // Finds a product's tile on one page and skips empty places. It returns null for an id that is
    // not on the page, so callers first open the page and run two frames to have the tiles filled.
    ShopBoardProductInfo* Tile(UiCategoryInfo* page, const std::string& id) {
        for (const auto& p : page->products) if (p && p->pid == id) return p;
        return nullptr;
    }
    ShopBoard* board = nullptr;
};

TEST_F(ShopBoardTest, OpeningAPageShowsOnlyItAndLooksItsTilesUpOnce) {
    OpenBoard(Fixture("level3.json"));
    // Page 0 is the featured one, 1 is gold and 2 is items.
    board->Open(1);
    m_engine->RunFrames(2);
    EXPECT_TRUE(board->categoryGold->stRoot->ActiveSelf());
    EXPECT_FALSE(board->categoryFeatured->stRoot->ActiveSelf());
    EXPECT_FALSE(board->categoryItem->stRoot->ActiveSelf());
    board->Open(1);
    m_engine->RunFrames(2);
    // The page has been opened twice by now. A count of 1 for each tile means the second opening
    // used the product data it already had.
    for (const auto& tile : board->categoryGold->products) EXPECT_EQ(tile->Lookups(), 1) << tile->pid;
    EXPECT_EQ(Tile(board->categoryGold, "gold_silver_500")->tmp_price->text, "1,350");
}

TEST_F(ShopBoardTest, AOnceOnlyProductIsBoughtOnceAndStaysSoldOut) {
    OpenBoard(Fixture("level3.json"));  // 2,600 coins
    board->Open(0);
    m_engine->RunFrames(2);
    auto* tile = Tile(board->categoryFeatured, "featured_starter_pack");
    tile->OnBtn_Clicked();
    ASSERT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageSubject(), "Starter Pack");
    // The first button carries the price, so pressing it pays: 2,600 - 500 = 2,100.
    EXPECT_EQ(gnb->MessageButton(), "500");
    EXPECT_EQ(gnb->messageBox.tmpBtn2->text, "Cancel");
    gnb->OnMsgBtn_Btn1();
    EXPECT_EQ(user->GetUserCoins(), 2100);
    EXPECT_TRUE(tile->stSoldOut->ActiveSelf());
    // A record without noConsum yields a null value here, which equals no array, so the wait goes
    // on instead of throwing. The comparison is with the whole list, so a second entry would fail
    // it too.
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& r) { return r.value("noConsum", nlohmann::json()) == nlohmann::json::array({"featured_starter_pack"}); }));
    ASSERT_TRUE(WaitFor([&] { return user->GetUserCoins() == 2100; }));
    // The player still has 2,100 coins, so only the sold-out state can keep the purchase box from
    // opening.
    tile->OnBtn_Clicked();
    EXPECT_FALSE(gnb->IsMessageBoxShown()) << "not sold twice";
    EXPECT_EQ(user->Data->noConsum->size(), 1u);
}

TEST_F(ShopBoardTest, NotEnoughGoldSaysSoAndSpendsNothing) {
    OpenBoard(Fixture("poor.json"));
    board->Open(2);
    m_engine->RunFrames(2);
    Tile(board->categoryItem, "item_bomb_10")->OnBtn_Clicked();
    EXPECT_EQ(gnb->MessageText(), "Not enough gold.");
    // The box only reports the shortage, and the 300 coins stay untouched.
    EXPECT_EQ(user->GetUserCoins(), 300);
}

TEST_F(EpisodeHomeTest, ALevelUpShowsItsNoticeOnceWithTheHeroineOfTheLevel) {
    // OpenHome is not used because the points have to be added between loading the record and
    // loading the scene; the home shows its notice while it opens.
    StartWithRecord(Fixture("level3.json"));
    user->Epsode1_AddConfidencePoint(180);  // level 3 -> 4
    // A copy is needed, since the home empties GameSetting::LevUpMessage when it shows the notice.
    // Two line breaks mean a message of three lines.
    const std::string message = GameSetting::LevUpMessage;
    ASSERT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
    ASSERT_NE(m_engine->Scenes().LoadSceneNow(Names::ADDRESS_EP01_HOME), nullptr);
    m_engine->RunFrames(3);
    home = Episode1_Home::instance();
    ASSERT_TRUE(home->LevUp->stRoot->ActiveSelf());
    EXPECT_EQ(home->LevUp->tmpMessage->text, message);
    EXPECT_TRUE(GameSetting::LevUpMessage.empty()) << "shown once";
}
