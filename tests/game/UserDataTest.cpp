// The player record operations against a live embedded backend: granting and consuming items, the two
// coin balances, confidence exp with its area gate and the level-up, and the stage queries; with no
// bar around.
#include "game/app/GameSetting.h"
#include "LiveManagersTest.h"

#include "engine/core/Json.h"

#include <algorithm>
#include <map>

namespace {

using Items = std::vector<ItemCommonInventoryInfo>;

// With the bounds left at 0 and 0 there is no range to draw from, so the item grants exactly its
// count.
ItemCommonInventoryInfo Item(std::int64_t code, std::string subCode, std::int64_t count, std::int64_t min = 0, std::int64_t max = 0) {
    return {{code, std::move(subCode)}, count, min, max};
}

// The same item in the JSON form in which the record stores it. Inside the fixture the member
// function Row hides this one, which is why the tests write ::Row for it.
nlohmann::json Row(std::int64_t code, const std::string& subCode, std::int64_t count) {
    return engine::Json::Write(Item(code, subCode, count));
}

// The six collection items area 0 asks for (2, 2, 2, 1, 1, 1 pieces).
nlohmann::json AreaZeroCollection() {
    return nlohmann::json::array({Row(7, "Ep01_Col0_Feather", 2), Row(7, "Ep01_Col0_Ribbon", 2), Row(7, "Ep01_Col0_Acorn", 2),
                                  Row(7, "Ep01_Col0_Bell", 1), Row(7, "Ep01_Col0_Leaf", 1), Row(7, "Ep01_Col0_Pebble", 1)});
}

class UserDataTest : public LiveManagersTest {
protected:
    void SetUp() override {
        LiveManagersTest::SetUp();
        DropTheBar();
    }

    // The log entries sent so far, in no particular order.
    std::vector<nlohmann::json> Logs() {
        std::vector<nlohmann::json> entries;
        // The date parts are numbers, and a node of few small numeric keys reads back as a list.
        std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
            // An object with a timestamp is a log entry and the walk stops there. Other objects
            // and arrays are levels above the entries and are searched further, while a plain
            // value is neither and adds nothing.
            if (node.is_object() && node.contains("timestamp")) return entries.push_back(node);
            if (node.is_object() || node.is_array())
                for (const auto& child : node) collect(child);
        };
        collect(ops.Get("log/users/" + uid));
        return entries;
    }

    std::vector<nlohmann::json> LogsWith(const std::string& key) {
        std::vector<nlohmann::json> found;
        // Each call reads the backend again, so a test can call this repeatedly inside WaitFor
        // until an entry has arrived.
        for (auto& entry : Logs())
            if (entry.contains(key)) found.push_back(entry);
        return found;
    }

    // A negative code matches any kind, so a sub code alone is enough for named items, while plain
    // kinds with an empty sub code need their code. The result is null when there is no row. It
    // points into the live inventory, so look the row up again after a grant or after the record
    // has been replaced, instead of keeping the pointer.
    const ItemCommonInventoryInfo* Row(const std::string& subCode, std::int64_t code = -1) const {
        for (const auto& row : *user->Data->Episode1->itemInventory)
            if (row.Item.subCode == subCode && (code < 0 || row.Item.code == code)) return &row;
        return nullptr;
    }

    // Replaces the game data the managers hold with a changed copy.
    void ChangeGameData(const std::function<void(GameDataInfo&)>& change) {
        // The change is made on a copy and the managers' pointer is then switched to it, so the
        // data object they held before is not modified.
        auto copy = std::make_shared<GameDataInfo>(*main->GameData);
        change(*copy);
        main->GameData = copy;
    }
};

} // namespace

