/*
 * Implements the object tree: parents own their children, objects own their components, and
 * transforms turn local values into world poses that are computed when read and cached. A change
 * to a transform marks its cached pose stale and passes that down to the children that had used
 * it; a later read climbs to the nearest ancestor still up to date and works back down. Structural
 * changes follow one order: move ownership, refresh the active flags down the subtree, then let
 * Lifecycle act on them. Scene and asset flags count on the root object, so queries climb there
 * first. Timers, coroutines and destruction are handed to the World.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"

namespace engine {

// ---------------- Component / Behaviour ----------------

const TypeInfo& Component::Type() const {
    return TypeRegistry::Of(*this);
}

// The flag is stored before the liveness test, so a behaviour that is not alive keeps the new
// value but gets no Lifecycle call. It is also set before that call, so code run from there reads
// the new state.
void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!IsAlive()) return;
    if (value)
        Lifecycle::EnableBehaviour(this);
    else
        Lifecycle::DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject()->activeInHierarchy();
}

void Behaviour::StartCoroutine(Coroutine routine) {
    World::Get().StartCoroutine(this, std::move(routine));
}

void Behaviour::StopAllCoroutines() {
    World::Get().StopCoroutines(this);
}

// A repeat rate of -1 marks a call that runs once.
void Behaviour::Invoke(const std::string& methodName, float delay) {
    InvokeRepeating(methodName, delay, -1.0f);
}

// A negative delay counts as 0 and a rate of 0 or less is stored as -1, meaning no repeat. At
// world time 10, a delay of 2 and a rate of 0.5 store a due time of 12 and a repeat of 0.5.
void Behaviour::InvokeRepeating(const std::string& methodName, float delay, float repeatRate) {
    World& w = World::Get();
    w.invokes.push_back({this, methodName, w.time + std::max(0.0f, delay),
                         repeatRate > 0.0f ? repeatRate : -1.0, false});
}

// Entries are marked, not erased, so the list keeps its layout and a loop already walking it stays
// valid when an invoked method cancels.
void Behaviour::CancelInvoke() {
    for (auto& inv : World::Get().invokes)
        if (inv.owner == this) inv.cancelled = true;
}

void Behaviour::CancelInvoke(const std::string& methodName) {
    for (auto& inv : World::Get().invokes)
        if (inv.owner == this && inv.method == methodName) inv.cancelled = true;
}

// Cancelled entries can still be in the list, so they have to be skipped here.
bool Behaviour::IsInvoking(const std::string& methodName) const {
    for (auto& inv : World::Get().invokes)
        if (!inv.cancelled && inv.owner == this && inv.method == methodName) return true;
    return false;
}

// ---------------- Transform ----------------

void Transform::Touch() {
    // Counts changes made to this transform itself; descendants that InvalidatePose makes stale
    // keep their own count.
    ++poseVersion_;
    InvalidatePose();
}

void Transform::InvalidatePose() const {
    // A stale position implies that pose, inverse and rotation are stale too, and that no child
    // below relies on them, so there is nothing left to pass on. The update methods keep this true
    // by bringing the position up to date along with whatever else they compute.
    if (positionStale_) return;
    positionStale_ = true;
    poseStale_ = true;
    inverseStale_ = true;
    rotationStale_ = true;
    // Children that have read nothing since the last change are not in this list, so moving a
    // large subtree repeatedly costs little between reads. A child that needs the pose again puts
    // itself back through ListWithParent.
    for (const Transform* child : freshChildren_) {
        child->listed_ = false;
        child->InvalidatePose();
    }
    freshChildren_.clear();
}

// Must run while parent_ still names the parent whose list holds this transform; after a change of
// parent the wrong list would be searched and the old one would keep the pointer.
void Transform::Unlist() {
    if (!listed_) return;
    listed_ = false;
    std::erase(parent_->freshChildren_, this);
}

namespace {

// a * b, both affine maps of 3 rows of 4. Each row is a sum of b's rows, four lanes at a time,
// in the order of a scalar sum; the translation's column adds a's own, the others add zero.
void Compose(const float* a, const float* b, float* out) {
    using Lanes = float __attribute__((vector_size(16)));
    // Loaded with memcpy because the float arrays need not be aligned to 16 bytes.
    Lanes b0, b1, b2;
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&b1, b + 4, sizeof b1);
    std::memcpy(&b2, b + 8, sizeof b2);
    for (int r = 0; r < 3; ++r) {
        const float* ar = a + r * 4;
        // The fourth lane is the translation: a's linear part applied to b's translation, plus a's
        // own translation.
        const Lanes last = {0.0f, 0.0f, 0.0f, ar[3]};
        const Lanes row = ar[0] * b0 + ar[1] * b1 + ar[2] * b2 + last;
        std::memcpy(out + r * 4, &row, sizeof row);
    }
}

Vector3 Apply(const float* m, Vector3 v) {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3],
            m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]};
}

// The rotation of a unit quaternion as 3 rows of 3.
void Rotation(Quaternion q, float (&r)[3][3]) {
    // For a quarter turn about z, z and w are about 0.7071, so r[0][0] is 1 - 2 * 0.5 = 0 and
    // r[1][0] is 2 * 0.5 = 1: the x axis turns onto y. A quaternion that is not of unit length
    // would bring scaling or skew into the map.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// Scale, then rotation (`r`, of the local rotation), then translation.
void LocalMap(Vector3 p, const float (&r)[3][3], Vector3 s, float* toParent) {
    // Scale multiplies the columns, so it acts along the object's own axes before the rotation.
    // Unrotated, with scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) maps to (7, 0,
    // 0).
    const float scale[3] = {s.x, s.y, s.z};
    const float pos[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) toParent[row * 4 + c] = r[row][c] * scale[c];
        toParent[row * 4 + 3] = pos[row];
    }
}

// Its inverse, where a scale of 0 maps to 0 as InverseTransformPoint always had it.
void LocalInverse(Vector3 p, const float (&r)[3][3], Vector3 s, float* fromParent) {
    // The inverse of a rotation is its transpose, hence r[c][row]. With scale (2, 1, 1), position
    // (5, 0, 0) and no rotation, the first row is 0.5, 0, 0, -2.5, which takes x = 7 back to 1.
    const float scale[3] = {s.x, s.y, s.z};
    const float pos[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        // Row `row`: the inverse scale times the rotation's column.
        const float inv = scale[row] != 0.0f ? 1.0f / scale[row] : 0.0f;
        float t = 0;
        for (int c = 0; c < 3; ++c) {
            fromParent[row * 4 + c] = r[c][row] * inv;
            t += r[c][row] * pos[c];
        }
        fromParent[row * 4 + 3] = -t * inv;
    }
}

}  // namespace

// The rows are checked against the quaternion they were made from, so code that changes
// localRotation_ need not invalidate them. The comparison is bitwise: 0 and -0 count as different,
// which costs one recomputation and nothing else. The reference points into this transform and its
// contents change when the rows are next rebuilt.
const float (&Transform::LocalRows() const)[3][3] {
    const float q[4] = {localRotation_.x, localRotation_.y, localRotation_.z, localRotation_.w};
    if (!localRowsSet_ || std::memcmp(q, localRowsOf_, sizeof q) != 0) {
        Rotation(localRotation_, localRows_);
        std::memcpy(localRowsOf_, q, sizeof q);
        localRowsSet_ = true;
    }
    return localRows_;
}

// From the parent's cached pose: one step, however deep the object stands.
void Transform::UpdatePose() const {
    if (!poseStale_) return;
    if (parent_) {
        // Compose reads the parent's whole map, so that must be current first. The climb ends at
        // the first ancestor whose pose is not stale.
        parent_->UpdatePose();
        // Without this entry the parent's next change would not reach this transform, and it would
        // go on returning the old pose.
        ListWithParent();
        float toParent[12];
        LocalMap(localPosition_, LocalRows(), localScale_, toParent);
        Compose(parent_->toWorld_, toParent, toWorld_);
    } else {
        LocalMap(localPosition_, LocalRows(), localScale_, toWorld_);
    }
    poseStale_ = false;
    // The full map contains the translation, so the position is current as well.
    positionStale_ = false;
}

// The translation of the map above, with the same sums in the same order, and nothing else of
// it: most of the poses made are only read for where they stand.
void Transform::UpdatePosition() const {
    if (!positionStale_) return;
    Vector3 p = localPosition_;
    if (parent_) {
        // The parent's full pose is needed, not just its position, because its rotation and scale
        // act on the local position.
        parent_->UpdatePose();
        ListWithParent();
        p = Apply(parent_->toWorld_, p);
    }
    // Only the translation column is written. The other nine values may be old, so poseStale_
    // stays as it is and TransformPoint still goes through UpdatePose.
    toWorld_[3] = p.x;
    toWorld_[7] = p.y;
    toWorld_[11] = p.z;
    positionStale_ = false;
}

// Needs a parent. The listed_ flag prevents duplicates: a transform that was itself changed is
// stale but still in its parent's list.
void Transform::ListWithParent() const {
    if (listed_) return;
    parent_->freshChildren_.push_back(this);
    listed_ = true;
}

// Made when asked for: most of the poses brought up to date are read only for where they are.
// The position is brought up to date first, so that the next change above reaches this one too.
void Transform::UpdateRotation() const {
    UpdatePosition();
    if (!rotationStale_) return;
    if (parent_) {
        parent_->UpdateRotation();
        // Normalised at each level so that rounding errors do not build up down a deep hierarchy.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    } else {
        worldRotation_ = localRotation_;
    }
    rotationStale_ = false;
}

void Transform::UpdateInverse() const {
    UpdatePosition();  // as for the rotation
    if (!inverseStale_) return;
    if (parent_) {
        parent_->UpdateInverse();
        float fromParent[12];
        LocalInverse(localPosition_, LocalRows(), localScale_, fromParent);
        // The reverse order of UpdatePose: the parent's inverse takes the world point into parent
        // space, then this step takes it into local space.
        Compose(fromParent, parent_->toLocal_, toLocal_);
    } else {
        LocalInverse(localPosition_, LocalRows(), localScale_, toLocal_);
    }
    inverseStale_ = false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// An index outside the range gives null.
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)]->transform();
}

// Walks down one name per level and finds inactive children too. The first child with a matching
// name is taken and there is no going back: if two children are called "A" and only the second has
// a "B", "A/B" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current) {
        size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Transform* next = nullptr;
        for (auto& child : current->children_) {
            if (child->name == part) {
                next = child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Transform*>(next);
        current = next;
        start = slash + 1;
    }
    return nullptr;
}

// Roots are counted among their scene's roots. The result is also 0 when the object has no scene
// or is not in the list.
int Transform::GetSiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : nullptr;
    std::vector<GameObject*> roots;
    if (!list) {
        Scene* s = gameObject()->scene();
        if (!s) return 0;
        roots = s->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject()->scene()) {
        list = &s->roots_;
    }
    if (!list) return;
    auto it =
        std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == gameObject(); });
    if (it == list->end()) return;
    // Ownership is moved out before the erase, which would otherwise destroy the object.
    auto owned = std::move(*it);
    list->erase(it);
    // The index applies to the list without this object. In A B C D, moving B to 2 leaves A C D
    // and gives A C B D, so B does end up at 2.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
    World::Get().MarkDirty();
}

void Transform::SetAsLastSibling() {
    // A number beyond any real child count, which SetSiblingIndex clamps to the end.
    SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// below itself. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Vector3 Transform::position() const {
    UpdatePosition();
    return {toWorld_[3], toWorld_[7], toWorld_[11]};
}

void Transform::SetPosition(Vector3 world) {
    // Where the parent's scale is 0 on an axis, the inverse gives a local 0 there, so the
    // requested world position cannot be reached along it.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::rotation() const {
    UpdateRotation();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * world).normalized()
                             : world.normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies scales per axis and ignores rotations. A child turned 90 degrees about z below a
// parent scaled (2, 1, 1) reports 2 on x, though it is its y axis that is stretched.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    UpdatePose();
    return Apply(toWorld_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    UpdateInverse();
    return Apply(toLocal_, world);
}

// Uses the rotation alone, so scale and position have no effect and the length is kept.
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
    // Subtracting the mapped origin cancels the translation and leaves rotation and scale.
    return TransformPoint(local) - TransformPoint(Vector3::zero());
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    Quaternion q = Quaternion::Euler(e);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it was.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

uint64_t Transform::hierarchyVersion() {
    return World::Get().structureVersion;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("SetParent: cannot move " + gameObject()->name + " below itself");
        return;
    }
    GameObject* go = gameObject();
    // World pose, scene and asset flag are read before the detach, while the old ancestors still
    // supply them.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Scene* oldScene = go->scene();
    bool wasAsset = go->isAsset();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned = World::Detach(go);
    if (!owned) {
        Debug::LogError("SetParent: " + go->name + " has no owner");
        return;
    }

    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(owned));
        // Below a parent both flags are left empty because scene() and isAsset() read them from
        // the root.
        go->scene_ = nullptr;
        go->asset_ = false;
    } else {
        Scene* target = oldScene ? oldScene : World::Get().SceneForNewObjects();
        go->scene_ = target;
        go->asset_ = wasAsset;
        target->roots_.push_back(std::move(owned));
    }
    // Position and rotation are kept through the new parent's pose; localScale_ is not adjusted,
    // so the world size can change.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Needed even when the local values are unchanged, since the same values under another parent
    // give another pose.
    Touch();
    bool parentActive = newParent ? newParent->gameObject()->activeInHierarchy()
                                  : (go->scene() && go->scene()->isLoaded() && !go->isAsset());
    // The flags must be settled over the whole subtree before Lifecycle looks at them. Both calls
    // follow because the move may have switched objects either on or off.
    go->RefreshActiveInHierarchy(parentActive);
    Lifecycle::Activate(go);
    Lifecycle::Deactivate(go);
    World::Get().MarkDirty();
}

// ---------------- GameObject ----------------

GameObject::GameObject(const std::string& objectName) {
    name = objectName;
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    // The transform has to be the first component: the destructor removes from the back and stops
    // at one, so it outlives the others.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components (the transform last).
    transform_->children_.clear();
    while (components_.size() > 1) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& objectName, Transform* parent) {
    auto owned = std::make_unique<GameObject>(objectName);
    GameObject* go = owned.get();
    World& w = World::Get();
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(std::move(owned));
        go->RefreshActiveInHierarchy(parent->gameObject()->activeInHierarchy());
    } else {
        Scene* s = w.SceneForNewObjects();
        go->scene_ = s;
        s->roots_.push_back(std::move(owned));
        go->RefreshActiveInHierarchy(s->isLoaded());
    }
    w.MarkDirty();
    return go;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->transform_->parent_) g = g->transform_->parent_->gameObject();
    return g->scene_;
}

bool GameObject::isAsset() const {
    const GameObject* g = this;
    while (g->transform_->parent_) g = g->transform_->parent_->gameObject();
    return g->asset_;
}

// Changes the object's own flag. Below an inactive parent it stays inactive in the hierarchy, and
// the stored value takes effect once the parent becomes active.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool parentActive;
    if (Transform* p = transform_->parent())
        parentActive = p->gameObject()->activeInHierarchy();
    else
        parentActive = scene_ && scene_->isLoaded() && !asset_;
    RefreshActiveInHierarchy(parentActive);
    if (value)
        Lifecycle::Activate(this);
    else
        Lifecycle::Deactivate(this);
}

// A pending destroy counts as inactive, and through the recursion it switches off everything below
// the object as well.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = activeSelf_ && parentActive && !destroyPending_;
    for (auto& child : transform_->children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::type_index type,
                                 void (*setup)(TypeInfo&)) {
    TypeInfo& info = TypeRegistry::GetOrAdd(type);
    // An entry without fromObject has not been set up yet; one that has it is left alone.
    if (setup && !info.fromObject) setup(info);
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Get().MarkDirty();
    // Comes last, so that code run on enabling finds the component attached and its gameObject
    // set. On an inactive object enabling is left to a later activation.
    if (auto* b = dynamic_cast<Behaviour*>(c); b && activeInHierarchy_)
        Lifecycle::EnableBehaviour(b);
}

// Gives null for an unknown type name or a type that has no factory.
Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info || !info->createComponent) return nullptr;
    auto c = info->createComponent();
    Component* raw = c.get();
    AttachComponent(std::move(c), info->type);
    return raw;
}

namespace {
// Depth first, an object before its children. An inactive object ends the search of its whole
// branch.
template <class Fn>
GameObject* FindInTree(GameObject* go, const Fn& match) {
    if (!go->activeInHierarchy()) return nullptr;
    if (match(go)) return go;
    for (auto& child : go->transform()->children())
        if (GameObject* hit = FindInTree(child.get(), match)) return hit;
    return nullptr;
}

template <class Fn>
GameObject* FindInScenes(const Fn& match) {
    for (auto& scene : World::Get().scenes) {
        if (!scene->isLoaded()) continue;
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* hit = FindInTree(root, match)) return hit;
    }
    return nullptr;
}
}  // namespace

// A name with a slash is taken as a path and tried in each loaded scene; an inactive hit is passed
// over and the next scene is tried. Without a slash, the first active object of that name at any
// depth is returned.
GameObject* GameObject::Find(const std::string& objectName) {
    if (objectName.find('/') != std::string::npos) {
        for (auto& scene : World::Get().scenes)
            if (scene->isLoaded())
                if (GameObject* hit = scene->Find(objectName); hit && hit->activeInHierarchy())
                    return hit;
        return nullptr;
    }
    return FindInScenes([&](GameObject* g) { return g->name == objectName; });
}

GameObject* GameObject::FindWithTag(const std::string& t) {
    return FindInScenes([&](GameObject* g) { return g->tag == t; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    FindInScenes([&](GameObject* g) {
        if (g->tag == t) out.push_back(g);
        // Never reporting a match keeps the search going, so it visits every active object in the
        // loaded scenes.
        return false;
    });
    return out;
}

// Built from the object upwards: "Play", then "MainMenu/Play", then "Canvas/MainMenu/Play".
std::string GameObject::Path() const {
    std::string path = name;
    for (Transform* p = transform_->parent(); p; p = p->parent())
        path = p->gameObject()->name + "/" + path;
    return path;
}

// ---------------- Destroy ----------------

void Destroy(Object* object, float delay) {
    World::Get().RequestDestroy(object, delay);
}

void DontDestroyOnLoad(GameObject* object) {
    World::Get().MoveToDontDestroy(object);
}

}  // namespace engine
