#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

// The object that shows one skin on the wardrobe's preview figure.
class PreviewSkinsObjectInfo : public engine::Component {
public:
    std::string id;
    engine::Ref<engine::GameObject> obj;

    void Fields(engine::FieldVisitor& v) override;
};
