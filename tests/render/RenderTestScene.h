/*
 * Gives rendering tests an engine with one scene, three flat-coloured sprites and a way to read
 * back what was drawn. A test adds a renderer with the device it wants, fills the scene through
 * the Make helpers, then calls Shot, which runs one engine frame and loads the picture written by
 * it. The sprites live in the shared library and not in the engine, so they outlast Restart, while
 * the renderer, cameras and sprites in the scene have to be made again.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace rendertest {

// Flat colours as sprites, a camera, and reading back the pixels of a screenshot.
class RenderTestScene : public ::testing::Test {
protected:
    RenderTestScene() {
        std::string error;
        nlohmann::json art = {{"sprites",
                               {{"test/red", Square("#ff0000")}, {"test/green", Square("#00ff00")}, {"test/blue", Square("#0000ff")}}}};
        EXPECT_TRUE(engine::SpriteLibrary::Instance().LoadDocument(art, "test", error)) << error;
        Restart();
    }

    // A fresh engine and scene (one engine exists at a time).
    void Restart() {
        // The old engine must be gone before the new one is built; assigning alone would construct
        // the second while the first still exists.
        engineInstance.reset();
        engineInstance = std::make_unique<engine::Engine>(engine::Engine::Options{true, 1.f / 60.f});
        scene = engineInstance->Scenes().CreateScene("Render");
    }
    ~RenderTestScene() override {
        for (const auto& f : files) std::filesystem::remove(f);
    }

    static nlohmann::json Square(const std::string& colour) {
        return {{"size", {100, 100}}, {"layers", {{{"shape", "rect"}, {"fill", colour}}}}};
    }

    engine::RenderSystem& AddRenderer(std::unique_ptr<engine::RenderDevice> device) {
        return engineInstance->AddSystem<engine::RenderSystem>(std::move(device));
    }

    // The size is half the visible height in world units: size 1 on a 200 pixel high screen gives
    // 100 pixels per unit.
    engine::Camera* MakeCamera(float size, engine::Vec2 position, float rotation = 0) {
        engine::GameObject* go = engine::GameObject::Create("Camera", scene);
        go->GetTransform()->SetPosition({position.x, position.y, -10});
        go->GetTransform()->SetRotation(rotation);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = size;
        camera->backgroundColor = engine::Color::Black();
        return camera;
    }

    engine::SpriteRenderer* MakeSprite(const std::string& sprite, engine::Vec2 at, int order = 0) {
        engine::GameObject* go = engine::GameObject::Create(sprite, scene);
        go->GetTransform()->SetPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingOrder = order;
        return r;
    }

    // Runs a frame that writes a screenshot and returns its pixels (RGB24), or null.
    SDL_Surface* Shot() {
        // The count keeps the shots of one test apart, the process id those of test processes
        // running side by side.
        std::string path = (std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(files.size()) + "-" +
                                                                         std::to_string(::getpid()) + ".png"))
                               .string();
        files.push_back(path);
        bool ok = false;
        // The callback writes to a local, so its result counts only if it runs during the Frame
        // call below; otherwise ok stays false and null is returned. A renderer must have been
        // added before, as Current() is dereferenced.
        engine::RenderSystem::Current()->RequestScreenshot(path, [&](bool written, const std::string&) { ok = written; });
        engineInstance->Frame();
        if (!ok) return nullptr;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // Pixel relies on this three-byte format. The caller owns the returned surface and frees
        // it.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        return rgb;
    }

    // Pixel at (x, y) from the top-left, as 0xRRGGBB.
    static unsigned Pixel(SDL_Surface* s, int x, int y) {
        // Rows are pitch bytes apart, which can be more than three times the width. The
        // coordinates are not checked, so they must lie inside the picture.
        const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 3;
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }

    std::unique_ptr<engine::Engine> engineInstance;
    engine::Scene* scene = nullptr;
    // Paths of the shots taken so far. The files stay until the fixture is destroyed, so a test
    // can still read the latest one through back().
    std::vector<std::string> files;
};

} // namespace rendertest
