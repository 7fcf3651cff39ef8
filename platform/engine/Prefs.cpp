/*
 * Keeps typed key/value preferences in a SQLite table, checks an existing store before writing to
 * it, and gathers a frame's writes into one transaction. A setter records its value in frame_ and
 * writes it inside the open transaction, which EndFrame commits. When a step fails, the
 * transaction is rolled back and inMemory_ is set: the values move to kept_, reads look there
 * before the table, and later EndFrame calls try to commit them again. PlayerPrefs forwards to the
 * store last given to Use, and drops writes when there is none.
 */
#include "platform/engine/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

#include "platform/engine/Log.h"

namespace engine {

namespace {

// The longest a frame waits for another program's lock on the store.
constexpr int kLockWaitMs = 2;

// One text serves to create the table and to recognise it later: SQLite keeps the CREATE
// statement's own wording in its schema, without IF NOT EXISTS. A change here, even of spacing,
// makes CheckSchema refuse the stores that already exist.
#define OFFROAD_PREFS_TABLE \
    "prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','text')), value)"
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS " OFFROAD_PREFS_TABLE;
// The table as SQLite keeps it in its schema.
constexpr const char* kTableAsStored = "CREATE TABLE " OFFROAD_PREFS_TABLE;
#undef OFFROAD_PREFS_TABLE

struct DbCloser {
    // sqlite3_close refuses while statements on the connection are not finalized. A Stmt therefore
    // has to go before its DbHandle, which declaring it later in the same scope ensures.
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
        // Until it is reset, a stepped SELECT keeps its read transaction open. The bindings are
        // cleared too, because keys and texts are bound without a copy and their memory belongs to
        // the caller.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string ErrorText(sqlite3* db) {
    // sqlite3_open_v2 leaves a null handle when it cannot allocate one; after other failures the
    // handle exists and carries the message.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Returns null on failure and leaves the reason in the connection, so the caller has to read
// ErrorText before its next call on db.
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
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
    // Using the count keeps text with a NUL inside whole; a NULL column gives an empty string.
    const unsigned char* text = sqlite3_column_text(s, column);
    int bytes = sqlite3_column_bytes(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool IsKind(sqlite3_stmt* s, int column, std::string_view kind) {
    const unsigned char* text = sqlite3_column_text(s, column);
    // A NULL kind gets past the table's CHECK, which rejects false but not NULL. It matches no
    // kind here, so a read of such a row gives the default.
    return text && kind == reinterpret_cast<const char*>(text);
}

template <class T>
std::string FormatNumber(T value) {
    // to_chars writes the shortest text that reads back as the same number, whatever the locale.
    // The longest double takes 24 characters, so 64 bytes are enough and the error code need not
    // be looked at.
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

// A store that a read-only connection cannot read until a writer plays back its journal.
class NeedsPlayback : public StoreError {
public:
    using StoreError::StoreError;
};

[[noreturn]] void RefuseUnreadable(sqlite3* db, const std::string& path) {
    // With extended result codes on, the low byte holds the primary code: SQLITE_READONLY_ROLLBACK
    // is 776, and 776 & 0xff is 8, SQLITE_READONLY. The code is the connection's latest, so this
    // has to be called straight after the call that failed.
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_READONLY:
            throw NeedsPlayback("preferences file '" + path + "' cannot be read: " + ErrorText(db));
        case SQLITE_NOTADB:
            Refuse(path, "is not a SQLite database");
        case SQLITE_CORRUPT:
            Refuse(path, "is damaged: " + ErrorText(db));
        default:
            Refuse(path, "cannot be read: " + ErrorText(db));
    }
}

// The files SQLite keeps beside a store.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Undoes, unless kept, what opening a store added on disk: the folders it made, a file it created
// and the files it placed beside the store.
class LeaveAsFound {
public:
    explicit LeaveAsFound(const std::string& path) : path_(path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Walks up to the first folder that exists, so the list runs deepest first: for
        // /a/b/c/prefs with only /a present it holds /a/b/c, then /a/b. A relative path ends the
        // walk at its empty parent.
        for (fs::path p = fs::path(path).parent_path(); !p.empty() && !fs::exists(p, ec);
             p = p.parent_path())
            newFolders_.push_back(p);
        fileExisted_ = fs::exists(path, ec);
        // Noted before SQLite opens the store, since opening can itself create these files.
        for (size_t i = 0; i < std::size(kSidecars); ++i)
            sidecarExisted_[i] = fs::exists(path + kSidecars[i], ec);
    }
    LeaveAsFound(const LeaveAsFound&) = delete;
    LeaveAsFound& operator=(const LeaveAsFound&) = delete;
    ~LeaveAsFound() {
        if (kept_) return;
        std::error_code ec;
        // Removes just what was absent at the start. Errors are ignored, as a destructor may be
        // running during an exception; a folder that meanwhile gained other content is not empty,
        // so remove leaves it.
        for (size_t i = 0; i < std::size(kSidecars); ++i)
            if (!sidecarExisted_[i]) std::filesystem::remove(path_ + kSidecars[i], ec);
        if (!fileExisted_) std::filesystem::remove(path_, ec);
        for (const auto& folder : newFolders_)
            std::filesystem::remove(folder, ec);  // deepest first
    }
    const std::vector<std::filesystem::path>& NewFolders() const { return newFolders_; }
    bool FileExisted() const { return fileExisted_; }
    // Relies on "-wal" being the first entry of kSidecars.
    bool WalExisted() const { return sidecarExisted_[0]; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    std::vector<std::filesystem::path> newFolders_;
    bool fileExisted_ = false;
    bool sidecarExisted_[std::size(kSidecars)] = {};
    bool kept_ = false;
};

// Checks a store's tables: exactly the prefs table of the right columns, or nothing at all.
// Returns true when the store holds nothing yet.
bool CheckSchema(sqlite3* db, const std::string& path) {
    Stmt schema = Prepare(db, "SELECT type, name FROM sqlite_master");
    if (!schema) RefuseUnreadable(db, path);
    // Cleared by SQLite's own objects too: a file holding nothing but a sqlite_sequence table is
    // not new, and is refused for lacking prefs.
    bool empty = true;
    bool hasPrefs = false;
    int rc;
    // A good store lists two objects: the prefs table and sqlite_autoindex_prefs_1, the index
    // SQLite makes for the TEXT primary key. The second is why names beginning with sqlite_ are
    // let through.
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
    if (rc != SQLITE_DONE) RefuseUnreadable(db, path);
    if (empty) return true;
    if (!hasPrefs) Refuse(path, "is not a preferences store: it has no prefs table");

    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    // In table_info, pk is the column's place within the primary key counted from 1, and 0 for a
    // column outside it. The value column is declared without a type, so its type is the empty
    // string.
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}};
    Stmt info = Prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!info) RefuseUnreadable(db, path);
    size_t count = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        // The count is tested first, so a fourth column fails here without reading past kColumns.
        const bool matches = count < std::size(kColumns) &&
                             ColumnText(info.get(), 0) == kColumns[count].name &&
                             EqualsIgnoringCase(ColumnText(info.get(), 1), kColumns[count].type) &&
                             sqlite3_column_int(info.get(), 2) == kColumns[count].pk;
        if (!matches) break;
        ++count;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) RefuseUnreadable(db, path);
    // A break above leaves rc at SQLITE_ROW, which marks a wrong or surplus column. A missing
    // column ends the loop with SQLITE_DONE and a count below 3 instead.
    if (rc == SQLITE_ROW || count != std::size(kColumns)) {
        Refuse(path,
               "is not a preferences store: its prefs table does not have the columns "
               "(key TEXT PRIMARY KEY, kind TEXT, value)");
    }
    // The right columns with another definition (a CHECK clause edited or cut short, as a tool
    // that writes the schema can leave it): statements on it may not even compile, so it is
    // refused here, before anything is written.
    Stmt definition =
        Prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!definition) RefuseUnreadable(db, path);
    rc = sqlite3_step(definition.get());
    if (rc != SQLITE_ROW) RefuseUnreadable(db, path);
    // The comparison is exact, unlike the one of the column types: a table declared with "key text
    // primary key" passes the column check and is refused here.
    if (ColumnText(definition.get(), 0) != kTableAsStored)
        Refuse(path, "is damaged: the definition of its prefs table was changed");
    return false;
}

