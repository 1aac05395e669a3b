#pragma once

#include "game/app/ManagerSingleton.h"

#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

namespace Lumivale {

// The overlay canvas that carries the story's input controls: on while a script plays, off otherwise.
class NovelInputUI final : public ManagerSingleton<NovelInputUI> {
public:
    engine::Ref<engine::Canvas> canvas;

    void SetEnable(bool isOn);
    bool IsEnebled() const;

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;
};

} // namespace Lumivale
