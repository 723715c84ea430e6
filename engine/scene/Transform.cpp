/*
 * Works out world poses from local values on demand and keeps the object tree. Setters and
 * reparenting mark a pose and those below it out of date; the next reader rebuilds it through
 * CachedPose, which climbs only as far as the first ancestor that is still current. World setters
 * convert into the parent's space and then go through the local setters, so marking happens in one
 * place.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/SameBits.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Versions are handed out once, so a transform made where a destroyed one was never
// matches what a child remembers of its old parent.
uint64_t NextPoseVersion() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

const Transform::WorldPose& Transform::CachedPose() const {
    PoseCache& cache = cache_;
    if (cache.current) {
        return cache.pose;
    }
    if (parent_ == nullptr) {
        cache.pose = {LocalMatrix(), localRotation_, localScale_};
    } else {
        // Asking the parent first also brings it up to date, so a current pose has only current
        // poses above it. Moved relies on that when it stops early.
        const WorldPose& above = parent_->CachedPose();
        // Scales multiply axis by axis: a local 3 under a parent's 2 gives 6.
        cache.pose = {above.matrix * LocalMatrix(), above.rotation * localRotation_,
                      above.scale * localScale_};
    }
    cache.current = true;
    cache.version = NextPoseVersion();
    return cache.pose;
}

void Transform::Moved() {
    if (!cache_.current) {
        return;
    }
    cache_.current = false;
    for (Transform* child : children_) {
        child->Moved();
    }
}

// An unchanged value (bit for bit) leaves the poses current.
void Transform::SetLocalPosition(const glm::vec3& local) {
    if (!SameBits(local, localPosition_)) {
        localPosition_ = local;
        Moved();
    }
}

void Transform::SetLocalRotation(const glm::quat& local) {
    if (!SameBits(local, localRotation_)) {
        localRotation_ = local;
        Moved();
    }
}

void Transform::SetLocalScale(const glm::vec3& local) {
    if (!SameBits(local, localScale_)) {
        localScale_ = local;
        Moved();
    }
}

glm::vec3 Transform::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    // Needs only the parent's pose, so a moved child is answered without rebuilding its own.
    return parent_->TransformPoint(localPosition_);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(CachedPose().matrix * glm::vec4(local, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    if (parent_ == nullptr) {
        SetLocalPosition(world);
        return;
    }
    // The parent's matrix must be invertible, so none of its scales may be zero. With an unrotated
    // parent at x = 10 and scale 2, world x = 16 becomes local (16 - 10) / 2 = 3.
    SetLocalPosition(
        glm::vec3(glm::affineInverse(parent_->CachedPose().matrix) * glm::vec4(world, 1.0f)));
}

glm::quat Transform::rotation() const {
    return parent_ == nullptr ? localRotation_ : CachedPose().rotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    SetLocalRotation(parent_ == nullptr ? world : glm::inverse(parent_->rotation()) * world);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ == nullptr ? localScale_ : CachedPose().scale;
}

glm::mat4 Transform::localToWorld() const {
    return CachedPose().matrix;
}

const Transform::WorldPose& Transform::worldPose() const {
    return CachedPose();
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation times rotation times scale, written out: the rotation's columns scaled,
    // the position in the last column.
    const glm::mat3 rotation = glm::mat3_cast(localRotation_);
    glm::mat4 local(1.0f);
    local[0] = glm::vec4(rotation[0] * localScale_.x, 0.0f);
    local[1] = glm::vec4(rotation[1] * localScale_.y, 0.0f);
    local[2] = glm::vec4(rotation[2] * localScale_.z, 0.0f);
    local[3] = glm::vec4(localPosition_, 1.0f);
    return local;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() == head) {
            if (slash == std::string::npos) {
                return child;
            }
            // Siblings may share a name: when the rest of the path is not below this one, the loop
            // goes on to the next match.
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
        Moved();
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf counts the transform itself, so this refuses both itself and its descendants as
    // parent, which would close a loop in the tree.
    if (parent == parent_ || (parent != nullptr && parent->IsChildOf(*this))) {
        return;
    }
    // Read before detaching, while the old parent still contributes to the pose.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    // A former root had nothing to detach from, so its pose may still be marked current here.
    Moved();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Undoes the product in CachedPose: a world scale of 6 under a parent scale of 2 becomes a
        // local 3.
        SetLocalScale(worldScale / parentScale);
    }
    // Comes last because it may wake or hide components, and their steps should see the final
    // parent and pose.
    owner_.OnParentChanged();
}

}  // namespace engine
