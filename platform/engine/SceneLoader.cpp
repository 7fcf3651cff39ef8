// Scene and prefab data: reading it, building object trees from it, and instancing them.

#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Reports failure through `ok` because an empty string is also what an empty file gives: that file
// reads with `ok` true, and ParseFile then calls it malformed JSON instead of unreadable. Binary
// mode keeps the bytes as they are on disk.
std::string ReadFile(const std::string& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ok = false;
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ok = true;
    return ss.str();
}

// Follows the parser through a scene document so that a value it cannot hold is named by its
// object path and field.
class ParsePosition {
public:
    // Called by the JSON parser at each event; keeps one Level per object or array still open, so
    // the stack describes the value being read whenever parsing stops. The depth argument is not
    // needed, as the stack holds it.
    bool operator()(int, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                levels_.push_back({event == Event::array_start, {}, 0, {}});
                break;
            case Event::key:
                if (parsed.is_string()) levels_.back().key = parsed.get<std::string>();
                break;
            case Event::value:
                // Only a "name" directly in the innermost open object counts, and only as a
                // string. An object whose name comes later in the text than the bad value shows as
                // "?" in the path.
                if (!levels_.empty() && !levels_.back().array && levels_.back().key == "name" &&
                    parsed.is_string())
                    levels_.back().name = parsed.get<std::string>();
                EndValue();
                break;
            case Event::object_end:
            case Event::array_end:
                // The closed container is itself a value of the one around it, so its level is
                // popped first and EndValue then counts it there.
                if (!levels_.empty()) levels_.pop_back();
                EndValue();
                break;
        }
        // True keeps the value in the result; the callback only watches and filters nothing.
        return true;
    }

    // The object path and field of the value being read.
    LoadContext Context(const std::string& file) const {
        LoadContext ctx;
        ctx.file = file;
        // Example: in {"objects": [{"name": "A", "children": [{"name": "B", "position": [0, 1e999,
        // 0]}]}]} the levels at the bad number are root, list, A, list, B, list. Level 2 adds "A",
        // level 4 adds "B" and becomes fieldFrom, so the path is "A/B" and the field, built from
        // level 4 on, is "position[1]".
        size_t fieldFrom = 0;
        for (size_t i = 2; i < levels_.size(); ++i) {
            // An object inside "objects" or "children" is a game object.
            const std::string& list = levels_[i - 2].key;
            if (levels_[i].array || !levels_[i - 1].array ||
                (list != "objects" && list != "children"))
                continue;
            ctx.objectPath += (ctx.objectPath.empty() ? "" : "/") +
                              (levels_[i].name.empty() ? "?" : levels_[i].name);
            fieldFrom = i;
        }
        for (size_t i = fieldFrom; i < levels_.size(); ++i) {
            if (levels_[i].array)
                ctx.field += "[" + std::to_string(levels_[i].index) + "]";
            else if (i > fieldFrom || !ctx.objectPath.empty())
                ctx.field += (ctx.field.empty() ? "" : ".") + levels_[i].key;
        }
        return ctx;
    }

private:
    // One open object or array. `key` is the last key read in an object, `index` the position of
    // the element being read in an array; the other one keeps its initial value.
    struct Level {
        bool array;
        std::string key;
        size_t index;
        std::string name;  // of an object, once read
    };
    // Moves the enclosing array to its next element. Does nothing inside an object, where the next
    // key event moves on, or after the document's outermost value, when the stack is empty.
    void EndValue() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    }
    std::vector<Level> levels_;
};

}  // namespace

