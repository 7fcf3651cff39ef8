// A preferences file of any bytes: it is refused, left byte for byte as it was with nothing
// beside it, or accepted as a sound store that reads and writes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Sidecars(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + suffix)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (ScratchFolder() / "store.sqlite").string();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary) << bytes; }
    try {
        auto store = engine::PreferencesStore::OpenFile(path);
        store->Entries();
        store->GetInt("money", 0);
        store->GetString("owned_vehicle_type_0", "");
        store->SetInt("money", 5);
        store->SetString("fuzz", "text");
        store->EndFrame();
        if (store->GetInt("money", 0) != 5) std::abort();
    } catch (const engine::StoreError&) {
        if (ReadBytes(path) != bytes || Sidecars(path)) std::abort();  // a refused file changed
    }
    return 0;
}
