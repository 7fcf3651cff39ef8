#pragma once
// The preferences store: typed key-value pairs in one SQLite file. Writes made during a frame
// go into one transaction that EndFrame commits, so a frame's writes reach the disk together or
// not at all, and a write is durable once the frame that made it has ended.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A preferences file that cannot be opened or is not a preferences store.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferencesStore {
public:
    struct Entry {
        std::string key;
        std::string kind;  // "int", "float" or "text"
        std::string value;
        bool operator==(const Entry&) const = default;
    };

    // Creates the folder, the file and the table when missing. Throws StoreError, leaving the
    // file as it was, when the file is not a preferences store.
    static std::unique_ptr<PreferencesStore> OpenFile(const std::string& path);
    static std::unique_ptr<PreferencesStore> OpenInMemory();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;
    // Commits the writes of the frame in progress.
    ~PreferencesStore();

    // A key that is absent or holds another kind reads as `def`.
    int GetInt(const std::string& key, int def = 0);
    float GetFloat(const std::string& key, float def = 0);
    std::string GetString(const std::string& key, const std::string& def = "");
    // A write replaces the key's value and kind.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);

    // Every entry sorted by key; floats in their shortest round-trip form.
    std::vector<Entry> Entries();

    // Commits the writes made since the last EndFrame.
    void EndFrame();

private:
    struct Statements;

    PreferencesStore(sqlite3* db, std::string name);
    void PrepareStatements();
    // Opens the frame's transaction if needed; false when this frame's writes are being dropped.
    bool BeginWrite();
    void FailFrame(const char* what);
    void LogError(const char* what);

    sqlite3* db_ = nullptr;
    std::string name_;
    std::unique_ptr<Statements> stmts_;
    bool frameFailed_ = false;
};

// The store the game uses, reached statically. Without a store, reads give their defaults and
// writes are dropped (with one warning).
class PlayerPrefs {
public:
    // Null means none. The caller keeps ownership; a store that is destroyed unsets itself.
    static void Use(PreferencesStore* store);
    static PreferencesStore* Current();

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);

    // Called by the frame loop once at the end of every frame.
    static void EndFrame();
};

// $XDG_DATA_HOME/offroad/prefs.sqlite, or ~/.local/share/offroad/prefs.sqlite.
std::string DefaultPrefsPath();

}  // namespace engine
