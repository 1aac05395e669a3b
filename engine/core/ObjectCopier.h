#pragma once

#include <memory>
#include <string>

namespace engine {

class GameObject;

// Copies a tree of objects: names, tags, layers, active flags, transforms, components with their
// enabled flags and serialised fields. References that point into the tree point into the copy;
// references to objects outside keep their target. A reference to a component resolves to the first
// component of its type on the mapped object.
class ObjectCopier {
public:
    // A detached copy (never active until attached). Null, with `error` set, when a component's type
    // is not registered (it could not be made again).
    static std::unique_ptr<GameObject> CopyDetached(const GameObject& source, std::string& error);
};

} // namespace engine