TEST_F(UserDataTest, EachKindIsGrantedByItsRuleInOneLoggedWrite) {
    // Each starting value is the "before" of a case below, and the rows left out of the inventory
    // are the cases that begin at 0.
    StartWithRecord({{"hasCoins", 100}, {"cashCoins", 10}, {"currEnergy", 28}, {"maxEnergy", 30}, {"hasSilver", 5},
                     {"Episode1", {{"currExp", 90}, {"currLev", 2}, {"lastGameNo", 7},
                                   {"itemInventory", {::Row(4, "", 3), ::Row(8, "Ep01_Dress000_T0", 1), ::Row(7, "Ep01_Col0_Feather", 1)}}}}});
    struct Case {
        ItemCommonInventoryInfo item;
        // A function and not a value, because the cases are listed before the grant and new rows
        // do not exist until it has run.
        std::function<std::int64_t()> value;  // what the case changes, read after the grant
        std::int64_t expected;
        // Empty where the grant changes nothing, and then the log must carry neither of the two
        // counts.
        std::optional<std::pair<std::int64_t, std::int64_t>> counts;  // the log's before / after
    };
    auto& d = user->Data;
    const std::vector<Case> cases = {
        {Item(0, "", 50), [&] { return d->hasCoins.Get(); }, 150, {{100, 150}}},
        {Item(11, "", 20), [&] { return d->cashCoins.Get(); }, 30, {{10, 30}}},
        {Item(1, "", 5), [&] { return d->currEnergy.Get(); }, 33, {{28, 33}}},  // past the cap: no cap on grants
        {Item(2, "", 7), [&] { return d->hasSilver.Get(); }, 12, {{5, 12}}},
        {Item(3, "", 40), [&] { return d->Episode1->currExp.Get(); }, 130, {{90, 130}}},  // no level logic
        {Item(4, "", 2), [&] { return Row("", 4)->Count; }, 5, {{3, 5}}},  // a plain kind held
        {Item(5, "", 1), [&] { return Row("", 5)->Count; }, 1, {{0, 1}}},  // a plain kind new
        {Item(7, "Ep01_Col0_Feather", 2), [&] { return Row("Ep01_Col0_Feather")->Count; }, 3, {{1, 3}}},  // counted, held
        {Item(7, "Ep01_Col0_Ribbon", 2), [&] { return Row("Ep01_Col0_Ribbon")->Count; }, 2, {{0, 2}}},  // counted, new
        {Item(8, "Ep01_Dress000_T0", 1), [&] { return Row("Ep01_Dress000_T0")->Count; }, 1, std::nullopt},  // owned: no change
        {Item(8, "Ep01_Dress001_T2", 5), [&] { return Row("Ep01_Dress001_T2")->Count; }, 1, {{0, 1}}},  // yes/no kind: one
    };
    Items grant;
    for (const auto& c : cases) grant.push_back(c.item);
    // All cases go into one call, so that the single log entry can be checked against the whole
    // list. Each case touches a balance or row of its own, so none disturbs the result of another.
    user->AddItem(grant);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ": code " + std::to_string(cases[i].item.Item.code) + " " + cases[i].item.Item.subCode);
        EXPECT_EQ(cases[i].value(), cases[i].expected);
    }
    // The exp went from 90 to 130, past the 110 that already counts as level 3 in the level-up
    // test below, yet currLev stays at 2: a grant adds exp without working out the level.
    EXPECT_EQ(d->Episode1->currLev, 2);
    EXPECT_EQ(Row("", 4)->range_max, 0);

    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) { return stored["hasCoins"] == 150; })) << "the record was written";
    std::vector<nlohmann::json> grants;
    // The condition keeps its latest reading in grants, so the checks below use the very entries
    // that ended the wait.
    ASSERT_TRUE(WaitFor([&] { return !(grants = LogsWith("getItems")).empty(); }));
    ASSERT_EQ(grants.size(), 1u) << "one log per grant";
    // The stage number in the log is the record's lastGameNo.
    EXPECT_EQ(grants[0]["stageNo"], 7);
    const auto& maps = grants[0]["getItems"];
    // The log holds one map per granted item in the order of the grant, and the dress already
    // owned has its map too.
    ASSERT_EQ(maps.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("log map " + std::to_string(i));
        EXPECT_EQ(maps[i]["itemCode"], cases[i].item.Item.code);
        EXPECT_EQ(maps[i]["itemSubCode"], cases[i].item.Item.subCode);
        if (cases[i].counts) {
            EXPECT_EQ(maps[i]["countBefore"], cases[i].counts->first);
            EXPECT_EQ(maps[i]["countAfter"], cases[i].counts->second);
        } else {
            EXPECT_FALSE(maps[i].contains("countBefore") || maps[i].contains("countAfter"));
        }
    }
    // Codes 0 and 11 are the two coin kinds. Each writes a log with an "action" key, and the
    // common grant entry has no such key, so it is not counted here.
    EXPECT_EQ(LogsWith("action").size(), 2u) << "the two coin grants log their own actions";
}

