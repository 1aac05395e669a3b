#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace Skydrift {

// The flight game's resource holder (a template the game manager names): the stage screens.
class ResourcesAsset : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> stages;  // screen templates of the normal stages
    std::vector<engine::Ref<engine::GameObject>> tutorialStages;

    // The game manager's resource holder.
    static ResourcesAsset* Instance();

    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Skydrift
