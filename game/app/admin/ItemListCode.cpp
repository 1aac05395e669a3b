/*
 * Checks the composer's typed fields and builds an item entry, then turns entries into labels and
 * JSON. A random amount is stored as a count of 1 with two different bounds, and Label relies on
 * that same form to tell it from a fixed count. Nothing is kept between calls.
 */
#include "game/app/admin/ItemListCode.h"

#include "game/data/ConfigEpisode1Info.h"

#include "engine/core/Json.h"

#include <charconv>

namespace {

std::optional<std::int64_t> WholeNumber(const std::string& text) {
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Rejects empty text, trailing characters and numbers that overflow; a minus sign is accepted,
    // so callers check the range themselves.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

template <typename Row>
std::vector<std::string> Ids(const std::optional<std::vector<Row>>& table) {
    std::vector<std::string> ids;
    if (table) {
        for (const Row& row : *table) ids.push_back(row.id);
    }
    return ids;
}

} // namespace

std::optional<ItemCommonInventoryInfo> ItemListCode::Entry(std::int64_t code, const std::string& subCode, bool countType,
                                                          const Amount& amount, std::string& error) {
    ItemCommonInventoryInfo entry;
    entry.Item.code = code;
    entry.Item.subCode = subCode;
    // The amount fields are not even read for such a kind, so invalid text in them causes no
    // error.
    if (!countType) {
        entry.Count = 1;
        return entry;
    }
    if (amount.random) {
        auto min = WholeNumber(amount.min), max = WholeNumber(amount.max);
        if (!min || !max) {
            error = "Min and max must be whole numbers";
            return std::nullopt;
        }
        // Equal bounds would grant exactly 1, not the amount they name.
        if (*min >= *max) {
            error = "Min must be below max for a random amount";
            return std::nullopt;
        }
        // Min "2" and max "5" give a count of 1 with bounds 2 and 5, which Label ends with "2~5".
        entry.Count = 1;
        entry.range_min = *min;
        entry.range_max = *max;
        return entry;
    }
    auto count = WholeNumber(amount.count);
    if (!count || *count < 1) {
        error = "The count must be a whole number of at least 1";
        return std::nullopt;
    }
    entry.Count = *count;
    return entry;
}

std::string ItemListCode::Label(const ItemCommonInventoryInfo& entry) {
    std::string item = std::to_string(entry.Item.code) + ":" + entry.Item.subCode + ":";
    // Both conditions are needed: a count of 1 with equal bounds is a fixed amount and falls
    // through to the plain form.
    if (entry.Count == 1 && entry.range_min != entry.range_max)
        return item + std::to_string(entry.range_min) + "~" + std::to_string(entry.range_max);
    if (entry.Count > 0) return item + std::to_string(entry.Count);
    return {};
}

std::string ItemListCode::Plain(const std::vector<ItemCommonInventoryInfo>& list) {
    return engine::Json::Write(list).dump();
}

// Dumping a JSON string adds the outer quotes and escapes the inner ones: [{"a":1}] becomes
// "[{\"a\":1}]".
std::string ItemListCode::Quoted(const std::string& plain) { return nlohmann::json(plain).dump(); }

// Names are matched exactly, and a table absent from the episode gives an empty list, just as an
// unknown name does.
std::vector<std::string> ItemListCode::SubCodes(const ConfigEpisode1Info& episode, const std::string& referenceId) {
    if (referenceId == "CollectionItem") return Ids(episode.CollectionItem);
    if (referenceId == "SkinList") return Ids(episode.SkinList);
    if (referenceId == "StoryMapDecoration") return Ids(episode.StoryMapDecoration);
    if (referenceId == "TownMapDecoration") return Ids(episode.TownMapDecoration);
    return {};
}
