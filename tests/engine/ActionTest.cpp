/*
 * Checks method calls that are described in content and fired by widgets: their arguments, the
 * values widgets pass along, refusal of bad calls at load, copying and writing back. The fixture
 * registers Recorder and its methods under names, and Load builds objects from scene JSON whose
 * actions refer to those names. The tests then operate a button, toggle, slider or input field and
 * compare the strings the Recorder collected. Registration has to come before loading, since calls
 * are checked against the registered methods while the file is read.
 */
#include "TempContent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/PathRoot.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down every call content makes into it.
class Recorder : public Behaviour {
public:
    // One string per call, in the order received, so a single comparison checks method, argument
    // and order together.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 2.5 is recorded as "Speed 2.500000".
    void Speed(float f) { calls.push_back("Speed " + std::to_string(f)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "true" : "false")); }
};

// Returns a copy, so later calls do not change a result already taken. The object must have a
// Recorder, as the pointer is used unchecked.
std::vector<std::string> CallsOf(GameObject* object) { return object->GetComponent<Recorder>()->calls; }

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiComponents();
        // Each name here is what content writes under "method". Clear is given as a lambda taking
        // the component, the others as member functions.
        ComponentRegistry::Instance()
            .Register<Recorder>("Recorder")
            .Method("Ping", &Recorder::Ping)
            .Method("Count", &Recorder::Count)
            .Method("Speed", &Recorder::Speed)
            .Method("Say", &Recorder::Say)
            .Method("Flag", &Recorder::Flag)
            .Method("Clear", [](Recorder& r) { r.calls.clear(); });
        engine.Scenes().CreateScene("Main");
    }

    // Loads a scene file's roots into the active scene; the loader's errors as text.
    std::string Load(const std::string& sceneJson) {
        // The path serves as the name in error messages; the JSON itself comes from the argument.
        // That text must be well formed, since this parse throws otherwise and reports nothing
        // through the loader.
        ObjectLoader loader("scenes/Test.json", TemplateLibrary::Instance());
        auto roots = loader.LoadRoots(nlohmann::json::parse(sceneJson));
        // Ownership of each root moves to Attach. Roots the loader returned are attached even if
        // it also recorded errors, so a test that needs a clean load must check the returned text.
        for (auto& root : roots) GameObject::Attach(std::move(root));
        return JoinErrors(loader.Errors());
    }

    // Declared before the engine, so it is created first and destroyed after it.
    TempContent content;
    Engine engine{Engine::Options{true, 0.02f}};
};

TEST_F(ActionTest, AClickCallsMethodsWithEveryKindOfArgumentInOrder) {
    // Speed appears with 2.5 and with the integer 3, which must be widened to a float. The last
    // call names GameObject as its component and so acts on the target object itself.
    ASSERT_EQ(Load(R"({"roots": [
      {"name": "Panel", "components": [{"type": "Recorder"}]},
      {"name": "Other", "components": [{"type": "Recorder"}]},
      {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Panel", "component": "Recorder", "method": "Ping"},
        {"target": "Panel", "component": "Recorder", "method": "Count", "argument": 7},
        {"target": "Panel", "component": "Recorder", "method": "Speed", "argument": 2.5},
        {"target": "Panel", "component": "Recorder", "method": "Speed", "argument": 3},
        {"target": "Panel", "component": "Recorder", "method": "Say", "argument": "hello"},
        {"target": "Panel", "component": "Recorder", "method": "Flag", "argument": true},
        {"target": "Other", "component": "GameObject", "method": "SetActive", "argument": false}
      ]}}]}]})"),
              "");
    GameObject* panel = GameObject::Find("Panel");
    GameObject* other = GameObject::Find("Other");
    int codeEvents = 0;
    auto* button = GameObject::Find("Go")->GetComponent<Button>();
    // The handle has to be kept in a variable: a subscription ends when its handle is destroyed,
    // and codeEvents would stay 0.
    auto counting = button->onClick.Subscribe([&] { ++codeEvents; });
    button->Press();
    EXPECT_EQ(CallsOf(panel), (std::vector<std::string>{"Ping", "Count 7", "Speed 2.500000", "Speed 3.000000", "Say hello", "Flag true"}));
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_EQ(codeEvents, 1);  // the code's event still fires beside the content's calls

    // Not interactable: nothing is called.
    button->interactable = false;
    button->Press();
    // Still the six calls of the first press; a second round would make twelve.
    EXPECT_EQ(CallsOf(panel).size(), 6u);
}

