/*
 * Keeps the player's record and applies the game's rules to it: levels and areas, items, coins and
 * energy. A delivered record replaces Data as a whole, and the other methods then edit it in
 * place. WriteRecord announces a change and asks for it to be stored, while NotifyRecordChanged
 * only announces it. The rules read their tables through GameData, which can be null, so lookups
 * have a fallback or refuse. Energy has two sources, the stored number and the full charge time,
 * and the energy methods keep them in step.
 */
#include "game/data/Ctrl_UserData.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Util.h"
#include "game/data/GameDataInfo.h"
#include "game/data/ItemCommonInventoryType.h"
#include "game/data/SkydriftItem.h"

#include "backend/client/DatabaseReference.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Kind = ItemCommonInventoryType;

// Ignores case. The length is tested first because std::equal takes its length from the text and
// would run past "null" on a longer one.
bool IsNullText(const std::string& text) {
    return text.size() == 4 && std::equal(text.begin(), text.end(), "null", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

float UniformInclusive(float low, float high) {
    static std::mt19937 engine{std::random_device{}()};
    // The distribution requires low <= high, so reversed bounds are swapped rather than refused.
    if (low > high) std::swap(low, high);
    // The next float past `high` makes `high` itself a possible draw.
    std::uniform_real_distribution<float> draw(low, std::nextafter(high, std::numeric_limits<float>::infinity()));
    // The widened upper limit could itself come out through rounding; the clamp keeps the result
    // within the asked range.
    return std::min(draw(engine), high);
}

// For writing: creates the episode and the list when they are missing. The reference points into
// the record, so it must not be kept once Data may be replaced.
std::vector<ItemCommonInventoryInfo>& Inventory(user_DataInfo& record) {
    if (!record.Episode1) record.Episode1.emplace();
    if (!record.Episode1->itemInventory) record.Episode1->itemInventory.emplace();
    return *record.Episode1->itemInventory;
}

// For reading: a missing part gives null and the record stays unchanged.
const std::vector<ItemCommonInventoryInfo>* InventoryOf(const user_DataInfo* record) {
    if (!record || !record->Episode1 || !record->Episode1->itemInventory) return nullptr;
    return &*record->Episode1->itemInventory;
}

// Null means either that the tables are absent or that no row has this code; callers cannot tell
// the two apart.
const ItemTypeInfo* FindItemType(const GameDataInfo* gameData, std::int64_t code) {
    if (!gameData || !gameData->Config_Common || !gameData->Config_Common->ItemType) return nullptr;
    for (const auto& type : *gameData->Config_Common->ItemType)
        if (type.itemCode == code) return &type;
    return nullptr;
}

// "mm:ss" of a time span: its minutes and seconds, the hours dropped, as a time span formats them.
std::string MinutesSeconds(double seconds) {
    // A negative span counts as 0 and fractions are cut: 125.9 seconds give "02:05", and so do
    // 3725 seconds, whose full hour is dropped.
    auto whole = static_cast<std::int64_t>(std::max(0.0, seconds));
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

} // namespace

std::string Ctrl_UserData::UID() const { return m_account ? m_account->uid : std::string(); }

bool Ctrl_UserData::IsAnonymous() const { return m_account && m_account->isAnonymous; }

nlohmann::json Ctrl_UserData::SVR_TIME() { return backend::client::DatabaseReference::ServerTimestamp(); }

void Ctrl_UserData::Start() {
    // The stored setting is applied once by hand, since the subscription only reports later
    // changes.
    SetPushMessage(GameSetting::LoadPushMessagee());
    GameSetting::OnPushMessage.Subscribe(this, [this](bool isOn) { SetPushMessage(isOn); });
    StartTask(OnAct_CheckUserEnergyTime());
}

// Looked up afresh on each call, so callers see newly loaded tables. The plain pointer does not
// keep the tables alive, so it should not be held across a wait.
const GameDataInfo* Ctrl_UserData::GameData() {
    const auto& main = MainManager::instance();
    return main ? main->GameData.get() : nullptr;
}

// ---- The record as delivered -------------------------------------------------------------------

bool Ctrl_UserData::SetUserData(const std::string& json) {
    // Exceptions are switched off, so bad text comes back as a discarded value; the present record
    // then stays in place.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        engine::Log::Error("SetUserData: the player record does not parse: malformed JSON");
        return false;
    }
    return SetUserData(document);
}

// Accepts a parsed record, a string that contains the record as JSON, or nothing. A string is
// parsed and sent through here again, while null, an empty string and the text "null" all remove
// the record.
bool Ctrl_UserData::SetUserData(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!text.empty() && !IsNullText(text)) return SetUserData(text);
    } else if (!value.is_null()) {
        return Replace(value);
    }
    // Having no record is a valid state, so this counts as success and listeners are told.
    Data.reset();
    NotifyRecordChanged();
    return true;
}

