#include "platform/engine/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/engine/Log.h"

namespace engine {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "kind TEXT CHECK(kind IN ('int','float','text')), value)";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a statement when a call is done with it, whichever way it leaves.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

Stmt Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

// Runs a fixed statement (no values) to its end; false on error.
bool Run(sqlite3* db, const char* sql) {
    Stmt s = Prepare(db, sql);
    if (!s) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    int bytes = sqlite3_column_bytes(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool IsKind(sqlite3_stmt* s, int column, std::string_view kind) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text && kind == reinterpret_cast<const char*>(text);
}

template <class T>
std::string FormatNumber(T value) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw StoreError("preferences file '" + path + "' " + why);
}

// Checks, by reading only, that the file is empty or holds exactly the prefs table. Returns
// true when the file is new (holds nothing yet).
bool ValidateExisting(sqlite3* db, const std::string& path) {
    Stmt schema = Prepare(db, "SELECT type, name FROM sqlite_master");
    if (!schema) {
        if ((sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB) Refuse(path, "is not a SQLite database");
        Refuse(path, "cannot be read: " + ErrorText(db));
    }
    bool empty = true;
    bool hasPrefs = false;
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        empty = false;
        std::string type = ColumnText(schema.get(), 0);
        std::string name = ColumnText(schema.get(), 1);
        if (type == "table" && name == "prefs") {
            hasPrefs = true;
        } else if (name.rfind("sqlite_", 0) != 0) {  // SQLite's own objects are fine
            Refuse(path, "is not a preferences store: it holds the " + type + " '" + name + "'");
        }
    }
    if (rc != SQLITE_DONE) {
        if ((sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB) Refuse(path, "is not a SQLite database");
        Refuse(path, "cannot be read: " + ErrorText(db));
    }
    if (empty) return true;
    if (!hasPrefs) Refuse(path, "is not a preferences store: it has no prefs table");

    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}};
    Stmt info = Prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!info) Refuse(path, "cannot be read: " + ErrorText(db));
    size_t count = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const bool matches = count < std::size(kColumns) &&
                             ColumnText(info.get(), 0) == kColumns[count].name &&
                             EqualsIgnoringCase(ColumnText(info.get(), 1), kColumns[count].type) &&
                             sqlite3_column_int(info.get(), 2) == kColumns[count].pk;
        if (!matches) break;
        ++count;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Refuse(path, "cannot be read: " + ErrorText(db));
    if (rc == SQLITE_ROW || count != std::size(kColumns)) {
        Refuse(path,
               "is not a preferences store: its prefs table does not have the columns "
               "(key TEXT PRIMARY KEY, kind TEXT, value)");
    }
    return false;
}

}  // namespace

struct PreferencesStore::Statements {
    Stmt select, update, insert, has, entries, begin, commit, rollback;
};

PreferencesStore::PreferencesStore(sqlite3* db, std::string name)
    : db_(db), name_(std::move(name)) {}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) throw StoreError("preferences file path is empty");
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            Refuse(path, "cannot be created: folder '" + parent.string() + "': " + ec.message());
    }
    if (fs::is_directory(path, ec)) Refuse(path, "is a folder");

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) Refuse(path, "cannot be opened: " + ErrorText(raw));
    sqlite3_extended_result_codes(raw, 1);
    // A file that turns out to be foreign must be closed without SQLite writing to it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process holding the file (a second copy of the game) is waited for briefly;
    // past that, the frame's writes are dropped rather than the frame stalled.
    sqlite3_busy_timeout(raw, 200);

    const bool isNew = ValidateExisting(raw, path);

    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL with a full sync on every commit: a committed frame survives a crash of the process
    // or of the machine, and an interrupted one leaves no trace.
    if (!Run(raw, "PRAGMA journal_mode=WAL") || !Run(raw, "PRAGMA synchronous=FULL") ||
        (isNew && !Run(raw, kCreateTable))) {
        Refuse(path, "cannot be set up: " + ErrorText(raw));
    }
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(db.release(), path));
    store->PrepareStatements();
    return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK || !Run(raw, kCreateTable)) {
        throw StoreError("in-memory preferences store cannot be created: " + ErrorText(raw));
    }
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(db.release(), ":memory:"));
    store->PrepareStatements();
    return store;
}

