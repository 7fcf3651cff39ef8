/*
 * Links a member's C++ type to functions that work on void pointers. FieldTraits<V>, chosen at
 * compile time, loads, prints and copies a V; TypeBuilder wraps those functions in closures and
 * stores them in the type's TypeInfo; the macros run the builder during static initialisation.
 * Untemplated code can then handle an object through its TypeInfo alone. Traits for lists, bags
 * and structs call the traits of what they hold, extending ctx.field on the way down and restoring
 * it after. Copying passes a CopyContext along so that references go through its Map.
 */
#pragma once
// Registering component and struct types by name with one list of fields and callable methods.
// The one list serves loading from data, copying on Instantiate and printing. Include this
// where a type is registered or a field is loaded or printed; the registry itself is in
// TypeRegistry.h.
//
//   ENGINE_REFLECT(Speedometer, Behaviour) {
//       t.Field("maxSpeed", &Speedometer::maxSpeed);
//       t.Field("needle", &Speedometer::needle).AtRunTime();  // found when it starts
//       t.Method("Reset", &Speedometer::Reset);
//   }

#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

// ---- field traits: how one kind of value loads, prints and copies ----

namespace detail {
// These take void pointers so that one body serves all structs. The pointer must be to the very
// type that `type` describes, as nothing checks it.
void LoadStruct(const TypeInfo& type, void* object, const json& j, LoadContext& ctx);
json SaveStruct(const TypeInfo& type, const void* object);
void CopyStruct(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx);
std::string PathOf(const Object* object);
// A JSON number as a float; one past the float range is bad content.
float ToFloat(const json& j, LoadContext& ctx);
}  // namespace detail

// The general case: a plain struct registered with ENGINE_REFLECT_STRUCT, loaded from a JSON
// object of its fields. Other kinds of value have specialisations below.
template <class V, class Enable = void>
struct FieldTraits {
    static void Load(const json& j, V& v, LoadContext& ctx) {
        detail::LoadStruct(TypeRegistry::Of<V>(), &v, j, ctx);
    }
    static json Save(const V& v) { return detail::SaveStruct(TypeRegistry::Of<V>(), &v); }
    // Assigning the whole value first carries over members that were never registered. The field
    // copies must come second: they pass references through ctx.Map, and a later assignment would
    // put the source's references back. A type that cannot be assigned gets only its registered
    // fields.
    static void Copy(V& dst, const V& src, const CopyContext& ctx) {
        if constexpr (std::is_copy_assignable_v<V>) dst = src;
        detail::CopyStruct(TypeRegistry::Of<V>(), &dst, &src, ctx);
    }
};

