#pragma once

#include "engine/core/Behaviour.h"

namespace Skydrift {

// A debug sensor beside the heroine: names every non-enemy flight object that enters it.
class CAngelTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

} // namespace Skydrift
