/*
 * Feeds broken scenes and templates to the engine and checks that the error names the file and the
 * place. Scene texts are written to a temporary file and loaded through the scene manager over
 * several frames, while templates are asked for directly from the library. The last test calls the
 * text scan for depth and number range on its own. Two separate limits are involved, one on JSON
 * nesting and one on nested objects, and the test inputs are sized to hit one or the other.
 */
#include "Probe.h"
#include "TempContent.h"

#include "engine/core/ContentJson.h"
#include "engine/core/Engine.h"
#include "engine/core/TemplateLibrary.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Children nested `depth` deep below one root.
std::string DeepScene(int depth) {
    // The JSON nests 2 + 2 * depth levels: the outer object and list, then an object and a list
    // per step. Depth 120 gives 242, which passes the limit of 256 levels but breaks the one of
    // 100 objects; depth 60000 breaks the first.
    std::string scene = R"({"roots": [)";
    for (int i = 0; i < depth; ++i) scene += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) scene += "]}";
    return scene + "]}";
}

class ContentErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        probe::RegisterProbeComponents();
        engine.Scenes().CreateScene("Start");
    }
    // The error of loading the scene file `text`; empty when it loaded.
    std::string SceneError(const std::string& text) {
        // The same file is overwritten for each case, so the messages can all expect the name
        // Bad.json.
        content.Write("scenes/Bad.json", text);
        auto op = engine.Scenes().LoadScene("Bad");
        // Loading is not finished when LoadScene returns, so the engine has to run before the
        // error is read.
        engine.RunUntil([&] { return op->IsDone(); }, 10);
        return op->Error();
    }

    TempContent content;
    Engine engine{Engine::Options{true, 0.02f}};
};

// Whatever is wrong in a content file, loading it gives an error that says which file and where,
// and the game goes on.
TEST_F(ContentErrorsTest, BrokenScenesGiveErrorsNamingTheFileAndThePlace) {
    struct Case {
        std::string text;
        std::string message;
    };
    // 1e999 does not fit a double and is reported by line and column, before there are objects to
    // name. 1e39 fits a double but not a float, so it is caught at the field and reported with
    // object and component.
    const Case cases[] = {
        {R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1e999}}]}]})",
         "Bad.json: the number 1e999 is out of range at line 1, column 79"},
        {R"({"roots": [{"name": "A",)", "Bad.json: malformed JSON: parse error at line 1, column 25"},
        {R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1e39}}]}]})",
         "Bad.json: object 'A', component 'Probe', field 'speed': the number 1e+39 is out of range"},
        {R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": {"offset": [1, -3e300]}}]}]})",
         "field 'offset': the number -3e+300 is out of range"},
        {R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 3000000000}}]}]})",
         "field 'count': 3000000000 is not a whole number in this field's range"},
        {R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 2.5}}]}]})",
         "field 'count': 2.5 is not a whole number"},
        {R"({"roots": [{"name": "A", "layer": 4294967296}]})", "object 'A', field 'layer': expected a whole number from 0 to 31"},
        {DeepScene(60000), "Bad.json: nested deeper than 256 levels at line 1, column "},
        {DeepScene(120), "field 'children': objects nest deeper than 100 levels"},
    };
    for (const Case& c : cases) {
        const std::string error = SceneError(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << "\n" << error.substr(0, 400);
    }
    // After all the failed loads the starting scene must still be the active one.
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Start");
    EXPECT_EQ(SceneError(DeepScene(100)), "");  // as deep as allowed still loads
}

TEST_F(ContentErrorsTest, TemplatesGiveTheSameNamedErrors) {
    // Cuts off the 11 characters of the opening roots list, so the text starts with an object, as
    // a template does.
    content.Write("templates/Deep.json", DeepScene(60000).substr(11));
    content.Write("templates/Huge.json", R"({"name": "Huge", "components": [{"type": "Probe", "fields": {"speed": -1e999}}]})");
    std::vector<LoadError> errors;
    EXPECT_EQ(TemplateLibrary::Instance().Prototype("Deep", &errors), nullptr);
    EXPECT_NE(JoinErrors(errors).find("Deep.json: nested deeper than 256 levels"), std::string::npos) << JoinErrors(errors);
    EXPECT_EQ(TemplateLibrary::Instance().Prototype("Huge", &errors), nullptr);
    EXPECT_NE(JoinErrors(errors).find("Huge.json: the number -1e999 is out of range at line 1"), std::string::npos)
        << JoinErrors(errors);
}

TEST(ContentJsonTest, OnlyDepthAndNumbersOutsideStringsCount) {
    // Brackets and 1e999 inside the string are ignored, 1e-999 is too small rather than out of
    // range, and the object plus two lists make exactly the 3 levels allowed.
    EXPECT_EQ(ContentJson::FindUnreadable(R"({"a": "[[[[[[ 1e999", "b": [[1e-999, -2.5e10]]})", 3), "");
    EXPECT_EQ(ContentJson::FindUnreadable("{\"a\": \"\\\"[[[[\",\n \"b\": [[[1]]]}", 3),
              "nested deeper than 3 levels at line 2, column 9");
    EXPECT_EQ(ContentJson::FindUnreadable("[1,\n 2E+400]", 3), "the number 2E+400 is out of range at line 2, column 2");
}

} // namespace