TEST_F(UserDataTest, ASubCodedKindMissingFromTheItemTypesCountsAsOwnedOrNot) {
    StartWithRecord({{"hasCoins", 1}});
    ChangeGameData([](GameDataInfo& data) {
        auto& types = *data.Config_Common->ItemType;
        // The type is removed from the copied game data, so the grant finds no rule for code 7.
        std::erase_if(types, [](const ItemTypeInfo& type) { return type.itemCode == 7; });
    });
    LogCapture log;
    user->AddItem(Items{Item(7, "Ep01_Col0_Bell", 3)});
    // The first grant of three adds a row with a count of 1 and the second leaves it there, which
    // is how a yes/no kind behaves; a counted kind would have reached 6.
    user->AddItem(Items{Item(7, "Ep01_Col0_Bell", 3)});
    ASSERT_NE(Row("Ep01_Col0_Bell"), nullptr);
    EXPECT_EQ(Row("Ep01_Col0_Bell")->Count, 1);
    EXPECT_TRUE(log.Has(spdlog::level::warn, "item kind 7 is not in the item types"));
}

TEST(GrantedAmountTest, ARangeDrawsBetweenItsBoundsBothIncludedTruncatedTowardZero) {
    struct Case {
        ItemCommonInventoryInfo item;
        // What the replaced random function returns. In the last two cases it must not show in the
        // result, since no range is drawn there.
        float draw;
        std::int64_t expected;
    };
    const Case cases[] = {
        {Item(0, "", 1, 10, 20), 10.f, 10},        // the lower bound
        {Item(0, "", 1, 10, 20), 20.f, 20},        // the upper bound
        {Item(0, "", 1, 10, 20), 19.99f, 19},      // truncated
        {Item(0, "", 1, -5, -1), -1.5f, -1},       // toward zero
        {Item(0, "", 5, 10, 20), 15.f, 5},         // Count other than 1: exactly Count
        {Item(0, "", 1, 7, 7), 15.f, 1},           // equal bounds: exactly 1
    };
    for (const auto& c : cases) {
        // The random source is a static hook, replaced here so that the exact draw is known. The
        // lambda refers to the loop's own case, so it must not stay in place after the loop.
        Ctrl_UserData::RandomRange = [&](float low, float high) {
            // Checked within the hook, so it covers the bounds that GrantedAmount really passes
            // on.
            EXPECT_LE(low, high);
            return c.draw;
        };
        EXPECT_EQ(Ctrl_UserData::GrantedAmount(c.item), c.expected) << c.item.range_min << ".." << c.item.range_max;
    }
    // Without a hook GrantedAmount draws by itself, which the loop below relies on.
    Ctrl_UserData::RandomRange = nullptr;
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[Ctrl_UserData::GrantedAmount(Item(0, "", 1, 10, 12))];
    EXPECT_GE(seen.begin()->first, 10);
    EXPECT_LE(seen.rbegin()->first, 12);
    // Because the draw is truncated, 12 comes only from a draw of exactly 12. The test therefore
    // demands 10 and 11, which share almost the whole range, and does not insist on seeing 12.
    EXPECT_GT(seen[10], 0);
    EXPECT_GT(seen[11], 0);
}

