/*
 * Holds the table of reflected types and does the untemplated work on it: finding fields and
 * methods, turning JSON into values, and loading, printing, copying and calling the listeners set
 * in data. Lookups start at an object's own type and climb through Base(), so a derived entry
 * hides a base one of the same name. Bad content goes to LoadContext::Fail, with ctx.field naming
 * the spot being read. Listeners are checked by name when loaded and looked up again at each call.
 */
#include "platform/engine/Reflection.h"

#include <cxxabi.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/engine/Event.h"
#include "platform/engine/Log.h"

namespace engine {

// Always throws, so loaders need no return after a failed check. Empty parts are left out:
// "car.json" with no object path and field "mass" gives "car.json: mass: expected a number".
void LoadContext::Fail(const std::string& what) const {
    std::string msg = file;
    if (!objectPath.empty()) msg += ": " + objectPath;
    if (!field.empty()) msg += ": " + field;
    msg += ": " + what;
    throw ContentError(msg);
}

// ---------------- registry ----------------

namespace {
// byType owns the records and byName only points at them. Each record has its own heap block, so
// references stay good as types are added.
struct Registry {
    std::map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::map<std::string, TypeInfo*> byName;
};
// Built on first use, because registrations run from static initialisers in several source files
// and a plain global might not be constructed yet.
Registry& Reg() {
    static Registry r;
    return r;
}

// Keeps the last part of the name, so "engine::Transform" gives "Transform". The buffer is
// malloc'ed, hence the free.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    auto colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}
}  // namespace

// Adds the record on first sight, so a type can be named as a base before its own registration
// runs. Until SetName is called, Find by text does not know it.
TypeInfo& TypeRegistry::GetOrAdd(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->type = type;
    info->name = Demangle(type.name());
    TypeInfo* raw = info.get();
    r.byType.emplace(type, std::move(info));
    return *raw;
}

void TypeRegistry::SetName(TypeInfo& info, const std::string& name) {
    auto& r = Reg();
    info.name = name;
    r.byName[name] = &info;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second.get();
}

const TypeInfo& TypeRegistry::Of(const Object& object) {
    return GetOrAdd(typeid(object));
}

const TypeInfo* TypeInfo::Base() const {
    if (baseType == typeid(void)) return nullptr;
    return &TypeRegistry::GetOrAdd(baseType);
}

// The list is cached and rebuilt when registration has changed. fieldsChain_ remembers where each
// level's ownFields began and how many there were, because a growing vector can move its FieldInfo
// objects and leave the cached pointers dangling. A rebuild changes the same vector that earlier
// callers hold by reference.
const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
    size_t level = 0;
    bool same = true;
    for (const TypeInfo* t = this; t && same; t = t->Base(), ++level)
        same = level < fieldsChain_.size() &&
               fieldsChain_[level] == FieldsOf{t, t->ownFields.data(), t->ownFields.size()};
    if (same && level == fieldsChain_.size() && level > 0) return fields_;
    fieldsChain_.clear();
    for (const TypeInfo* t = this; t; t = t->Base())
        fieldsChain_.push_back({t, t->ownFields.data(), t->ownFields.size()});
    fields_.clear();
    // The chain runs from this type upward, so walking it backwards lists Component's fields
    // before Transform's own.
    for (auto level = fieldsChain_.rbegin(); level != fieldsChain_.rend(); ++level)
        for (const FieldInfo& f : level->type->ownFields) fields_.push_back(&f);
    return fields_;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->ownFields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->ownMethods)
            if (m.name == method) return &m;
    return nullptr;
}

bool TypeInfo::IsA(std::type_index other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t->type == other) return true;
    return false;
}

// The engine's own base types, so that fields and methods declared on them are found.
ENGINE_REFLECT(Component, void) {}
ENGINE_REFLECT(Behaviour, Component) {}
ENGINE_REFLECT(Transform, Component) {
    t.Property<Vector3>("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property<Vector3>("localEulerAngles", &Transform::localEulerAngles,
                        &Transform::SetLocalEulerAngles);
    t.Property<Vector3>("localScale", &Transform::localScale, &Transform::SetLocalScale);
}
ENGINE_REFLECT(GameObject, void) {
    t.Method("SetActive", &GameObject::SetActive);
}

// Returns false without calling for a null target, an unknown method or a failed conversion. The
// stored call casts its void* to the type that registered the method, possibly a base, so
// fromObject must first produce a pointer to exactly that type.
bool CallMethod(Object* target, const std::string& method, const MethodArg& arg) {
    if (!target) return false;
    const TypeInfo& type = TypeRegistry::GetOrAdd(typeid(*target));
    const MethodInfo* m = type.FindMethod(method);
    if (!m) return false;
    void* self = m->owner->fromObject ? m->owner->fromObject(target) : nullptr;
    if (!self) return false;
    m->call(self, arg);
    return true;
}

// ---------------- value traits ----------------

void FieldTraits<bool>::Load(const json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
}

void FieldTraits<std::string>::Load(const json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text");
    v = j.get<std::string>();
}