// Checks an opened store: SQLite's integrity check (the quick one misses broken indexes) and the
// tables. Returns true when the store holds nothing yet; messages name `path`.
bool CheckOpened(sqlite3* raw, const std::string& path) {
    Stmt check = Prepare(raw, "PRAGMA integrity_check");
    if (!check) RefuseUnreadable(raw, path);
    if (sqlite3_step(check.get()) != SQLITE_ROW) RefuseUnreadable(raw, path);
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") Refuse(path, "is damaged: " + verdict);
    check.reset();
    if (CheckSchema(raw, path)) return true;
    // A read-only connection's check leaves out the table's CHECK constraint.
    Stmt kinds = Prepare(raw, "SELECT 1 FROM prefs WHERE NOT (kind IN ('int','float','text'))");
    if (!kinds) RefuseUnreadable(raw, path);
    const int rc = sqlite3_step(kinds.get());
    if (rc == SQLITE_ROW)
        Refuse(path, "is damaged: a row has a kind other than int, float or text");
    if (rc != SQLITE_DONE) RefuseUnreadable(raw, path);
    return false;
}

// Opens `file` and checks it as the store at `path`.
bool CheckFile(const std::string& file, const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Takes ownership before rc is looked at, because a failed open usually still hands out a
    // connection that has to be closed.
    DbHandle db(raw);
    if (rc != SQLITE_OK) Refuse(path, "cannot be read: " + ErrorText(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 200);  // before the first frame, a short wait is harmless
    return CheckOpened(raw, path);
}

// A process killed while writing can leave a journal that only a writer may play back, which a
// read-only connection cannot read past. Such a store is checked as a copy, played back in a
// scratch folder, so the store itself stays as it was found until it passes.
bool CheckPlayedBackCopy(const std::string& path) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "offroad-store-check-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name from here on.
    if (!mkdtemp(pattern.data())) Refuse(path, "cannot be checked: no scratch folder");
    struct RemoveOnExit {
        fs::path dir;
        ~RemoveOnExit() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } scratch{pattern};
    const std::string copy = (scratch.dir / "store").string();
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    // SQLite finds a journal by the store's name plus a suffix, so the copies become store-wal and
    // store-journal. The -shm file is left out, as SQLite rebuilds it from the log. After a failed
    // copy the loop copies nothing more, which preserves that error for the message.
    for (const char* sidecar : {"-wal", "-journal"})
        if (!ec && fs::exists(path + sidecar)) fs::copy_file(path + sidecar, copy + sidecar, ec);
    if (ec) Refuse(path, "cannot be checked: " + ec.message());
    // CheckFile closes its connection before it returns, so the scratch folder is removed after
    // SQLite has let go of the files in it.
    return CheckFile(copy, path, SQLITE_OPEN_READWRITE);
}

