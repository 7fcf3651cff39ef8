// Scene and prefab data, instancing, resources and the scene manager.

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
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
                if (!levels_.empty() && !levels_.back().array && levels_.back().key == "name" &&
                    parsed.is_string())
                    levels_.back().name = parsed.get<std::string>();
                EndValue();
                break;
            case Event::object_end:
            case Event::array_end:
                if (!levels_.empty()) levels_.pop_back();
                EndValue();
                break;
        }
        return true;
    }

    // The object path and field of the value being read.
    LoadContext Context(const std::string& file) const {
        LoadContext ctx;
        ctx.file = file;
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
    struct Level {
        bool array;
        std::string key;
        size_t index;
        std::string name;  // of an object, once read
    };
    void EndValue() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    }
    std::vector<Level> levels_;
};

json ParseFile(const std::string& file) {
    bool ok = false;
    std::string text = ReadFile(file, ok);
    if (!ok) throw ContentError(file + ": cannot be read");
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw ContentError(file + ": malformed JSON: " + e.what());
    } catch (const json::exception& e) {
        // Rare (a number too large to hold): parse again, following where the parser is.
        ParsePosition position;
        try {
            [[maybe_unused]] json again = json::parse(text, std::ref(position));
        } catch (const json::exception&) {
        }
        position.Context(file).Fail(std::string("cannot be read: ") + e.what());
    }
}

GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots,
                       const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& root : roots) {
        if (root->name != first) continue;
        if (slash == std::string::npos) return root.get();
        if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

}  // namespace

// Deep copies of object trees through the registered field lists.
class Instantiator {
public:
    static std::unique_ptr<GameObject> Copy(GameObject* original) {
        std::unordered_map<const Object*, Object*> remap;
        std::vector<std::pair<Component*, Component*>> pairs;
        auto copy = CopyTree(original, nullptr, remap, pairs);
        CopyContext ctx;
        ctx.remap = &remap;
        for (auto& [src, dst] : pairs) {
            const TypeInfo& type = TypeRegistry::Of(*src);
            for (const FieldInfo* f : type.Fields()) {
                f->copy(f->owner->fromObject(dst), f->owner->fromObject(src), ctx);
            }
        }
        return copy;
    }

private:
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
        dt->InvalidatePose();
        remap[src] = dst.get();
        remap[st] = dt;
        for (auto& c : src->components()) {
            if (c.get() == st || !c->IsAlive()) continue;
            const TypeInfo& type = TypeRegistry::Of(*c);
            if (!type.createComponent) {
                Debug::LogError("Instantiate: " + type.name +
                                " cannot be created by name; skipped");
                continue;
            }
            auto copy = type.createComponent();
            Component* raw = copy.get();
            raw->gameObject_ = dst.get();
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
    struct PendingFields {
        Component* component;
        const json* fields;
        std::string objectPath;
        bool isComponentEntry;  // skip "type" and "enabled"
    };

    SceneLoader(std::string file) : file_(std::move(file)) {}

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
        ctx.findObject = [this](const std::string& path) -> GameObject* {
            if (!roots_) return nullptr;
            // Many references name the same few objects.
            auto [it, inserted] = pathCache_.try_emplace(path, nullptr);
            if (inserted) it->second = FindByPath(*roots_, path);
            return it->second;
        };
        return ctx;
    }

