#include "game/episode/CItemNode.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"
#include "game/episode/ButtonSwapObject.h"
#include "game/episode/HomeAccess.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

bool HasEntry(const std::vector<user_StoryInfo>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const user_StoryInfo& s) { return s.id == id; });
}

} // namespace

void CItemNode::Init(int _no, const std::string& _sceneName) {
    if (tmp_No) tmp_No->SetText(std::to_string(_no));
    if (m_node_ext) m_node_ext->SetInteractable(false);
    if (!_sceneName.empty()) storyId = _sceneName;
    SetNumberColour(kLocked);
}

void CItemNode::SetActive(bool _isOn) {
    if (m_node_ext) m_node_ext->SetInteractable(_isOn);
    SetNumberColour(_isOn ? kReachable : kLocked);
}

void CItemNode::SetOpened(bool _isOn) {
    if (stExtCover) stExtCover->SetActive(!_isOn);
    if (stOpened) stOpened->SetActive(_isOn);
}

void CItemNode::SetNumberColour(const std::uint8_t (&rgb)[3]) {
    if (tmp_No) tmp_No->color = engine::Color::FromRgba8(rgb[0], rgb[1], rgb[2]);
}

bool CItemNode::IsUnderMaintenance() const {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Episode1) return false;
    const auto& maintenance = main->GameData->Config_Episode1->UnderMaintenance;
    if (!maintenance || !maintenance->Story) return false;
    const auto& list = *maintenance->Story;
    return std::any_of(list.begin(), list.end(), [&](const StoryInfo& s) { return s.key == storyId; });
}

void CItemNode::OnBtn_Clicked() {
    const auto& main = MainManager::instance();
    // A double tap, or a press while the ad or the scene change of an earlier one runs.
    if (m_starting || (main && main->Scene && main->Scene->IsLoading())) return;
    if (IsUnderMaintenance()) {
        if (const auto& gnb = GNB::instance()) gnb->ShowMessageBox("", "This Story is under maintenance. Coming Soon.");
        return;
    }
    m_starting = true;
    if (main && main->Ads && main->Ads->IsContentReady(AdInfo::ep1_story_start)) {
        // Watched or not, the chapter starts once the ad is over.
        main->Ads->OnShow(AdInfo::ep1_story_start, [node = engine::Ref<CItemNode>(this)](bool) {
            if (node) node->ReadStory();
        });
        return;
    }
    ReadStory();
}

void CItemNode::ReadStory() {
    m_starting = true;
    const auto& main = MainManager::instance();
    if (!main || !main->Scene) {
        engine::Log::Error("CItemNode.ReadStory: no scene controller");
        m_starting = false;
        return;
    }
    std::string chapter = storyId;
    auto* data = main->User ? main->User->Data.get() : nullptr;
    auto* openStory = data && data->Episode1 && data->Episode1->openStory ? &*data->Episode1->openStory : nullptr;
    if (openStory) {
        bool changed = false;
        // The prologue comes before the first chapter; the next press reads the chapter itself.
        if (storyId == kFirstChapterId && !HasEntry(*openStory, kPrologueId)) {
            chapter = kPrologueId;
            openStory->push_back({kPrologueId, true});
            changed = true;
        } else if (!HasEntry(*openStory, storyId)) {
            openStory->push_back({storyId, true});
            SetOpened(true);
            changed = true;
        }
        // Written at once, so a chapter left before its end still counts as opened.
        if (changed) HomeAccess::WriteRecord();
    }
    main->Scene->Load(SceneType::Novel, chapter);
    // Ctrl_Scene ignores a second change while one runs, so the guard can rest on it from here on.
    m_starting = false;
}

void CItemNode::Fields(engine::FieldVisitor& v) {
    v.Field("stExtCover", stExtCover);
    v.Field("m_node_ext", m_node_ext);
    v.Field("tmp_No", tmp_No);
    v.Field("stOpened", stOpened);
    v.Field("storyId", storyId);
}