TEST_F(ActionTest, WidgetsHandTheirValueToMethodsThatTakeOneUnlessAConstantIsGiven) {
    // Calls without an "argument" receive the widget's value, so Flag gets the toggle's bool and
    // Speed the slider's float. Say is given a constant, which wins over the bool and also lets a
    // method that takes a string hang on a toggle.
    ASSERT_EQ(Load(R"({"roots": [
      {"name": "Log", "components": [{"type": "Recorder"}]},
      {"name": "Music", "components": [{"type": "Toggle", "fields": {"onValueChanged": [
        {"target": "Log", "component": "Recorder", "method": "Flag"},
        {"target": "Log", "component": "Recorder", "method": "Say", "argument": "toggled"}]}}]},
      {"name": "Volume", "components": [{"type": "Slider", "fields": {"onValueChanged": [
        {"target": "Log", "component": "Recorder", "method": "Speed"}]}}]},
      {"name": "Name", "components": [{"type": "InputField", "fields": {"onEndEdit": [
        {"target": "Log", "component": "Recorder", "method": "Say"},
        {"target": "Log", "component": "Recorder", "method": "Ping"}]}}]}]})"),
              "");
    GameObject::Find("Music")->GetComponent<Toggle>()->SetIsOn(true);
    GameObject::Find("Volume")->GetComponent<Slider>()->SetValue(0.25f);
    // Setting the text does not fire onEndEdit; ending the edit does. That is why "Say Tilda" is
    // expected once, after activation and deactivation. Ping takes no argument, so the text is
    // simply not passed to it.
    GameObject::Find("Name")->GetComponent<InputField>()->SetText("Tilda");
    GameObject::Find("Name")->GetComponent<InputField>()->ActivateInputField();
    GameObject::Find("Name")->GetComponent<InputField>()->DeactivateInputField();
    EXPECT_EQ(CallsOf(GameObject::Find("Log")),
              (std::vector<std::string>{"Flag true", "Say toggled", "Speed 0.250000", "Say Tilda", "Ping"}));
}