TEST_F(UserDataTest, ConsumingUsesUpRowsClearsEquipFlagsAndCountsOnTheStage) {
    // lastGameNo 2 selects the stage record with that number, the second in the list, and the
    // items used below are counted there.
    StartWithRecord({{"Episode1", {{"lastGameNo", 2},
                                   {"EquippedItemShield", true}, {"EquippedItemMagnet", true},
                                   {"skydriftStage", {{{"no", 1}}, {{"no", 2}}}},
                                   {"itemInventory", {::Row(4, "", 3), ::Row(5, "", 1), ::Row(6, "", 2)}}}}});
    auto& episode = *user->Data->Episode1;
    user->ConsumeItem(4, 1);
    EXPECT_EQ(user->GetItemCount(4), 2);
    EXPECT_TRUE(user->EquipItem(4));
    // This was the only shield, so its row goes and the equip flag is cleared with it; a flag left
    // on would point at an item the player no longer has.
    user->ConsumeItem(5, 1);
    EXPECT_EQ(Row("", 5), nullptr) << "the last shield removes the row";
    EXPECT_FALSE(episode.EquippedItemShield);
    user->ConsumeItem(6, 1);
    EXPECT_TRUE(episode.EquippedItemMagnet) << "a magnet is left";
    // One magnet is left and five are asked for: the row is used up and the flag is cleared.
    user->ConsumeItem(6, 5);
    EXPECT_FALSE(episode.EquippedItemMagnet);
    EXPECT_FALSE(user->EquipItem(6));
    const auto& stage = (*episode.skydriftStage)[1];
    EXPECT_EQ(stage.pombCount, 1);
    EXPECT_EQ(stage.shieldCount, 1);
    // The stage adds up the amounts asked for, 1 + 5 = 6, and not the two magnets the player held.
    EXPECT_EQ(stage.magnetCount, 6);
    // Only the stage named by lastGameNo counts the items; the first one is left as it was.
    EXPECT_EQ((*episode.skydriftStage)[0].pombCount, 0);

    LogCapture log;
    // The row has been gone since the last shield was used, so the call is refused with an error.
    user->ConsumeItem(5, 1);
    EXPECT_TRUE(log.HasError("ConsumeItem: refused; the player holds no item of kind 5"));
    // There are records for stages 1 and 2 only, so the item can be used but not counted on a
    // stage.
    episode.lastGameNo = 9;
    user->ConsumeItem(4, 1);
    EXPECT_EQ(user->GetItemCount(4), 1) << "the bomb is used even without a stage record";
    EXPECT_TRUE(log.HasError("stage 9 has no record"));
    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) {
        // Of the three rows only the bombs are left, and 3 - 1 - 1 gives a count of 1.
        return stored["Episode1"]["itemInventory"].size() == 1 && stored["Episode1"]["itemInventory"][0]["Count"] == 1;
    }));
}

TEST_F(UserDataTest, CoinsSpendFreeOnesFirstRefuseWhenShortAndLogEachChange) {
    StartWithRecord({{"hasCoins", 100}, {"cashCoins", 100}});
    EXPECT_EQ(user->GetUserCoins(), 200);
    // The 100 free coins go first and the other 50 come out of the cash coins, leaving 0 and 50.
    EXPECT_TRUE(user->ConsumeCoins(150));
    EXPECT_EQ(user->Data->hasCoins, 0);
    EXPECT_EQ(user->Data->cashCoins, 50);
    // Only 50 coins are left, so asking for 51 fails as a whole: nothing is taken and the balance
    // checked next is unchanged.
    EXPECT_FALSE(user->ConsumeCoins(51)) << "short: refused";
    EXPECT_EQ(user->Data->cashCoins, 50);
    user->AddFreeCoins(1'000'000);
    user->AddCashCoins(5);
    // The total is 1,000,000 free coins plus 50 + 5 cash coins, 1,000,055, and the short form
    // shows it as 1M.
    EXPECT_EQ(user->GetUserCoinsString(), "1M");

    std::vector<nlohmann::json> logs;
    // Three logs come from the one spend and the two grants; the refused spend adds none.
    ASSERT_TRUE(WaitFor([&] { return (logs = LogsWith("action")).size() == 3; }));
    std::map<std::string, nlohmann::json> byAction;
    // The entries come back in no fixed order, so they are looked up by their action.
    for (auto& entry : logs) byAction[entry["action"]] = entry;
    const nlohmann::json& spent = byAction["ConsumeCoins"];
    EXPECT_EQ(spent["value"], 150);
    EXPECT_EQ(spent["before"], 200);
    EXPECT_EQ(spent["before_coins"], 100);
    EXPECT_EQ(spent["before_cash"], 100);
    EXPECT_EQ(spent["after"], 50);
    EXPECT_EQ(spent["after_coins"], 0);
    EXPECT_EQ(spent["after_cash"], 50);
    EXPECT_EQ(byAction["AddCashCoins"]["after"], 1'000'055);
    // The record in memory has moved on while the stored one still holds the starting 100, so a
    // caller that wants the change kept has to write the record itself.
    EXPECT_EQ(ops.Get(RecordPath())["hasCoins"], 100) << "coin operations leave the write to their callers";
}