void PreferencesStore::PrepareStatements() {
    stmts_ = std::make_unique<Statements>();
    const unsigned persistent = SQLITE_PREPARE_PERSISTENT;
    stmts_->select = Prepare(db_, "SELECT kind, value FROM prefs WHERE key = ?1", persistent);
    stmts_->update =
        Prepare(db_, "UPDATE prefs SET kind = ?2, value = ?3 WHERE key = ?1", persistent);
    stmts_->insert =
        Prepare(db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", persistent);
    stmts_->has = Prepare(db_, "SELECT 1 FROM prefs WHERE key = ?1", persistent);
    stmts_->entries = Prepare(db_, "SELECT key, kind, value FROM prefs ORDER BY key", persistent);
    stmts_->begin = Prepare(db_, "BEGIN IMMEDIATE", persistent);
    stmts_->commit = Prepare(db_, "COMMIT", persistent);
    stmts_->rollback = Prepare(db_, "ROLLBACK", persistent);
    for (const Stmt* s : {&stmts_->select, &stmts_->update, &stmts_->insert, &stmts_->has,
                          &stmts_->entries, &stmts_->begin, &stmts_->commit, &stmts_->rollback}) {
        if (!*s) {
            std::string error = ErrorText(db_);
            stmts_.reset();
            sqlite3_close(db_);
            db_ = nullptr;
            Refuse(name_, "cannot be used: " + error);
        }
    }
}

PreferencesStore::~PreferencesStore() {
    if (PlayerPrefs::Current() == this) PlayerPrefs::Use(nullptr);
    if (stmts_) EndFrame();
    stmts_.reset();
    if (db_) sqlite3_close(db_);
}

void PreferencesStore::LogError(const char* what) {
    Debug::LogError("preferences store '" + name_ + "': " + what + " failed: " + ErrorText(db_));
}

void PreferencesStore::FailFrame(const char* what) {
    Debug::LogError("preferences store '" + name_ + "': " + what + " failed: " + ErrorText(db_) +
                    "; the writes of this frame are dropped");
    if (!sqlite3_get_autocommit(db_)) sqlite3_step(stmts_->rollback.get());
    sqlite3_reset(stmts_->rollback.get());
    frameFailed_ = true;
}

bool PreferencesStore::BeginWrite() {
    if (frameFailed_) return false;
    if (!sqlite3_get_autocommit(db_)) return true;
    int rc = sqlite3_step(stmts_->begin.get());
    sqlite3_reset(stmts_->begin.get());
    if (rc != SQLITE_DONE) {
        FailFrame("starting a transaction");
        return false;
    }
    return true;
}

void PreferencesStore::EndFrame() {
    if (!sqlite3_get_autocommit(db_)) {
        int rc = sqlite3_step(stmts_->commit.get());
        sqlite3_reset(stmts_->commit.get());
        if (rc != SQLITE_DONE) FailFrame("committing the frame's writes");
    }
    frameFailed_ = false;
}

namespace {
bool BindKey(sqlite3_stmt* s, const std::string& key) {
    return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}
}  // namespace

namespace {
// Looks `key` up and hands its row to `extract` when the row is of `kind`; `def` otherwise.
// `fail` reports a store error.
template <class T, class Extract, class Fail>
T ReadValue(sqlite3_stmt* s, const std::string& key, std::string_view kind, T def, Extract extract,
            Fail fail) {
    ResetOnExit reset{s};
    if (!BindKey(s, key)) {
        fail();
        return def;
    }
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return IsKind(s, 0, kind) ? extract(s, def) : def;
    if (rc != SQLITE_DONE) fail();
    return def;
}
}  // namespace

int PreferencesStore::GetInt(const std::string& key, int def) {
    return ReadValue(
        stmts_->select.get(), key, "int", def,
        [](sqlite3_stmt* s, int fallback) {
            if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return fallback;
            sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return fallback;
            return static_cast<int>(v);
        },
        [this] { LogError("reading a key"); });
}

float PreferencesStore::GetFloat(const std::string& key, float def) {
    return ReadValue(
        stmts_->select.get(), key, "float", def,
        [](sqlite3_stmt* s, float fallback) {
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_FLOAT:
                case SQLITE_INTEGER:
                    return static_cast<float>(sqlite3_column_double(s, 1));
                case SQLITE_NULL:  // SQLite stores a NaN as NULL
                    return std::numeric_limits<float>::quiet_NaN();
                default:
                    return fallback;
            }
        },
        [this] { LogError("reading a key"); });
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& def) {
    return ReadValue(
        stmts_->select.get(), key, "text", def,
        [](sqlite3_stmt* s, const std::string& fallback) {
            return sqlite3_column_type(s, 1) == SQLITE_TEXT ? ColumnText(s, 1) : fallback;
        },
        [this] { LogError("reading a key"); });
}

