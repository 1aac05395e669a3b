// A recycling list of 1,000 rows (a picture, a title and a count each) on a scroll view, headless
// at 1920×1080, scrolled a little further every frame as a fling does: milliseconds per frame.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/IListViewDataSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewCell.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// GetCellView writes through both handles with no null check, so the template needs its title and
// count set before the list asks for cells.
class Row : public ListViewCell {
public:
    Ref<Text> title, count;
    void Fields(FieldVisitor& v) override {
        v.Field("title", title);
        v.Field("count", count);
    }
};

class Rows : public Behaviour, public IListViewDataSource {
public:
    Ref<Row> cellTemplate;
    int GetNumberOfCells(RecyclingListView&) override { return 1000; }
    // Rows 0, 5, 10 and so on are 160 high and the rest 120, so the list can't assume one fixed
    // height. The rows alone add up to 200 × 160 + 800 × 120 = 128,000 units.
    float GetCellViewSize(RecyclingListView&, int index) override { return index % 5 == 0 ? 160.f : 120.f; }
    // Both texts are rewritten on every call, because a reused cell may still show another row's
    // values. The cast holds only while cellTemplate is a Row.
    ListViewCell* GetCellView(RecyclingListView& list, int index, int) override {
        auto* row = static_cast<Row*>(list.GetCellView(cellTemplate.Get()));
        row->title->SetText("Row " + std::to_string(index));
        row->count->SetText("×" + std::to_string(index * 7 % 100));
        return row;
    }
};

// Anchors and pivot all sit at the parent's top left corner, so `at` counts right and down from
// there. Since y points up, it is negated: {20, 10} becomes {20, -10}. With the anchors together,
// sizeDelta is the size itself.
GameObject* MakeRect(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {at.x, -at.y};
    rt->sizeDelta = size;
    return go;
}

void BM_ScrollThousandRowList(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warn);
    Engine engine(Engine::Options{true, 1.f / 60.f});
    PresentationOptions presentation;
    std::string error;
    if (!InstallPresentation(engine, presentation, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ComponentRegistry::Instance().Register<Row>("BenchRow");
    engine.Scenes().CreateScene("Bench");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();

    GameObject* templ = MakeRect("Row", canvas, {0, 0}, {800, 120});
    templ->AddComponent<Image>()->SetSprite("ui/panel");
    auto* row = templ->AddComponent<Row>();
    MakeRect("Icon", templ, {20, 10}, {100, 100})->AddComponent<Image>()->SetSprite("icon/coin");
    row->title = MakeRect("Title", templ, {140, 10}, {400, 100})->AddComponent<Text>();
    row->count = MakeRect("Count", templ, {560, 10}, {200, 100})->AddComponent<Text>();
    // The template is a pattern for cells, so it is switched off to keep it from showing as a row
    // itself.
    templ->SetActive(false);

    GameObject* view = MakeRect("View", canvas, {560, 40}, {800, 1000});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->content = MakeRect("Content", view, {0, 0}, {800, 0})->GetComponent<RectTransform>();
    auto* list = view->AddComponent<RecyclingListView>();
    list->spacing = 12;
    auto* rows = view->AddComponent<Rows>();
    // Set before ReloadData, since GetCellView reads the template for each cell it hands out.
    rows->cellTemplate = row;
    list->SetDataSource(rows);
    list->ReloadData();
    // These frames run outside the timed loop, which keeps the first set-up work out of the
    // figures.
    engine.RunFrames(2);

    float position = 0;
    for (auto _ : state) {
        position += 37;  // about 2,200 canvas units a second, a brisk fling
        // Back to the top past the end, so the run can last for any number of iterations.
        if (position > list->ScrollSize()) position = 0;
        list->SetScrollPosition(position);
        engine.Frame();
    }
    // The 1000-unit view has room for only about eight rows of 120 or more, so a count near 1000
    // would mean cells are not being reused.
    state.counters["cells"] = static_cast<double>(list->CreatedCellCount());
}
BENCHMARK(BM_ScrollThousandRowList)->Unit(benchmark::kMillisecond);

} // namespace