// Read as a double so the size can be tested before narrowing, since converting a finite double
// beyond the float range is undefined: 1e39 fails here. The caller checks that j is a number.
float detail::ToFloat(const json& j, LoadContext& ctx) {
    const double d = j.get<double>();
    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
        ctx.Fail("number out of range: " + j.dump());
    return static_cast<float>(d);
}

namespace {
// out needs room for n floats. A failure can leave it half filled, so callers pass a local array
// and assign their value afterwards.
void Numbers(const json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a list of " + std::to_string(n) + " numbers");
        out[i] = detail::ToFloat(j[i], ctx);
    }
}
}  // namespace

void FieldTraits<Vector2>::Load(const json& j, Vector2& v, LoadContext& ctx) {
    float f[2];
    Numbers(j, f, 2, ctx);
    v = {f[0], f[1]};
}

void FieldTraits<Vector3>::Load(const json& j, Vector3& v, LoadContext& ctx) {
    float f[3];
    Numbers(j, f, 3, ctx);
    v = {f[0], f[1], f[2]};
}

void FieldTraits<Vector4>::Load(const json& j, Vector4& v, LoadContext& ctx) {
    float f[4];
    Numbers(j, f, 4, ctx);
    v = {f[0], f[1], f[2], f[3]};
}

// A list of any length but three must pass as four components. Those are normalised, so
// hand-written values need not have unit length.
void FieldTraits<Quaternion>::Load(const json& j, Quaternion& v, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        float f[3];
        Numbers(j, f, 3, ctx);
        v = Quaternion::Euler(f[0], f[1], f[2]);
        return;
    }
    float f[4];
    Numbers(j, f, 4, ctx);
    v = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
}

json FieldTraits<Quaternion>::Save(const Quaternion& v) {
    Vector3 e = v.eulerAngles();
    return json::array({e.x, e.y, e.z});
}

// Three numbers get an alpha of 1. Numbers are not clamped here, so [2, 0, 0] gives a red of 2.
void FieldTraits<Color>::Load(const json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        if (!ColorUtility::TryParseHtmlString(j.get<std::string>(), v))
            ctx.Fail("not a colour: \"" + j.get<std::string>() + "\"");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        Numbers(j, f, 3, ctx);
        v = {f[0], f[1], f[2], 1.0f};
        return;
    }
    float f[4];
    Numbers(j, f, 4, ctx);
    v = {f[0], f[1], f[2], f[3]};
}

json FieldTraits<Color>::Save(const Color& v) {
    return json::array({v.r, v.g, v.b, v.a});
}

// ---------------- structs ----------------

void detail::LoadStruct(const TypeInfo& type, void* object, const json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of fields");
    // Each key extends the path, as in "wheels[2].radius". It is set before an unknown key is
    // reported, so the message names that key, and restored for the caller's next field. Fields
    // missing from the JSON keep their values.
    std::string outer = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        ctx.field = outer + "." + it.key();
        if (!f) ctx.Fail("unknown field");
        f->load(object, it.value(), ctx);
    }
    ctx.field = outer;
}

// Base fields come first, so a derived field of the same name overwrites the base value, matching
// the one LoadStruct picks.
json detail::SaveStruct(const TypeInfo& type, const void* object) {
    json out = json::object();
    for (const FieldInfo* f : type.Fields()) out[f->name] = f->save(object);
    return out;
}

void detail::CopyStruct(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx) {
    for (const FieldInfo* f : type.Fields()) f->copy(dst, src, ctx);
}

std::string detail::PathOf(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go->Path();
    if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject()->Path();
    if (auto* a = dynamic_cast<const Asset*>(object)) return a->name;
    return std::string();
}

// ---------------- persistent calls ----------------

namespace {
// Whole numbers are tested first because is_number accepts them too: 3 becomes an int, 3.0 a
// float. A null fails.
MethodArg ArgFromJson(const json& j, LoadContext& ctx) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    ctx.Fail("an \"arg\" must be a number, a text or true/false");
}

// Fits an argument to the kind the method declares, so its adapter finds the alternative it looks
// for. A float is cut toward zero for an int (2.9 gives 2); pairs without a rule give 0, false, an
// empty text or white.
MethodArg Convert(const MethodArg& a, MethodInfo::ArgKind kind) {
    using K = MethodInfo::ArgKind;
    switch (kind) {
        case K::None:
            return {};
        case K::Int:
            if (auto* i = std::get_if<int>(&a)) return *i;
            if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
            if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
            return 0;
        case K::Float:
            if (auto* f = std::get_if<float>(&a)) return *f;
            if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
            return 0.0f;
        case K::Bool:
            if (auto* b = std::get_if<bool>(&a)) return *b;
            if (auto* i = std::get_if<int>(&a)) return *i != 0;
            return false;
        case K::String:
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            if (auto* c = std::get_if<Color>(&a)) return "#" + ColorUtility::ToHtmlStringRGBA(*c);
            return std::string();
        case K::Color:
            if (auto* c = std::get_if<Color>(&a)) return *c;
            if (auto* s = std::get_if<std::string>(&a)) {
                Color parsed = Color::white();
                ColorUtility::TryParseHtmlString(*s, parsed);
                return parsed;
            }
            return Color::white();
    }
    return {};
}
}  // namespace

