#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}

// The confidence level-up notice: its panel, message and a picture of the heroine for the level.
class UI_TildaConfidenceLevelUpInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> stRoot;
    engine::Ref<engine::Text> tmpMessage;
    engine::Ref<engine::Image> imgTilda;
    std::vector<std::string> sprTilda;  // sprite names, by a level's `tilda` value

    void Fields(engine::FieldVisitor& v) override;
};
