// Resources by path: prefab templates, assets in files of their own or in folder manifests.

#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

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
struct BinaryKind {
    std::string extension;
    Resources::BinaryReader read;
};
// Registered from static initialisers, so kept apart from the cache that UnloadAll clears.
std::vector<BinaryKind>& BinaryKinds() {
    static std::vector<BinaryKind> kinds;
    return kinds;
}
// The asset in a binary file of a registered kind at `path`; null when there is none.
std::shared_ptr<Asset> LoadBinary(const std::string& path) {
    for (const BinaryKind& kind : BinaryKinds()) {
        const std::string file = Engine::ContentRoot() + "/Resources/" + path + kind.extension;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (in.bad()) throw ContentError(file + ": the file cannot be read");
        std::shared_ptr<Asset> asset = kind.read(file, bytes);
        if (!asset) throw ContentError(file + ": the file holds no asset");
        asset->name = path;
        return asset;
    }
    return nullptr;
}
// The entries of a folder's index.json, parsed once; null when the folder has none.
const json& Manifest(const std::string& file) {
    auto& manifests = Cache().manifests;
    if (auto it = manifests.find(file); it != manifests.end()) return it->second;
    json doc;
    if (std::ifstream(file)) {
        doc = detail::ParseFile(file);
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
    std::vector<std::unique_ptr<GameObject>> roots = detail::LoadObjects(file);
    if (roots.size() != 1) throw ContentError(file + ": a prefab has exactly one root object");
    roots[0]->asset_ = true;
    GameObject* raw = roots[0].get();
    cache.prefabs[path] = std::move(roots[0]);
    return raw;
}

void Resources::AddBinaryReader(const std::string& extension, BinaryReader reader) {
    BinaryKinds().push_back({extension, std::move(reader)});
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
        doc = detail::ParseFile(file);
    } else if (std::shared_ptr<Asset> asset = LoadBinary(path)) {
        cache.assets[path] = asset;
        if (wanted && !TypeRegistry::Of(*asset).IsA(type)) return nullptr;
        return asset;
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

}  // namespace engine