bool PreferencesStore::HasKey(const std::string& key) {
    sqlite3_stmt* s = stmts_->has.get();
    ResetOnExit reset{s};
    if (!BindKey(s, key)) {
        LogError("reading a key");
        return false;
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogError("reading a key");
    return rc == SQLITE_ROW;
}

namespace {
template <class BindValue>
int BindAndStep(sqlite3_stmt* s, const std::string& key, const char* kind, BindValue bindValue) {
    ResetOnExit reset{s};
    int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = bindValue(s);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc;
}

// An update, and an insert only for a new key: an upsert inside a transaction opens a
// statement journal every time, which costs several times the update itself.
template <class BindValue>
int Upsert(sqlite3* db, sqlite3_stmt* update, sqlite3_stmt* insert, const std::string& key,
           const char* kind, BindValue bindValue) {
    int rc = BindAndStep(update, key, kind, bindValue);
    if (rc != SQLITE_DONE || sqlite3_changes(db) > 0) return rc;
    return BindAndStep(insert, key, kind, bindValue);
}
}  // namespace

void PreferencesStore::SetInt(const std::string& key, int value) {
    if (!BeginWrite()) return;
    int rc = Upsert(db_, stmts_->update.get(), stmts_->insert.get(), key, "int",
                    [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
    if (rc != SQLITE_DONE) FailFrame("writing a key");
}

void PreferencesStore::SetFloat(const std::string& key, float value) {
    if (!BeginWrite()) return;
    int rc = Upsert(
        db_, stmts_->update.get(), stmts_->insert.get(), key, "float",
        [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
    if (rc != SQLITE_DONE) FailFrame("writing a key");
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
    if (!BeginWrite()) return;
    int rc = Upsert(db_, stmts_->update.get(), stmts_->insert.get(), key, "text",
                    [&value](sqlite3_stmt* s) {
                        return sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_STATIC,
                                                   SQLITE_UTF8);
                    });
    if (rc != SQLITE_DONE) FailFrame("writing a key");
}

std::vector<PreferencesStore::Entry> PreferencesStore::Entries() {
    std::vector<Entry> entries;
    sqlite3_stmt* s = stmts_->entries.get();
    ResetOnExit reset{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Entry e{ColumnText(s, 0), ColumnText(s, 1), {}};
        switch (sqlite3_column_type(s, 2)) {
            case SQLITE_INTEGER:
                e.value = FormatNumber(sqlite3_column_int64(s, 2));
                break;
            case SQLITE_FLOAT: {
                double d = sqlite3_column_double(s, 2);
                e.value = e.kind == "float" ? FormatNumber(static_cast<float>(d)) : FormatNumber(d);
                break;
            }
            case SQLITE_NULL:
                if (e.kind == "float") e.value = "nan";
                break;
            default:
                e.value = ColumnText(s, 2);
        }
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) LogError("listing the keys");
    return entries;
}

// ---- PlayerPrefs

namespace {
struct CurrentStore {
    PreferencesStore* store = nullptr;
    bool warned = false;
};

CurrentStore& State() {
    static CurrentStore current;
    return current;
}

void WarnNoStore() {
    if (State().warned) return;
    State().warned = true;
    Debug::LogWarning("PlayerPrefs: no preferences store in use; writes are dropped");
}
}  // namespace

void PlayerPrefs::Use(PreferencesStore* store) {
    State().store = store;
    State().warned = false;
}

PreferencesStore* PlayerPrefs::Current() {
    return State().store;
}

int PlayerPrefs::GetInt(const std::string& key, int def) {
    PreferencesStore* s = Current();
    return s ? s->GetInt(key, def) : def;
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
    PreferencesStore* s = Current();
    return s ? s->GetFloat(key, def) : def;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    PreferencesStore* s = Current();
    return s ? s->GetString(key, def) : def;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    PreferencesStore* s = Current();
    return s && s->HasKey(key);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    if (PreferencesStore* s = Current()) return s->SetInt(key, value);
    WarnNoStore();
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (PreferencesStore* s = Current()) return s->SetFloat(key, value);
    WarnNoStore();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (PreferencesStore* s = Current()) return s->SetString(key, value);
    WarnNoStore();
}

void PlayerPrefs::EndFrame() {
    if (PreferencesStore* s = Current()) s->EndFrame();
}

std::string DefaultPrefsPath() {
    namespace fs = std::filesystem;
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // a relative XDG_DATA_HOME is to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "offroad" / "prefs.sqlite").string();
}

}  // namespace engine
