#include "game/data/Ctrl_UserData.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/MainManager.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

void Ctrl_UserData::Fields(engine::FieldVisitor& v) { v.Field("m_firebase", m_firebase); }

bool Ctrl_UserData::SetUserData(const std::string& json) {
    auto record = std::make_shared<user_DataInfo>();
    auto report = engine::Json::Parse(json, *record);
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
    if (auto* gnb = GNB::instance()) gnb->UpdateUI();
    return true;
}

void Ctrl_UserData::Episode1_StorySet() {
    if (!Data || !Data->Episode1) return;
    if (!Data->Episode1->openStory) Data->Episode1->openStory.emplace();
}

void Ctrl_UserData::Episode1_GameSet() {
    auto* main = MainManager::instance();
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
