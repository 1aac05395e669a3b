#pragma once

#include <functional>

namespace engine {

class Component;
class GameObject;

// Copies the serialised fields of one component onto another of the same type. Each reference goes
// through `remap` (for copies of trees: into the copy when it pointed into the original).
class FieldCopier {
public:
    using Remap = std::function<GameObject*(GameObject* target)>;
    static void Copy(Component& source, Component& destination, const Remap& remap);
};

} // namespace engine
