#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The widget gallery from content loads with all its art and answers a short script.
TEST(GalleryTest, LoadsWithAllItsArtAndWorksThroughTheDriver) {
    Engine engine(Engine::Options{true, 1.f / 60.f});
    PresentationOptions options;
    options.contentDirectory = ContentFolder::Path().string();
    std::string error;
    ASSERT_TRUE(InstallPresentation(engine, options, error)) << error;
    ASSERT_NE(engine.Scenes().LoadSceneNow("Gallery"), nullptr);
    std::vector<DriverStep> steps;
    ASSERT_TRUE(DriverScript::Parse("wait-scene Gallery 1\n"
                                    "expect-text Canvas/MessageBox/Subject Notice\n"
                                    "click-text Continue\n"
                                    "click Canvas/Panel/ModeGroup/Skin\n"
                                    "expect-active Flight/Sparkles\n",
                                    steps, error))
        << error;
    auto& driver = engine.AddSystem<AutomationDriver>(std::move(steps), "gallery");
    ASSERT_TRUE(engine.RunUntil([&] { return driver.Finished(); }, 600));
    EXPECT_EQ(driver.Failure(), "");
    EXPECT_TRUE(GameObject::Find("Canvas/Panel/ModeGroup/Skin")->GetComponent<Toggle>()->IsOn());
    EXPECT_FALSE(GameObject::Find("Canvas/Panel/ModeGroup/Stage")->GetComponent<Toggle>()->IsOn());
    EXPECT_TRUE(SpriteLibrary::Instance().MissingNames().empty());
}

} // namespace
