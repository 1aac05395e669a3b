#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/ListViewCell.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace lumivale {

// One row of the gallery's long list: an outfit's picture, name, rarity stars and price.
class GalleryListRow final : public engine::ListViewCell {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> detail;
    engine::Ref<engine::Text> price;
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> owned;

    // Shows row `index` of `count`.
    void Show(int index, int count);
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace lumivale