TEST_F(UserDataTest, ALevelInANewAreaWaitsOnePointShortUntilTheAreasCollectionIsComplete) {
    // Level 9 (area 0) ends at 1,290 exp; level 10 is the first of area 1.
    StartWithRecord({{"maxEnergy", 38}, {"currEnergy", 20},
                     {"Episode1", {{"currExp", 1200}, {"currLev", 9}, {"lastArea", 0}, {"itemInventory", nlohmann::json::array()}}}});
    auto& episode = *user->Data->Episode1;
    user->Epsode1_AddConfidencePoint(1300);
    // 1,300 exp would reach level 10 in area 1, but no collection item is held. The exp is
    // therefore kept one point below the end of level 9: 1,290 - 1 = 1,289.
    EXPECT_EQ(episode.currExp, 1289);
    EXPECT_EQ(episode.lastArea, 0);
    EXPECT_EQ(episode.currLev, 9);
    EXPECT_EQ(user->Data->currEnergy, 20) << "no level-up";

    // All six rows are added, and then the last one, at index 5, is emptied: a row with a count of
    // 0 must not count as a collected piece.
    for (const auto& row : AreaZeroCollection()) user->Data->Episode1->itemInventory->push_back(row.get<ItemCommonInventoryInfo>());
    (*episode.itemInventory)[5].Count = 0;
    user->Epsode1_AddConfidencePoint(1300);
    EXPECT_EQ(episode.currExp, 1289) << "one piece short is still short";
    (*episode.itemInventory)[5].Count = 1;
    user->Epsode1_AddConfidencePoint(1300);
    // With the collection complete the same call stores the full 1,300 exp and moves both the area
    // and the level on.
    EXPECT_EQ(episode.currExp, 1300);
    EXPECT_EQ(episode.lastArea, 1);
    EXPECT_EQ(episode.currLev, 10);
    EXPECT_EQ(user->LimitedSkydriftStage(), 26) << "area 1's stages open";
}

TEST_F(UserDataTest, ALevelUpBuildsTheNoticeAndRaisesTheEnergyCap) {
    // This record supplies the episode; the loop below overwrites the exp and energy fields before
    // each case.
    StartWithRecord({{"Episode1", {{"currExp", 0}}}});
    struct Case {
        std::int64_t fromExp, toExp, energy, maxEnergy;
        std::int64_t energyAfter, maxAfter;
        std::string message;
    };
    const Case cases[] = {
        // Level 2 (cap 30) to level 3 (cap 32) at 12 energy: filled to the new cap, three lines.
        {50, 110, 12, 30, 32, 32, "- New story: Scene 003\n- Energy Fully Recharged\n- Max.energy: 30 - 32"},
        // Level 1 to 2, the same cap.
        {10, 45, 3, 30, 30, 30, "- New story: Scene 002\n- Energy Fully Recharged\n"},
        // Above the new cap (after grants): kept.
        {50, 110, 40, 30, 40, 32, "- New story: Scene 003\n- Max.energy: 30 - 32"},
        // No level gained: nothing.
        {50, 60, 12, 30, 12, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromExp) + " -> " + std::to_string(c.toExp));
        // The message is static and the record is shared by all cases, so everything a level-up
        // may change is set again each time.
        GameSetting::LevUpMessage.clear();
        user->Data->Episode1->currExp = c.fromExp;
        user->Data->currEnergy = c.energy;
        user->Data->maxEnergy = c.maxEnergy;
        // A non-empty value is all that is needed here; the last check of the loop looks at
        // whether the level-up cleared it.
        user->Data->fullchargeEnergy = "1772874330";
        user->Epsode1_AddConfidencePoint(c.toExp);
        EXPECT_EQ(user->Data->currEnergy, c.energyAfter);
        EXPECT_EQ(user->Data->maxEnergy, c.maxAfter);
        EXPECT_EQ(GameSetting::LevUpMessage, c.message);
        // The recharge time is cleared exactly when a level was gained, and that is also when
        // there is a message. This includes the case of 40 energy, where nothing is filled up.
        EXPECT_EQ(user->Data->fullchargeEnergy.empty(), !c.message.empty());
    }

    LogCapture log;
    user->Data->Episode1->currExp = 50;
    // No level covers a negative exp, so the call logs an error and leaves the stored 50
    // untouched.
    user->Epsode1_AddConfidencePoint(-5);
    EXPECT_EQ(user->Data->Episode1->currExp, 50);
    EXPECT_TRUE(log.HasError("lies outside every confidence level"));
}

