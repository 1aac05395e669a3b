#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

// The object that shows one skin on the wardrobe's preview figure. Its picture (`sprite`, on the
// object's image) is given only when it is first shown: the previews are large, and only the few
// worn or tried on are ever seen.
class PreviewSkinsObjectInfo : public engine::Behaviour {
public:
    std::string id;
    engine::Ref<engine::GameObject> obj;
    std::string sprite;

    void OnEnable() override;
    void Fields(engine::FieldVisitor& v) override;
};