bool Ctrl_UserData::Replace(const nlohmann::json& document) {
    // Reads into a new object and swaps it in only on success. A document that fails halfway
    // therefore never leaves a half-filled record in Data.
    auto record = std::make_shared<user_DataInfo>();
    auto report = engine::Json::Read(document, *record);
    if (!report.Ok()) {
        engine::Log::Error("SetUserData: the player record does not parse: {}", report.Text());
        return false;
    }
    // AddItem uses Episode1 without testing it and relies on the episode being made here.
    if (!record->Episode1) record->Episode1.emplace();
    if (!record->Episode1->itemInventory) record->Episode1->itemInventory.emplace();
    // The database keeps no empty lists: without this, the empty chapter list made at start-up would
    // vanish with the echo of the write that stored it, and no chapter could ever be recorded.
    if (!record->Episode1->openStory) record->Episode1->openStory.emplace();
    Data = std::move(record);
    NotifyRecordChanged();
    return true;
}

void Ctrl_UserData::Episode1_StorySet() {
    if (!Data || !Data->Episode1) return;
    if (!Data->Episode1->openStory) Data->Episode1->openStory.emplace();
}

// Brings the stage records up to the length of the stage table; without a record or the table it
// does nothing.
void Ctrl_UserData::Episode1_GameSet() {
    const GameDataInfo* gameData = GameData();
    if (!Data || !Data->Episode1 || !gameData) return;
    const auto& episode = gameData->Config_Episode1;
    if (!episode || !episode->SkydriftStage) return;
    const auto& table = *episode->SkydriftStage;
    auto& stages = Data->Episode1->skydriftStage;
    if (!stages) stages.emplace();
    // Starts behind the records already held, so progress is kept. With 3 records and 5 table rows
    // it adds positions 3 and 4, both locked; only position 0, made when the list was empty,
    // starts unlocked.
    for (std::size_t i = stages->size(); i < table.size(); ++i) {
        user_SkydriftStageInfo record;
        record.no = table[i].no;
        record.ChallengeLev = 1;
        record.unlocked = (i == 0);
        stages->push_back(record);
    }
}

// ---- Confidence ----------------------------------------------------------------------------------

std::int64_t Ctrl_UserData::GetCurrLev() {
    // Besides returning the level, this stores the matching row in m_confidenceLevel, which
    // CheckValid_NextArea reads later.
    const GameDataInfo* gameData = GameData();
    if (!Data || !Data->Episode1 || !gameData || !gameData->Config_Episode1 || !gameData->Config_Episode1->ConfidenceLevel)
        return 0;
    const std::int64_t exp = Data->Episode1->currExp;
    bool matched = false;
    for (const auto& row : *gameData->Config_Episode1->ConfidenceLevel) {
        // The bands are half-open: with [100, 200) an exp of 199 belongs to this level and 200 to
        // the next, so adjoining bands never both match.
        if (row.minExp <= exp && exp < row.maxExp) {
            m_confidenceLevel = row;
            matched = true;
        }
    }
    // Outside every band the result is 0, but m_confidenceLevel keeps the row of the last match.
    return matched ? m_confidenceLevel.lev : 0;
}

// Returns the row's position, not its level, and leaves m_confidenceLevel alone, so it can test an
// exp total the player does not have yet. -1 means no band or no table.
std::int32_t Ctrl_UserData::GetTempLev(std::int64_t totalexp) const {
    const GameDataInfo* gameData = GameData();
    if (!gameData || !gameData->Config_Episode1 || !gameData->Config_Episode1->ConfidenceLevel) return -1;
    const auto& rows = *gameData->Config_Episode1->ConfidenceLevel;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].minExp <= totalexp && totalexp < rows[i].maxExp) return static_cast<std::int32_t>(i);
    return -1;
}

