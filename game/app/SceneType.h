#pragma once

// What Ctrl_Scene::Load is given: a plain scene by catalogue key, or a story chapter by id.
enum class SceneType {
    SCENE = 0,
    Novel = 1,
};
