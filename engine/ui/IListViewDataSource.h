#pragma once

namespace engine {

class ListViewCell;
class RecyclingListView;

// Gives a recycling list view its rows: how many, how long each is along the scroll axis (canvas
// units), and the cell for one (taken from the list with GetCellView and filled in).
class IListViewDataSource {
public:
    virtual ~IListViewDataSource() = default;
    virtual int GetNumberOfCells(RecyclingListView& list) = 0;
    virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
    virtual ListViewCell* GetCellView(RecyclingListView& list, int dataIndex, int cellIndex) = 0;
};

} // namespace engine