    static void LoadComponentFields(const TypeInfo& type, Component* c, const json& fields,
                                    LoadContext& ctx, bool componentEntry) {
        if (!fields.is_object()) ctx.Fail("expected an object of fields");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (componentEntry && (it.key() == "type" || it.key() == "enabled")) continue;
            ctx.field = type.name + "." + it.key();
            const FieldInfo* f = type.FindField(it.key());
            if (!f) ctx.Fail("unknown field");
            try {
                f->load(f->owner->fromObject(c), it.value(), ctx);
            } catch (const json::exception& e) {
                ctx.Fail(e.what());
            }
        }
        ctx.field.clear();
    }

    // Reads `key` of `o` into `value` when present.
    template <class V>
    static void Optional(const json& o, const char* key, V& value, LoadContext& ctx) {
        if (!o.contains(key)) return;
        ctx.field = key;
        FieldTraits<V>::Load(o[key], value, ctx);
    }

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

    static int Height(const GameObject* go) {
        int below = 0;
        for (auto& child : go->transform()->children())
            below = std::max(below, Height(child.get()));
        return below + 1;
    }

    std::unique_ptr<GameObject> BuildObject(const json& o, Transform* parent,
                                            const std::string& parentPath, int depth) {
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
                prefab = Resources::LoadPrefab(prefabPath);
            } catch (const ContentError& e) {
                ctx.Fail(std::string("prefab fails to load: ") + e.what());
            }
            if (!prefab) ctx.Fail("no prefab \"" + prefabPath + "\"");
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
                if (typeName == "Transform") {
                    comp = go->transform();
                } else {
                    auto owned = info->createComponent();
                    comp = owned.get();
                    comp->gameObject_ = go.get();
                    go->components_.push_back(std::move(owned));
                }
                if (c.contains("enabled")) {
                    auto* b = dynamic_cast<Behaviour*>(comp);
                    ctx.field = typeName + ".enabled";
                    if (!b) ctx.Fail("only behaviours can be disabled");
                    FieldTraits<bool>::Load(c["enabled"], b->enabled_, ctx);
                }
                pending_.push_back({comp, &c, path, true});
            }
        }
        if (o.contains("children")) {
            const json& children = o["children"];
            if (!children.is_array()) {
                ctx.field = "children";
                ctx.Fail("expected a list");
            }
            for (const json& child : children)
                go->transform()->children_.push_back(
                    BuildObject(child, go->transform(), path, depth + 1));
        }
        if (o.contains("overrides")) {
            const json& overrides = o["overrides"];
            ctx.field = "overrides";
            if (!overrides.is_object()) ctx.Fail("expected an object of paths");
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                GameObject* target = go.get();
                if (!it.key().empty() && it.key() != ".") {
                    Transform* t = go->transform()->Find(it.key());
                    if (!t) ctx.Fail("override path \"" + it.key() + "\" names nothing");
                    target = t->gameObject();
                }
                if (!it.value().is_object()) ctx.Fail("expected an object of components");
                for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
                    if (ct.key() == "active" || ct.key() == "position" || ct.key() == "rotation" ||
                        ct.key() == "scale" || ct.key() == "tag" || ct.key() == "layer")
                        continue;
                    const TypeInfo* info = TypeRegistry::Find(ct.key());
                    Component* comp = nullptr;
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
    std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
    std::unordered_map<std::string, GameObject*> pathCache_;
};

// ---------------- Instantiate ----------------

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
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
    GameObject* go = copy.get();
    go->name = original->name + "(Clone)";
    if (parent) {
        parent->children_.push_back(std::move(copy));
        go->transform()->parent_ = parent;
        go->transform()->InvalidatePose();
        go->RefreshActiveInHierarchy(parent->gameObject()->activeInHierarchy());
    } else {
        Scene* s = w.SceneForNewObjects();
        go->scene_ = s;
        s->roots_.push_back(std::move(copy));
        go->RefreshActiveInHierarchy(s->isLoaded());
    }
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    w.MarkDirty();
    Lifecycle::Activate(go);
    return go;
}

// ---------------- Resources ----------------

namespace {
struct ResourceCache {
    std::map<std::string, std::unique_ptr<GameObject>> prefabs;
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::map<std::string, json> manifests;  // by file; null when there is none
    std::vector<std::string> loading;       // the prefab files being built, outermost first
};
ResourceCache& Cache() {
    static ResourceCache cache;
    return cache;
}
std::string ResourceFile(const std::string& path) {
    return Engine::ContentRoot() + "/Resources/" + path + ".json";
}
// The entries of a folder's index.json, parsed once; null when the folder has none.
const json& Manifest(const std::string& file) {
    auto& manifests = Cache().manifests;
    if (auto it = manifests.find(file); it != manifests.end()) return it->second;
    json doc;
    if (std::ifstream(file)) {
        doc = ParseFile(file);
        if (!doc.is_object()) throw ContentError(file + ": a manifest is an object of entries");
    }
    return manifests[file] = std::move(doc);
}
}  // namespace

