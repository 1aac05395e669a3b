#include "game/data/Ctrl_UserData.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/MainManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNullText(const std::string& text) {
    return text.size() == 4 && std::equal(text.begin(), text.end(), "null", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

void Ctrl_UserData::Fields(engine::FieldVisitor& v) { v.Field("m_firebase", m_firebase); }

bool Ctrl_UserData::SetUserData(const std::string& json) {
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        engine::Log::Error("SetUserData: the player record does not parse: malformed JSON");
        return false;
    }
    return SetUserData(document);
}

bool Ctrl_UserData::SetUserData(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!text.empty() && !IsNullText(text)) return SetUserData(text);
    } else if (!value.is_null()) {
        return Replace(value);
    }
    Data.reset();
    OnUserDataChanged.Raise();
    return true;
}

bool Ctrl_UserData::Replace(const nlohmann::json& document) {
    auto record = std::make_shared<user_DataInfo>();
    auto report = engine::Json::Read(document, *record);
    if (!report.Ok()) {
        engine::Log::Error("SetUserData: the player record does not parse: {}", report.Text());
        return false;
    }
    if (!record->Episode1) record->Episode1.emplace();
    if (!record->Episode1->itemInventory) record->Episode1->itemInventory.emplace();
    // The database keeps no empty lists: without this, the empty chapter list made at start-up would
    // vanish with the echo of the write that stored it, and no chapter could ever be recorded.
    if (!record->Episode1->openStory) record->Episode1->openStory.emplace();
    Data = std::move(record);
    OnUserDataChanged.Raise();
    return true;
}

void Ctrl_UserData::Episode1_StorySet() {
    if (!Data || !Data->Episode1) return;
    if (!Data->Episode1->openStory) Data->Episode1->openStory.emplace();
}

void Ctrl_UserData::Episode1_GameSet() {
    const auto& main = MainManager::instance();
    if (!Data || !Data->Episode1 || !main || !main->GameData) return;
    const auto& episode = main->GameData->Config_Episode1;
    if (!episode || !episode->SkydriftStage) return;
    const auto& table = *episode->SkydriftStage;
    auto& stages = Data->Episode1->skydriftStage;
    if (!stages) stages.emplace();
    for (std::size_t i = stages->size(); i < table.size(); ++i) {
        user_SkydriftStageInfo record;
        record.no = table[i].no;
        record.ChallengeLev = 1;
        record.unlocked = (i == 0);
        stages->push_back(record);
    }
}