// Matches the first segment against the roots and leaves the rest to Transform::Find: "A/b/c"
// looks for "b/c" below a root named "A".
GameObject* detail::FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots,
                               const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& root : roots) {
        if (root->name != first) continue;
        if (slash == std::string::npos) return root.get();
        // Several roots may share a name, so a miss below this one goes on to the next root of
        // that name and does not end the search.
        if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

json detail::ParseFile(const std::string& file) {
    bool ok = false;
    std::string text = ReadFile(file, ok);
    if (!ok) throw ContentError(file + ": cannot be read");
    try {
        // parse_error derives from json::exception, so its handler has to come first. Its message
        // already tells the place in the text, and no second parse is needed.
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw ContentError(file + ": malformed JSON: " + e.what());
    } catch (const json::exception& e) {
        // Rare (a number too large to hold): parse again, following where the parser is.
        ParsePosition position;
        try {
            // std::ref matters: the parser stores its callback by value, and a copied
            // ParsePosition would take the levels with it, leaving `position` empty. This parse
            // fails at the same value as the first, so its exception is dropped and the first
            // one's text is reported.
            [[maybe_unused]] json again = json::parse(text, std::ref(position));
        } catch (const json::exception&) {
        }
        position.Context(file).Fail(std::string("cannot be read: ") + e.what());
    }
}

namespace {}  // namespace

// Deep copies of object trees through the registered field lists.
class Instantiator {
public:
    // Works in two passes: CopyTree makes every object and component and records original to copy
    // in `remap`, then the field values are copied. A field may refer to an object anywhere in the
    // tree, so the map has to be complete before the first field is copied.
    static std::unique_ptr<GameObject> Copy(GameObject* original) {
        std::unordered_map<const Object*, Object*> remap;
        std::vector<std::pair<Component*, Component*>> pairs;
        size_t objects = 0, components = 0;
        Count(original, objects, components);
        // Each object adds two entries, itself and its transform, and each other component one: 3
        // objects with 4 further components need room for 10.
        remap.reserve(2 * objects + components);
        pairs.reserve(components);
        auto copy = CopyTree(original, nullptr, remap, pairs);
        CopyContext ctx;
        ctx.remap = &remap;
        for (auto& [src, dst] : pairs) {
            // The component's runtime type gives the field list, and each field's owner converts
            // the Object pointer to the class that declares the field, so inherited fields are
            // reached through the right type.
            const TypeInfo& type = TypeRegistry::Of(*src);
            for (const FieldInfo* f : type.Fields()) {
                f->copy(f->owner->fromObject(dst), f->owner->fromObject(src), ctx);
            }
        }
        return copy;
    }

private:
    // The objects of a tree and their components other than the transforms, to make room for.
    static void Count(const GameObject* object, size_t& objects, size_t& components) {
        ++objects;
        const size_t own = object->components().size();
        // The transform sits among the components, so it is taken off; the test keeps the unsigned
        // subtraction from wrapping on an empty list.
        components += own > 0 ? own - 1 : 0;
        for (auto& child : object->transform()->children()) Count(child.get(), objects, components);
    }

    // Copies one object and, by recursion, its children. The new object points at `parent`, but
    // the caller must put the returned pointer into the parent's children, which own it. Component
    // fields are still at their defaults on return; only the pairs to copy are noted.
    static std::unique_ptr<GameObject> CopyTree(
        GameObject* src, Transform* parent, std::unordered_map<const Object*, Object*>& remap,
        std::vector<std::pair<Component*, Component*>>& pairs) {
        auto dst = std::make_unique<GameObject>(src->name);
        dst->tag = src->tag;
        dst->layer = src->layer;
        dst->activeSelf_ = src->activeSelf_;
        Transform* st = src->transform();
        Transform* dt = dst->transform();
        dt->parent_ = parent;
        dt->localPosition_ = st->localPosition_;
        dt->localRotation_ = st->localRotation_;
        dt->localScale_ = st->localScale_;
        // The local values were written straight to the members, so any pose worked out earlier
        // has to be dropped by hand.
        dt->InvalidatePose();
        remap[src] = dst.get();
        remap[st] = dt;
        dst->components_.reserve(src->components().size());
        dt->children_.reserve(st->children().size());
        for (auto& c : src->components()) {
            // The new GameObject already has its own transform, filled in above; a second one must
            // not be made. Components that are no longer alive are left out of the copy.
            if (c.get() == st || !c->IsAlive()) continue;
            const TypeInfo& type = TypeRegistry::Of(*c);
            // A type without a factory costs the copy that one component, not the whole tree. It
            // gets no entry in `remap` either.
            if (!type.createComponent) {
                Debug::LogError("Instantiate: " + type.name +
                                " cannot be created by name; skipped");
                continue;
            }
            auto copy = type.createComponent();
            Component* raw = copy.get();
            raw->gameObject_ = dst.get();
            // The cast of the copy needs no check: it was made by the same type's factory, so it
            // is a Behaviour whenever the source is.
            if (auto* sb = dynamic_cast<Behaviour*>(c.get()))
                static_cast<Behaviour*>(raw)->enabled_ = sb->enabled();
            dst->components_.push_back(std::move(copy));
            remap[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (auto& child : st->children())
            dt->children_.push_back(CopyTree(child.get(), dt, remap, pairs));
        return dst;
    }
};

// Builds object trees from scene or prefab data.
class SceneLoader {
public:
    // The fields of one component, kept until all objects exist. Both pointers are borrowed: the
    // component belongs to its object, and `fields` points into the parsed document, which must
    // outlive Build.
    struct PendingFields {
        Component* component;
        const json* fields;
        std::string objectPath;
        bool isComponentEntry;  // skip "type" and "enabled"
    };

    SceneLoader(std::string file) : file_(std::move(file)) {}

    // Builds every object first and fills component fields afterwards, so a field can name an
    // object that comes later in the file. The entries run in the order they were queued: an
    // object's own components, its children's, then its overrides, so an outer override is written
    // last and wins. On a failure `roots` may hold part of the scene.
    void Build(const json& doc, std::vector<std::unique_ptr<GameObject>>& roots) {
        LoadContext ctx = Context("");
        if (!doc.is_object()) ctx.Fail("expected an object with \"objects\"");
        const json* objects = nullptr;
        if (doc.contains("objects"))
            objects = &doc["objects"];
        else
            ctx.Fail("missing \"objects\"");
        if (!objects->is_array()) ctx.Fail("\"objects\" must be a list");
        for (const json& o : *objects) roots.push_back(BuildObject(o, nullptr, "", 1));
        // From here on findObject can resolve paths; while objects are being built it returns
        // null.
        roots_ = &roots;
        for (auto& p : pending_) {
            LoadContext fctx = Context(p.objectPath);
            const TypeInfo& type = TypeRegistry::Of(*p.component);
            LoadComponentFields(type, p.component, *p.fields, fctx, p.isComponentEntry);
        }
    }

private:
    LoadContext Context(const std::string& objectPath) {
        LoadContext ctx;
        ctx.file = file_;
        ctx.objectPath = objectPath;
        // Captures `this`, so a context must not be used after its loader is gone.
        ctx.findObject = [this](const std::string& path) -> GameObject* {
            if (!roots_) return nullptr;
            // Many references name the same few objects.
            auto [it, inserted] = pathCache_.try_emplace(path, nullptr);
            // A path that names nothing is stored as null too, so repeated misses do not search
            // again. The cached answers hold because the tree no longer changes once fields are
            // being loaded.
            if (inserted) it->second = detail::FindByPath(*roots_, path);
            return it->second;
        };
        return ctx;
    }

    // Writes each JSON entry through the field of that name, inherited ones included. A name the
    // type does not have is an error, so a misspelt field cannot pass unnoticed.
    static void LoadComponentFields(const TypeInfo& type, Component* c, const json& fields,
                                    LoadContext& ctx, bool componentEntry) {
        if (!fields.is_object()) ctx.Fail("expected an object of fields");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Only an entry of a "components" list carries these two keys, and BuildObject has
            // handled them. In an override block they are looked up like ordinary fields.
            if (componentEntry && (it.key() == "type" || it.key() == "enabled")) continue;
            ctx.field = type.name + "." + it.key();
            const FieldInfo* f = type.FindField(it.key());
            if (!f) ctx.Fail("unknown field");
            try {
                f->load(f->owner->fromObject(c), it.value(), ctx);
            } catch (const json::exception& e) {
                // Turns the JSON library's type errors into a ContentError that carries the file,
                // object and field.
                ctx.Fail(e.what());
            }
        }
        ctx.field.clear();
    }

    // Reads `key` of `o` into `value` when present.
    template <class V>
    static void Optional(const json& o, const char* key, V& value, LoadContext& ctx) {
        // An absent key leaves `value` alone, which is how an instance keeps its prefab's
        // position, tag and the rest unless its entry sets them.
        if (!o.contains(key)) return;
        ctx.field = key;
        FieldTraits<V>::Load(o[key], value, ctx);
    }

    // Serves both an object's own entry and an override block. Writes the members directly, as the
    // tree is not in a scene yet; the pose is invalidated once its three parts are in.
    static void ApplyPose(const json& o, GameObject* go, LoadContext& ctx) {
        Transform* t = go->transform();
        Optional(o, "position", t->localPosition_, ctx);
        Optional(o, "rotation", t->localRotation_, ctx);
        Optional(o, "scale", t->localScale_, ctx);
        t->InvalidatePose();
        Optional(o, "active", go->activeSelf_, ctx);
        Optional(o, "tag", go->tag, ctx);
        Optional(o, "layer", go->layer, ctx);
        ctx.field.clear();
    }

    // The deepest nesting of objects in a scene or prefab, prefabs included: building, copying
    // and destroying a tree go one call deeper per level.
    static constexpr int kMaxDepth = 256;

    // Levels in the tree, counting `go` itself: 1 for an object without children.
    static int Height(const GameObject* go) {
        int below = 0;
        for (auto& child : go->transform()->children())
            below = std::max(below, Height(child.get()));
        return below + 1;
    }

    // Builds one entry and its subtree: the prefab copy or a new object, then its own pose, added
    // components, children, and overrides last. The caller takes ownership and must add the result
    // to the roots or to the parent's children.
    std::unique_ptr<GameObject> BuildObject(const json& o, Transform* parent,
                                            const std::string& parentPath, int depth) {
        // The name is not known yet, so errors up to that point show "?" under the parent's path;
        // the real path replaces it below.
        LoadContext ctx = Context(parentPath.empty() ? "(root)" : parentPath + "/?");
        if (depth > kMaxDepth)
            ctx.Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!o.is_object()) ctx.Fail("an object entry must be a JSON object");
        static const char* kKeys[] = {"name",     "active",   "tag",      "layer",
                                      "position", "rotation", "scale",    "components",
                                      "children", "prefab",   "overrides"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::none_of(std::begin(kKeys), std::end(kKeys),
                             [&](const char* k) { return it.key() == k; })) {
                ctx.field = it.key();
                ctx.Fail("unknown key");
            }
        std::string name;
        if (o.contains("name")) {
            ctx.field = "name";
            FieldTraits<std::string>::Load(o["name"], name, ctx);
        }
        std::unique_ptr<GameObject> go;
        if (o.contains("prefab")) {
            ctx.field = "prefab";
            if (!o["prefab"].is_string()) ctx.Fail("expected a resource path");
            std::string prefabPath = o["prefab"].get<std::string>();
            GameObject* prefab = nullptr;
            try {
                // A failure inside the prefab is reported again from here, so the message names
                // the object that uses it as well as the prefab's own error.
                prefab = Resources::LoadPrefab(prefabPath);
            } catch (const ContentError& e) {
                ctx.Fail(std::string("prefab fails to load: ") + e.what());
            }
            if (!prefab) ctx.Fail("no prefab \"" + prefabPath + "\"");
            // The prefab's root takes this object's level, hence the minus one: at depth 250 a
            // prefab 7 levels high reaches 256 and passes, one 8 high reaches 257 and fails.
            // Checked before copying, which recurses once per level.
            if (depth - 1 + Height(prefab) > kMaxDepth)
                ctx.Fail("objects nested deeper than " + std::to_string(kMaxDepth) +
                         " levels with the prefab's");
            go = Instantiator::Copy(prefab);
            if (name.empty()) name = prefab->name;
            ctx.field.clear();
        } else {
            if (name.empty()) ctx.Fail("an object needs a \"name\"");
            go = std::make_unique<GameObject>(name);
        }
        go->name = name;
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.objectPath = path;
        // The parent link is set before this object is in the parent's children; that happens when
        // the call returns.
        go->transform()->parent_ = parent;
        go->transform()->InvalidatePose();
        ApplyPose(o, go.get(), ctx);

        if (o.contains("components")) {
            const json& comps = o["components"];
            if (!comps.is_array()) {
                ctx.field = "components";
                ctx.Fail("expected a list");
            }
            for (size_t i = 0; i < comps.size(); ++i) {
                const json& c = comps[i];
                ctx.field = "components[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    ctx.Fail("a component needs a \"type\"");
                std::string typeName = c["type"].get<std::string>();
                const TypeInfo* info = TypeRegistry::Find(typeName);
                if (!info || !info->createComponent)
                    ctx.Fail("unknown component type \"" + typeName + "\"");
                Component* comp = nullptr;
                // Every object is made with a transform, so this entry fills in the existing one.
                // Any other type is added as a further component, even when the prefab already has
                // one of that type.
                if (typeName == "Transform") {
                    comp = go->transform();
                } else {
                    auto owned = info->createComponent();
                    comp = owned.get();
                    comp->gameObject_ = go.get();
                    go->components_.push_back(std::move(owned));
                }
                if (c.contains("enabled")) {
                    // A transform or any component that is not a Behaviour gives null here, and
                    // "enabled" on it is an error even when true.
                    auto* b = dynamic_cast<Behaviour*>(comp);
                    ctx.field = typeName + ".enabled";
                    if (!b) ctx.Fail("only behaviours can be disabled");
                    FieldTraits<bool>::Load(c["enabled"], b->enabled_, ctx);
                }
                // Components are held by unique_ptr, so the raw pointer stays good while the
                // object's list grows.
                pending_.push_back({comp, &c, path, true});
            }
        }
        if (o.contains("children")) {
            const json& children = o["children"];
            if (!children.is_array()) {
                ctx.field = "children";
                ctx.Fail("expected a list");
            }
            // These come after any children the prefab brought, and do not replace them.
            for (const json& child : children)
                go->transform()->children_.push_back(
                    BuildObject(child, go->transform(), path, depth + 1));
        }
        // Handled after the children, so a path can reach both the prefab's objects and those
        // added by this entry.
        if (o.contains("overrides")) {
            const json& overrides = o["overrides"];
            ctx.field = "overrides";
            if (!overrides.is_object()) ctx.Fail("expected an object of paths");
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                GameObject* target = go.get();
                // An empty key or "." means the object itself; other keys are paths below it.
                if (!it.key().empty() && it.key() != ".") {
                    Transform* t = go->transform()->Find(it.key());
                    if (!t) ctx.Fail("override path \"" + it.key() + "\" names nothing");
                    target = t->gameObject();
                }
                if (!it.value().is_object()) ctx.Fail("expected an object of components");
                for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
                    // These belong to the object, not to a component, and ApplyPose reads them
                    // after the loop.
                    if (ct.key() == "active" || ct.key() == "position" || ct.key() == "rotation" ||
                        ct.key() == "scale" || ct.key() == "tag" || ct.key() == "layer")
                        continue;
                    const TypeInfo* info = TypeRegistry::Find(ct.key());
                    Component* comp = nullptr;
                    // IsA lets an override name a base type; the first component in list order
                    // that fits is the one changed.
                    if (info)
                        for (auto& c : target->components())
                            if (TypeRegistry::Of(*c).IsA(info->type)) {
                                comp = c.get();
                                break;
                            }
                    if (!comp) ctx.Fail("override: \"" + it.key() + "\" has no " + ct.key());
                    pending_.push_back({comp, &ct.value(), path + "/" + it.key(), false});
                }
                ApplyPose(it.value(), target, ctx);
            }
        }
        return go;
    }

    std::string file_;
    std::vector<PendingFields> pending_;
    // Null until all objects are built; borrowed from Build's caller.
    std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
    std::unordered_map<std::string, GameObject*> pathCache_;
};

