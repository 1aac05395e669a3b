#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

class CItemLine;
class CItemNode;

// The story track of the map: its object, its segments and its chapter nodes, left to right.
class PartObject : public engine::Component {
public:
    engine::Ref<engine::GameObject> obj;
    std::vector<engine::Ref<CItemLine>> lines;
    std::vector<engine::Ref<CItemNode>> nodes;

    void Fields(engine::FieldVisitor& v) override;
};
