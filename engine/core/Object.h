#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared between an object and every Ref to it; the object clears `alive` the moment it is destroyed.
struct LifeToken {
    Object* object = nullptr;
    bool alive = true;
};

// Base of scene objects and components: identity and the destroyed-at-once flag.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsDestroyed() const { return !m_life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_life; }
    std::uint64_t InstanceId() const { return m_instanceId; }

protected:
    void MarkDestroyed() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
    std::uint64_t m_instanceId;
};

} // namespace engine
