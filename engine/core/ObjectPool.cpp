/*
 * Reuses copies of one original instead of making a new one for each request. m_made lists the
 * copies the pool created and m_idle those waiting to be handed out. Get takes from m_idle, or has
 * MakeIdle create a copy, and activates it; Release checks both lists before taking it back. Both
 * hold weak Refs, so a copy destroyed elsewhere reads as null and is skipped.
 */
#include "engine/core/ObjectPool.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {
bool Holds(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [object](const Ref<GameObject>& held) { return held == object; });
}
} // namespace

void ObjectPool::Fields(FieldVisitor& v) {
    v.Field("original", original);
    v.Field("prewarm", prewarm);
}

void ObjectPool::Awake() {
    for (int i = 0; i < prewarm; ++i) {
        GameObject* copy = MakeIdle();
        // The next attempt would most likely fail for the same reason and log it again.
        if (!copy) break;
        m_idle.emplace_back(copy);
    }
}

// Makes an inactive copy under the pool's object and records it in m_made, but not in m_idle:
// Awake stores it there, while TakeIdle hands it straight out.
GameObject* ObjectPool::MakeIdle() {
    if (!original) {
        Log::Error("ObjectPool on '{}' has no original to copy", GetGameObject()->Path());
        return nullptr;
    }
    std::string error;
    auto copy = ObjectCopier::CopyDetached(*original, error);
    if (!copy) {
        Log::Error("ObjectPool on '{}': {}", GetGameObject()->Path(), error);
        return nullptr;
    }
    copy->SetActive(false);  // before it joins the pool, so that it does not wake yet
    // Drops entries of destroyed copies, so that m_made does not keep growing.
    std::erase_if(m_made, [](const Ref<GameObject>& made) { return !made; });
    GameObject* made = GetGameObject()->AdoptChild(std::move(copy));
    m_made.emplace_back(made);
    return made;
}

// The copy released last goes out first.
GameObject* ObjectPool::TakeIdle() {
    while (!m_idle.empty()) {
        GameObject* copy = m_idle.back().Get();
        m_idle.pop_back();
        if (copy) return copy;
    }
    return MakeIdle();
}

GameObject* ObjectPool::TakeUnder(Transform* parent) {
    GameObject* copy = TakeIdle();
    if (!copy) return nullptr;
    Transform* transform = copy->GetTransform();
    if (parent && transform->Parent() != parent) transform->SetParent(parent, false);
    return copy;
}

GameObject* ObjectPool::Get(Transform* parent) {
    GameObject* copy = TakeUnder(parent);
    if (copy) copy->SetActive(true);
    return copy;
}

GameObject* ObjectPool::Get(Vec3 position, float rotation, Transform* parent) {
    GameObject* copy = TakeUnder(parent);
    if (!copy) return nullptr;
    // The pose is set after parenting, because it is in world space, and before activation, so
    // that OnEnable sees the final place.
    copy->GetTransform()->SetPosition(position);
    copy->GetTransform()->SetRotation(rotation);
    copy->SetActive(true);
    return copy;
}

void ObjectPool::Release(GameObject* copy) {
    if (!copy || copy->IsDestroyed()) return;
    if (!Holds(m_made, copy)) {
        Log::Warn("ObjectPool on '{}': '{}' was not made by this pool", GetGameObject()->Path(), copy->Path());
        return;
    }
    // A second entry would let two callers receive the same object.
    if (Holds(m_idle, copy)) return;
    copy->SetActive(false);
    Transform* transform = copy->GetTransform();
    if (transform->Parent() != GetTransform()) transform->SetParent(GetTransform(), false);
    m_idle.emplace_back(copy);
}

std::size_t ObjectPool::IdleCount() const {
    return static_cast<std::size_t>(std::count_if(m_idle.begin(), m_idle.end(), [](const Ref<GameObject>& idle) { return bool(idle); }));
}

std::size_t ObjectPool::Count() const {
    return static_cast<std::size_t>(std::count_if(m_made.begin(), m_made.end(), [](const Ref<GameObject>& made) { return bool(made); }));
}

} // namespace engine