// For values that hold no reference to a scene object, where assignment is the whole copy and the
// context is not needed.
template <class V>
struct ValueCopy {
    static void Copy(V& dst, const V& src, const CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<bool> : ValueCopy<bool> {
    static void Load(const json& j, bool& v, LoadContext& ctx);
    static json Save(const bool& v) { return v; }
};
template <>
struct FieldTraits<std::string> : ValueCopy<std::string> {
    static void Load(const json& j, std::string& v, LoadContext& ctx);
    static json Save(const std::string& v) { return v; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>
    : ValueCopy<V> {
    // 3.0 is refused, as JSON holds it as a float.
    static void Load(const json& j, V& v, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected a whole number");
        auto wide = j.get<long long>();
        // The upper limit is compared as unsigned because the maximum of a 64-bit unsigned type
        // does not fit in long long. The wide > 0 test keeps negative numbers out of that
        // comparison, where they would turn huge. For uint8_t, 300 fails the upper test and -1 the
        // lower.
        if (wide < static_cast<long long>(std::numeric_limits<V>::min()) ||
            (wide > 0 && static_cast<unsigned long long>(wide) >
                             static_cast<unsigned long long>(std::numeric_limits<V>::max())))
            ctx.Fail("whole number out of range");
        v = static_cast<V>(wide);
    }
    static json Save(const V& v) { return v; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> : ValueCopy<V> {
    static void Load(const json& j, V& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        // A float goes through ToFloat for its range check; wider types take the parsed value
        // directly. Whole numbers are accepted for both.
        if constexpr (std::is_same_v<V, float>)
            v = detail::ToFloat(j, ctx);
        else
            v = j.get<V>();
    }
    static json Save(const V& v) { return v; }
};

// Enumerations load from their registered names or their numbers.
template <class E>
struct EnumNames {
    // One list per enumeration for the whole program, filled by ENGINE_ENUM_NAMES. The index is
    // the value, so enumerations with gaps or another start do not fit.
    static inline std::vector<std::string> names;
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> : ValueCopy<V> {
    // A number is taken without comparing it to the names, so 7 loads even if three names are
    // registered. Text must match exactly, including case: with names "Off" and "On", "On" gives
    // 1.
    static void Load(const json& j, V& v, LoadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<V>(j.get<int>());
            return;
        }
        if (j.is_string()) {
            auto& names = EnumNames<V>::names;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<V>(i);
                    return;
                }
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        ctx.Fail("expected a name or a number");
    }
    static json Save(const V& v) {
        auto& names = EnumNames<V>::names;
        // A negative value turns into a huge index here, fails the size test and prints as its
        // number, just like a value past the last name. Load accepts both forms.
        auto i = static_cast<size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<long long>(v);
    }
};

template <>
struct FieldTraits<Vector2> : ValueCopy<Vector2> {
    static void Load(const json& j, Vector2& v, LoadContext& ctx);
    static json Save(const Vector2& v) { return json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> : ValueCopy<Vector3> {
    static void Load(const json& j, Vector3& v, LoadContext& ctx);
    static json Save(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vector4> : ValueCopy<Vector4> {
    static void Load(const json& j, Vector4& v, LoadContext& ctx);
    static json Save(const Vector4& v) { return json::array({v.x, v.y, v.z, v.w}); }
};
// Three numbers are Euler degrees, four a quaternion.
template <>
struct FieldTraits<Quaternion> : ValueCopy<Quaternion> {
    static void Load(const json& j, Quaternion& v, LoadContext& ctx);
    static json Save(const Quaternion& v);
};
// "#RRGGBB" / "#RRGGBBAA" text, or three or four numbers in 0..1.
template <>
struct FieldTraits<Color> : ValueCopy<Color> {
    static void Load(const json& j, Color& v, LoadContext& ctx);
    static json Save(const Color& v);
};

// A reference to an object of the same scene or prefab, by path from its root: "a/b".
// For a component type, the object at the path must carry that component.
template <class T>
struct FieldTraits<Ref<T>> {
    // Null and an empty path both clear the reference; any other path must be found. With no
    // findObject set, each such path fails.
    static void Load(const json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object path");
        const std::string path = j.get<std::string>();
        GameObject* go = ctx.findObject ? ctx.findObject(path) : nullptr;
        if (!go) ctx.Fail("reference \"" + path + "\" names nothing");
        // The choice is made at compile time because a GameObject is not a component and cannot be
        // asked for through GetComponent.
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = go->transform();
        } else {
            T* c = go->GetComponent<T>();
            if (!c) ctx.Fail("reference \"" + path + "\" has no " + TypeRegistry::Of<T>().name);
            v = c;
        }
    }
    static json Save(const Ref<T>& v);
    // Plain assignment would leave the copy pointing at the source's object, so the target is
    // passed through Map.
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
        dst = ctx.Map(src.Get());
    }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static void Load(const json& j, std::vector<V>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        v.clear();
        // Clearing before resizing gives each element a fresh default value. Without it, a struct
        // element whose JSON leaves out a field would keep what an earlier load put there.
        v.resize(j.size());
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            // Messages then point at one element, as in "wheels[2]"; the plain name is restored
            // after the loop.
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldTraits<V>::Load(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static json Save(const std::vector<V>& v) {
        json out = json::array();
        for (const auto& e : v) out.push_back(FieldTraits<V>::Save(e));
        return out;
    }
    // Goes element by element, since the elements may be references, or structs holding them, that
    // need ctx.
    static void Copy(std::vector<V>& dst, const std::vector<V>& src, const CopyContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<V>::Copy(dst[i], src[i], ctx);
    }
};

// For a component only its object's path is printed. Load needs no more, because T already says
// which component to fetch there.
template <class T>
json FieldTraits<Ref<T>>::Save(const Ref<T>& v) {
    if (!v) return nullptr;
    return detail::PathOf(v.Get());
}

// An asset by its resource path; copies share the asset.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>>
    : ValueCopy<std::shared_ptr<A>> {
    static void Load(const json& j, std::shared_ptr<A>& v, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a resource path");
        // The cast gives null both when nothing was loaded and when the asset is of another class,
        // so one check covers both.
        v = std::dynamic_pointer_cast<A>(detail::LoadAsset(j.get<std::string>(), typeid(A)));
        if (!v)
            ctx.Fail("no " + TypeRegistry::Of<A>().name + " resource \"" + j.get<std::string>() +
                     "\"");
    }
    static json Save(const std::shared_ptr<A>& v) {
        if (!v) return nullptr;
        return v->name;
    }
};

// ---- engine values with traits of their own ----

template <class V>
struct PropertyBag;
// Declaring the type is enough here because its traits only take references. Their bodies need the
// full definition, so they are not written in this header.
struct MaterialSlot;
struct PersistentCall;
template <class... Args>
class Event;

template <class V>
struct FieldTraits<PropertyBag<V>> {
    static void Load(const json& j, PropertyBag<V>& v, LoadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object of properties");
        // Properties from an earlier load are dropped, not merged with the new ones.
        v.values.clear();
        std::string field = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.field = field + "." + it.key();
            FieldTraits<V>::Load(it.value(), v.values[it.key()], ctx);
        }
        ctx.field = field;
    }
    static json Save(const PropertyBag<V>& v) {
        json out = json::object();
        for (const auto& [name, value] : v.values) out[name] = FieldTraits<V>::Save(value);
        return out;
    }
    static void Copy(PropertyBag<V>& dst, const PropertyBag<V>& src, const CopyContext& ctx) {
        dst.values.clear();
        for (const auto& [name, value] : src.values)
            FieldTraits<V>::Copy(dst.values[name], value, ctx);
    }
};

// A slot loads from a material's resource path and prints as the material's name.
template <>
struct FieldTraits<MaterialSlot> {
    static void Load(const json& j, MaterialSlot& v, LoadContext& ctx);
    // A shared slot prints its asset's name; an own copy prints its values as well.
    static json Save(const MaterialSlot& v);
    static void Copy(MaterialSlot& dst, const MaterialSlot& src, const CopyContext& ctx);
};

namespace detail {
void LoadPersistentCalls(const json& j, std::vector<PersistentCall>& calls, LoadContext& ctx);
json SavePersistentCalls(const std::vector<PersistentCall>& calls);
void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src,
                         const CopyContext& ctx);
}  // namespace detail

template <class... Args>
struct FieldTraits<Event<Args...>> {
    // Only the `persistent` list takes part in loading, printing and copying.
    static void Load(const json& j, Event<Args...>& v, LoadContext& ctx) {
        detail::LoadPersistentCalls(j, v.persistent, ctx);
    }
    static json Save(const Event<Args...>& v) { return detail::SavePersistentCalls(v.persistent); }
    static void Copy(Event<Args...>& dst, const Event<Args...>& src, const CopyContext& ctx) {
        detail::CopyPersistentCalls(dst.persistent, src.persistent, ctx);
    }
};

// ---- registration ----

template <class T>
class TypeBuilder {
public:
    // The builder writes straight into the registry's record and keeps nothing itself, so it can
    // be destroyed once registration ends. The name given here is the one data uses.
    explicit TypeBuilder(const char* name) : info_(TypeRegistry::GetOrAdd(typeid(T))) {
        TypeRegistry::SetName(info_, name);
        detail::SetupType<T>(info_);
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> || std::is_same_v<B, void>);
        // Only the type id is stored; the base's record is looked up when needed. A derived type
        // may therefore register before its base.
        info_.baseType = typeid(B);
        return *this;
    }

    // A member, or with `path` a member of a member: Field("springForceFront", &Suspension::front,
    // &SuspensionEnd::springForce).
    template <class Owner, class M, class... Path>
    TypeBuilder& Field(const std::string& fieldName, M Owner::*member, Path... path) {
        // Owner can be a base of T: a pointer to an inherited member has the type of the class
        // that declares it.
        static_assert(std::is_base_of_v<Owner, T> || std::is_same_v<Owner, T>);
        using V = std::remove_cvref_t<decltype(Follow(std::declval<M&>(), path...))>;
        // Returns a reference into the object, so loading writes in place. o must really point to
        // a T, because the cast from void* is unchecked.
        const auto at = [ member, path... ](auto* o) -> auto& {
            return Follow(static_cast<T*>(o)->*member, path...);
        };
        const auto atConst = [member, path...](const void* o) -> const V& {
            return Follow(static_cast<const T*>(o)->*member, path...);
        };
        FieldInfo f;
        f.name = fieldName;
        f.owner = &info_;
        // The closures hold copies of the member pointers, not the builder, which is gone by the
        // time they run.
        f.load = [at](void* o, const json& j, LoadContext& ctx) {
            FieldTraits<V>::Load(j, at(o), ctx);
        };
        f.save = [atConst](const void* o) { return FieldTraits<V>::Save(atConst(o)); };
        f.copy = [at, atConst](void* d, const void* s, const CopyContext& ctx) {
            FieldTraits<V>::Copy(at(d), atConst(s), ctx);
        };
        info_.ownFields.push_back(std::move(f));
        return *this;
    }

    // Marks the field registered last as one the component fills while playing:
    // t.Field("vehicle", &Spawner::vehicle).AtRunTime().
    TypeBuilder& AtRunTime() { return MayBeEmpty(); }
    // Marks the field registered last as one scene data may leave empty for another reason (a
    // gauge shows a number or a text, whichever is set).
    TypeBuilder& Optional() { return MayBeEmpty(); }

    // A field read and written through accessors.
    template <class V, class Getter, class Setter>
    TypeBuilder& Property(const std::string& fieldName, Getter get, Setter set) {
        FieldInfo f;
        f.name = fieldName;
        f.owner = &info_;
        f.load = [get, set](void* o, const json& j, LoadContext& ctx) {
            // Starts from the present value, so a struct whose JSON leaves out fields keeps them.
            // The setter runs only after the load succeeds, and a failure leaves the object as it
            // was.
            V value = std::invoke(get, static_cast<T*>(o));
            FieldTraits<V>::Load(j, value, ctx);
            std::invoke(set, static_cast<T*>(o), value);
        };
        f.save = [get](const void* o) {
            return FieldTraits<V>::Save(std::invoke(get, static_cast<const T*>(o)));
        };
        f.copy = [get, set](void* d, const void* s, const CopyContext& ctx) {
            // Copying also ends in the setter, so whatever it does besides storing happens on the
            // copy too.
            V value = std::invoke(get, static_cast<T*>(d));
            FieldTraits<V>::Copy(value, std::invoke(get, static_cast<const T*>(s)), ctx);
            std::invoke(set, static_cast<T*>(d), value);
        };
        info_.ownFields.push_back(std::move(f));
        return *this;
    }

    // The overload is chosen by the function's parameter, and that kind is recorded for Convert to
    // aim at. The adapters do not convert: a float method handed the int 3 straight through
    // CallMethod gets 0, while InvokePersistent first turns it into 3.0.
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)()) {
        return AddMethod(methodName, MethodInfo::ArgKind::None,
                         [fn](void* o, const MethodArg&) { (static_cast<T*>(o)->*fn)(); });
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(int)) {
        return AddMethod(methodName, MethodInfo::ArgKind::Int, [fn](void* o, const MethodArg& a) {
            (static_cast<T*>(o)->*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(float)) {
        return AddMethod(methodName, MethodInfo::ArgKind::Float, [fn](void* o, const MethodArg& a) {
            (static_cast<T*>(o)->*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.f);
        });
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(bool)) {
        return AddMethod(methodName, MethodInfo::ArgKind::Bool, [fn](void* o, const MethodArg& a) {
            (static_cast<T*>(o)->*fn)(std::holds_alternative<bool>(a) && std::get<bool>(a));
        });
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(const std::string&)) {
        return AddMethod(
            methodName, MethodInfo::ArgKind::String, [fn](void* o, const MethodArg& a) {
                // With a lasting empty string both choices are const references, so the text is
                // passed on without a copy.
                static const std::string empty;
                (static_cast<T*>(o)->*fn)(
                    std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
            });
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(std::string)) {
        return AddMethod(methodName, MethodInfo::ArgKind::String,
                         [fn](void* o, const MethodArg& a) {
                             (static_cast<T*>(o)->*fn)(std::holds_alternative<std::string>(a)
                                                           ? std::get<std::string>(a)
                                                           : std::string());
                         });
    }

    template <class Owner>
    TypeBuilder& Method(const std::string& methodName, void (Owner::*fn)(Color)) {
        return AddMethod(methodName, MethodInfo::ArgKind::Color, [fn](void* o, const MethodArg& a) {
            (static_cast<T*>(o)->*fn)(std::holds_alternative<Color>(a) ? std::get<Color>(a)
                                                                       : Color::white());
        });
    }

private:
    // Ends the recursion once no path is left.
    template <class O>
    static O& Follow(O& o) {
        return o;
    }
    // Takes one step per call. For &Suspension::front, &SuspensionEnd::springForce the caller
    // applies the first, this applies the second, and the overload above returns that float or
    // other member itself. References throughout keep writes from landing in a temporary.
    template <class O, class M, class... Rest>
    static auto& Follow(O& o, M member, Rest... rest) {
        return Follow(o.*member, rest...);
    }
    // Acts on the last entry of ownFields, so it must directly follow the Field or Property it
    // describes. Before the first field it does nothing.
    TypeBuilder& MayBeEmpty() {
        if (!info_.ownFields.empty()) info_.ownFields.back().emptyInData = true;
        return *this;
    }
    // The owner is stored so that CallMethod can turn an Object pointer into the T that the
    // closure casts to.
    TypeBuilder& AddMethod(const std::string& methodName, MethodInfo::ArgKind kind,
                           std::function<void(void*, const MethodArg&)> call) {
        info_.ownMethods.push_back({methodName, &info_, kind, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

}  // namespace engine

// Declares the function, runs it from a static initialiser with name and base already set, then
// opens its definition, so the braces after the macro become the body. Use it in one source file
// per type: fields are appended to a shared record, and a second run would list them twice. #Type
// becomes the name in data, which is why it is written unqualified.
#define ENGINE_REFLECT_IMPL(Type, BaseType, Id)               \
    static void Id(::engine::TypeBuilder<Type>& t);           \
    [[maybe_unused]] static const bool Id##_registered = [] { \
        ::engine::TypeBuilder<Type> builder(#Type);           \
        builder.template Base<BaseType>();                    \
        Id(builder);                                          \
        return true;                                          \
    }();                                                      \
    static void Id([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// Registers a component type (Type is the unqualified name, written inside its namespace).
#define ENGINE_REFLECT(Type, BaseType) ENGINE_REFLECT_IMPL(Type, BaseType, Reflect_##Type)
// Registers a plain struct whose fields load from a JSON object.
#define ENGINE_REFLECT_STRUCT(Type) ENGINE_REFLECT_IMPL(Type, void, Reflect_##Type)
// Names the values of an enumeration, in value order from 0.
#define ENGINE_ENUM_NAMES(Type, ...)                                        \
    [[maybe_unused]] static const bool EnumNames_##Type##_registered = [] { \
        ::engine::EnumNames<Type>::names = {__VA_ARGS__};                   \
        return true;                                                        \
    }()