// Checks an existing file without writing to it, so that nothing is written to a file that
// turns out to be refused: the header first, then the store through a read-only connection.
// Returns true when the file is a new store (empty).
bool CheckExisting(const std::string& path, bool walExists) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) Refuse(path, "cannot be read: " + ec.message());
    // SQLite takes an empty file for an empty database. With a log beside it the content may still
    // be in the log, so that case goes on to the full check, past the header test, which an empty
    // file could not pass.
    if (size == 0 && !walExists) return true;
    if (size > 0) {
        static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
        char header[sizeof kHeader] = {};
        std::ifstream in(path, std::ios::binary);
        if (!in) Refuse(path, "cannot be read");
        in.read(header, sizeof header);
        // A file shorter than 16 bytes fails on gcount, whatever its bytes are.
        if (in.gcount() != sizeof header || std::memcmp(header, kHeader, sizeof header) != 0)
            Refuse(path, "is not a SQLite database");
    }
    try {
        // Other refusals pass through the catch below; a store that needs its journal played back
        // is the one case tried a second way.
        return CheckFile(path, path, SQLITE_OPEN_READONLY);
    } catch (const NeedsPlayback&) {
        return CheckPlayedBackCopy(path);
    }
}

}  // namespace

struct PreferencesStore::Statements {
    // Prepared once for the life of the store and reset after use. They have to be finalized
    // before the connection is closed.
    Stmt select, update, insert, has, entries, begin, commit, rollback;
};

namespace {
// The most slots of ended frames' writes a store keeps for later writes.
constexpr size_t kSpareSlots = 256;
}  // namespace

