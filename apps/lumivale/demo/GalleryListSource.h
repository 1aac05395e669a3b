#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/IListViewDataSource.h"

#include <string>

namespace engine {
class RecyclingListView;
class Text;
} // namespace engine

namespace lumivale {

class GalleryListRow;

// The gallery's long list: `rows` outfits on a recycling list view, and a line telling which rows
// are in view and how few cells carry them. JumpToRow and Reload are wired to the page's buttons.
class GalleryListSource final : public engine::Behaviour, public engine::IListViewDataSource {
public:
    engine::Ref<engine::RecyclingListView> list;
    engine::Ref<GalleryListRow> cellTemplate;
    engine::Ref<engine::Text> status;
    int rows = 1000;
    float rowHeight = 120;

    // Row numbers as shown, from 1; a number past the end goes to the last row.
    void JumpToRow(int row);
    void Reload(bool keepPosition);

    int GetNumberOfCells(engine::RecyclingListView& list) override;
    float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
    engine::ListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

    void Start() override;
    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    std::string m_shown;
};

} // namespace lumivale
