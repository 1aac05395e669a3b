#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

// What the home's Stage mode shows: the canvas of the flight stage board.
class Ep1HomeMode : public engine::Component {
public:
    engine::Ref<engine::Canvas> canvas_Stage;

    void Fields(engine::FieldVisitor& v) override;
};
