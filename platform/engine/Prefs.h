#pragma once
// The preferences store: typed key-value pairs in one SQLite file. Writes made during a frame
// go into one transaction that EndFrame commits, so a frame's writes reach the disk together or
// not at all, and a write is durable once the frame that made it has ended.
//
// When a frame cannot be committed (a full disk, another program holding the store), its writes
// are kept in memory, read back from there, and committed with those of later frames at the
// first frame end that can; the frame never waits for a lock.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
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

    // Creates the folder, the file and the table when the file is missing or empty. Throws
    // StoreError when the file is not a sound preferences store, is read-only or cannot be
    // created; a refused file is left exactly as it was and a failed creation leaves nothing.
    static std::unique_ptr<PreferencesStore> OpenFile(const std::string& path);
    static std::unique_ptr<PreferencesStore> OpenInMemory();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;
    // Commits the writes of the frame in progress.
    ~PreferencesStore();

    // A key that is absent or holds another kind reads as `def`.
    int GetInt(std::string_view key, int def = 0);
    float GetFloat(std::string_view key, float def = 0);
    std::string GetString(std::string_view key, std::string_view def = "");
    // A write replaces the key's value and kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);

    // Every entry sorted by key; floats in their shortest round-trip form.
    std::vector<Entry> Entries();

    // Commits the writes made since the last EndFrame, with any kept from earlier frames.
    void EndFrame();
    // EndFrame, waiting up to `lockWaitMs` for another program's lock; for leaving the game.
    // True when every write is saved.
    bool Flush(int lockWaitMs);

    // Writes of ended frames not yet on disk (counted by key).
    size_t UnsavedWrites() const { return kept_.size(); }
    // Why saving fails; empty while it works.
    const std::string& SaveError() const { return saveError_; }
    const std::string& Name() const { return name_; }

private:
    struct Statements;
    using Value = std::variant<int, float, std::string>;
    using Writes = std::map<std::string, Value, std::less<>>;

    PreferencesStore(sqlite3* db, std::string name);
    void PrepareStatements();
    // The value of `key` in this frame's writes, in a slot of its own: the key's slot when the
    // frame wrote it already, else one kept from an earlier frame, else a new one.
    Value& FrameSlot(std::string_view key);
    template <class T>
    void Write(std::string_view key, const T& value);
    // Opens the frame's transaction if needed; false when it cannot be opened.
    bool BeginWrite();
    // Leaves the open transaction; the frame's writes are kept in memory from here on.
    void KeepFrameInMemory(const char* what);
    int UpsertValue(std::string_view key, const Value& value);
    bool CommitKept();
    void SaveFailed(const std::string& why);
    const Value* Unsaved(std::string_view key) const;
    void LogError(const char* what);

    sqlite3* db_ = nullptr;
    std::string name_;
    std::unique_ptr<Statements> stmts_;
    Writes frame_;  // this frame's writes, kept until its commit
    Writes kept_;   // writes of ended frames that could not be committed
    // Slots of ended frames' writes, taken again by later writes so that a key written every
    // frame, or a new key no longer than one of them, needs no allocation.
    std::vector<Writes::node_type> spare_;
    bool inMemory_ = false;  // this frame's writes live only in `frame_`
    std::string failure_;    // the last failure to write, for the message
    std::string saveError_;
};

// The store the game uses, reached statically. Without a store, reads give their defaults and
// writes are dropped (with one warning).
class PlayerPrefs {
public:
    // Null means none. The caller keeps ownership; a store that is destroyed unsets itself.
    static void Use(PreferencesStore* store);
    static PreferencesStore* Current();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);

    // Called by the frame loop once at the end of every frame.
    static void EndFrame();
};

// $XDG_DATA_HOME/offroad/prefs.sqlite, or ~/.local/share/offroad/prefs.sqlite.
std::string DefaultPrefsPath();

}  // namespace engine