// val is the new exp total, not the amount to add. Both the old and the new total must lie in a
// band, or nothing changes.
void Ctrl_UserData::Epsode1_AddConfidencePoint(std::int64_t val) {
    if (!Data || !Data->Episode1) return;
    auto& episode = *Data->Episode1;
    const std::int32_t i = GetTempLev(episode.currExp), j = GetTempLev(val);
    if (i < 0 || j < 0) {
        engine::Log::Error("Epsode1_AddConfidencePoint: refused; exp {} or {} lies outside every confidence level",
                           static_cast<std::int64_t>(episode.currExp), val);
        return;
    }
    const auto& rows = *GameData()->Config_Episode1->ConfidenceLevel;
    const ConfidenceLevelInfo& from = rows[static_cast<std::size_t>(i)];
    const ConfidenceLevelInfo& to = rows[static_cast<std::size_t>(j)];
    // Only a rise into an area beyond lastArea is gated, by the collection items of the area being
    // left. Any other change takes the new total as it is.
    if (j > i && to.area > episode.lastArea) {
        if (Check_Area_LimitCollectionItem(static_cast<std::int32_t>(episode.lastArea))) {
            episode.currExp = val;
            episode.lastArea = to.area;
        } else {
            // With a starting band of [100, 200) the player is held at 199 and the points above
            // that are dropped.
            episode.currExp = from.maxExp - 1;  // one point short of the level in the new area
        }
    } else {
        episode.currExp = val;
    }
    // Has to follow the change of currExp, from which the level is worked out.
    episode.currLev = GetCurrLev();
    // Positions count from 0 and levels from 1, so arriving at position 4 must give level 5. A
    // player held back at the area border keeps the old level, fails this test and gets no
    // level-up rewards.
    if (j > i && j == episode.currLev - 1) {
        const std::int64_t oldMax = Data->maxEnergy;
        Data->maxEnergy = to.maxEnergy;
        GameSetting::LevUpMessage = fmt::format("- New story: Scene {:03}\n", static_cast<std::int64_t>(episode.currLev));
        // The full charge time was reckoned for the old maximum. If it stayed, the next
        // DeriveEnergyFromSchedule would overwrite the refill below.
        Data->fullchargeEnergy.clear();
        // Energy already above the new maximum is kept rather than cut down to it.
        if (Data->currEnergy <= Data->maxEnergy) {
            GameSetting::LevUpMessage += "- Energy Fully Recharged\n";
            Data->currEnergy = Data->maxEnergy;
        }
        if (oldMax < Data->maxEnergy) GameSetting::LevUpMessage += fmt::format("- Max.energy: {} - {}", oldMax, to.maxEnergy);
    }
}

// Tells whether the player may leave the area: all six slots of its row must be met. A missing row
// or inventory refuses, so a gap in the data holds the player back instead of letting them
// through.
bool Ctrl_UserData::Check_Area_LimitCollectionItem(std::int32_t area) const {
    const GameDataInfo* gameData = GameData();
    const auto* requirements = gameData && gameData->Config_Episode1 && gameData->Config_Episode1->AreaRequirements
                                   ? &*gameData->Config_Episode1->AreaRequirements
                                   : nullptr;
    if (!requirements || area < 0 || static_cast<std::size_t>(area) >= requirements->size()) {
        engine::Log::Error("Check_Area_LimitCollectionItem: refused; area {} has no requirement row", area);
        return false;
    }
    const AreaRequirementInfo& row = (*requirements)[static_cast<std::size_t>(area)];
    const std::pair<const std::string*, std::int64_t> needed[] = {
        {&row.Item1, row.Item1_Count}, {&row.Item2, row.Item2_Count}, {&row.Item3, row.Item3_Count},
        {&row.Item4, row.Item4_Count}, {&row.Item5, row.Item5_Count}, {&row.Item6, row.Item6_Count}};
    const auto* inventory = InventoryOf(Data.get());
    if (!inventory) return false;
    for (const auto& [id, count] : needed) {
        // Matches on the sub-code alone, whatever the item's kind, and counts only the first such
        // row.
        auto held = std::find_if(inventory->begin(), inventory->end(), [&](const auto& r) { return r.Item.subCode == *id; });
        if (held == inventory->end() || held->Count < static_cast<std::int32_t>(count)) return false;
    }
    return true;
}

std::int32_t Ctrl_UserData::LimitedSkydriftStage() const {
    const GameDataInfo* gameData = GameData();
    if (!Data || !Data->Episode1 || !gameData || !gameData->Config_Episode1 || !gameData->Config_Episode1->SkydriftStage)
        return 0;
    const auto& table = *gameData->Config_Episode1->SkydriftStage;
    // Goes through the whole table, so the result is a number of stages and not the number of the
    // last one.
    return static_cast<std::int32_t>(
        std::count_if(table.begin(), table.end(), [&](const auto& stage) { return stage.area <= Data->Episode1->lastArea; }));
}