// ---------------- Instantiate ----------------

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    // Passes the original's own position and rotation on, so the copy appears where the original
    // stands whatever its parent is.
    return Instantiate(original, original->transform()->position(),
                       original->transform()->rotation(), parent)
        ->transform()
        ->gameObject();
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!original) return nullptr;
    World& w = World::Get();
    std::unique_ptr<GameObject> copy = Instantiator::Copy(original);
    // Taken before the move below hands ownership to the parent or the scene.
    GameObject* go = copy.get();
    go->name = original->name + "(Clone)";
    if (parent) {
        parent->children_.push_back(std::move(copy));
        go->transform()->parent_ = parent;
        go->transform()->InvalidatePose();
        // The copy counts as active only when its new parent does; without a parent, the scene's
        // loaded state decides.
        go->RefreshActiveInHierarchy(parent->gameObject()->activeInHierarchy());
    } else {
        Scene* s = w.SceneForNewObjects();
        go->scene_ = s;
        s->roots_.push_back(std::move(copy));
        go->RefreshActiveInHierarchy(s->isLoaded());
    }
    // Set after the parent link, since the pose has to be worked out against the new parent. Scale
    // is not adjusted: the copy keeps the original's local scale.
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    w.MarkDirty();
    // Comes last, when name, parent, pose and active state are all in place for whatever
    // activation runs.
    Lifecycle::Activate(go);
    return go;
}