PreferencesStore::PreferencesStore(sqlite3* db, std::string name)
    : db_(db), name_(std::move(name)) {
    // The list is held to kSpareSlots entries, so with this space reserved, returning a slot at
    // the end of a frame does not allocate.
    spare_.reserve(kSpareSlots);
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) throw StoreError("preferences file path is empty");
    std::error_code ec;
    if (fs::is_directory(path, ec)) Refuse(path, "is a folder");
    // Declared before the connection, hence destroyed after it: on a refusal the store is closed
    // first, and then what opening it added is removed.
    LeaveAsFound guard(path);
    if (!guard.NewFolders().empty()) {
        // front() is the deepest missing folder, and create_directories makes the ones above it on
        // the way.
        fs::create_directories(guard.NewFolders().front(), ec);
        if (ec) {
            Refuse(path, "cannot be created: folder '" + guard.NewFolders().front().string() +
                             "': " + ec.message());
        }
    }
    // A store the game may not write would lose every frame's writes.
    if (guard.FileExisted() && access(path.c_str(), W_OK) != 0)
        Refuse(path, "is read-only: the game could not save to it");
    // The folder has to be writable as well as the file, because SQLite creates its log files
    // beside the store. A bare file name has no parent path, so the current folder is tested.
    const fs::path folder = fs::path(path).parent_path();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        Refuse(path, "cannot be saved to: its folder is read-only");
    // The last step that leaves the store unwritten. An existing empty file counts as new too, and
    // then gets its table below.
    const bool isNew = !guard.FileExisted() || CheckExisting(path, guard.WalExisted());

    const char* failing = guard.FileExisted() ? "cannot be set up: " : "cannot be created: ";
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_CREATE is given just for a file that was missing. If an existing one disappears
    // after its check, the open fails instead of starting an empty store in its place.
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | (guard.FileExisted() ? 0 : SQLITE_OPEN_CREATE),
                             nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) Refuse(path, failing + ErrorText(raw));
    sqlite3_extended_result_codes(raw, 1);
    // SQLite quietly falls back to a read-only connection when it may not write the file, so a
    // successful open does not prove that saving will work.
    if (sqlite3_db_readonly(raw, "main") == 1)
        Refuse(path, "is read-only: the game could not save to it");
    // The frame never waits for another program holding the store: its writes are kept for a
    // later frame instead.
    sqlite3_busy_timeout(raw, kLockWaitMs);

    // WAL with a full sync on every commit: a committed frame survives a crash of the process
    // or of the machine, and an interrupted one leaves no trace.
    {
        Stmt wal = Prepare(raw, "PRAGMA journal_mode=WAL");
        const int walRc = wal ? sqlite3_step(wal.get()) : SQLITE_ERROR;
        if (walRc != SQLITE_ROW) Refuse(path, failing + ErrorText(raw));
        if (ColumnText(wal.get(), 0) != "wal")
            Refuse(path, std::string(failing) + "its folder does not allow a write-ahead log");
    }
    // The synchronous setting belongs to the connection and is not kept in the file, so it is set
    // at each opening; WAL mode does stay with the file.
    if (!Run(raw, "PRAGMA synchronous=FULL") || (isNew && !Run(raw, kCreateTable)))
        Refuse(path, failing + ErrorText(raw));
    // From here the store owns the connection, and closes it if preparing the statements fails.
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(db.release(), path));
    store->PrepareStatements();
    // Comes after the last step that can fail; before this point, an exception makes the guard
    // undo what was created.
    guard.Keep();
    return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    sqlite3* raw = nullptr;
    // Needs no file checks, log or sync setting: the data lives inside the connection and is gone
    // once that closes.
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
    const auto prepare = [this](const char* sql, std::string& error) {
        // The flag tells SQLite that the statement will be held for long and reused many times.
        Stmt s = Prepare(db_, sql, SQLITE_PREPARE_PERSISTENT);
        // The message of the statement that failed, before a later one replaces it.
        if (!s && error.empty()) error = ErrorText(db_);
        return s;
    };
    std::string error;
    stmts_->select = prepare("SELECT kind, value FROM prefs WHERE key = ?1", error);
    stmts_->update = prepare("UPDATE prefs SET kind = ?2, value = ?3 WHERE key = ?1", error);
    stmts_->insert = prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", error);
    stmts_->has = prepare("SELECT 1 FROM prefs WHERE key = ?1", error);
    stmts_->entries = prepare("SELECT key, kind, value FROM prefs ORDER BY key", error);
    // IMMEDIATE takes the write lock at the start, so another program's lock shows up in
    // BeginWrite and not halfway through the frame's updates.
    stmts_->begin = prepare("BEGIN IMMEDIATE", error);
    stmts_->commit = prepare("COMMIT", error);
    stmts_->rollback = prepare("ROLLBACK", error);
    for (const Stmt* s : {&stmts_->select, &stmts_->update, &stmts_->insert, &stmts_->has,
                          &stmts_->entries, &stmts_->begin, &stmts_->commit, &stmts_->rollback}) {
        if (!*s) {
            // Finalizes before closing, then clears db_. Refuse throws and the store's destructor
            // still runs; with both members null it neither commits nor closes a second time.
            stmts_.reset();
            sqlite3_close(db_);
            db_ = nullptr;
            Refuse(name_, "cannot be used: " + error);
        }
    }
}

