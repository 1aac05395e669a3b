#include "tests/ui/UiTestScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/IListViewDataSource.h"
#include "engine/ui/ListViewCell.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>

using namespace engine;

namespace {

class RowCell : public ListViewCell {
public:
    Ref<Text> label;
    void Fields(FieldVisitor& v) override { v.Field("label", label); }
};

// Rows "Row 0" … "Row n-1", 120 high; made by a component, as a game's list controller is.
class Rows : public Behaviour, public IListViewDataSource {
public:
    int count = 1000;
    Ref<RowCell> cellTemplate;
    int asked = 0;

    int GetNumberOfCells(RecyclingListView&) override { return count; }
    float GetCellViewSize(RecyclingListView&, int) override { return 120; }
    ListViewCell* GetCellView(RecyclingListView& list, int dataIndex, int) override {
        ++asked;
        auto* cell = static_cast<RowCell*>(list.GetCellView(cellTemplate.Get()));
        cell->label->SetText("Row " + std::to_string(dataIndex));
        return cell;
    }
};

class RecyclingListViewTest : public uitest::UiTestScene {
protected:
    static constexpr float kViewHeight = 1000, kPitch = 130;  // rows of 120 with 10 between
    // The most cells the view can show at once: as many as fit, plus one cut at each end.
    static constexpr std::size_t kMostCells = static_cast<std::size_t>(kViewHeight / kPitch) + 2;

    RecyclingListViewTest() {
        ComponentRegistry::Instance().Register<RowCell>("TestRowCell");
        GameObject* canvas = MakeCanvas();
        GameObject* templ = MakeRect("RowTemplate", canvas, 0, 0, 600, 120);
        templ->AddComponent<Image>();
        auto* cell = templ->AddComponent<RowCell>();
        cell->label = MakeRect("Label", templ, 20, 0, 500, 120)->AddComponent<Text>();
        templ->SetActive(false);

        GameObject* view = MakeImage("View", canvas, 100, 40, 600, kViewHeight)->GetGameObject();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = MakeRect("Content", view, 0, 0, 600, 0);
        scroll->content = content->GetComponent<RectTransform>();
        list = view->AddComponent<RecyclingListView>();
        list->spacing = 10;
        rows = view->AddComponent<Rows>();
        rows->cellTemplate = cell;
        list->SetDataSource(rows);
        list->ReloadData();
        engine.RunFrames(2);
    }

    // Every shown cell holds its own row, at that row's place below the view's top.
    void ExpectRowsInPlace() {
        const Rect viewRect = scroll->GetComponent<RectTransform>()->ScreenRect();
        const float viewTop = viewRect.y + viewRect.h;
        Layout();
        ASSERT_FALSE(list->ActiveCells().empty());
        for (const auto& ref : list->ActiveCells()) {
            auto* cell = static_cast<RowCell*>(ref.Get());
            EXPECT_EQ(cell->label->text, "Row " + std::to_string(cell->dataIndex));
            Rect r = cell->GetComponent<RectTransform>()->ScreenRect();
            float below = viewTop - (r.y + r.h);
            EXPECT_NEAR(below, cell->dataIndex * kPitch - list->ScrollPosition(), 0.05f) << "row " << cell->dataIndex;
            EXPECT_LT(below, kViewHeight);
            EXPECT_GT(below + 120, 0);
        }
        // No row in view lacks a cell.
        int first = static_cast<int>(std::floor(list->ScrollPosition() / kPitch));
        int last = static_cast<int>(std::floor((list->ScrollPosition() + kViewHeight) / kPitch));
        for (int i = std::max(first, 0); i <= std::min(last, rows->count - 1); ++i) {
            if (i * kPitch + 120 <= list->ScrollPosition() || i * kPitch >= list->ScrollPosition() + kViewHeight) continue;
            EXPECT_NE(list->ActiveCellFor(i), nullptr) << "row " << i;
        }
    }

    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    RecyclingListView* list = nullptr;
    Rows* rows = nullptr;
};

// A fling through a thousand rows: the cells are reused, never more than fit plus two, and every
// frame and at the end each row shows its own text at its own place.
TEST_F(RecyclingListViewTest, AThousandRowsScrollOnAFewReusedCells) {
    EXPECT_EQ(list->NumberOfCells(), 1000);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->Size().y, 1000 * kPitch - 10, 0.01f);
    ExpectRowsInPlace();
    std::size_t most = 0;
    for (int fling = 0; fling < 3; ++fling) {
        Injector().Drag({400, 200}, {400, 950}, 0.08f);
        for (int frame = 0; frame < 40; ++frame) {
            engine.Frame();
            most = std::max(most, content->GetTransform()->ChildCount());
        }
    }
    EXPECT_GT(list->ScrollPosition(), 5000);  // the fling carried the list far
    EXPECT_GT(scroll->Velocity().y, 0);       // and it is still gliding
    ExpectRowsInPlace();
    engine.RunFrames(600);
    ExpectRowsInPlace();
    EXPECT_LE(most, kMostCells);
    EXPECT_LE(list->CreatedCellCount(), kMostCells);
}

// Reloading keeps the place when asked (within the new length), else starts over; jumps land rows at the top.
TEST_F(RecyclingListViewTest, ReloadKeepsThePositionWhenAskedAndJumpsLandRows) {
    list->JumpToDataIndex(500);
    EXPECT_NEAR(list->ScrollPosition(), 500 * kPitch - 10, 0.01f);
    engine.Frame();
    ExpectRowsInPlace();
    ASSERT_NE(list->ActiveCellFor(500), nullptr);
    EXPECT_EQ(list->ActiveCellFor(499), nullptr);

    list->ReloadData(true);
    EXPECT_NEAR(list->ScrollPosition(), 500 * kPitch - 10, 0.01f);
    rows->count = 100;
    list->ReloadData(true);
    EXPECT_NEAR(list->ScrollPosition(), list->ScrollSize(), 0.01f);
    EXPECT_NEAR(list->ScrollSize(), 100 * kPitch - 10 - kViewHeight, 0.01f);
    engine.Frame();
    ExpectRowsInPlace();
    list->ReloadData();
    EXPECT_EQ(list->ScrollPosition(), 0);
    engine.Frame();
    ExpectRowsInPlace();
    EXPECT_LE(list->CreatedCellCount(), kMostCells);

    rows->count = 0;
    list->ReloadData();
    engine.Frame();
    EXPECT_TRUE(list->ActiveCells().empty());
}

} // namespace