// Replaces the whole list. Names are resolved here, so a mistyped path, component or method stops
// loading instead of being skipped when the event fires.
void detail::LoadPersistentCalls(const json& j, std::vector<PersistentCall>& calls,
                                 LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of listeners");
    calls.clear();
    for (const json& entry : j) {
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("method"))
            ctx.Fail("a listener needs \"target\" and \"method\"");
        if (!entry["target"].is_string() || !entry["method"].is_string())
            ctx.Fail("a listener's \"target\" and \"method\" are texts");
        std::string path = entry["target"].get<std::string>();
        std::string method = entry["method"].get<std::string>();
        GameObject* go = ctx.findObject ? ctx.findObject(path) : nullptr;
        if (!go) ctx.Fail("reference \"" + path + "\" names nothing");
        Object* target = nullptr;
        if (entry.contains("component")) {
            if (!entry["component"].is_string()) ctx.Fail("a listener's \"component\" is a text");
            const TypeInfo* info = TypeRegistry::Find(entry["component"].get<std::string>());
            // The name may be a base type's: the first component whose chain includes it is taken,
            // whatever its actual type.
            if (info)
                for (auto& c : go->components())
                    if (TypeRegistry::Of(*c).IsA(info->type)) {
                        target = c.get();
                        break;
                    }
            if (!target)
                ctx.Fail("\"" + path + "\" has no " + entry["component"].get<std::string>());
            if (!TypeRegistry::Of(*target).FindMethod(method))
                ctx.Fail(entry["component"].get<std::string>() + " has no method \"" + method +
                         "\"");
        } else {
            // The game object has first claim, then its components in order, so "SetActive"
            // reaches the GameObject even if a component has one too.
            if (TypeRegistry::Of(*go).FindMethod(method)) target = go;
            for (auto& c : go->components())
                if (!target && TypeRegistry::Of(*c).FindMethod(method)) target = c.get();
            if (!target) ctx.Fail("\"" + path + "\" has no method \"" + method + "\"");
        }
        PersistentCall call;
        call.target = target;
        call.method = method;
        if (entry.contains("arg")) call.arg = ArgFromJson(entry["arg"], ctx);
        const MethodInfo* m = TypeRegistry::Of(*target).FindMethod(method);
        // Parsed now so that bad colour text fails at load. A missing arg stays monostate, which
        // makes InvokePersistent pass on the event's argument.
        if (m && m->arg == MethodInfo::ArgKind::Color &&
            !std::holds_alternative<std::monostate>(call.arg)) {
            Color parsed;
            const auto* text = std::get_if<std::string>(&call.arg);
            if (!text || !ColorUtility::TryParseHtmlString(*text, parsed))
                ctx.Fail("\"" + method + "\" takes a colour: an \"arg\" like \"#FF8000\"");
            call.arg = parsed;
        }
        calls.push_back(std::move(call));
    }
}

// A target that is gone is skipped quietly. An argument from data beats the event's: if the event
// sends 0.7 and the listener stores 1, a float method gets 1.0; with nothing stored, an int method
// gets 0.
void detail::InvokePersistent(const PersistentCall& call, const MethodArg& eventArg) {
    Object* target = call.target.Get();
    if (!target) return;
    const MethodInfo* m = TypeRegistry::Of(*target).FindMethod(call.method);
    if (!m) return;
    const MethodArg& raw = std::holds_alternative<std::monostate>(call.arg) ? eventArg : call.arg;
    CallMethod(target, call.method, Convert(raw, m->arg));
}

json detail::SavePersistentCalls(const std::vector<PersistentCall>& calls) {
    json out = json::array();
    for (auto& c : calls) {
        json e = json::object();
        Object* t = c.target.Get();
        e["target"] = t ? json(PathOf(t)) : json(nullptr);
        if (t && dynamic_cast<Component*>(t)) e["component"] = TypeRegistry::Of(*t).name;
        e["method"] = c.method;
        // An unset argument writes no "arg", which keeps its meaning on loading. A colour becomes
        // text, the form the loader accepts.
        std::visit(
            [&](auto&& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, Color>)
                    e["arg"] = "#" + ColorUtility::ToHtmlStringRGBA(v);
                else if constexpr (!std::is_same_v<V, std::monostate>)
                    e["arg"] = v;
            },
            c.arg);
        out.push_back(e);
    }
    return out;
}

void detail::CopyPersistentCalls(std::vector<PersistentCall>& dst,
                                 const std::vector<PersistentCall>& src, const CopyContext& ctx) {
    // The plain copy still aims at the source's targets, so each one is then replaced by what
    // ctx.Map gives.
    dst = src;
    for (size_t i = 0; i < src.size(); ++i) dst[i].target = ctx.Map(src[i].target.Get());
}

}  // namespace engine