PreferencesStore::~PreferencesStore() {
    // Done first, so that PlayerPrefs is not left pointing at a store that is going away.
    if (PlayerPrefs::Current() == this) PlayerPrefs::Use(nullptr);
    // Commits writes made since the last EndFrame and tries the kept ones once more. Without
    // statements, after a failed PrepareStatements, there is nothing to save with.
    if (stmts_) EndFrame();
    if (!kept_.empty()) {
        Debug::LogError("preferences store '" + name_ + "': " + std::to_string(kept_.size()) +
                        " writes could not be saved and are lost (" + saveError_ + ")");
    }
    stmts_.reset();
    if (db_) sqlite3_close(db_);
}

void PreferencesStore::LogError(const char* what) {
    Debug::LogError("preferences store '" + name_ + "': " + what + " failed: " + ErrorText(db_));
}

void PreferencesStore::SaveFailed(const std::string& why) {
    // saveError_ doubles as the flag for "already reported": a store that stays locked for 100
    // frames logs one error. EndFrame clears it once saving works again.
    if (!saveError_.empty()) return;
    saveError_ = why;
    Debug::LogError("preferences store '" + name_ + "': progress cannot be saved (" + why +
                    "); the game keeps it and saves it as soon as the store can be written");
}

void PreferencesStore::KeepFrameInMemory(const char* what) {
    // Read before the rollback, which would replace the connection's message.
    failure_ = std::string(what) + " failed: " + ErrorText(db_);
    // Some errors, such as a full disk, can make SQLite roll back by itself. Autocommit is then on
    // again and there is no transaction left to end.
    if (!sqlite3_get_autocommit(db_)) sqlite3_step(stmts_->rollback.get());
    sqlite3_reset(stmts_->rollback.get());
    // From now on the frame's writes stay out of the database. Those rolled back are not lost,
    // since frame_ holds the frame's values from its first write.
    inMemory_ = true;
}

bool PreferencesStore::BeginWrite() {
    // Autocommit is off while a transaction is open. Three writes in a frame thus cost one BEGIN,
    // three updates and one COMMIT, and a frame without writes opens no transaction.
    if (!sqlite3_get_autocommit(db_)) return true;
    int rc = sqlite3_step(stmts_->begin.get());
    sqlite3_reset(stmts_->begin.get());
    if (rc != SQLITE_DONE) {
        KeepFrameInMemory("starting a transaction");
        return false;
    }
    return true;
}

bool PreferencesStore::CommitKept() {
    if (!BeginWrite()) return false;
    // kept_ is left untouched until the commit has succeeded, so a failure at any key rolls back
    // the whole batch and loses nothing.
    for (const auto& [key, value] : kept_) {
        if (UpsertValue(key, value) != SQLITE_DONE) {
            KeepFrameInMemory("writing a key");
            return false;
        }
    }
    int rc = sqlite3_step(stmts_->commit.get());
    sqlite3_reset(stmts_->commit.get());
    if (rc != SQLITE_DONE) {
        KeepFrameInMemory("committing the kept writes");
        return false;
    }
    while (!kept_.empty()) {
        // Taking out the map node keeps its key and value buffers for FrameSlot to use again.
        // Nodes beyond the spare limit are freed.
        Writes::node_type slot = kept_.extract(kept_.begin());
        if (spare_.size() < kSpareSlots) spare_.push_back(std::move(slot));
    }
    return true;
}

