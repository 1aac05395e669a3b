#pragma once

// A headless engine on its virtual clock (1/60 s a frame) with the animation components, and
// clips and controllers made from JSON text.

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace animtest {

class AnimTestScene : public ::testing::Test {
protected:
    AnimTestScene() {
        engine::RegisterAnimComponents();
        scene = engine.Scenes().CreateScene("Anim");
    }
    ~AnimTestScene() override {
        engine::AnimationLibrary::Instance().Clear();
        engine::Time::SetTimeScale(1);
    }

    // A clip the library finds by name.
    std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name, const std::string& json) {
        auto clip = engine::AnimationClip::Parse(name, nlohmann::json::parse(json));
        engine::AnimationLibrary::Instance().Add(clip);
        return clip;
    }
    std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name, const std::string& json) {
        return engine::AnimatorController::Parse(name, nlohmann::json::parse(json), [](const std::string& clip) {
            return engine::AnimationLibrary::Instance().Clip(clip);
        });
    }

    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }

    // Runs the frames that make up `seconds` of the virtual clock.
    void Run(double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds / frameSeconds))); }
    void SetFrameSeconds(float seconds) {
        frameSeconds = seconds;
        engine.SetVirtualFrameSeconds(seconds);
    }

    engine::Engine engine{engine::Engine::Options{true, 1.f / 60.f}};
    engine::Scene* scene = nullptr;
    double frameSeconds = 1.0 / 60.0;
};

} // namespace animtest