// Compares the given row with m_confidenceLevel, so GetCurrLev must have run for the current exp.
// The outcome goes to the callbacks, either of which may be empty; some paths call neither.
void Ctrl_UserData::CheckValid_NextArea(const ConfidenceLevelInfo& currCL,
                                        const std::function<void(const ConfidenceLevelInfo&, bool)>& LevUp,
                                        const std::function<void()>& LevHold) {
    // Cleared first, so it is true afterwards only if this call found collection items missing.
    IsLevHold = false;
    engine::Log::Info("{} / {}", m_confidenceLevel.area, currCL.area);
    if (currCL.area == m_confidenceLevel.area) {
        // The flag tells the callback whether the area changes: false here, true at the end of the
        // method.
        if (LevUp) LevUp(currCL, false);
        return;
    }
    if (currCL.area > m_confidenceLevel.area) return;
    const GameDataInfo* gameData = GameData();
    if (!gameData || !gameData->Config_Episode1 || !gameData->Config_Episode1->AreaRequirements ||
        !gameData->Config_Episode1->ConfidenceLevel ||
        currCL.area >= static_cast<std::int64_t>(gameData->Config_Episode1->AreaRequirements->size()))
        return;
    if (!Check_Area_LimitCollectionItem(static_cast<std::int32_t>(currCL.area))) {
        IsLevHold = true;
        if (LevHold) LevHold();
        return;
    }
    const auto& rows = *gameData->Config_Episode1->ConfidenceLevel;
    auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.lev == m_confidenceLevel.lev + 1; });
    if (next == rows.end()) {
        engine::Log::Error("CheckValid_NextArea: refused; there is no level {}", m_confidenceLevel.lev + 1);
        return;
    }
    if (LevUp) LevUp(*next, true);
}

// ---- Items ---------------------------------------------------------------------------------------

float Ctrl_UserData::Random(float low, float high) { return RandomRange ? RandomRange(low, high) : UniformInclusive(low, high); }

std::int64_t Ctrl_UserData::GrantedAmount(const ItemCommonInventoryInfo& item) {
    // A range counts only with a Count of 1 and bounds that differ. Count 5 with a range of 10 to
    // 20 grants 5; Count 1 with the same range draws a number and cuts its fraction, so 14.7
    // grants 14.
    if (item.Count != 1 || item.range_min == item.range_max) return item.Count;
    return static_cast<std::int64_t>(std::trunc(Random(static_cast<float>(item.range_min), static_cast<float>(item.range_max))));
}

void Ctrl_UserData::AddItem(const std::string& itemJson) {
    // Empty text stands for no items and is no error.
    if (itemJson.empty()) return;
    std::vector<ItemCommonInventoryInfo> items;
    // The whole list is parsed before anything is granted, so a malformed list grants nothing at
    // all.
    auto report = engine::Json::Parse(itemJson, items);
    if (!report.Ok()) {
        engine::Log::Error("AddItem: the item list does not parse: {}", report.Text());
        return;
    }
    AddItem(items);
}

// Kinds that have their own counter in the record are added there, and the rest become inventory
// rows. Each item gets a log entry, and the record is written once, after the last item.
void Ctrl_UserData::AddItem(const std::vector<ItemCommonInventoryInfo>& items) {
    if (!Data) return;
    nlohmann::json logs = nlohmann::json::array();
    for (const auto& item : items) {
        nlohmann::json log = {{"itemCode", item.Item.code}, {"itemSubCode", item.Item.subCode}};
        // Drawn once per item, because a second call could give a different random amount from the
        // one granted.
        const std::int64_t amount = GrantedAmount(item);
        auto counted = [&log](std::int64_t before, std::int64_t after) {
            log["countBefore"] = before;
            log["countAfter"] = after;
        };
        switch (static_cast<Kind>(item.Item.code)) {
        case Kind::coins: {
            const std::int64_t before = Data->hasCoins;
            // This also sends a coin log of its own, so a coin grant is reported there and again
            // in the item log below.
            AddFreeCoins(amount);
            counted(before, Data->hasCoins);
            break;
        }
        case Kind::cash: {
            const std::int64_t before = Data->cashCoins;
            AddCashCoins(amount);
            counted(before, Data->cashCoins);
            break;
        }
        case Kind::energy: {
            const std::int64_t before = Data->currEnergy;
            // GrantEnergy may first bring currEnergy up to date with the recharge, so the two
            // logged counts can differ by more than the amount.
            GrantEnergy(amount);
            counted(before, Data->currEnergy);
            break;
        }
        case Kind::silver: {
            const std::int64_t before = Data->hasSilver;
            Data->hasSilver += amount;
            counted(before, Data->hasSilver);
            break;
        }
        case Kind::exp: {
            auto& episode = *Data->Episode1;
            const std::int64_t before = episode.currExp;
            episode.currExp += amount;
            counted(before, episode.currExp);
            break;
        }
        default: GrantInventoryItem(item, amount, log); break;
        }
        logs.push_back(std::move(log));
    }
    // Comes after the loop, so a list of several items leads to a single request to store.
    WriteRecord();
    OnSendLog.Raise({{"stageNo", Data->Episode1->lastGameNo}, {"getItems", logs}});
}