// Every way a call can be wrong is refused when the file loads, naming the file, object and field.
TEST_F(ActionTest, CallsThatDoNotFitAreRefusedNamingTheirPlace) {
    struct Case {
        const char* call;
        const char* message;
    };
    // Each message is a fragment searched for in the whole error text. Count without an argument
    // fails because a click has no value to fill in, while 3000000000 is a number of the right
    // kind but above the int maximum of 2147483647.
    const Case cases[] = {
        {R"({"target": "Log", "component": "Recorder", "method": "Jump"})", "Recorder has no method 'Jump'"},
        {R"({"target": "Log", "component": "Recorder", "method": "Count", "argument": "seven"})",
         "Recorder.Count takes an int, not a string"},
        {R"({"target": "Log", "component": "Recorder", "method": "Flag", "argument": 1})", "Recorder.Flag takes a bool, not an int"},
        {R"({"target": "Log", "component": "Recorder", "method": "Count"})", "Recorder.Count takes an int: give it an \"argument\""},
        {R"({"target": "Log", "component": "Recorder", "method": "Ping", "argument": 1.5})",
         "Recorder.Ping takes no argument, but a float is given"},
        {R"({"target": "Log", "component": "Recorder", "method": "Count", "argument": 3000000000})", "out of range for an int"},
        {R"({"target": "Log", "component": "Recorder", "method": "Say", "argument": [1]})", "not array"},
        {R"({"target": "Log", "component": "Wizard", "method": "Ping"})", "'Wizard' is not a registered type"},
        {R"({"target": "Log", "component": "Button", "method": "Press"})", "object 'Log' has no Button component"},
        {R"({"target": "Nowhere", "component": "Recorder", "method": "Ping"})", "no object at path 'Nowhere'"},
        {R"({"target": "Log", "component": "Recorder", "method": "Ping", "when": 1})", "unknown key \"when\""},
        {R"({"component": "Recorder", "method": "Ping"})", "\"target\" must be a non-empty string"},
    };
    for (const Case& c : cases) {
        // The button sits one level below Go so that the reported place has to be a full path,
        // 'Go/Button', and not just the object's own name. Calls are numbered from 1 in the
        // message.
        std::string errors = Load(std::string(R"({"roots": [{"name": "Log", "components": [{"type": "Recorder"}]},
            {"name": "Go", "children": [{"name": "Button", "components": [{"type": "Button", "fields": {"onClick": [)") +
                                  c.call + "]}}]}]}]}");
        EXPECT_NE(errors.find("scenes/Test.json: object 'Go/Button', component 'Button', field 'onClick': call 1: "),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.call << "\n" << errors;
    }
    // A toggle passes a bool: a method that takes a float cannot take it.
    std::string errors = Load(R"({"roots": [{"name": "Log", "components": [{"type": "Recorder"}]},
        {"name": "Music", "components": [{"type": "Toggle", "fields": {"onValueChanged": [
          {"target": "Log", "component": "Recorder", "method": "Speed"}]}}]}]})");
    // An integer constant is widened for Speed in the first test, but a bool from a widget is not
    // converted to a float.
    EXPECT_NE(errors.find("Recorder.Speed takes a float, but this action passes a bool"), std::string::npos) << errors;
}

TEST_F(ActionTest, CopiesCallIntoThemselvesAndKeepCallsToObjectsOutside) {
    // The button is on the child Buy, yet the target "." means the root of the template, where the
    // Recorder is.
    content.Write("templates/Card.json", R"({"name": "Card", "components": [{"type": "Recorder"}],
        "children": [{"name": "Buy", "components": [{"type": "Button", "fields": {"onClick": [
          {"target": ".", "component": "Recorder", "method": "Say", "argument": "bought"}]}}]}]})");
    GameObject* first = Instantiate("Card");
    GameObject* second = Instantiate("Card");
    ASSERT_TRUE(first && second);
    // Pressing the second card's button must leave the first card's record empty. If copies shared
    // the template's or each other's receivers, the call would land on the wrong card.
    second->GetTransform()->Find("Buy")->GetGameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(CallsOf(first).empty());
    EXPECT_EQ(CallsOf(second), (std::vector<std::string>{"Say bought"}));

    // A live copy: the call inside goes to the copy, the call to the object outside stays.
    GameObject* shop = GameObject::Create("Shop");
    shop->AddComponent<Recorder>();
    auto* buy = first->GetTransform()->Find("Buy")->GetGameObject()->GetComponent<Button>();
    // Add returns an error text, empty on success. The button now has two calls, one to its own
    // card and one to the shop, which lies outside the card being copied.
    ASSERT_EQ(buy->onClickActions.Add(shop, "Recorder", "Count", 1), "");
    GameObject* twin = Instantiate(first);
    ASSERT_NE(twin, nullptr);
    twin->GetTransform()->Find("Buy")->GetGameObject()->GetComponent<Button>()->Press();
    // The twin's button reaches the twin for the inner call and the shop for the outer one. The
    // first card stays empty because its own button was never pressed.
    EXPECT_EQ(CallsOf(twin), (std::vector<std::string>{"Say bought"}));
    EXPECT_TRUE(CallsOf(first).empty());
    EXPECT_EQ(CallsOf(shop), (std::vector<std::string>{"Count 1"}));
}

TEST_F(ActionTest, WrittenCallsReadBackTheSameAndDestroyedReceiversAreSkipped) {
    ASSERT_EQ(Load(R"({"roots": [{"name": "Log", "components": [{"type": "Recorder"}]},
      {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Log", "component": "Recorder", "method": "Count", "argument": 2},
        {"target": "Log", "component": "Recorder", "method": "Clear"}]}}]}]})"),
              "");
    GameObject* go = GameObject::Find("Go");
    PathRoot root = PathRoot::OfRoots({GameObject::Find("Log"), go});
    // The writer asks this function how to express a reference to an object. PathOf's result is
    // dereferenced unchecked, so each object a call points to must lie under one of the roots
    // given above.
    JsonFieldWriter writer([&](const GameObject* o) { return nlohmann::json(*root.PathOf(o)); });
    // Clear has no "argument" key in the expected JSON, so writing a null for a call without a
    // constant would fail the comparison.
    EXPECT_EQ(writer.Write(*go->GetComponent<Button>())["onClick"], nlohmann::json::parse(R"([
        {"target": "Log", "component": "Recorder", "method": "Count", "argument": 2},
        {"target": "Log", "component": "Recorder", "method": "Clear"}])"));

    // The press comes before the next frame, while the receiver is destroyed but may not be freed
    // yet. The frame afterwards lets the engine carry on past the destruction.
    GameObject::Destroy(GameObject::Find("Log"));
    go->GetComponent<Button>()->Press();  // nothing left to call, and no crash
    engine.Frame();
}

} // namespace
