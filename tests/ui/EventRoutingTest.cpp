/*
 * Checks which object gets a pointer event when several lie under the pointer, and in what order
 * the events of one gesture arrive. The tests build a small canvas, lay it out, inject taps or
 * drags, and compare the recorded clicks or events with the expected list. Positions are written
 * as 1080 minus the distance from the top, because layout counts y downwards and the injected
 * pointer counts it upwards.
 */
#include "tests/ui/UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every pointer event it gets.
class PointerRecorder : public Behaviour,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    std::vector<std::string> events;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin-drag"); }
    void OnDrag(PointerEventData&) override {
        // Runs of drag events collapse into one entry, so the expected list does not depend on how
        // many frames a drag takes.
        if (events.empty() || events.back() != "drag") events.push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { events.push_back("end-drag"); }
};

class EventRoutingTest : public uitest::UiTestScene {
protected:
    // Two overlapping buttons: `front` drawn after (above) `back`.
    void TwoButtons() {
        canvas = MakeCanvas();
        back = MakeButton("Back", canvas, 100, 100, 400, 200);
        // Front covers x 200 to 600 and y 150 to 350, back x 100 to 500 and y 100 to 300, so they
        // share x 200 to 500 and y 150 to 300.
        front = MakeButton("Front", canvas, 200, 150, 400, 200);
        onBack = back->onClick.Subscribe([&] { clicks.push_back("back"); });
        onFront = front->onClick.Subscribe([&] { clicks.push_back("front"); });
        Layout();
    }
    // A point inside both buttons, and one inside the back button only.
    Vec2 Overlap() { return {300, 1080 - 200.f}; }
    // x 150 lies left of the front button's edge at 200.
    Vec2 BackOnly() { return {150, 1080 - 150.f}; }

    GameObject* canvas = nullptr;
    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> clicks;
    // Kept as members so that the subscriptions outlast TwoButtons, which makes them.
    Subscription onBack, onFront;
};

TEST_F(EventRoutingTest, TopmostTargetTakesTheClick) {
    TwoButtons();
    Tap(Overlap());
    Tap(BackOnly());
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back"}));
}

TEST_F(EventRoutingTest, HigherSortingCanvasIsOnTopWhateverTheOrderOfCreation) {
    TwoButtons();
    GameObject* overlay = MakeCanvas(5, "Overlay");
    Button* cover = MakeButton("Cover", overlay, 0, 0, 1920, 1080);
    auto onCover = cover->onClick.Subscribe([&] { clicks.push_back("cover"); });
    // With 10 against the overlay's 5, the older canvas wins and front gets the tap; with 0 the
    // overlay wins, and cover gets it.
    canvas->GetComponent<Canvas>()->sortingOrder = 10;
    Tap(Overlap());
    canvas->GetComponent<Canvas>()->sortingOrder = 0;
    Tap(Overlap());
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "cover"}));
}

TEST_F(EventRoutingTest, NonInteractableButtonStillBlocksButDoesNotClick) {
    TwoButtons();
    // The list must stay empty: a click on back would mean that the tap fell through the disabled
    // button.
    front->interactable = false;
    Tap(Overlap());
    EXPECT_TRUE(clicks.empty());
    // A canvas group that stops interaction has the same effect on everything below it.
    front->interactable = true;
    // The group sits on the button's own object, so it governs that button as well as what is
    // below it.
    front->GetGameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(Overlap());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EventRoutingTest, GroupThatDoesNotBlockLetsThePointerThrough) {
    TwoButtons();
    front->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(Overlap());
    EXPECT_EQ(clicks, (std::vector<std::string>{"back"}));
    // A graphic that is no raycast target does the same.
    front->GetGameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    // The group blocks again by now, so only the image's own flag can let this second tap through
    // to back.
    front->GetComponent<Image>()->raycastTarget = false;
    Tap(Overlap());
    EXPECT_EQ(clicks, (std::vector<std::string>{"back", "back"}));
}

TEST_F(EventRoutingTest, InactiveAndDisabledCanvasesTakeNoPointer) {
    TwoButtons();
    // With front inactive the first tap reaches back. The second finds the whole canvas disabled
    // and adds nothing, which leaves a single entry.
    front->GetGameObject()->SetActive(false);
    Tap(Overlap());
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    Tap(Overlap());
    EXPECT_EQ(clicks, (std::vector<std::string>{"back"}));
}

TEST_F(EventRoutingTest, SequenceOfEventsForTapAndDrag) {
    canvas = MakeCanvas();
    Image* target = MakeImage("Target", canvas, 100, 100, 600, 300);
    auto* recorder = target->GetGameObject()->AddComponent<PointerRecorder>();
    Layout();
    Tap({300, 1080 - 200.f});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    recorder->events.clear();
    // Both ends lie inside the target, which spans x 100 to 700 and y 100 to 400. The release is
    // therefore over the object that was pressed, and the click still comes, between up and
    // end-drag.
    Injector().Drag({200, 1080 - 200.f}, {500, 1080 - 220.f}, 0.2f);
    Settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"enter", "down", "begin-drag", "drag", "up", "click", "end-drag", "exit"}));
}

TEST_F(EventRoutingTest, DragTakenByScrollViewCancelsTheButtonClick) {
    canvas = MakeCanvas();
    GameObject* view = MakeImage("View", canvas, 0, 0, 800, 300)->GetGameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect("Content", view, 0, 0, 2000, 300);
    // The content is 2000 wide in a view of 800, which leaves 1200 to scroll sideways.
    scroll->content = content->GetComponent<RectTransform>();
    scroll->vertical = false;
    Button* button = MakeButton("Item", content, 50, 50, 200, 200);
    int clicked = 0;
    auto onClick = button->onClick.Subscribe([&] { ++clicked; });
    Layout();
    // A plain tap first proves that the button inside the scroll view can be clicked, so the
    // unchanged count after the drag means something.
    Tap({150, 1080 - 150.f});
    EXPECT_EQ(clicked, 1);
    // The press lands on the button, but here the drag handler is the scroll view above it in the
    // hierarchy, unlike the recorder, which takes both the drag and the click itself.
    Injector().Drag({150, 1080 - 150.f}, {50, 1080 - 150.f}, 0.25f);
    Settle();
    EXPECT_EQ(clicked, 1);
    // The pointer moves 100 to the left; the bound asks for more than half of that, so it checks
    // the direction and a real shift, not an exact distance.
    EXPECT_LT(scroll->ContentPosition().x, -50);
}

} // namespace
