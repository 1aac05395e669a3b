#pragma once

// Making objects from templates (content/templates/<name>.json, format in ObjectLoader.h) and copies
// of live objects:
//
//   GameObject* orb = Instantiate("Demo/Orb");                          // a root of the active scene
//   GameObject* shot = Instantiate("Skydrift/Bullet", origin->Position(), 0.f, screen->GetTransform());
//   GameObject* twin = Instantiate(liveObject, parent);                 // references inside the copy
//                                                                       // point into the copy
// The tree is built detached and attached once every field is set, so Awake and OnEnable see the
// finished object. Without a position, a template keeps its own local pose; a copy keeps the
// original's world pose as a root and its local pose under a parent. Null, with the problem logged,
// when the object cannot be made. To change an object before it wakes, use
// TemplateLibrary::CreateDetached or ObjectCopier::CopyDetached and attach it yourself.

#include "engine/core/Vec3.h"

#include <string_view>

namespace engine {

class GameObject;
class Transform;

GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, Vec3 position, float rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, float rotation, Transform* parent = nullptr);

} // namespace engine
