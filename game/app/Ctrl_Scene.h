#pragma once

#include "game/app/SceneType.h"

#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

// Moves the player between scenes. For now it only takes the requests (and remembers the chapter of a
// story request); the loading itself comes with the asset catalogue.
class Ctrl_Scene : public engine::Behaviour {
public:
    struct LoadRequest {
        SceneType type;
        std::string sceneName;
    };

    void Load(SceneType type, const std::string& sceneName);

    const std::string& NovelPlayScene() const { return m_novelScene; }
    const std::vector<LoadRequest>& LoadRequests() const { return m_requests; }

private:
    std::string m_novelScene;
    std::vector<LoadRequest> m_requests;
};