TEST_F(UserDataTest, ThePendingLevelUpGateHasThreeBranches) {
    StartWithRecord({{"Episode1", {{"currExp", 1300}, {"itemInventory", nlohmann::json::array()}}}});
    ASSERT_EQ(user->GetCurrLev(), 10);  // area 1
    // The list starts at level 1, so index n holds level n + 1: levels[10] is level 11 and
    // levels[8] is level 9.
    const auto& levels = *main->GameData->Config_Episode1->ConfidenceLevel;
    std::vector<std::pair<std::int64_t, bool>> ups;
    int holds = 0;
    // The callbacks only record what they are given, so a branch that calls neither shows up as
    // unchanged counts.
    auto levUp = [&](const ConfidenceLevelInfo& level, bool moved) { ups.emplace_back(level.lev, moved); };
    auto levHold = [&] { ++holds; };

    user->CheckValid_NextArea(levels[10], levUp, levHold);  // level 11, the same area
    // A level in the player's own area is passed on as it is, with false because no area gate was
    // involved.
    EXPECT_EQ(ups, (std::vector<std::pair<std::int64_t, bool>>{{11, false}}));
    user->CheckValid_NextArea(levels[20], levUp, levHold);  // a later area: nothing
    EXPECT_EQ(ups.size(), 1u);

    user->CheckValid_NextArea(levels[8], levUp, levHold);  // area 0, whose collection is missing
    // Area 0 lies before the player's area 1, so its collection is checked. With an empty
    // inventory the level-up is held: IsLevHold is raised and only the hold callback runs.
    EXPECT_TRUE(user->IsLevHold);
    EXPECT_EQ(holds, 1);
    for (const auto& row : AreaZeroCollection()) user->Data->Episode1->itemInventory->push_back(row.get<ItemCommonInventoryInfo>());
    user->CheckValid_NextArea(levels[8], levUp, levHold);
    EXPECT_FALSE(user->IsLevHold);
    // Once the collection is complete the same call clears the hold and reports level 11. That is
    // one above the player's current level 10 and not the level 9 that was passed in; true marks
    // that the gate was passed.
    EXPECT_EQ(ups.back(), (std::pair<std::int64_t, bool>{11, true})) << "the level after the current one";
    EXPECT_EQ(holds, 1);

    LogCapture log;
    // An area without a requirement row counts as not complete, and the error tells this apart
    // from missing pieces.
    EXPECT_FALSE(user->Check_Area_LimitCollectionItem(9));
    EXPECT_TRUE(log.HasError("area 9 has no requirement row"));
}

TEST_F(UserDataTest, QueriesReadTheRecordAfresh) {
    StartWithRecord({{"Episode1", {{"lastArea", 0}, {"itemInventory", {::Row(4, "", 0)}}}}});
    EXPECT_EQ(user->LimitedSkydriftStage(), 12);
    // The row for kind 4 exists with a count of 0, so equipping depends on the count and not on
    // the row being there.
    EXPECT_FALSE(user->EquipItem(4)) << "no bombs left";
    EXPECT_EQ(user->GetItemCount(6), 0);
    EXPECT_EQ(user->GetDisplayName(), "Anonymous");
    EXPECT_EQ(user->UID(), uid);
    // A starting value that stands for no answer yet, since 0 is the answer this test expects.
    int balance = -2;
    user->GetCoinsADs([&](std::int32_t answer) { balance = answer; });
    ASSERT_TRUE(WaitFor([&] { return balance != -2; }));
    EXPECT_EQ(balance, 0) << "nothing earned on the offer wall yet";

    // An empty string is accepted and grants nothing; the next call shows that the text form takes
    // a JSON list of items.
    user->AddItem(std::string());
    user->AddItem(std::string(R"([{"Item": {"code": 6, "subCode": ""}, "Count": 2, "range_min": 0, "range_max": 0}])"));
    EXPECT_EQ(user->GetItemCount(6), 2);
    // The count is asked for once more after the backend has sent the record back, so a query
    // still reading the old object would be noticed if that object had changed.
    WriteAndWaitForEcho();
    EXPECT_EQ(user->GetItemCount(6), 2) << "the echo replaced the record; the count is read from the new one";
}