void PreferencesStore::EndFrame() {
    if (!inMemory_ && !sqlite3_get_autocommit(db_)) {
        int rc = sqlite3_step(stmts_->commit.get());
        sqlite3_reset(stmts_->commit.get());
        // This sets inMemory_, which sends the frame's slots to kept_ in the loop below.
        if (rc != SQLITE_DONE) KeepFrameInMemory("committing the frame's writes");
    }
    // The frame's slots go on to the kept writes, or back to the spares.
    while (!frame_.empty()) {
        Writes::node_type slot = frame_.extract(frame_.begin());
        if (inMemory_) {
            auto kept = kept_.find(slot.key());
            // A key not kept yet moves over with its node. For one already kept the newer value
            // wins: with 5 kept and 7 in the frame, 7 stays and the emptied node goes to the
            // spares.
            if (kept == kept_.end()) {
                kept_.insert(std::move(slot));
                continue;
            }
            kept->second = std::move(slot.mapped());
        }
        if (spare_.size() < kSpareSlots) spare_.push_back(std::move(slot));
    }
    // Also retries a frame that failed just now, so a lock released in the meantime costs no
    // further frame.
    if (!kept_.empty()) CommitKept();
    if (!kept_.empty()) {
        SaveFailed(failure_);
    } else if (!saveError_.empty()) {
        saveError_.clear();
        Debug::Log("preferences store '" + name_ + "': progress is saved again");
    }
    // While writes are kept, the next frame's writes stay in memory as well. Written straight to
    // the table, a newer value could later be overwritten by the older kept one.
    inMemory_ = !kept_.empty();
}

bool PreferencesStore::Flush(int lockWaitMs) {
    // Allows a longer wait than a frame may take, for moments when a pause is acceptable. It also
    // ends the current frame's batch, and the short wait is put back afterwards.
    sqlite3_busy_timeout(db_, lockWaitMs);
    EndFrame();
    sqlite3_busy_timeout(db_, kLockWaitMs);
    return kept_.empty();
}

const PreferencesStore::Value* PreferencesStore::Unsaved(std::string_view key) const {
    // Outside memory mode the table is enough: a connection sees its own uncommitted writes, so a
    // value set earlier in this frame is already read back.
    if (!inMemory_) return nullptr;
    // frame_ is newer than kept_, so it has to be asked first.
    if (auto it = frame_.find(key); it != frame_.end()) return &it->second;
    if (auto it = kept_.find(key); it != kept_.end()) return &it->second;
    return nullptr;
}

namespace {
bool BindKey(sqlite3_stmt* s, std::string_view key) {
    // The key is bound without a copy and has to outlive the step; the callers' ResetOnExit drops
    // the binding before they return.
    return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}
}  // namespace

namespace {
// Looks `key` up and hands its row to `extract` when the row is of `kind`; `def` otherwise.
// `fail` reports a store error.
template <class T, class Extract, class Fail>
T ReadValue(sqlite3_stmt* s, std::string_view key, std::string_view kind, T def, Extract extract,
            Fail fail) {
    ResetOnExit reset{s};
    if (!BindKey(s, key)) {
        fail();
        return def;
    }
    int rc = sqlite3_step(s);
    // Values are not converted between kinds: a key saved as the int 5 gives GetFloat its default.
    // The result is built before reset runs, because the column's memory does not outlast it.
    if (rc == SQLITE_ROW) return IsKind(s, 0, kind) ? extract(s, def) : def;
    if (rc != SQLITE_DONE) fail();
    return def;
}
}  // namespace

int PreferencesStore::GetInt(std::string_view key, int def) {
    // An unsaved value of another kind gives the default too. The stored row is not consulted,
    // since that value is about to replace it.
    if (const Value* v = Unsaved(key))
        return std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
    return ReadValue(
        stmts_->select.get(), key, "int", def,
        [](sqlite3_stmt* s, int fallback) {
            if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return fallback;
            sqlite3_int64 v = sqlite3_column_int64(s, 1);
            // SQLite integers have 64 bits. A stored 3000000000 lies above the int maximum of
            // 2147483647 and gives the default instead of a wrapped number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return fallback;
            return static_cast<int>(v);
        },
        [this] { LogError("reading a key"); });
}

