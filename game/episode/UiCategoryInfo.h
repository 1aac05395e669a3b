#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

class ShopBoardProductInfo;

// One page of the shop board and its product tiles.
class UiCategoryInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> stRoot;
    std::vector<engine::Ref<ShopBoardProductInfo>> products;

    void Fields(engine::FieldVisitor& v) override;
};