bool Resources::Exists(const std::string& path) {
    std::ifstream in(ResourceFile(path));
    return static_cast<bool>(in);
}

GameObject* Resources::LoadPrefab(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.prefabs.find(path); it != cache.prefabs.end()) return it->second.get();
    std::string file = ResourceFile(path);
    if (!Exists(path)) return nullptr;
    // A prefab is cached once built, so one that includes itself would be built without end.
    auto& loading = cache.loading;
    if (auto at = std::find(loading.begin(), loading.end(), file); at != loading.end()) {
        std::string loop;
        for (; at != loading.end(); ++at) loop += *at + " -> ";
        throw ContentError(file + ": the prefab includes itself: " + loop + file);
    }
    loading.push_back(file);
    struct PopOnExit {
        std::vector<std::string>& loading;
        ~PopOnExit() { loading.pop_back(); }
    } pop{loading};
    json doc = ParseFile(file);
    std::vector<std::unique_ptr<GameObject>> roots;
    SceneLoader(file).Build(doc, roots);
    if (roots.size() != 1) throw ContentError(file + ": a prefab has exactly one root object");
    roots[0]->asset_ = true;
    GameObject* raw = roots[0].get();
    cache.prefabs[path] = std::move(roots[0]);
    return raw;
}

void Resources::UnloadAll() {
    Cache().prefabs.clear();
    Cache().assets.clear();
    Cache().manifests.clear();
}

std::shared_ptr<Asset> detail::LoadAsset(const std::string& path, std::type_index type) {
    auto& cache = Cache();
    const TypeInfo* wanted = TypeRegistry::Find(type);
    if (auto it = cache.assets.find(path); it != cache.assets.end()) {
        if (wanted && !TypeRegistry::Of(*it->second).IsA(type)) return nullptr;
        return it->second;
    }
    std::string file = ResourceFile(path);
    json doc;
    if (Resources::Exists(path)) {
        doc = ParseFile(file);
    } else {
        // Without a file of its own, an asset may be an entry of its folder's index.json.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        file = Engine::ContentRoot() + "/Resources/" + folder + "index.json";
        const json& entries = Manifest(file);
        const std::string key = path.substr(slash + 1);
        if (!entries.is_object() || !entries.contains(key)) return nullptr;
        doc = entries[key];
    }
    LoadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
        ctx.Fail("an asset needs a \"type\"");
    const TypeInfo* info = TypeRegistry::Find(doc["type"].get<std::string>());
    if (!info || !info->createAsset)
        ctx.Fail("unknown asset type \"" + doc["type"].get<std::string>() + "\"");
    if (!info->IsA(type)) return nullptr;
    std::shared_ptr<Asset> asset = info->createAsset();
    asset->name = path;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.field = info->name + "." + it.key();
        const FieldInfo* f = info->FindField(it.key());
        if (!f) ctx.Fail("unknown field");
        f->load(f->owner->fromObject(asset.get()), it.value(), ctx);
    }
    cache.assets[path] = asset;
    return asset;
}

// ---------------- Scenes ----------------

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (!loaded_) return out;
    for (auto& r : roots_)
        if (!r->isDestroyPending()) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    if (!loaded_) return nullptr;
    return FindByPath(roots_, path);
}

