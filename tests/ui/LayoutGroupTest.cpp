/*
 * Builds small UIs in a headless engine, runs a layout and compares the resulting rectangles with
 * worked-out numbers. The first half is table-driven: a LayoutCase carries a factory for the
 * layout group, the children to put in it and the boxes they should end up in, and one
 * parameterized test runs them all. The second half changes content between layouts and checks
 * that a ContentSizeFitter's size follows, including inside another group. Changes to children or
 * text show up in rectangles after a layout, so one runs between a change and its check.
 */
#include "tests/ui/UiTestScene.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

// A child's rectangle from the group's top-left corner, in design pixels, y down.
struct Box {
    float x, y, w, h;
};

struct Child {
    Vec2 size;               // its own size
    // Negative means that no LayoutElement is added; 0 counts as a real preferred size.
    float preferred = -1;    // a LayoutElement's preferred size along the group's axis, when set
};

struct LayoutCase {
    const char* name;
    Vec2 groupSize;
    // Adds the group to the given object, sets it up and returns it; the test also uses the
    // returned pointer to find the group's axis.
    std::function<LayoutGroup*(GameObject*)> make;
    std::vector<Child> children;
    // One box per child, in the order of children whatever order they are shown in: the check loop
    // runs over the children and indexes this list with the same number.
    std::vector<Box> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name, instead of the
// struct's raw bytes, when a case fails.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Turns a setup function into a factory for LayoutCase::make. T has to be written out at the call,
// since it cannot be deduced from a lambda passed as a std::function.
template <typename T>
std::function<LayoutGroup*(GameObject*)> Group(std::function<void(T&)> set) {
    // The setup is captured by value because the cases are built when the suite is registered and
    // run long after Group has returned.
    return [set](GameObject* go) {
        T* group = go->AddComponent<T>();
        set(*group);
        return group;
    };
}

// Makes children keep their own sizes, so a case tests placement alone: spare room goes to the
// alignment and not into the children.
void NoControl(HorizontalOrVerticalLayoutGroup& g) {
    g.childControlWidth = g.childControlHeight = false;
    g.childForceExpandWidth = g.childForceExpandHeight = false;
}

class LayoutGroupTest : public uitest::UiTestScene, public ::testing::WithParamInterface<LayoutCase> {};

// Padding, spacing, alignment, child size control and grid wrapping put each child where expected.
TEST_P(LayoutGroupTest, PlacesChildren) {
    const LayoutCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    GameObject* group = MakeRect("Group", canvas, 100, 100, c.groupSize.x, c.groupSize.y);
    LayoutGroup* layout = c.make(group);
    // Also false for a grid, which is harmless while the grid cases set no preferred sizes.
    const bool vertical = dynamic_cast<VerticalLayoutGroup*>(layout) != nullptr;
    std::vector<GameObject*> children;
    for (std::size_t i = 0; i < c.children.size(); ++i) {
        GameObject* child = MakeRect("Child" + std::to_string(i), group, 0, 0, c.children[i].size.x, c.children[i].size.y);
        if (c.children[i].preferred >= 0) {
            auto* element = child->AddComponent<LayoutElement>();
            (vertical ? element->preferredHeight : element->preferredWidth) = c.children[i].preferred;
        }
        children.push_back(child);
    }
    Layout();
    Rect g = group->GetComponent<RectTransform>()->ScreenRect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Rect r = children[i]->GetComponent<RectTransform>()->ScreenRect();
        // Screen rectangles have y up, so the distance down is the group's top edge minus the
        // child's. In the first case the group spans y 880 to 980 and a child at 945, 30 high, has
        // its top at 975, which gives 5. No scaling is needed because the default screen equals
        // the canvas's reference size.
        Box got{r.x - g.x, (g.y + g.h) - (r.y + r.h), r.w, r.h};
        const Box& want = c.expected[i];
        EXPECT_NEAR(got.x, want.x, 0.01f) << "child " << i;
        EXPECT_NEAR(got.y, want.y, 0.01f) << "child " << i;
        EXPECT_NEAR(got.w, want.w, 0.01f) << "child " << i;
        EXPECT_NEAR(got.h, want.h, 0.01f) << "child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutGroupTest,
    ::testing::Values(
        LayoutCase{"RowWithPaddingAndSpacing", {400, 100}, Group<HorizontalLayoutGroup>([](auto& g) {
                       // Padding is left, right, top, bottom, as the centred case below shows. The
                       // second child starts at 10 + 50 + 10 = 70.
                       NoControl(g);
                       g.padding = {10, 20, 5, 5};
                       g.spacing = 10;
                   }),
                   {{{50, 30}}, {{80, 40}}}, {{10, 5, 50, 30}, {70, 5, 80, 40}}},
        LayoutCase{"RowCentred", {400, 100}, Group<HorizontalLayoutGroup>([](auto& g) {
                       // The row is 50 + 10 + 80 = 140 wide in 400 - 30 = 370, so it starts at 10
                       // + 115 = 125. Each child is centred in the 90 of height by itself: 5 + (90
                       // - 30) / 2 = 35 and 5 + (90 - 40) / 2 = 30.
                       NoControl(g);
                       g.padding = {10, 20, 5, 5};
                       g.spacing = 10;
                       g.childAlignment = TextAnchor::MiddleCenter;
                   }),
                   {{{50, 30}}, {{80, 40}}}, {{125, 35, 50, 30}, {185, 30, 80, 40}}},
        LayoutCase{"RowSharesTheRoomLeftOver", {400, 100}, Group<HorizontalLayoutGroup>([](auto&) {}),
                   {{{10, 10}, 100}, {{10, 10}, 50}}, {{0, 0, 225, 100}, {225, 0, 175, 100}}},
        LayoutCase{"RowTooNarrowShrinksToTheLeastSizes", {100, 50}, Group<HorizontalLayoutGroup>([](auto& g) {
                       // Preferred widths add up to 200 in a group 100 wide, and with no minimum
                       // set both shrink to 50. The height still fills the group.
                       g.childForceExpandWidth = false;
                   }),
                   {{{10, 10}, 100}, {{10, 10}, 100}}, {{0, 0, 50, 50}, {50, 0, 50, 50}}},
        LayoutCase{"ColumnStretchedAcross", {300, 400}, Group<VerticalLayoutGroup>([](auto& g) {
                       // The width is 300 - 24 = 276. The second child starts at 12 + 40 + 8 = 60,
                       // and without forced expansion the room below it stays empty.
                       g.padding = {12, 12, 12, 12};
                       g.spacing = 8;
                       g.childForceExpandHeight = false;
                   }),
                   {{{10, 10}, 40}, {{10, 10}, 60}}, {{12, 12, 276, 40}, {12, 60, 276, 60}}},
        LayoutCase{"ColumnAlignedLowerRight", {200, 100}, Group<VerticalLayoutGroup>([](auto& g) {
                       // The column is 40 high in 100, so it starts at 60; each child meets the
                       // right edge by its own width, at 200 - 50 and 200 - 30.
                       NoControl(g);
                       g.childAlignment = TextAnchor::LowerRight;
                   }),
                   {{{50, 20}}, {{30, 20}}}, {{150, 60, 50, 20}, {170, 80, 30, 20}}},
        LayoutCase{"ColumnReversed", {200, 100}, Group<VerticalLayoutGroup>([](auto& g) {
                       // The last child goes on top, so the first one starts below its 30 pixels.
                       NoControl(g);
                       g.reverseArrangement = true;
                   }),
                   {{{50, 20}}, {{30, 30}}}, {{0, 30, 50, 20}, {0, 0, 30, 30}}},
        LayoutCase{"GridWrapsWhenTheRowIsFull", {340, 300}, Group<GridLayoutGroup>([](auto& g) {
                       // Inside the padding 330 is left: three cells take 320 and a fourth would
                       // need 430. The children's own 1×1 size gives way to the cell size.
                       g.cellSize = {100, 50};
                       g.spacing = {10, 10};
                       g.padding = {5, 5, 5, 5};
                   }),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}},
                   {{5, 5, 100, 50}, {115, 5, 100, 50}, {225, 5, 100, 50}, {5, 65, 100, 50}, {115, 65, 100, 50},
                    {225, 65, 100, 50}, {5, 125, 100, 50}}},
        LayoutCase{"GridOfTwoColumnsFromTheRightCentred", {400, 300}, Group<GridLayoutGroup>([](auto& g) {
                       // Two columns are expected though no count is set here, so the case also
                       // depends on the group's default count. They take 210 of 400 and start at
                       // 95; filling from the right puts the first child at 95 + 110 = 205.
                       g.cellSize = {100, 50};
                       g.spacing = {10, 10};
                       g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                       g.startCorner = GridLayoutGroup::Corner::UpperRight;
                       g.childAlignment = TextAnchor::UpperCenter;
                   }),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}}, {{205, 0, 100, 50}, {95, 0, 100, 50}, {205, 60, 100, 50}}},
        LayoutCase{"GridFillingColumnsFirst", {400, 120}, Group<GridLayoutGroup>([](auto& g) {
                       // Two cells take 50 + 10 + 50 = 110 of the 120 height, so the third child
                       // opens a new column at x 110.
                       g.cellSize = {100, 50};
                       g.spacing = {10, 10};
                       g.startAxis = GridLayoutGroup::StartAxis::Vertical;
                   }),
                   {{{1, 1}}, {{1, 1}}, {{1, 1}}}, {{0, 0, 100, 50}, {0, 60, 100, 50}, {110, 0, 100, 50}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

class ContentSizeFitterTest : public uitest::UiTestScene {};

// A list that sizes itself to its rows follows rows being added, hidden and resized, on the next layout.
TEST_F(ContentSizeFitterTest, FitsItsChildrenAndFollowsTheirChanges) {
    GameObject* canvas = MakeCanvas();
    GameObject* list = MakeRect("List", canvas, 0, 0, 300, 10);
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 10, 10};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto row = [&](const std::string& name, float height) {
        GameObject* r = MakeRect(name, list, 0, 0, 10, 10);
        r->AddComponent<LayoutElement>()->preferredHeight = height;
        return r;
    };
    row("A", 40);
    GameObject* b = row("B", 60);
    // Lays out before measuring, so each check sees the changes made since the previous one.
    auto height = [&] {
        Layout();
        return list->GetComponent<RectTransform>()->Size().y;
    };
    EXPECT_NEAR(height(), 10 + 40 + 5 + 60 + 10, 0.01f);
    GameObject* c = row("C", 20);
    EXPECT_NEAR(height(), 150, 0.01f);
    // C ends 10 + 40 + 5 + 60 + 5 + 20 = 140 below the list's top. The list hangs from its
    // top-left pivot at the top of the screen, so it grows downwards and its rows stay put.
    EXPECT_NEAR(c->GetComponent<RectTransform>()->ScreenRect().y, 1080 - 140, 0.01f);
    // A hidden row gives up its height and also one spacing.
    b->SetActive(false);
    EXPECT_NEAR(height(), 10 + 40 + 5 + 20 + 10, 0.01f);
    c->GetComponent<LayoutElement>()->preferredHeight = 70;
    EXPECT_NEAR(height(), 135, 0.01f);
}

// In a column that keeps its children's sizes, a child that fits its own content is placed by the
// size it takes in the same layout, so the one below it never overlaps it.
TEST_F(ContentSizeFitterTest, AFittedChildMovesItsNeighboursInTheSameLayout) {
    GameObject* canvas = MakeCanvas();
    GameObject* column = MakeRect("Column", canvas, 0, 0, 300, 600);
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    // The column now takes the card's height from the card's own rectangle, which the card's
    // fitter changes during the same layout.
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->spacing = 10;
    GameObject* card = MakeRect("Card", column, 0, 0, 300, 10);
    card->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    card->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    MakeRect("Line", card, 0, 0, 10, 10)->AddComponent<LayoutElement>()->preferredHeight = 80;
    GameObject* below = MakeRect("Below", column, 0, 0, 300, 50);
    // Distance from the top of the screen. It adds a design-pixel height to a screen position,
    // which works because the two units are equal at 1920×1080.
    auto top = [&](GameObject* go) { return 1080 - (go->GetComponent<RectTransform>()->ScreenRect().y + go->GetComponent<RectTransform>()->Size().y); };
    Layout();
    // The fitted card is 80 high, plus 10 of spacing. Placing by the card's old height of 10 would
    // give 20.
    EXPECT_NEAR(top(below), 90, 0.01f);
    MakeRect("Line2", card, 0, 0, 10, 10)->AddComponent<LayoutElement>()->preferredHeight = 40;
    Layout();
    // The card holds 80 + 40 = 120 now, and one layout is enough to move the neighbour.
    EXPECT_NEAR(top(below), 130, 0.01f);
}

// A label that fits its text grows with it: the "+n" counter's pill.
TEST_F(ContentSizeFitterTest, TextGivesItsOwnSize) {
    GameObject* canvas = MakeCanvas();
    Text* label = MakeRect("Counter", canvas, 0, 0, 10, 10)->AddComponent<Text>();
    // On a single line, a longer text changes the width and leaves the height alone, which the
    // checks below depend on.
    label->wrap = false;
    label->fontSize = 40;
    auto* fitter = label->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    label->text = "+5";
    Layout();
    Vec2 small = label->GetRectTransform()->Size();
    label->text = "+12,345";
    Layout();
    Vec2 large = label->GetRectTransform()->Size();
    // The limits are loose because exact sizes depend on the font; they still rule out the 10×10
    // the label started with.
    EXPECT_GT(small.x, 20);
    EXPECT_GT(large.x, small.x * 2);
    EXPECT_NEAR(large.y, small.y, 0.5f);
    EXPECT_GT(small.y, 30);
}

} // namespace
