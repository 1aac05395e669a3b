#pragma once

// A headless engine with the presentation systems and helpers to build small UIs in code.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

class UiTestScene : public ::testing::Test {
protected:
    explicit UiTestScene(int width = 1920, int height = 1080) {
        engine::PresentationOptions options;
        options.width = width;
        options.height = height;
        std::string error;
        EXPECT_TRUE(engine::InstallPresentation(engine, options, error)) << error;
        scene = engine.Scenes().CreateScene("Test");
    }

    // A canvas scaled for the 1920×1080 reference.
    engine::GameObject* MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<engine::CanvasScaler>();
        return go;
    }

    // A rectangle placed by its top-left corner in design pixels from the parent's top-left corner.
    engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h) {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {w, h};
        return go;
    }

    // A rectangle that stretches between two anchors of its parent, with no margins.
    engine::GameObject* MakeStretched(const std::string& name, engine::GameObject* parent, engine::Vec2 anchorMin,
                                      engine::Vec2 anchorMax) {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = {};
        return go;
    }

    engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, x, y, w, h)->AddComponent<engine::Image>();
    }

    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h,
                               const std::string& label = "") {
        engine::GameObject* go = MakeImage(name, parent, x, y, w, h)->GetGameObject();
        auto* button = go->AddComponent<engine::Button>();
        if (!label.empty()) {
            auto* text = MakeRect("Label", go, 0, 0, w, h)->AddComponent<engine::Text>();
            text->text = label;
        }
        return button;
    }

    // The centre of an object's rectangle in screen pixels (after a layout).
    engine::Vec2 CenterOf(engine::GameObject* go) {
        Layout();
        return go->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }

    void Layout() { engine::UiSystem::Current()->Layout(); }
    engine::InputInjector& Injector() { return engine::InputSystem::Current()->Injector(); }
    // Runs frames until the injector has played everything out (and one more, for its effects).
    void Settle(int maxFrames = 600) {
        engine.RunUntil([&] { return !Injector().IsBusy(); }, maxFrames);
        engine.Frame();
    }
    void Tap(engine::Vec2 screen) {
        Layout();
        Injector().Tap(screen);
        Settle();
    }

    engine::Engine engine{engine::Engine::Options{true, 1.f / 60.f}};
    engine::Scene* scene = nullptr;
};

} // namespace uitest