const std::vector<std::string>& SceneManager::BuildList() {
    static std::string loadedFrom;
    static std::vector<std::string> list;
    std::string file = Engine::ContentRoot() + "/scenes/build.json";
    if (loadedFrom != file) {
        list.clear();
        loadedFrom = file;
        try {
            json doc = ParseFile(file);
            if (doc.contains("scenes") && doc["scenes"].is_array())
                for (auto& s : doc["scenes"])
                    if (s.is_string()) list.push_back(s.get<std::string>());
        } catch (const ContentError& e) {
            Debug::LogError(e.what());
        }
    }
    return list;
}

std::shared_ptr<AsyncOperation> World::QueueLoad(PendingLoad load) {
    load.op = std::make_shared<AsyncOperation>();
    // The scene is present (by name) at once, loaded at the start of the next frame.
    auto scene = std::make_unique<Scene>();
    scene->name_ = load.name;
    scene->path_ = load.file;
    scene->buildIndex_ = load.buildIndex;
    load.scene = scene.get();
    scenes.push_back(std::move(scene));
    pendingLoads.push_back(load);
    return load.op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name,
                                                        LoadSceneMode mode) {
    const auto& build = BuildList();
    int index = -1;
    for (size_t i = 0; i < build.size(); ++i)
        if (build[i] == name) index = static_cast<int>(i);
    return World::Get().QueueLoad(
        {name, Engine::ContentRoot() + "/scenes/" + name + ".json", index, mode, nullptr, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const auto& build = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        Debug::LogError("LoadScene: no scene at build index " + std::to_string(buildIndex));
        auto op = std::make_shared<AsyncOperation>();
        return op;
    }
    return LoadScene(build[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneFile(const std::string& file,
                                                            LoadSceneMode mode) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return World::Get().QueueLoad({name, file, -1, mode, nullptr, nullptr});
}

void SceneManager::UnloadScene(const std::string& name) {
    World::Get().pendingUnloads.push_back(name);
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().scenes)
        if (s->name() == name && !World::IsUnloading(*s)) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    return World::Get().activeScene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    World::Get().activeScene = scene;
    return true;
}

int SceneManager::sceneCount() {
    return static_cast<int>(World::Get().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = World::Get().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[static_cast<size_t>(index)].get();
}

void World::CompleteLoads() {
    for (auto& name : pendingUnloads)
        if (Scene* s = SceneManager::GetSceneByName(name); s && s->name_ != "DontDestroyOnLoad")
            DestroyScene(s);
    pendingUnloads.clear();

    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads);
    for (auto& load : loads) {
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            for (auto& s : scenes)
                if (s.get() != load.scene && s->name_ != "DontDestroyOnLoad")
                    old.push_back(s.get());
            for (Scene* s : old) {
                // A scene queued in the same frame but not yet loaded is dropped as well.
                auto pending =
                    std::find_if(loads.begin(), loads.end(), [s](auto& l) { return l.scene == s; });
                if (pending != loads.end() && pending->scene != load.scene)
                    pending->scene = nullptr;
                DestroyScene(s);
            }
        }
        if (!load.scene) continue;
        Scene* scene = load.scene;
        try {
            json doc = ParseFile(load.file);
            std::vector<std::unique_ptr<GameObject>> roots;
            SceneLoader(load.file).Build(doc, roots);
            scene->roots_ = std::move(roots);
        } catch (...) {
            std::erase_if(scenes, [scene](auto& s) { return s.get() == scene; });
            // Scenes still queued go too; the ones already loaded this frame stay, whole.
            for (auto& rest : loads)
                if (rest.scene && rest.scene != scene && !rest.scene->loaded_)
                    std::erase_if(scenes, [&rest](auto& s) { return s.get() == rest.scene; });
            throw;
        }
        for (auto& root : scene->roots_) root->scene_ = scene;
        scene->loaded_ = true;
        if (!activeScene || load.mode == LoadSceneMode::Single) activeScene = scene;
        MarkDirty();
        for (auto& root : scene->roots_) root->RefreshActiveInHierarchy(true);
        for (size_t i = 0; i < scene->roots_.size(); ++i)
            Lifecycle::Activate(scene->roots_[i].get());
        load.op->done_ = true;
    }
}

}  // namespace engine
