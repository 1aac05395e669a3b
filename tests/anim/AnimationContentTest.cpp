/*
 * Writes clips, controllers, timelines and templates as JSON and checks that they find one another
 * by name. A template's Animator and Timeline fields name files in content/anim, which in turn
 * name clips, so one template load runs the whole chain. Failures travel the same way back: a
 * lookup that finds nothing usable gives null, and the library keeps the reason under the name
 * that was asked for. The last test walks the folder of real content instead and asks the library
 * for each file by the name content would use.
 */
#include "tests/anim/AnimTestScene.h"
#include "tests/engine/TempContent.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

#include <filesystem>

using namespace engine;

namespace {

// Files are written to the folder first and looked up by name afterwards. Each test gets its own
// fixture, so its files do not reach the next test.
class AnimationContentTest : public animtest::AnimTestScene {
protected:
    TempContent content;
};

// Clips, controllers and timelines are found by name in content/anim and used by content files.
TEST_F(AnimationContentTest, TemplatesUseClipsControllersAndTimelinesByName) {
    // The ease on a key shapes the stretch that follows it. The path is relative to the object
    // that holds the Animator.
    content.Write("anim/clips/Gift/Pop.json",
                  R"({"tracks": [{"path": "Icon", "property": "Transform.localScale", "keys": [[0, [0, 0, 1], "easeOutBack"], [0.3, [1, 1, 1]]]}]})");
    content.Write("anim/controllers/Gift.json", R"({"states": [{"name": "Pop", "clip": "Gift/Pop"}]})");
    // Gives neither a start nor a duration, so the 0.3 seconds checked below come from the clip's
    // last key.
    content.Write("anim/timelines/Show.json", R"({"tracks": [{"type": "Clip", "target": "Gift", "clips": [{"clip": "Gift/Pop"}]}]})");
    // The timeline does not play by itself, which leaves the Animator as the one thing moving
    // Icon.
    content.Write("templates/Gift.json", R"({
      "name": "Gift",
      "components": [{"type": "Animator", "fields": {"controller": "Gift"}},
                     {"type": "Timeline", "fields": {"timeline": "Show", "playOnAwake": false}}],
      "children": [{"name": "Icon"}]})");
    std::vector<LoadError> errors;
    // The object comes back owned by the caller and outside the scene; Attach takes it over and
    // returns a plain pointer.
    auto gift = TemplateLibrary::Instance().CreateDetached("Gift", &errors);
    ASSERT_TRUE(gift) << JoinErrors(errors);
    GameObject* live = GameObject::Attach(std::move(gift), scene);
    Transform* icon = live->GetTransform()->Find("Icon");
    // No frame has run yet, so the first key's 0 in place of the usual 1 shows that attaching
    // already applies the first pose.
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 0);
    Run(0.3);
    EXPECT_NEAR(icon->LocalScale().x, 1, 1e-3);
    EXPECT_TRUE(live->GetComponent<Animator>()->IsInState("Pop"));
    EXPECT_NEAR(live->GetComponent<Timeline>()->Duration(), 0.3, 1e-6);
    TemplateLibrary::Instance().Clear();
}

// A broken file names itself and the part at fault; a content file that names it fails to load.
TEST_F(AnimationContentTest, BrokenFilesAreReportedWhereTheFaultIs) {
    // The second key holds one number where a scale takes three, which is why the error points at
    // keys[1].
    content.Write("anim/clips/Bad.json", R"({"tracks": [{"property": "Transform.localScale", "keys": [[0, [1, 1, 1]], [1, 2]]}]})");
    content.Write("anim/clips/Unknown.json", R"({"tracks": [{"property": "Transform.wobble", "keys": [[0, 1]]}]})");
    content.Write("anim/controllers/NoClip.json", R"({"states": [{"name": "A", "clip": "Missing"}]})");
    content.Write("templates/UsesBad.json", R"({"components": [{"type": "Animator", "fields": {"controller": "NoClip"}}]})");
    auto& library = AnimationLibrary::Instance();
    // The lookup has to come before Error, which reports what that attempt found.
    EXPECT_EQ(library.Clip("Bad"), nullptr);
    EXPECT_NE(library.Error("Bad").find("Bad.json: tracks[0] (. Transform.localScale): keys[1]: value must be a list of 3 numbers"),
              std::string::npos)
        << library.Error("Bad");
    EXPECT_EQ(library.Clip("Unknown"), nullptr);
    EXPECT_NE(library.Error("Unknown").find("no animatable property named 'Transform.wobble'"), std::string::npos);
    EXPECT_EQ(library.Controller("NoClip"), nullptr);
    EXPECT_NE(library.Error("NoClip").find("states[0]: no clip named 'Missing'"), std::string::npos);
    // A name that climbs out of the clips folder gives no clip.
    EXPECT_EQ(library.Clip("../outside"), nullptr);

    std::vector<LoadError> errors;
    // The missing clip spoils the controller, the controller spoils the Animator's field, and the
    // template gives no object.
    EXPECT_EQ(TemplateLibrary::Instance().CreateDetached("UsesBad", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].field, "controller");
    EXPECT_NE(errors[0].message.find("no controller named 'NoClip'"), std::string::npos) << errors[0].message;
    TemplateLibrary::Instance().Clear();
}

} // namespace

namespace {

class GameAnimationContentTest : public animtest::AnimTestScene {};

// Every clip, controller and timeline the game ships reads without a fault.
TEST_F(GameAnimationContentTest, EveryFileLoads) {
    // Tracks name properties by component type and an unknown property fails the clip, so the
    // types are registered before the first lookup.
    RegisterRenderComponents();
    RegisterUiComponents();
    const std::filesystem::path root = ContentFolder::Path() / "anim";
    auto& library = AnimationLibrary::Instance();
    int files = 0;
    for (const char* folder : {"clips", "controllers", "timelines"}) {
        // The iterator throws on a folder that does not exist, and content need not have all
        // three.
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            // Turns clips/Gift/Pop.json into "Gift/Pop", with forward slashes on Windows too.
            std::string name = std::filesystem::relative(entry.path(), root / folder).replace_extension().generic_string();
            bool loaded = std::string(folder) == "clips"         ? library.Clip(name) != nullptr
                          : std::string(folder) == "controllers" ? library.Controller(name) != nullptr
                                                                 : library.Timeline(name) != nullptr;
            // Carries on after a failure, so one run lists every broken file.
            EXPECT_TRUE(loaded) << folder << "/" << name << ": " << library.Error(name);
            ++files;
        }
    }
    // Without this an empty or misplaced folder would pass with nothing checked.
    EXPECT_GT(files, 0);
}

} // namespace
