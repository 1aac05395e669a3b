/*
 * Copies an object tree in two passes. Clone first builds the objects and components and records
 * which copy belongs to which original; CopyFields then copies the field values and redirects
 * references through that record. The passes are separate because a field may refer to an object
 * that is cloned later.
 */
#include "engine/core/ObjectCopier.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCopier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Holds the state of one copy. Its raw pointers are valid only while both trees exist.
class TreeCopy {
public:
    std::unique_ptr<GameObject> Clone(const GameObject& source, std::string& error) {
        auto copy = GameObject::CreateDetached(source.Name());
        copy->SetTag(source.Tag());
        copy->SetLayer(source.Layer());
        copy->SetActive(source.ActiveSelf());
        m_objects[&source] = copy.get();
        m_components.emplace_back(source.GetTransform(), copy->GetTransform());
        const auto& components = source.Components();
        // Starts at 1 because the transform is paired above: the new object already has its own.
        for (std::size_t i = 1; i < components.size(); ++i) {
            Component& original = *components[i];
            if (original.IsDestroyed()) continue;
            const ComponentRegistry& registry = ComponentRegistry::Instance();
            std::string type = registry.NameOf(original);
            std::unique_ptr<Component> made = type.empty() ? nullptr : registry.Create(type);
            // An unregistered type fails the whole copy; the objects built so far are freed on
            // return.
            if (!made) {
                error = "cannot copy '" + source.Path() + "': component type " + TypeName(typeid(original)) + " is not registered";
                return nullptr;
            }
            if (auto* behaviour = dynamic_cast<Behaviour*>(made.get()))
                behaviour->SetEnabled(static_cast<Behaviour&>(original).Enabled());
            m_components.emplace_back(&original, copy->AddComponent(std::move(made)));
        }
        for (const auto& child : source.Children()) {
            // Destroyed children are left out, as destroyed components are above.
            if (child->IsDestroyed()) continue;
            auto childCopy = Clone(*child, error);
            if (!childCopy) return nullptr;
            copy->AdoptChild(std::move(childCopy));
        }
        return copy;
    }

    void CopyFields() {
        FieldCopier::Remap remap = [this](GameObject* target) {
            auto it = m_objects.find(target);
            // Targets outside the tree, and null, are not in the map and pass through unchanged.
            return it == m_objects.end() ? target : it->second;
        };
        for (auto& [from, to] : m_components) FieldCopier::Copy(*from, *to, remap);
    }

private:
    std::unordered_map<const GameObject*, GameObject*> m_objects;
    std::vector<std::pair<Component*, Component*>> m_components;
};

} // namespace

std::unique_ptr<GameObject> ObjectCopier::CopyDetached(const GameObject& source, std::string& error) {
    TreeCopy copy;
    auto root = copy.Clone(source, error);
    // After a failure the recorded copies are already freed, so the second pass must not run.
    if (root) copy.CopyFields();
    return root;
}

} // namespace engine
