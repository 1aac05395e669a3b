#pragma once

#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"
#include "game/data/Ctrl_UserData.h"
#include "game/ui/GNB.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Presentation.h"

#include <string>

// The managers as the program has them: the managers file loaded into the persistent scene of the
// running engine, with the presentation, animation and (silent) audio the program always has
// (headless here: the loading screen and the bar are drawn offscreen). Every pointer is null when the
// file did not load.
struct GameManagers {
    MainManager* main = nullptr;
    Ctrl_Firebase* firebase = nullptr;
    Ctrl_UserData* user = nullptr;
    Ctrl_Scene* scene = nullptr;
    GNB* gnb = nullptr;

    static GameManagers Load() {
        // The scenes the managers lead to need what the program adds: the flight game its physics.
        auto& engine = *engine::Engine::Instance();
        if (!engine.GetSystem<engine::AudioSystem>()) engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
        if (!engine.GetSystem<engine::PhysicsSystem>()) engine.AddSystem<engine::PhysicsSystem>();
        if (!engine.GetSystem<engine::AnimationSystem>()) engine.AddSystem<engine::AnimationSystem>();
        if (!engine.GetSystem<engine::TweenSystem>()) engine.AddSystem<engine::TweenSystem>();
        RegisterGameComponents();
        GameManagers managers;
        if (!engine::RenderSystem::Current()) {
            engine::PresentationOptions presentation;
            presentation.contentDirectory = LUMIVALE_CONTENT_DIR;
            std::string error;
            if (!engine::InstallPresentation(engine, presentation, error)) {
                engine::Log::Error("{}", error);
                return managers;
            }
        }
        if (!PersistentManagers::Load() || !MainManager::instance()) return managers;
        managers.main = MainManager::instance();
        managers.firebase = managers.main->Firebase;
        managers.user = managers.main->User;
        managers.scene = managers.main->Scene;
        managers.gnb = GNB::instance();
        return managers;
    }
};
