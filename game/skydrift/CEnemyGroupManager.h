#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Skydrift {

class CEnemyGroup;

// Spawns a stage's screens one after another: the first when game play starts, each next one when
// the screen before it has run its course, three in all (for ever in endless mode).
class CEnemyGroupManager : public SceneFound<CEnemyGroupManager> {
public:
    std::vector<engine::Ref<engine::GameObject>> m_EnemyGroups;  // the screen templates of this run's mode
    std::int32_t totalScreens = 3;
    std::string firstScreenName = "0001-1";  // when there is no stage data manager
    std::string firstScreenNameTutorial = "T0001-1";
    std::int32_t MakeCountAtThisStage = 0;  // screens made in this run
    std::int32_t m_LastCreateIndex = -1;  // the last template taken in level-design test mode

    const std::vector<engine::Ref<CEnemyGroup>>& Groups() const { return m_EnemyGroupList; }

    void Init();
    void CreateNewGroup();
    // The first template of that name, or null.
    engine::GameObject* FindScreenByName(const std::string& name) const;
    void Remove(CEnemyGroup* group);
    void RemoveAll();

    // Screens are made here, far from the field, and put in place as they start.
    static constexpr float kSpawnY = 2000;

private:
    void ReportMissingScreen(const std::string& name) const;
    std::vector<engine::Ref<CEnemyGroup>> m_EnemyGroupList;
};

} // namespace Skydrift
