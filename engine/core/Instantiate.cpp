/*
 * Makes a detached tree from a template or a live object, then poses it and puts it under a parent
 * or at a scene root. Both sources log their own failure and return null, which Place passes on
 * quietly.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"

#include <memory>
#include <optional>

namespace engine {

namespace {

// A pose in world space; Place turns it into local values.
struct Pose {
    Vec3 position;
    float rotation;
};

// Owns the tree, so a destroyed parent means the new tree is freed on return.
GameObject* Place(std::unique_ptr<GameObject> tree, Transform* parent, std::optional<Pose> pose) {
    if (!tree) return nullptr;
    if (parent && parent->IsDestroyed()) {
        Log::Error("Instantiate: the parent of '{}' is destroyed", tree->Name());
        return nullptr;
    }
    Transform* transform = tree->GetTransform();
    if (pose && parent) {
        // Undoes the parent's own pose: a wanted rotation of 30 under a parent turned by 90 is
        // stored as -60.
        transform->SetLocalPosition(parent->InverseTransformPoint(pose->position));
        transform->SetLocalRotation(pose->rotation - parent->Rotation());
    } else if (pose) {
        transform->SetLocalPosition(pose->position);
        transform->SetLocalRotation(pose->rotation);
    }
    // Comes last because joining an active hierarchy runs Awake and OnEnable at once, and they
    // must see the final pose.
    if (parent) return parent->GetGameObject()->AdoptChild(std::move(tree));
    return GameObject::Attach(std::move(tree));
}

std::unique_ptr<GameObject> FromTemplate(std::string_view name) {
    std::vector<LoadError> errors;
    auto tree = TemplateLibrary::Instance().CreateDetached(name, &errors);
    if (!tree) Log::Error("Instantiate('{}') failed:\n{}", name, JoinErrors(errors));
    return tree;
}

std::unique_ptr<GameObject> FromObject(const GameObject* original) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate: the original object is null or destroyed");
        return nullptr;
    }
    std::string error;
    auto tree = ObjectCopier::CopyDetached(*original, error);
    if (!tree) Log::Error("Instantiate: {}", error);
    return tree;
}

} // namespace

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
    return Place(FromTemplate(templateName), parent, std::nullopt);
}

GameObject* Instantiate(std::string_view templateName, Vec3 position, float rotation, Transform* parent) {
    return Place(FromTemplate(templateName), parent, Pose{position, rotation});
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    std::optional<Pose> pose;
    // Without a parent, the world pose keeps a copy of a nested object where the original stands.
    // The original is tested here because it is read before FromObject checks it.
    if (original && !original->IsDestroyed() && !parent)
        pose = Pose{original->GetTransform()->Position(), original->GetTransform()->Rotation()};
    return Place(FromObject(original), parent, pose);
}

GameObject* Instantiate(const GameObject* original, Vec3 position, float rotation, Transform* parent) {
    return Place(FromObject(original), parent, Pose{position, rotation});
}

} // namespace engine
