#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

#include <cstddef>
#include <string_view>

namespace engine {

// Position, rotation (degrees about z) and scale of an object, relative to its parent.
class Transform final : public Component {
public:
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; ++m_version; }
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees) { m_localRotation = degrees; ++m_version; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; ++m_version; }

    Vec3 Position() const;
    void SetPosition(Vec3 worldPosition);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;

    Affine2D LocalToWorld() const;
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec2 TransformDirection(Vec2 local) const;
    void Translate(Vec3 delta) { SetLocalPosition(m_localPosition + delta); }
    Vec2 Right() const;
    Vec2 Up() const;

    Transform* Parent() const;
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;
    // Path of child names separated by '/', relative to this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Grows on every change of this transform's local values (not of its parents').
    unsigned Version() const { return m_version; }

    void Fields(FieldVisitor& v) override;

private:
    Vec3 m_localPosition{};
    float m_localRotation = 0;
    Vec3 m_localScale = Vec3::One();
    unsigned m_version = 0;
};

} // namespace engine