void Ctrl_UserData::GrantInventoryItem(const ItemCommonInventoryInfo& item, std::int64_t amount, nlohmann::json& log) {
    auto& inventory = Inventory(*Data);
    auto counted = [&log](std::int64_t before, std::int64_t after) {
        log["countBefore"] = before;
        log["countAfter"] = after;
    };
    // Without a sub-code, the kind itself identifies the item and one row holds its whole count.
    if (item.Item.subCode.empty()) {
        auto row = std::find_if(inventory.begin(), inventory.end(), [&](const auto& r) { return r.Item.code == item.Item.code; });
        if (row == inventory.end()) {
            inventory.push_back({{item.Item.code, ""}, amount, 0, 0});
            return counted(0, amount);
        }
        const std::int64_t before = row->Count;
        row->Count += amount;
        // A row the player holds has a settled count. With its bounds left unequal, a count of 1
        // would look like a random amount to GrantedAmount.
        row->range_min = row->range_max = 0;
        return counted(before, row->Count);
    }
    // A kind missing from the item types is taken as owned-or-not: the player gets the item once rather
    // than nothing, and nothing counts up on a kind nobody declared countable.
    const ItemTypeInfo* type = FindItemType(GameData(), item.Item.code);
    const bool isCountType = type && type->isCountType;
    if (!type) engine::Log::Warn("AddItem: item kind {} is not in the item types; '{}' counts as owned or not", item.Item.code, item.Item.subCode);

    // The sub-code alone identifies the row, so the same sub-code under two kinds would share one
    // row.
    auto row = std::find_if(inventory.begin(), inventory.end(), [&](const auto& r) { return r.Item.subCode == item.Item.subCode; });
    if (row == inventory.end()) {
        // An item that is not countable is stored as 1 whatever the amount; an amount of 5 still
        // gives 1.
        const std::int64_t count = isCountType ? amount : 1;
        inventory.push_back({item.Item, count, 0, 0});
        return counted(0, count);
    }
    if (!isCountType) return;  // owned already: nothing changes, and the log has no counts
    const std::int64_t before = row->Count;
    row->Count += amount;
    row->range_min = row->range_max = 0;
    counted(before, row->Count);
}

void Ctrl_UserData::ConsumeItem(std::int32_t iType, std::int32_t count) {
    if (!Data || !Data->Episode1) return;
    auto& episode = *Data->Episode1;
    // With a count of zero or less nothing is taken, yet the record is still written below.
    if (count > 0) {
        auto& inventory = Inventory(*Data);
        // Takes from the first row of the kind, whatever its sub-code.
        auto row = std::find_if(inventory.begin(), inventory.end(), [&](const auto& r) { return r.Item.code == iType; });
        if (row == inventory.end()) {
            engine::Log::Error("ConsumeItem: refused; the player holds no item of kind {}", iType);
            return;
        }
        row->Count -= count;
        // No row is kept at zero: using 2 of 2 erases it, and later lookups find no such item. The
        // iterator is invalid after the erase, so nothing below may use it.
        if (row->Count < 1) {
            inventory.erase(row);
            // EquipItem reads these flags without looking at the inventory, so they must go out
            // together with the last item.
            if (iType == static_cast<std::int32_t>(SkydriftItem::magnet)) episode.EquippedItemMagnet = false;
            if (iType == static_cast<std::int32_t>(SkydriftItem::shield)) episode.EquippedItemShield = false;
        }
        const bool stageItem = iType == static_cast<std::int32_t>(SkydriftItem::pomb) ||
                               iType == static_cast<std::int32_t>(SkydriftItem::shield) ||
                               iType == static_cast<std::int32_t>(SkydriftItem::magnet);
        // Uses are tallied on the stage in lastGameNo and can be kept only if that stage already
        // has a record.
        user_SkydriftStageInfo* stage = episode.StageRecord(episode.lastGameNo);
        if (stageItem && !stage) {
            // The item is used all the same; only the stage's tally has nowhere to go.
            engine::Log::Error("ConsumeItem: stage {} has no record; its item count is not kept", episode.lastGameNo);
        } else if (iType == static_cast<std::int32_t>(SkydriftItem::pomb)) {
            stage->pombCount += count;
        } else if (iType == static_cast<std::int32_t>(SkydriftItem::shield)) {
            stage->shieldCount += count;
        } else if (iType == static_cast<std::int32_t>(SkydriftItem::magnet)) {
            stage->magnetCount += count;
        }
    }
    WriteRecord();
}

