#pragma once

#include "game/data/SkinListInfo.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine
class SkinListController;

// One skin cell of a wardrobe row: picture, lock, rarity marks and the not-owned "Preview" group.
class RowCellView_SkinList : public engine::Component {
public:
    std::int32_t DataIndex = -1;
    std::optional<SkinListInfo> m_data;
    engine::Ref<SkinListController> parentCtrl;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> tmp_Price;
    engine::Ref<engine::Text> tmp_Preview;
    engine::Ref<engine::GameObject> stContainer;
    engine::Ref<engine::GameObject> stNoneHaved;
    engine::Ref<engine::Button> BtnSellect;
    engine::Ref<engine::GameObject> stLock;
    std::vector<engine::Ref<engine::GameObject>> tier;  // rarity marks for tiers 2, 3 and 4

    // Shows the entry (none: an empty cell past the end of the list).
    void SetData(std::int32_t dataIndex, const SkinListInfo* data, SkinListController* parent, bool owned,
                 const std::string* picture);
    void OnSelected();

    void Fields(engine::FieldVisitor& v) override;
};
