#pragma once
// The type registry: component, asset and struct types by name with their fields and callable
// methods, as objects, loading and printing need them. Registering a type (field traits, the
// type builder, ENGINE_REFLECT) is in Reflection.h.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

using json = nlohmann::json;

class GameObject;
class Component;
class Behaviour;

// Bad content: one message naming the file, the object path and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a value is being loaded from, for references and error messages.
class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::string field;
    // Finds an object of the scene or prefab being loaded by its path from the root.
    std::function<GameObject*(const std::string& path)> findObject;

    [[noreturn]] void Fail(const std::string& what) const;
};

// Maps objects of an original tree to their copies while instantiating.
class CopyContext {
public:
    const std::unordered_map<const Object*, Object*>* remap = nullptr;
    template <class T>
    T* Map(T* original) const {
        if (!original || !remap) return original;
        auto it = remap->find(original);
        return it == remap->end() ? original : static_cast<T*>(it->second);
    }
};

class TypeInfo;

// A value passed to a method called by name.
// A colour arrives from an event as a Color, from data as a "#RRGGBB" or "#RRGGBBAA" text.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Color>;

struct FieldInfo {
    std::string name;
    const TypeInfo* owner = nullptr;  // the type that declares it: owner->fromObject adjusts
                                      // an object pointer for load, save and copy
    // Scene data may leave it empty: the component fills it while playing (it finds it, is
    // handed it, or keeps state there), or it is one of a choice.
    bool emptyInData = false;
    std::function<void(void* object, const json& value, LoadContext& ctx)> load;
    std::function<json(const void* object)> save;
    std::function<void(void* dst, const void* src, const CopyContext& ctx)> copy;
};

struct MethodInfo {
    enum class ArgKind { None, Int, Float, Bool, String, Color };
    std::string name;
    const TypeInfo* owner = nullptr;
    ArgKind arg = ArgKind::None;
    std::function<void(void* object, const MethodArg& arg)> call;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;  // components only
    std::function<std::shared_ptr<Asset>()> createAsset;          // assets only
    std::function<void*(Object*)> fromObject;                     // Object* -> T* as void*
    std::vector<FieldInfo> ownFields;
    std::vector<MethodInfo> ownMethods;
    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;

    const TypeInfo* Base() const;
    // Base fields first. The list is kept, and made again only when a type of the chain has
    // gained fields or another base since.
    const std::vector<const FieldInfo*>& Fields() const;
    const FieldInfo* FindField(const std::string& field) const;
    const MethodInfo* FindMethod(const std::string& method) const;
    bool IsA(std::type_index other) const;

private:
    // One type of the chain as the kept list was made from it.
    struct FieldsOf {
        const TypeInfo* type;
        const FieldInfo* first;
        size_t count;
        bool operator==(const FieldsOf&) const = default;
    };
    mutable std::vector<FieldsOf> fieldsChain_;
    mutable std::vector<const FieldInfo*> fields_;
};

class TypeRegistry {
public:
    static TypeInfo& GetOrAdd(std::type_index type);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
    static const TypeInfo& Of(const Object& object);
    template <class T>
    static const TypeInfo& Of() {
        return GetOrAdd(typeid(T));
    }
    static void SetName(TypeInfo& info, const std::string& name);
};

namespace detail {
// Fills in what the engine needs of a component type that was never registered by name.
template <class T>
void SetupType(TypeInfo& info);
}  // namespace detail

template <class T>
void detail::SetupType(TypeInfo& info) {
    info.fromObject = [](Object* o) -> void* {
        if constexpr (std::is_base_of_v<Object, T>)
            return dynamic_cast<T*>(o);
        else
            return nullptr;
    };
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>) {
        info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>) {
        info.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
    }
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        // A hook counts when the type (or a base between it and Behaviour) declares it.
        info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    }
}

// Calls a registered method on `target` (a component or a game object); false when the type
// has no method of that name.
bool CallMethod(Object* target, const std::string& method, const MethodArg& arg = {});

}  // namespace engine
