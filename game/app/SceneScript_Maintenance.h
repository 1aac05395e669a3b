#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

// Controller of the maintenance scene: shows the operators' comment of the last service state (the
// scene's own text when that has none).
class SceneScript_Maintenance : public engine::Behaviour {
public:
    engine::Ref<engine::Text> tmp_Comment;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};
