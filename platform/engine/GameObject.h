#pragma once
// Game objects in a tree, their transforms and their components.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
class Coroutine;
class TypeInfo;
namespace detail {
// Fills in what the engine needs of a component type that was never registered by name.
template <class T>
void SetupType(TypeInfo& info);
}  // namespace detail
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent);

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    // The name of the object it sits on.
    const std::string& name() const;
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The registered type of this component.
    const TypeInfo& Type() const;

private:
    friend class GameObject;
    friend class World;
    friend class Lifecycle;
    friend class SceneLoader;
    friend class Instantiator;
    friend GameObject* Instantiate(GameObject*, Vector3, Quaternion, Transform*);
    GameObject* gameObject_ = nullptr;
};

// A component with an enabled switch and lifecycle hooks. Hooks run in a deterministic order:
// scene load order, then tree pre-order, then component order on an object.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // Coroutines run until they finish, or until this behaviour is disabled or destroyed.
    void StartCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Timed calls of a registered method by name, on scaled time.
    void Invoke(const std::string& methodName, float delay);
    void InvokeRepeating(const std::string& methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking(const std::string& methodName) const;

private:
    friend class Lifecycle;
    friend class World;
    friend class Instantiator;
    friend class SceneLoader;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool pendingStart_ = false;
};

class alignas(64) Transform : public Component {
public:
    ~Transform() override { Unlist(); }

    Transform* parent() const { return parent_; }
    // Moves this object under `newParent` (null: to the scene root). With worldPositionStays the
    // world pose is kept, otherwise the local pose is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a "/"-separated path below this transform. Inactive objects
    // are found too.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 v) {
        localPosition_ = v;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 v) {
        localScale_ = v;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    // Counts pose changes; the physics layer uses it to notice teleports.
    uint64_t poseVersion() const { return poseVersion_; }
    // Changes whenever an object is made, moved to another parent or destroyed: what is read
    // from the hierarchy can be kept while it stays the same.
    static uint64_t hierarchyVersion();

    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    friend class Lifecycle;
    friend class SceneLoader;
    friend class Instantiator;
    friend GameObject* Instantiate(GameObject*, Vector3, Quaternion, Transform*);
    void Touch();
    // Marks the world pose of this transform and of everything below it as stale. A child is
    // brought up to date only after its parent's whole pose, so below a stale position all is
    // stale: the walk stops there, and it visits only the children brought up to date since.
    void InvalidatePose() const;
    // Takes this transform off its parent's list of fresh children, before it leaves the parent
    // (or is freed with it: a destructor running meanwhile may still move the parent).
    void Unlist();
    // Brings the cached world pose up to date, the parent's first; the world rotation is left
    // to UpdateRotation, which brings the position up to date too (as UpdateInverse does).
    void UpdatePose() const;
    void UpdateRotation() const;
    // Brings the cached map from world space back to local space up to date.
    void UpdateInverse() const;
    // Brings only the translation of the cached pose up to date.
    void UpdatePosition() const;
    // Puts this transform on its parent's list of fresh children, once.
    void ListWithParent() const;
    // The local rotation as 3 rows of 3, made again only when the rotation changes.
    const float (&LocalRows() const)[3][3];

    // Laid out by use, on cache lines of their own (the object is aligned to one), so that a
    // frame touches few lines of each transform: the first holds what the walk that invalidates
    // poses reads (the flags, where the list of fresh children begins and ends), the second what
    // bringing a pose up to date reads, the third the local rotation's rows, the fourth the pose
    // it writes; what is asked for less often comes last.
    mutable bool positionStale_ = true;  // the translation of toWorld_, fresh whenever the rest is
    mutable bool poseStale_ = true;      // the rest of toWorld_
    mutable bool inverseStale_ = true;   // stale whenever the position is, and until asked for
    mutable bool rotationStale_ = true;  // the same for worldRotation_
    mutable bool listed_ = false;
    mutable bool localRowsSet_ = false;
    // The children brought up to date since this pose last went stale, each once (`listed_`):
    // all that invalidating this pose has to visit.
    mutable std::vector<const Transform*> freshChildren_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint64_t poseVersion_ = 0;
    // LocalRows() and the rotation they were made from, bit for bit.
    alignas(64) mutable float localRowsOf_[4] = {};
    mutable float localRows_[3][3] = {};
    // The world pose as position() (the translation of toWorld_) and rotation() compute it, kept
    // until a pose above changes, with the affine maps from local to world space and back (3 rows
    // of 4, the translation in the last column) that TransformPoint and InverseTransformPoint
    // apply.
    alignas(64) mutable float toWorld_[12] = {};
    mutable Quaternion worldRotation_;
    mutable float toLocal_[12] = {};
    std::vector<std::unique_ptr<GameObject>> children_;
};

class GameObject : public Object {
public:
    // A new, active object at the root of the active scene.
    explicit GameObject(const std::string& name = "GameObject");
    ~GameObject() override;

    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // True for prefab templates loaded as resources: they stand outside every scene and run no
    // hooks.
    bool isAsset() const;
    // Destroy was called on this object itself; its memory goes at the end of the frame.
    bool isDestroyPending() const { return destroyPending_; }

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AttachComponent(std::move(owned), typeid(T), &detail::SetupType<T>);
        return raw;
    }
    // By registered type name; null when the name is unknown.
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    // Depth-first pre-order over this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first active object with this name in any loaded scene.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // "a/b/c" from the scene root.
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;
    friend class World;
    friend class Lifecycle;
    friend class SceneLoader;
    friend class Instantiator;
    friend GameObject* Instantiate(GameObject*, Vector3, Quaternion, Transform*);
    friend class Resources;
    void AttachComponent(std::unique_ptr<Component> component, std::type_index type,
                         void (*setup)(TypeInfo&) = nullptr);
    void RefreshActiveInHierarchy(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool asset_ = false;
    bool destroyPending_ = false;
};

// Copies `original` and its subtree with every registered field; references inside the copy
// are remapped to the copy, references outside keep pointing out. The copy's root gets
// "(Clone)" appended to its name.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(T* originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
    return copy->GetComponent<T>();
}

// Removes the object (or component) at the end of this frame, or after `delay` seconds of
// scaled time; its handles read null at once.
void Destroy(Object* object, float delay = 0.0f);
// Keeps a root object across single scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- template definitions ----

inline Transform* Component::transform() const {
    return gameObject_->transform();
}
inline const std::string& Component::name() const {
    return gameObject_->name;
}
inline const std::string& Component::tag() const {
    return gameObject_->tag;
}
inline bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !asset_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : transform_->children())
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject* go) -> void {
        if (!includeInactive && !go->activeInHierarchy_ && !go->asset_) return;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
        for (auto& child : go->transform_->children()) self(self, child.get());
    };
    visit(visit, this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy_ && !go->asset_) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine

// Type setup, which needs the types above.
#include "platform/engine/TypeRegistry.h"  // IWYU pragma: export
