#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;

// Position, rotation and scale of an object relative to its parent, with children in order.
// World values are cached and recomputed lazily; `Version()` changes whenever the world
// transform may have changed, so renderers and physics sync only what moved.
class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object* GetObject() const { return owner_; }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    const Vec3& LocalPosition() const { return local_pos_; }
    const Quat& LocalRotation() const { return local_rot_; }
    const Vec3& LocalScale() const { return local_scale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(math::Euler(deg)); }
    Vec3 LocalEulerAngles() const { return math::EulerAngles(local_rot_); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(math::Euler(deg)); }

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }

    void Translate(const Vec3& world_delta) { SetPosition(Position() + world_delta); }
    void Rotate(const Vec3& euler_deg) { SetLocalRotation(local_rot_ * math::Euler(euler_deg)); }
    void LookAt(const Vec3& target, const Vec3& up = math::kUp);

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return math::Inverse(Rotation()) * d; }

    Transform* Parent() const { return parent_; }
    // Keeps the world pose by default, as game code expects when re-parenting.
    void SetParent(Transform* parent, bool world_position_stays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Child path by names, "Body/Arm"; null when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    Transform* Root();

    uint64_t Version() const { return version_; }
    // The newest version handed to any transform: when it has not changed, nothing moved.
    static uint64_t LatestVersion();
    // Every transform whose version changes is appended to `log` until it is unset. The
    // entries are only addresses: one may have died since, so match them, never follow them.
    static void SetChangeLog(std::vector<Transform*>* log);
    // More logs under the same rule, for other caches of poses (renderers, nearest-object grids).
    // One that grows past 2^18 entries starts again with a null entry: changes were missed.
    static void AddChangeLog(std::vector<Transform*>* log);

private:
    friend class Object;
    friend class World;
    friend class TemplateLoader;
    void MarkDirty();
    void Bump();
    void DetachFromParent();

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_pos_{0};
    Quat local_rot_ = math::kIdentity;
    Vec3 local_scale_{1};
    mutable Mat4 world_{1};
    mutable Quat world_rot_ = math::kIdentity;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace engine
