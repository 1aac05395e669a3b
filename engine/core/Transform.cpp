/*
 * Works out world poses from local values by walking up the parents on each call; no world value
 * is stored. The world setters convert into the parent's space and finish in the local setters,
 * which raise the version. The hierarchy itself belongs to GameObject, and the methods here
 * translate between its objects and their transforms. Depth stays out of the 2D matrix: z is
 * simply summed along the chain.
 */
#include "engine/core/Transform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Affine2D Transform::LocalToWorld() const {
    // The local matrix stands on the right, so a point passes through it before the parents'
    // matrices.
    Affine2D local = Affine2D::FromTRS(m_localPosition.xy(), m_localRotation, {m_localScale.x, m_localScale.y});
    Transform* parent = Parent();
    return parent ? parent->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
    Transform* parent = Parent();
    if (!parent) return m_localPosition;
    Vec2 p = parent->LocalToWorld().Apply(m_localPosition.xy());
    // Parent rotation and scale leave z alone: a parent at z 2 and a local z of 0.5 give 2.5,
    // whatever the parent's z scale.
    return {p.x, p.y, parent->Position().z + m_localPosition.z};
}

void Transform::SetPosition(Vec3 world) {
    Transform* parent = Parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    Vec2 p = parent->WorldToLocal().Apply(world.xy());
    SetLocalPosition({p.x, p.y, world.z - parent->Position().z});
}

float Transform::Rotation() const {
    Transform* parent = Parent();
    // A plain sum of degrees that is not wrapped: 350 under a parent at 20 gives 370.
    return parent ? parent->Rotation() + m_localRotation : m_localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* parent = Parent();
    SetLocalRotation(parent ? worldDegrees - parent->Rotation() : worldDegrees);
}

Vec3 Transform::LossyScale() const {
    Transform* parent = Parent();
    if (!parent) return m_localScale;
    Vec3 ps = parent->LossyScale();
    // Multiplies axis by axis and ignores rotation, so under a rotated parent with unequal scales
    // it only approximates the real shape.
    return {ps.x * m_localScale.x, ps.y * m_localScale.y, ps.z * m_localScale.z};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec2 p = LocalToWorld().Apply(local.xy());
    return {p.x, p.y, Position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec2 p = WorldToLocal().Apply(world.xy());
    return {p.x, p.y, world.z - Position().z};
}

// Turns by the world rotation alone; scale and position have no effect, so length is kept. At 90
// degrees (1, 0) becomes (0, 1).
Vec2 Transform::TransformDirection(Vec2 local) const {
    float r = Rotation() * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {c * local.x - s * local.y, s * local.x + c * local.y};
}

Vec2 Transform::Right() const { return TransformDirection({1, 0}); }
Vec2 Transform::Up() const { return TransformDirection({0, 1}); }

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject()->Parent();
    return parent ? parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == Parent()) return;
    // The world pose has to be read before the object moves, since afterwards these calls would go
    // through the new parent.
    Vec3 position = Position();
    float rotation = Rotation();
    Vec3 scale = LossyScale();
    GetGameObject()->SetParentInternal(parent ? parent->GetGameObject() : nullptr);
    if (!worldPositionStays) return;
    SetPosition(position);
    SetRotation(rotation);
    Transform* newParent = Parent();
    if (!newParent) {
        SetLocalScale(scale);
        return;
    }
    Vec3 ps = newParent->LossyScale();
    // A world scale of 6 under a parent scale of 2 becomes 3. Where the parent's scale is 0 no
    // local value could restore it, so the world value is kept instead of dividing.
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({divide(scale.x, ps.x), divide(scale.y, ps.y), divide(scale.z, ps.z)});
}

Transform* Transform::Root() const {
    GameObject* o = GetGameObject();
    while (o->Parent()) o = o->Parent();
    return o->GetTransform();
}

std::size_t Transform::ChildCount() const { return GetGameObject()->Children().size(); }

Transform* Transform::GetChild(std::size_t index) const {
    const auto& children = GetGameObject()->Children();
    return index < children.size() ? children[index]->GetTransform() : nullptr;
}

// For "arm/hand" it steps to the child "arm", then looks for "hand" below it. An empty path gives
// this transform. There is no backtracking: if two children are called "arm", only the first is
// searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& child : current->GetGameObject()->Children()) {
            // Destroyed children can still be in the list and must not hide a live one of the same
            // name.
            if (!child->IsDestroyed() && child->Name() == name) {
                next = child->GetTransform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

std::size_t Transform::SiblingIndex() const {
    GameObject* self = GetGameObject();
    // With neither parent nor scene, the object's own children serve as a list that cannot contain
    // it, so the result is 0.
    const auto& siblings = self->Parent() ? self->Parent()->Children()
                                          : (self->GetScene() ? self->GetScene()->RootObjects() : self->Children());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == self) return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    GameObject* self = GetGameObject();
    if (self->Parent()) self->Parent()->SetSiblingIndex(self, index);
    else if (self->GetScene()) self->GetScene()->SetRootIndex(self, index);
}

// The cast gives the largest std::size_t, an index past every sibling.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

void Transform::Fields(FieldVisitor& v) {
    v.Field("position", m_localPosition);
    v.Field("rotation", m_localRotation);
    v.Field("scale", m_localScale);
    // The visitor may write the fields directly, bypassing the setters, so the version rises on
    // every visit, even one that only reads.
    ++m_version;
}

} // namespace engine