// Reads the first row of the kind, the same one ConsumeItem takes from; 0 stands for no row or no
// record.
std::int32_t Ctrl_UserData::GetItemCount(std::int32_t iType) const {
    const auto* inventory = InventoryOf(Data.get());
    if (!inventory) return 0;
    auto row = std::find_if(inventory->begin(), inventory->end(), [&](const auto& r) { return r.Item.code == iType; });
    return row == inventory->end() ? 0 : static_cast<std::int32_t>(row->Count);
}

bool Ctrl_UserData::EquipItem(std::int32_t iType) const {
    if (!Data || !Data->Episode1) return false;
    switch (static_cast<SkydriftItem>(iType)) {
    // This kind has no equipped flag, so holding one is enough; the other two follow their flags.
    case SkydriftItem::pomb: return GetItemCount(iType) != 0;
    case SkydriftItem::shield: return Data->Episode1->EquippedItemShield;
    case SkydriftItem::magnet: return Data->Episode1->EquippedItemMagnet;
    }
    return false;
}

// ---- Coins ---------------------------------------------------------------------------------------

std::int64_t Ctrl_UserData::GetUserCoins() const { return Data ? Data->hasCoins + Data->cashCoins : 0; }

std::string Ctrl_UserData::GetUserCoinsString() const { return Util::GetKMBT(GetUserCoins()); }

bool Ctrl_UserData::ConsumeCoins(std::int64_t value) {
    if (!Data) return false;
    // Tested against both purses together and before any change, so a refusal leaves the balances
    // as they were.
    if (value > GetUserCoins()) {
        engine::Log::Warn("ConsumeCoins: refused; {} coins asked, the player has {}", value, GetUserCoins());
        return false;
    }
    const std::int64_t beforeCoins = Data->hasCoins, beforeCash = Data->cashCoins;
    Data->hasCoins -= value;
    if (Data->hasCoins < 0) {
        // hasCoins is negative here, so adding it subtracts. With 30 free and 50 cash coins, a
        // price of 40 gives -10, which leaves 40 cash and 0 free coins.
        Data->cashCoins += Data->hasCoins;  // the shortfall comes from the cash coins
        Data->hasCoins = 0;
    }
    SendCoinsLog("ConsumeCoins", value, beforeCoins, beforeCash);
    // Only announces the change; a caller that wants it stored must ask for that itself.
    NotifyRecordChanged();
    return true;
}

void Ctrl_UserData::AddFreeCoins(std::int64_t value) {
    if (!Data) return;
    const std::int64_t beforeCoins = Data->hasCoins, beforeCash = Data->cashCoins;
    Data->hasCoins += value;
    SendCoinsLog("AddFreeCoins", value, beforeCoins, beforeCash);
    // As in ConsumeCoins, storing is left to the caller; AddItem does it once for its whole list.
    NotifyRecordChanged();
}

void Ctrl_UserData::AddCashCoins(std::int64_t value) {
    if (!Data) return;
    const std::int64_t beforeCoins = Data->hasCoins, beforeCash = Data->cashCoins;
    Data->cashCoins += value;
    SendCoinsLog("AddCashCoins", value, beforeCoins, beforeCash);
    NotifyRecordChanged();
}

// Takes the balances from before the change and reads the later ones from Data, so it must be
// called after the change and with a record present.
void Ctrl_UserData::SendCoinsLog(const char* action, std::int64_t value, std::int64_t beforeCoins, std::int64_t beforeCash) {
    OnSendLog.Raise({{"action", action},
                     {"value", value},
                     {"before", beforeCoins + beforeCash},
                     {"before_cash", beforeCash},
                     {"before_coins", beforeCoins},
                     {"after", GetUserCoins()},
                     {"after_cash", static_cast<std::int64_t>(Data->cashCoins)},
                     {"after_coins", static_cast<std::int64_t>(Data->hasCoins)}});
}

// ---- Account and services ------------------------------------------------------------------------

