#pragma once

#include "game/skydrift/CObjectBase.h"

namespace Skydrift {

// The goal line at the end of a stage's last screen: the heroine crossing it wins the run.
class CFinish : public CObjectBase {
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void RemoveWhenUseBomb() override {}

protected:
    void Init() override { m_ObjectType = eType::FENCE; }
};

} // namespace Skydrift
