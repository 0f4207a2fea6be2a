/*
 * Keeps a tree of poses in which the local values are the source and the world matrices are caches
 * filled on demand. Setters store a local value and call MarkDirty, which flags the subtree and
 * hands out new version numbers; LocalToWorldMatrix later rebuilds a flagged node, ancestors
 * first. This rests on one rule: a clean node has clean ancestors, so everything below a dirty
 * node is dirty. The version counter and the change logs are shared by all transforms.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/Object.h"

namespace engine {
namespace {
// Equal to the initial version_ of a transform, so the first Bump hands out 2.
uint64_t g_latest_version = 1;
std::vector<Transform*>* g_change_log = nullptr;
std::vector<std::vector<Transform*>*> g_more_change_logs;
constexpr size_t kMaxChangeLog = size_t(1) << 18;
uint64_t NextVersion() { return ++g_latest_version; }
}  // namespace

uint64_t Transform::LatestVersion() { return g_latest_version; }
void Transform::SetChangeLog(std::vector<Transform*>* log) { g_change_log = log; }
void Transform::AddChangeLog(std::vector<Transform*>* log) {
    for (auto* l : g_more_change_logs)
        if (l == log) return;
    // Bump writes through this raw pointer, so the vector must outlive any later change to a
    // transform.
    g_more_change_logs.push_back(log);
}

void Transform::Bump() {
    version_ = NextVersion();
    if (g_change_log) g_change_log->push_back(this);
    for (auto* l : g_more_change_logs) {
        // A log its owner stopped draining is capped: it restarts with a null entry, which tells
        // the owner that it missed changes and must look at everything once.
        if (l->size() >= kMaxChangeLog) {
            l->clear();
            l->push_back(nullptr);
        }
        l->push_back(this);
    }
}

void Transform::MarkDirty() {
    // A dirty node's descendants are all dirty already, so the walk can stop there.
    if (dirty_) {
        // The descendants need no new version here: reading one since it was flagged would have
        // cleaned this node as well.
        Bump();
        return;
    }
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->dirty_ = true;
        t->Bump();
        for (Transform* c : t->children_)
            if (!c->dirty_)
                stack.push_back(c);
            else
                c->Bump();
    }
}

const Mat4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = math::TRS(local_pos_, local_rot_, local_scale_);
        if (parent_) {
            // The recursion cleans the whole parent chain before dirty_ is cleared below, which is
            // what keeps ancestors of a clean node clean.
            world_ = parent_->LocalToWorldMatrix() * local;
            world_rot_ = glm::normalize(parent_->Rotation() * local_rot_);
        } else {
            world_ = local;
            world_rot_ = local_rot_;
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorldMatrix()[3]); }

Quat Transform::Rotation() const {
    LocalToWorldMatrix();
    return world_rot_;
}

Vec3 Transform::LossyScale() const {
    // Multiplies axis by axis and ignores the rotations in between, so under a rotated parent with
    // uneven scale this only approximates what the matrix does.
    Vec3 s = local_scale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_)
        SetLocalPosition(Vec3(parent_->WorldToLocalMatrix() * Vec4(p, 1.0f)));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    if (parent_)
        SetLocalRotation(glm::normalize(math::Inverse(parent_->Rotation()) * q));
    else
        SetLocalRotation(glm::normalize(q));
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // SetPosition reads only the parent, so this node is still dirty from SetRotation and the
    // second MarkDirty costs one Bump, not another walk.
    SetRotation(q);
    SetPosition(p);
}

void Transform::SetLocalPosition(const Vec3& p) {
    local_pos_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    local_rot_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    local_scale_ = s;
    MarkDirty();
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left as it
    // is.
    if (math::SqrLength(d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(WorldToLocalMatrix() * Vec4(p, 1.0f));
}

// Leaves dirty_ and the version alone; a caller that keeps the node in use has to call MarkDirty
// afterwards, as SetParent does.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Taken before the links change, since they depend on the old parent. The read also cleans
    // this node, so MarkDirty below makes its full walk and gives the children new versions.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool was_active = owner_->ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (world_position_stays) {
        if (parent) {
            local_pos_ = Vec3(parent->WorldToLocalMatrix() * Vec4(wp, 1.0f));
            local_rot_ = glm::normalize(math::Inverse(parent->Rotation()) * wr);
            Vec3 ps = parent->LossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3; an axis on which the parent
            // scale is 0 gets 0 instead of a division by zero.
            local_scale_ =
                Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            local_pos_ = wp;
            local_rot_ = wr;
            local_scale_ = ws;
        }
    }
    MarkDirty();
    owner_->OnParentChanged(was_active);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts the siblings without this one: moving A in [A, B, C] to 1 gives [B, A, C].
    // Negative or too large means last.
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, this);
}

// Takes the first child with a matching name at each step and never backtracks, so a second "Body"
// is not tried when the first has no "Arm". An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // A trailing slash leaves an empty rest, so "Body/" finds the same child as "Body".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