float PreferencesStore::GetFloat(std::string_view key, float def) {
    if (const Value* v = Unsaved(key))
        return std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
    return ReadValue(
        stmts_->select.get(), key, "float", def,
        [](sqlite3_stmt* s, float fallback) {
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_FLOAT:
                // The column has no declared type, so another tool may have stored a whole number
                // as an integer; 2 then reads as 2.0.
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

std::string PreferencesStore::GetString(std::string_view key, std::string_view defText) {
    const std::string def(defText);
    if (const Value* v = Unsaved(key))
        return std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : def;
    return ReadValue(
        stmts_->select.get(), key, "text", def,
        [](sqlite3_stmt* s, const std::string& fallback) {
            return sqlite3_column_type(s, 1) == SQLITE_TEXT ? ColumnText(s, 1) : fallback;
        },
        [this] { LogError("reading a key"); });
}

bool PreferencesStore::HasKey(std::string_view key) {
    // A key of whatever kind counts, so true does not promise that a given getter will find its
    // own kind.
    if (Unsaved(key)) return true;
    sqlite3_stmt* s = stmts_->has.get();
    ResetOnExit reset{s};
    if (!BindKey(s, key)) {
        LogError("reading a key");
        return false;
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogError("reading a key");
    // A store error is logged and reads as an absent key.
    return rc == SQLITE_ROW;
}

namespace {
template <class BindValue>
int BindAndStep(sqlite3_stmt* s, std::string_view key, const char* kind, BindValue bindValue) {
    ResetOnExit reset{s};
    int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    // Each step runs just when the one before it succeeded, so rc names the first failure. Success
    // is SQLITE_DONE, as neither statement returns rows.
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = bindValue(s);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc;
}

// An update, and an insert only for a new key: an upsert inside a transaction opens a
// statement journal every time, which costs several times the update itself.
template <class BindValue>
int Upsert(sqlite3* db, sqlite3_stmt* update, sqlite3_stmt* insert, std::string_view key,
           const char* kind, BindValue bindValue) {
    int rc = BindAndStep(update, key, kind, bindValue);
    // rc comes first, because after a failed update the change count belongs to an earlier
    // statement. A matched row counts even if its value stays the same, so 0 means the key is new.
    // The callers hold the write lock through BeginWrite, so no other program can add the key in
    // between.
    if (rc != SQLITE_DONE || sqlite3_changes(db) > 0) return rc;
    return BindAndStep(insert, key, kind, bindValue);
}

struct ValueBinder {
    sqlite3_stmt* s;
    int operator()(int v) const { return sqlite3_bind_int(s, 3, v); }
    // Widening a float to double is exact, so GetFloat's cast back returns the same value.
    int operator()(float v) const { return sqlite3_bind_double(s, 3, static_cast<double>(v)); }
    int operator()(const std::string& v) const {
        return sqlite3_bind_text64(s, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
};

const char* KindOf(const std::variant<int, float, std::string>& value) {
    // Indexed by the variant's alternative, so the order here has to follow int, float,
    // std::string, and the names have to match the table's CHECK.
    static constexpr const char* kKinds[] = {"int", "float", "text"};
    return kKinds[value.index()];
}
}  // namespace

int PreferencesStore::UpsertValue(std::string_view key, const Value& value) {
    return Upsert(db_, stmts_->update.get(), stmts_->insert.get(), key, KindOf(value),
                  [&value](sqlite3_stmt* s) { return std::visit(ValueBinder{s}, value); });
}

// The returned slot may still hold another key's old value, so the caller has to overwrite it. A
// second write to the same key in a frame gets the same slot.
PreferencesStore::Value& PreferencesStore::FrameSlot(std::string_view key) {
    if (auto it = frame_.find(key); it != frame_.end()) return it->second;
    if (spare_.empty()) return frame_.emplace(std::string(key), Value{}).first->second;
    Writes::node_type slot = std::move(spare_.back());
    spare_.pop_back();
    // A node taken out of the map may have its key changed; assigning reuses the old key's buffer,
    // which spares an allocation when it is large enough.
    slot.key().assign(key);
    return frame_.insert(std::move(slot)).position->second;
}

namespace {
void Assign(std::variant<int, float, std::string>& slot, int value) {
    slot = value;
}
void Assign(std::variant<int, float, std::string>& slot, float value) {
    slot = value;
}
void Assign(std::variant<int, float, std::string>& slot, std::string_view value) {
    // Text over text reuses the string's buffer; another kind in the slot is replaced by a new
    // string.
    if (auto* text = std::get_if<std::string>(&slot))
        text->assign(value);
    else
        slot.emplace<std::string>(value);
}
}  // namespace

template <class T>
void PreferencesStore::Write(std::string_view key, const T& value) {
    // The value is recorded before the database is touched, so a failure at any later point in the
    // frame still finds it in frame_.
    Value& slot = FrameSlot(key);
    Assign(slot, value);
    // In memory mode the store is left alone until EndFrame. A failed BeginWrite has already
    // switched to that mode itself, so just a failed upsert is handled here.
    if (!inMemory_ && BeginWrite() && UpsertValue(key, slot) != SQLITE_DONE)
        KeepFrameInMemory("writing a key");
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    Write(key, value);
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Write(key, value);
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
                // Narrowed first, so that 0.1f is listed as 0.1 and not as 0.10000000149011612,
                // the digits of its double form.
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
    // The rows read before the error are still returned.
    if (rc != SQLITE_DONE) LogError("listing the keys");
    if (!inMemory_) return entries;

    // std::string orders by bytes, as SQLite's default collation does for the query's ORDER BY, so
    // the merged list comes out in the same order as a plain one.
    std::map<std::string, Entry> merged;
    for (auto& e : entries) merged.emplace(e.key, std::move(e));
    // The older writes go first, so that the frame's values replace kept ones, and both replace
    // what the table holds.
    for (const Writes* writes : {&kept_, &frame_}) {
        for (const auto& [key, value] : *writes) {
            Entry e{key, KindOf(value), {}};
            if (auto* i = std::get_if<int>(&value)) e.value = FormatNumber(*i);
            if (auto* f = std::get_if<float>(&value))
                e.value = std::isnan(*f) ? "nan" : FormatNumber(*f);
            if (auto* t = std::get_if<std::string>(&value)) e.value = *t;
            merged.insert_or_assign(key, std::move(e));
        }
    }
    entries.clear();
    for (auto& [key, e] : merged) entries.push_back(std::move(e));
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
    // One warning stands for the dropped writes until Use is called again.
    if (State().warned) return;
    State().warned = true;
    Debug::LogWarning("PlayerPrefs: no preferences store in use; writes are dropped");
}
}  // namespace

void PlayerPrefs::Use(PreferencesStore* store) {
    // The store is not owned: it has to outlive its use here, and its destructor takes it out if
    // it is still current.
    State().store = store;
    State().warned = false;
}

PreferencesStore* PlayerPrefs::Current() {
    return State().store;
}

int PlayerPrefs::GetInt(std::string_view key, int def) {
    PreferencesStore* s = Current();
    // Reading without a store gives the default and logs nothing; only writes warn, because they
    // lose data.
    return s ? s->GetInt(key, def) : def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    PreferencesStore* s = Current();
    return s ? s->GetFloat(key, def) : def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    PreferencesStore* s = Current();
    return s ? s->GetString(key, def) : std::string(def);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PreferencesStore* s = Current();
    return s && s->HasKey(key);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PreferencesStore* s = Current()) return s->SetInt(key, value);
    WarnNoStore();
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PreferencesStore* s = Current()) return s->SetFloat(key, value);
    WarnNoStore();
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PreferencesStore* s = Current()) return s->SetString(key, value);
    WarnNoStore();
}

void PlayerPrefs::EndFrame() {
    if (PreferencesStore* s = Current()) s->EndFrame();
}

// Builds the path without touching the disk; OpenFile creates missing folders. With XDG_DATA_HOME
// unset and HOME=/home/u it gives /home/u/.local/share/offroad/prefs.sqlite.
std::string DefaultPrefsPath() {
    namespace fs = std::filesystem;
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // a relative XDG_DATA_HOME is to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // Without HOME the user's entry in the password database is asked, and failing that
            // the path starts at the current folder.
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "offroad" / "prefs.sqlite").string();
}

}  // namespace engine
