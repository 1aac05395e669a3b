/*
 * Picks the next screen's template, makes a copy and keeps the list of live groups. In testing the
 * templates are taken in list order; in play the stage's screen count advances, CDataManager names
 * the screen and the template is looked up by that name. Each CEnemyGroup calls back here when it
 * has run its course, so the screens form a chain, and a request that returns early makes no next
 * link.
 */
#include "game/skydrift/CEnemyGroupManager.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/ResourcesAsset.h"

#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/ui/GNB.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Skydrift {

// The tutorial flag is read here, so it must be set before this runs. Without the resources the
// list is empty and no screen can be found.
void CEnemyGroupManager::Init() {
    ResourcesAsset* resources = ResourcesAsset::Instance();
    m_EnemyGroups = !resources ? std::vector<engine::Ref<engine::GameObject>>{}
                    : CGameManager::isTutorial ? resources->tutorialStages
                                               : resources->stages;
}

void CEnemyGroupManager::CreateNewGroup() {
    CGameManager* game = CGameManager::Instance();
    engine::GameObject* screen = nullptr;
    if (game && game->isTesting) {
        std::size_t index = static_cast<std::size_t>(m_LastCreateIndex + 1);
        // Testing stops quietly after the last template and does not wrap round.
        if (index >= m_EnemyGroups.size()) return;
        screen = m_EnemyGroups[index];
        m_LastCreateIndex += 1;
    } else {
        CPartyManager* party = CPartyManager::Instance();
        // No screen is made outside gameplay, even when a running group asks for one.
        if (!party || party->State() != CPartyManager::eState::GAMEPLAY) return;
        std::int32_t count = MakeCountAtThisStage;
        // With 3 screens and a count of 3, a normal stage stops here, while endless mode goes back
        // to 0 and makes screen 1 again.
        if (count >= totalScreens) {
            if (!(game && GameSetting::IsEp1_Game_EndlessMode)) return;
            count = 0;
        }
        // Raised before the copy is made, because CEnemyGroup::Start compares this count with the
        // total to decide whether to place the goal line. It stays raised even if the lookup below
        // fails.
        MakeCountAtThisStage = count + 1;
        std::string name = CGameManager::isTutorial ? firstScreenNameTutorial : firstScreenName;
        // The first-screen name is used just when there is no data manager; otherwise the name
        // comes from the count.
        if (CDataManager* data = CDataManager::Instance()) name = data->ScreenToBeShown(MakeCountAtThisStage).value_or("");
        GameSetting::UserLocal = fmt::format("Skydrift Stage {0} / {1}", CDataManager::CurStage(), name);
        screen = FindScreenByName(name);
        if (!screen) {
            ReportMissingScreen(name);
            return;
        }
    }
    if (!screen) return;
    // This height is only temporary, as the group's Start moves it to the entry point beyond the
    // field's edge.
    engine::GameObject* group = engine::Instantiate(screen, {0, kSpawnY, 0}, screen->GetTransform()->LocalRotation());
    if (!group) return;
    group->SetActive(true);
    // A copy without a CEnemyGroup is not listed, so RemoveAll does not reach it.
    if (auto* enemyGroup = group->GetComponent<CEnemyGroup>()) m_EnemyGroupList.emplace_back(enemyGroup);
}

engine::GameObject* CEnemyGroupManager::FindScreenByName(const std::string& name) const {
    for (const auto& screen : m_EnemyGroups) {
        if (screen && screen->Name() == name) return screen;
    }
    return nullptr;
}

// Logs the wanted name beside the names that were available, with blanks for empty entries, then
// tells the player.
void CEnemyGroupManager::ReportMissingScreen(const std::string& name) const {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& screen : m_EnemyGroups) names.push_back(screen ? screen->Name() : "");
    std::string message = fmt::format("CEnemyGroupManager.CreateNewGroup CurStage {2}, Screen not found : {0} / m_EnemyGroups[{1}] = {3}",
                                      name, m_EnemyGroups.size(), CDataManager::CurStage(), names.dump());
    engine::Log::Error("{}", message);
    // The bug report to the developers' chat goes out from here once the root manager sends them.
    auto goHome = [] {
        if (MainManager* main = MainManager::instance(); main && main->Scene)
            main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
    };
    // Both handlers are the same, so either one takes the player to the home scene.
    if (GNB* bar = GNB::instance()) bar->ShowMessageBox("Oops!", "Sory. Could not load map information.", "CONFIRM", goHome, goHome);
}

void CEnemyGroupManager::Remove(CEnemyGroup* group) {
    // The group is still alive at this point; its own Remove destroys it after this call. Dead
    // references are cleared out as well.
    std::erase_if(m_EnemyGroupList, [&](const engine::Ref<CEnemyGroup>& g) { return g.Get() == group || !g; });
}

void CEnemyGroupManager::RemoveAll() {
    for (auto& group : m_EnemyGroupList) {
        if (group) group->RemoveAll();
    }
    // The groups do not take themselves off the list on this path, so it is emptied in one go
    // after the loop.
    m_EnemyGroupList.clear();
}

} // namespace Skydrift
