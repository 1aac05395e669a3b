#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/ListViewCell.h"

#include <vector>

class RowCellView_SkinList;

// One row of the wardrobe list: a few skin cells side by side.
class CellView_SkinList : public engine::ListViewCell {
public:
    std::vector<engine::Ref<RowCellView_SkinList>> rowCellViews;

    void Fields(engine::FieldVisitor& v) override;
};