std::string Ctrl_UserData::GetDisplayName() const {
    // Tries the names in a fixed order: display name, "Anonymous", email, uid. No user gives an
    // empty string.
    const auto& user = User();
    if (!user) return {};
    if (!user->displayName.empty()) return user->displayName;
    if (user->isAnonymous) return "Anonymous";
    if (!user->email.empty()) return user->email;
    return user->uid;
}

void Ctrl_UserData::GetCoinsADs(std::function<void(std::int32_t)> callback) {
    // Only one request can wait for an answer; a second call replaces the earlier callback, which
    // is then never called.
    onGetCoinsADs = std::move(callback);
    // The answer may arrive after this object is destroyed; the reference lets the lambda notice
    // that and stop.
    engine::Ref<Ctrl_UserData> self(this);
    auto answered = [self](std::int32_t balance) {
        if (!self) return;
        // A negative balance means there was no answer: the last known value stays, but the
        // callback still receives the negative number.
        if (balance >= 0) self->m_CoinsADs = balance;
        self->NotifyRecordChanged();
        // The callback is taken out before it runs, so it can call GetCoinsADs again without its
        // new callback being erased afterwards.
        if (auto answer = std::exchange(self->onGetCoinsADs, nullptr)) answer(balance);
    };
    const auto& main = MainManager::instance();
    if (!main || !main->Ads) {
        // Without the ads service the callback runs at once, before this method returns.
        answered(-1);
        return;
    }
    main->Ads->GetCurrencyBalance(answered);
}

void Ctrl_UserData::SetPushMessage(bool isOn) {
    engine::Log::Debug("push messages: user cohort 1 = {}", isOn ? "Push On" : "Push Off");
}

// ---- Energy --------------------------------------------------------------------------------------

std::int64_t Ctrl_UserData::SecondsPerEnergy() const {
    // 0 means the setting is not available; DeriveEnergyFromSchedule checks for that before it
    // divides.
    const GameDataInfo* gameData = GameData();
    return gameData && gameData->Config_Common && gameData->Config_Common->Variables ? gameData->Config_Common->Variables->Sec_RechargeEnergy : 0;
}

// Also looks up what the stage costs and leaves it in GameSetting::Game_ReqEnergy, the amount
// ConsumeEnergy charges. It should therefore run for the current stage before the energy is
// consumed.
bool Ctrl_UserData::CheckUserEnergy() {
    if (!Data || !Data->Episode1) return false;
    if (Data->Episode1->IsTutorial) return true;
    const GameDataInfo* gameData = GameData();
    if (Data->currEpisode == 1 && gameData && gameData->Config_Episode1 && gameData->Config_Episode1->SkydriftStage) {
        const auto& table = *gameData->Config_Episode1->SkydriftStage;
        auto row = std::find_if(table.begin(), table.end(), [&](const auto& s) { return s.no == Data->Episode1->lastGameNo; });
        // A stage that is not in the table keeps the cost set before.
        if (row != table.end()) GameSetting::Game_ReqEnergy = row->ReqEnergy;
    }
    return Data->currEnergy >= GameSetting::Game_ReqEnergy;
}

void Ctrl_UserData::ConsumeEnergy() {
    // The tutorial costs nothing, which matches the early yes in CheckUserEnergy.
    if (!Data || !Data->Episode1 || Data->Episode1->IsTutorial) return;
    if (Data->currEnergy < GameSetting::Game_ReqEnergy) return;
    Data->currEnergy -= GameSetting::Game_ReqEnergy;
    // Above the maximum nothing recharges, so no time is set. Otherwise it is the server time plus
    // the recharge time of each missing point: 3 missing at 300 seconds each give 900 seconds from
    // now.
    if (Data->maxEnergy >= Data->currEnergy) {
        const auto& main = MainManager::instance();
        if (main) {
            auto missing = static_cast<std::int64_t>(Data->maxEnergy - Data->currEnergy);
            Data->fullchargeEnergy = Util::GetTimestamp(main->ServerTime + std::chrono::seconds(SecondsPerEnergy() * missing), true);
        }
    }
    WriteRecord();
}

void Ctrl_UserData::MissEnergyMessage() { OnEnergyMissing.Raise(); }