std::vector<std::unique_ptr<GameObject>> detail::LoadObjects(const std::string& file,
                                                             SceneRenderSettings* settings) {
    json doc = ParseFile(file);
    std::vector<std::unique_ptr<GameObject>> roots;
    // The loader queues pointers into `doc`, which outlives this temporary.
    SceneLoader(file).Build(doc, roots);
    // Without `settings`, as for a caller that wants only the objects, the block is neither
    // applied nor checked.
    if (settings && doc.contains("renderSettings")) {
        LoadContext ctx;
        ctx.file = file;
        const json& block = doc["renderSettings"];
        if (!block.is_object()) ctx.Fail("\"renderSettings\" must be an object");
        for (auto it = block.begin(); it != block.end(); ++it) {
            ctx.field = "renderSettings." + it.key();
            if (it.key() == "ambientLight") {
                Color c;
                FieldTraits<Color>::Load(it.value(), c, ctx);
                settings->ambientLight = c;
            } else if (it.key() == "skybox") {
                std::shared_ptr<Material> sky;
                // An explicit null still sets the optional, holding no material; a missing key
                // leaves the optional itself empty.
                if (!it.value().is_null())
                    FieldTraits<std::shared_ptr<Material>>::Load(it.value(), sky, ctx);
                settings->skybox = sky;
            } else {
                ctx.Fail("unknown render setting");
            }
        }
    }
    return roots;
}

// Writes both values on every call, so nothing stays from the scene before: with only "skybox" in
// the block, the ambient light goes back to its default.
void detail::SceneRenderSettings::ApplyOverDefaults() const {
    RenderSettings::SetAmbientLight(ambientLight.value_or(RenderSettings::kDefaultAmbientLight));
    RenderSettings::SetSkybox(skybox.value_or(nullptr));
}

}  // namespace engine