// Works out currEnergy from the full charge time, which also accounts for recharge while the game
// was closed. The result tells the caller whether the record changed. With no time set, the stored
// number stands.
bool Ctrl_UserData::DeriveEnergyFromSchedule() {
    const auto& main = MainManager::instance();
    if (!Data || !main || Data->fullchargeEnergy.empty()) return false;
    const auto energyBefore = Data->currEnergy;
    auto fullAt = Util::GetDateTime(Data->fullchargeEnergy);
    const std::int64_t seconds = SecondsPerEnergy();
    if (!fullAt || seconds <= 0) {
        engine::Log::Error("energy: the full charge time '{}' cannot be used; energy counts as full", Data->fullchargeEnergy);
        // A time just past sends the code into the branch that fills the energy and clears the
        // unusable text, so the error does not come back on each call.
        fullAt = main->ServerTime - std::chrono::seconds(1);
    }
    if (*fullAt >= main->ServerTime) {
        const double left = std::chrono::duration<double>(*fullAt - main->ServerTime).count();
        Data->currEnergy = Data->maxEnergy - static_cast<std::int32_t>(std::trunc(left / static_cast<double>(seconds)));
    } else {
        Data->currEnergy = Data->maxEnergy;
        Data->fullchargeEnergy.clear();
        // True even if the energy was already full, because clearing the time changed the record
        // as well.
        return true;
    }
    return Data->currEnergy != energyBefore;
}

// The caller must make sure there is a record; AddItem tests that before its loop.
void Ctrl_UserData::GrantEnergy(std::int64_t amount) {
    const bool scheduled = !Data->fullchargeEnergy.empty();
    // Points recharged so far are counted first, so the grant goes on top of them.
    if (scheduled) DeriveEnergyFromSchedule();
    Data->currEnergy += amount;
    const auto& main = MainManager::instance();
    // Without a full charge time the number alone counts and the grant is complete.
    if (!scheduled || Data->fullchargeEnergy.empty() || !main) return;
    if (Data->currEnergy >= Data->maxEnergy) {
        Data->fullchargeEnergy.clear();
        return;
    }
    // Derived energy depends only on this time, so without the shift the grant would be lost at
    // the next update: 2 points at 300 seconds each move it 600 seconds earlier. The text can be
    // dereferenced because DeriveEnergyFromSchedule clears one that does not parse, and that case
    // has already returned.
    const auto fullAt = *Util::GetDateTime(Data->fullchargeEnergy) - std::chrono::seconds(amount * SecondsPerEnergy());
    Data->fullchargeEnergy = Util::GetTimestamp(fullAt, true);
}

engine::Task Ctrl_UserData::OnAct_CheckUserEnergyTime() {
    // The recharge needs the server time and the tables, so nothing runs until both are there.
    co_await engine::WaitUntil([] {
        const auto& main = MainManager::instance();
        return main && main->IsInitialized() && main->GameData;
    });
    while (true) {
        // The record can go away during any wait, so Data is tested again after each one.
        if (!Data) {
            OnEnergyCountdown.Raise(std::nullopt);
            co_await engine::NextFrame();
            continue;
        }
        if (DeriveEnergyFromSchedule()) NotifyRecordChanged();
        if (Data->currEnergy >= Data->maxEnergy) {
            OnEnergyCountdown.Raise(std::nullopt);
            // At full energy the task sleeps until some is spent or the record is removed, with no
            // countdown shown.
            co_await engine::WaitUntil([this] { return !Data || Data->currEnergy < Data->maxEnergy; });
            continue;
        }
        // The countdown runs on the device's clock (real time, also while the game is paused).
        const double target = engine::Time::RealtimeSinceStartup() + static_cast<double>(SecondsPerEnergy());
        // Ends early when the record goes away or the energy fills up by other means, such as a
        // grant.
        while (target > engine::Time::RealtimeSinceStartup() && Data && Data->currEnergy < Data->maxEnergy) {
            OnEnergyCountdown.Raise(MinutesSeconds(target - engine::Time::RealtimeSinceStartup()));
            co_await engine::WaitRealSeconds(1.f);
        }
        // Tested again because the wait may have ended for either of those reasons. If a full
        // charge time is set, the next pass works the energy out from it and replaces this number.
        if (Data && Data->currEnergy < Data->maxEnergy) Data->currEnergy += 1;
        OnEnergyCountdown.Raise(std::nullopt);
        WriteRecord();
    }
}

// ---- Writing and telling ---------------------------------------------------------------------------

void Ctrl_UserData::WriteRecord() {
    // Listeners hear of the change before the request to store it goes out.
    NotifyRecordChanged();
    OnUpdateUserData.Raise();
}

// Used alone for delivered records, since asking to store those would answer each delivery with
// another write.
void Ctrl_UserData::NotifyRecordChanged() { OnUserDataChanged.Raise(); }
