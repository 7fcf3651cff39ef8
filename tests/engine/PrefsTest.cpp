/*
 * Checks a key-value store kept in a SQLite file: typed reads and writes, commits by frame,
 * refusal of files it cannot use, and behaviour when saving fails. Most tests put a file in a
 * fresh temporary folder, act through the store, and then look at the result through a separate
 * SQLite connection or as raw bytes, so the store's own answers are not the only evidence. Tables
 * of cases drive the checks of value kinds and of bad files, while forked processes, pipes and a
 * tiny mounted disk produce locks, leftover journals and full disks. Helpers undo what they set up
 * in their destructors, so declaration order matters: the folder comes first and goes last, after
 * the stores and mounts inside it. The last tests cover the static access to a current store and
 * the choice of the default path.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "tests/support/PrefsPrinting.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::StoreError;
using Entry = PreferencesStore::Entry;

namespace {

// A private folder for one test, deleted with everything in it. Tests declare it before any store
// or connection, so those are closed by the time the tree is removed.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "offroad-prefs-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why the pattern is a writable string and
        // is read back afterwards as the real path.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the whole test run.
        fs::remove_all(path_, ec);
    }
    // Only joins the names and creates nothing. The name may hold subfolders that do not exist
    // yet, and the empty name gives the folder itself.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Collects log messages while it is alive and puts the earlier sink back afterwards. The installed
// lambda holds this object's address, so the object must stay where it was built until its
// destructor has run.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Debug::SetSink([this](engine::LogLevel level, const std::string& m) {
            lines.push_back({level, m});
        });
    }
    ~LogCapture() { engine::Debug::SetSink(previous_); }
    size_t Count(engine::LogLevel level) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.first == level;
        return n;
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    engine::Debug::Sink previous_;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that
// compare before and after need to know that the first read found something.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A plain SQLite connection, for setting up files and looking at them from outside the store.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
    }
    ~RawDb() { sqlite3_close(db_); }
    // Runs fixed statements; returns the first column of the last row, if any.
    std::optional<std::string> Run(const std::string& sql) {
        // Several statements may be given in one string: each prepare compiles one and moves tail
        // past it. The result is carried across statements, so a later one without rows leaves an
        // earlier value in place. No row at all gives nullopt, while a NULL column gives an empty
        // string.
        std::optional<std::string> result;
        const char* tail = sql.c_str();
        while (*tail) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, tail, -1, &s, &tail) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_));
            // Trailing blanks or a comment compile to no statement, which ends the loop without an
            // error.
            if (!s) break;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                // SQLite owns this text and may free it at the next step, so it is copied at once.
                // The copy stops at the first NUL byte.
                result = t ? reinterpret_cast<const char*>(t) : "";
            }
            // Finalizing comes before the check so that a throw leaves no statement open;
            // sqlite3_close refuses to close a connection that still has one. The error message is
            // still available afterwards.
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

using Value = std::variant<int, float, std::string>;

void Write(PreferencesStore& store, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) store.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
}

// Reads through the accessor of the default's kind.
Value Read(PreferencesStore& store, const std::string& key, const Value& def) {
    // The result has the same alternative as the default, even when the stored kind differs. A
    // mismatch of kinds therefore shows up as the default value and not as another variant index,
    // and a case's expected value must be of the default's kind.
    if (auto* i = std::get_if<int>(&def)) return store.GetInt(key, *i);
    if (auto* f = std::get_if<float>(&def)) return store.GetFloat(key, *f);
    return store.GetString(key, std::get<std::string>(def));
}

// Floats compare by bits, so NaN and -0 are checked exactly.
bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // Comparing bytes tells -0.0f from 0.0f, which == would call equal. The second half
        // accepts any two NaNs whatever their payload bits, since == would reject even identical
        // ones.
        return std::memcmp(fa, &fb, sizeof fb) == 0 || (std::isnan(*fa) && std::isnan(fb));
    }
    return a == b;
}

std::string Show(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        std::ostringstream os;
        // Nine significant digits are enough to tell any two floats apart, so a failure message
        // never shows the same text for two different values.
        os.precision(9);
        os << "float " << *f;
        return os.str();
    }
    return "text \"" + std::get<std::string>(v) + "\"";
}

// One row of the table below: the writes are made in order, then the key is read once. Where a
// stored value should be found, the default differs from it, so a read that wrongly falls back is
// noticed; negative zero, for example, is read with a default of 1.
struct TypedCase {
    const char* what;
    std::vector<std::pair<std::string, Value>> writes;
    std::string key;
    Value def;  // also picks the accessor
    Value expected;
};

// The length is given because the plain constructor would stop at the NUL and keep only "a". The
// six bytes are a, NUL, b, a space and the two bytes of one UTF-8 character.
const std::string kNulText("a\0b \xC3\xBC", 6);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The rows that read one kind as another pin down that nothing is converted: 5 written as an int
// and read as a float with default 1.5 gives 1.5, and the text "42" read as an int with default 9
// gives 9. When a key is written twice with different kinds, only the later kind remains readable.
const std::vector<TypedCase> kTypedCases = {
    {"absent int", {}, "k", 7, 7},
    {"absent float", {}, "k", 2.5f, 2.5f},
    {"absent text", {}, "k", std::string("none"), std::string("none")},
    {"int", {{"k", 42}}, "k", 0, 42},
    {"int minimum", {{"k", INT_MIN}}, "k", 0, INT_MIN},
    {"int maximum", {{"k", INT_MAX}}, "k", 0, INT_MAX},
    {"float fraction", {{"k", 0.1f}}, "k", 0.0f, 0.1f},
    {"float largest", {{"k", FLT_MAX}}, "k", 0.0f, FLT_MAX},
    {"float smallest subnormal", {{"k", FLT_TRUE_MIN}}, "k", 0.0f, FLT_TRUE_MIN},
    {"float negative zero", {{"k", -0.0f}}, "k", 1.0f, -0.0f},
    {"float infinity", {{"k", -kInf}}, "k", 0.0f, -kInf},
    {"float NaN", {{"k", kNaN}}, "k", 1.0f, kNaN},
    {"text", {{"k", std::string("hello")}}, "k", std::string(), std::string("hello")},
    {"empty text is a value", {{"k", std::string()}}, "k", std::string("d"), std::string()},
    {"text with NUL and UTF-8", {{"k", kNulText}}, "k", std::string(), kNulText},
    {"int read as float", {{"k", 5}}, "k", 1.5f, 1.5f},
    {"int read as text", {{"k", 5}}, "k", std::string("d"), std::string("d")},
    {"float read as int", {{"k", 5.0f}}, "k", 9, 9},
    {"float read as text", {{"k", 5.0f}}, "k", std::string("d"), std::string("d")},
    {"numeric text read as int", {{"k", std::string("42")}}, "k", 9, 9},
    {"numeric text read as float", {{"k", std::string("4.5")}}, "k", 1.0f, 1.0f},
    {"text over int: old kind reads default", {{"k", 5}, {"k", std::string("five")}}, "k", 9, 9},
    {"text over int: new kind reads value",
     {{"k", 5}, {"k", std::string("five")}},
     "k",
     std::string(),
     std::string("five")},
    {"float over int", {{"k", 5}, {"k", 2.5f}}, "k", 0.0f, 2.5f},
    {"int over float", {{"k", 2.5f}, {"k", 5}}, "k", 0, 5},
    {"last write wins", {{"k", 1}, {"k", 2}}, "k", 0, 2},
    {"keys are case-sensitive", {{"Money", 5}}, "money", 0, 0},
    {"other keys stay apart", {{"a", 1}, {"b", 2}}, "a", 0, 1},
    {"empty key", {{"", 3}}, "", 0, 3},
};

TEST(PreferencesStore, TypedValuesInTheFrameAndAfterReopen) {
    TempDir dir;
    int n = 0;
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.what);
        // Each case has a file of its own, so a key left by one case cannot satisfy the next.
        const std::string path = dir.File("case" + std::to_string(n++) + ".sqlite");
        {
            auto store = PreferencesStore::OpenFile(path);
            for (const auto& [key, value] : c.writes) Write(*store, key, value);
            // This read comes before EndFrame, so it must be answered from writes not yet
            // committed. The store is then destroyed at the end of the block, and the second read
            // can only come from the file.
            Value got = Read(*store, c.key, c.def);
            EXPECT_TRUE(Same(got, c.expected)) << "in frame: " << Show(got);
            store->EndFrame();
        }
        auto reopened = PreferencesStore::OpenFile(path);
        Value got = Read(*reopened, c.key, c.def);
        EXPECT_TRUE(Same(got, c.expected)) << "after reopen: " << Show(got);
    }
}

// A frame's writes live in slots that later frames take again, for the same key or another:
// what is read back and listed is always the latest write, whatever the slot held before.
TEST(PreferencesStore, SlotsTakenAgainHoldOnlyTheLatestWrite) {
    auto store = PreferencesStore::OpenInMemory();
    // This local type hides the Write function inside the test, so the loop below calls the
    // store's setters directly.
    struct Write {
        const char* key;
        std::variant<int, float, std::string> value;
    };
    const std::vector<std::vector<Write>> frames = {
        {{"owned_vehicle_FrontWheelsWidth_0", 0.5f},
         {"owned_vehicle_0_customization_FrontWheelsWidth_0.5", 1},
         {"label", std::string("a text well past the short-string room")}},
        // The same keys again, a kind changed, a key written twice in the frame.
        {{"owned_vehicle_FrontWheelsWidth_0", 0.51f},
         {"label", 7},
         {"label", std::string("b")},
         {"owned_vehicle_0_customization_FrontWheelsWidth_0.51", 1}},
        // New keys, shorter and longer than the ones whose slots they take.
        {{"x", 3},
         {"owned_vehicle_0_customization_FrontWheelsWidth_0.52_and_then_some_more", 2},
         {"owned_vehicle_FrontWheelsWidth_0", std::string("text now")}},
        {},
        {{"label", 1.25f}},
    };
    // The map orders its keys by bytes, which is the order Entries must return, so it can be
    // turned into the wanted list without sorting. Assigning to an existing key replaces kind and
    // text together: after the second frame "label" is the text "b", with no trace of the 7
    // written just before it.
    std::map<std::string, Entry> expected;
    for (size_t f = 0; f < frames.size(); ++f) {
        for (const Write& w : frames[f]) {
            if (auto* i = std::get_if<int>(&w.value)) {
                store->SetInt(w.key, *i);
                expected[w.key] = {w.key, "int", std::to_string(*i)};
            } else if (auto* x = std::get_if<float>(&w.value)) {
                store->SetFloat(w.key, *x);
                // Default stream precision is six digits, which prints the floats used here (0.5,
                // 0.51 and 1.25) in their short form.
                std::ostringstream text;
                text << *x;
                expected[w.key] = {w.key, "float", text.str()};
            } else {
                const std::string& t = std::get<std::string>(w.value);
                store->SetString(w.key, t);
                expected[w.key] = {w.key, "text", t};
            }
        }
        // The same checks run twice for each frame, once with its writes pending and once after
        // EndFrame, which is called at the bottom of the first pass only. The frame without writes
        // goes through this too, so ending an empty frame must change nothing.
        for (int ended = 0; ended < 2; ++ended) {
            std::vector<Entry> want;
            for (const auto& [key, e] : expected) want.push_back(e);
            EXPECT_EQ(store->Entries(), want) << "frame " << f << (ended ? " ended" : "");
            for (const auto& [key, e] : expected) {
                if (e.kind == "int") {
                    EXPECT_EQ(std::to_string(store->GetInt(key, -1)), e.value) << key;
                } else if (e.kind == "text") {
                    EXPECT_EQ(store->GetString(key, "none"), e.value) << key;
                } else {
                    EXPECT_EQ(store->GetInt(key, -1), -1) << key;  // another kind reads default
                }
            }
            if (!ended) store->EndFrame();
        }
    }
    // The loop checks floats only by their listed text and by the refused int read, so the value
    // itself is read here. It was set in the last frame, over an int and two texts.
    EXPECT_FLOAT_EQ(store->GetFloat("label"), 1.25f);
    EXPECT_EQ(store->GetString("owned_vehicle_FrontWheelsWidth_0"), "text now");
    EXPECT_EQ(store->UnsavedWrites(), 0u);
}

TEST(PreferencesStore, HasKeyForEveryKindOnly) {
    auto store = PreferencesStore::OpenInMemory();
    // Zero and empty values are used on purpose: a key exists because it was written, not because
    // its value differs from a default.
    store->SetInt("i", 0);
    store->SetFloat("f", 0.0f);
    store->SetString("t", "");
    EXPECT_TRUE(store->HasKey("i"));
    EXPECT_TRUE(store->HasKey("f"));
    EXPECT_TRUE(store->HasKey("t"));
    EXPECT_FALSE(store->HasKey("I"));
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST(PreferencesStore, EntriesAreSortedAndPrintedAsText) {
    auto store = PreferencesStore::OpenInMemory();
    store->SetString("zeta", "last");
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one negated int literal.
    store->SetInt("alpha", -2147483647 - 1);
    // Floats are listed with the fewest digits that read back as the same float: 0.1f is "0.1" and
    // not 0.100000001, and the smallest subnormal, about 1.4e-45, needs only "1e-45".
    store->SetFloat("beta", 0.1f);
    store->SetFloat("beta_big", 3.4028235e38f);
    store->SetFloat("beta_tiny", 1e-45f);
    store->SetFloat("beta_whole", 250.0f);
    store->SetInt("Gamma", 7);  // upper case sorts first
    store->SetInt("mid", 1);
    store->SetString("mid", "replaced");
    const std::vector<Entry> expected = {
        {"Gamma", "int", "7"},           {"alpha", "int", "-2147483648"},
        {"beta", "float", "0.1"},        {"beta_big", "float", "3.4028235e+38"},
        {"beta_tiny", "float", "1e-45"}, {"beta_whole", "float", "250"},
        {"mid", "text", "replaced"},     {"zeta", "text", "last"},
    };
    EXPECT_EQ(store->Entries(), expected);
}

TEST(PreferencesStore, FrameWritesReachTheFileTogetherAtEndFrame) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    // A second connection sees only committed rows, so its count stays 0 while the store already
    // answers with its own pending write, and becomes 2 in one step at EndFrame.
    RawDb outside(path);

    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_EQ(store->GetInt("a"), 1);  // the frame sees its own writes
    EXPECT_EQ(outside.Run("SELECT count(*) FROM prefs"), "0");
    store->EndFrame();
    EXPECT_EQ(outside.Run("SELECT count(*) FROM prefs"), "2");

    store->SetInt("a", 3);
    store = nullptr;  // destruction commits the frame in progress
    EXPECT_EQ(outside.Run("SELECT value FROM prefs WHERE key = 'a'"), "3");
}

TEST(PreferencesStore, NewFileGetsFolderAndTable) {
    TempDir dir;
    const std::string path = dir.File("deep/er/folder/prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    store->SetInt("x", 1);
    store->EndFrame();
    EXPECT_TRUE(fs::is_regular_file(path));
    RawDb raw(path);
    // Joining the definitions of all tables into one string checks two things at once: the exact
    // text of the definition, and that there is no second table, which would appear after a
    // semicolon.
    EXPECT_EQ(raw.Run("SELECT group_concat(sql, ';') FROM sqlite_master WHERE type = 'table'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN "
              "('int','float','text')), value)");
}

// The files SQLite left beside `path`.
std::string Sidecars(const std::string& path) {
    // The suffixes found are joined, so an empty result means none is there and a failing
    // comparison names the files that were left.
    std::string found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + suffix)) found += suffix;
    return found;
}

// A closed store of `keys` entries, several pages long.
std::string MakeStore(const std::string& path, int keys) {
    {
        // The inner block closes the store before the bytes are read, so the returned copy is that
        // of a finished file and not of one still in use.
        auto store = PreferencesStore::OpenFile(path);
        for (int i = 0; i < keys; ++i)
            store->SetString("key" + std::to_string(i),
                             std::string(40, static_cast<char>('a' + i % 26)));
        store->EndFrame();
    }
    return ReadBytes(path);
}

struct BadFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

void MakeDb(const std::string& path, const std::string& sql) {
    // The temporary connection lives until the end of this statement, so the file is closed before
    // the caller reads it.
    RawDb(path).Run(sql);
}

// The rows go from files that are no database at all, through sound databases with a different
// layout, to real headers with nothing usable behind them. The layout cases matter because SQLite
// opens such files without complaint, so the store has to compare the schema itself.
const std::vector<BadFile> kBadFiles = {
    {"garbage bytes",
     [](const std::string& p) {
         std::string bytes = "not a database\n";
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) & 0xff);
         WriteBytes(p, bytes);
     }},
    {"SQLite header over garbage",
     [](const std::string& p) {
         // The explicit length keeps the NUL that belongs to the 16-byte signature. With 4080
         // filler bytes the file is 4096 bytes long.
         WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
     }},
    {"another game's table",
     [](const std::string& p) {
         MakeDb(p,
                "CREATE TABLE scores(name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES('ann', 12)");
     }},
    {"prefs table beside another table",
     [](const std::string& p) {
         MakeDb(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value);"
                "CREATE TABLE extra(x)");
     }},
    {"prefs table with other columns",
     [](const std::string& p) {
         MakeDb(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                "INSERT INTO prefs VALUES('money', 5)");
     }},
    {"prefs table with a typed value column",
     [](const std::string& p) {
         MakeDb(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value TEXT)");
     }},
    {"prefs table without its key",
     [](const std::string& p) { MakeDb(p, "CREATE TABLE prefs(key TEXT, kind TEXT, value)"); }},
    {"WAL header over garbage",
     [](const std::string& p) {
         // Keeps the 100-byte header of a real store and replaces the rest up to 4096 bytes. Bytes
         // 18 and 19 of a SQLite header are its write and read versions, and 2 in both marks WAL
         // mode, in which merely reading can create files beside the database.
         std::string bytes = MakeStore(p, 1).substr(0, 100) + std::string(3996, '\x5a');
         bytes[18] = bytes[19] = 2;
         WriteBytes(p, bytes);
     }},
    {"prefs table with no schema page behind the header",
     [](const std::string& p) { WriteBytes(p, MakeStore(p, 1).substr(0, 100)); }},
};

TEST(PreferencesStore, InvalidFileIsRefusedByNameAndLeftAsItWas) {
    TempDir dir;
    int n = 0;
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        const std::string path = dir.File("bad" + std::to_string(n++) + ".sqlite");
        bad.make(path);
        const std::string before = ReadBytes(path);
        // Without this, a generator that wrote nothing would compare an empty string with an empty
        // string and pass.
        ASSERT_FALSE(before.empty());
        try {
            PreferencesStore::OpenFile(path);
            // Reached only if the open succeeded. An exception of another type is not caught below
            // and fails the test as well, so the refusal has to be a StoreError, and its text has
            // to contain the path.
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(Sidecars(path), "");
    }
}

// `text` inside an SQL string literal: each quote doubled.
std::string Quoted(const std::string& text) {
    // Turns ('int') into (''int''), so the text survives being placed inside another quoted
    // string.
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}

// A store whose prefs table was redefined in place (a schema-writing tool's work): the CHECK
// clause cut short, calling what does not exist, naming another column, holding a query, or
// leaving out a kind. Each is refused before anything is written, as damaged.
TEST(PreferencesStore, AStoreWithAnEditedTableDefinitionIsRefusedUntouchedAsDamaged) {
    const char* checks[] = {
        "CHECK(kind IN ('int','float','text')",
        "CHECK(missing_function(kind))",
        "CHECK(other IN ('int'))",
        "CHECK(kind IN (SELECT 1))",
        "CHECK(kind IN ('int','float'))",
        "CHECK(kind IN ('int','float','text') AND random())",
        "",
    };
    TempDir dir;
    int n = 0;
    for (const char* check : checks) {
        SCOPED_TRACE(check);
        const std::string path = dir.File("edited" + std::to_string(n++) + ".sqlite");
        MakeStore(path, 3);
        // writable_schema lets an UPDATE change the stored definition text without SQLite checking
        // it, which CREATE TABLE would not allow. The whole definition is itself a string literal
        // here, so the quotes in the clause must be doubled.
        RawDb(path).Run(std::string("PRAGMA writable_schema=ON;"
                                    "UPDATE sqlite_master SET sql = 'CREATE TABLE prefs(key TEXT "
                                    "PRIMARY KEY, kind TEXT ") +
                        Quoted(check) + ", value)' WHERE name = 'prefs'");
        const std::string before = ReadBytes(path);
        try {
            PreferencesStore::OpenFile(path);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            // The wording is checked too, so a store whose definition was altered is reported as
            // damaged and not refused for some unrelated reason.
            EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(Sidecars(path), "");
    }
}

TEST(PreferencesStore, FolderInTheWayIsRefused) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    fs::create_directories(path);
    EXPECT_THROW(PreferencesStore::OpenFile(path), StoreError);
}

// Refused files stay byte for byte as they were, with nothing left beside them; accepted ones
// are sound. The files are a real store cut short and a real store with bytes changed.
TEST(PreferencesStore, DamagedStoresAreRefusedUntouchedAndNoUnsoundOneIsAccepted) {
    TempDir dir;
    const std::string original = MakeStore(dir.File("original.sqlite"), 300);
    // Makes sure the store spans several pages, so that cuts and changed bytes land in more than
    // the first one.
    ASSERT_GT(original.size(), 16000u);
    std::vector<std::pair<std::string, std::string>> files;
    // Cuts fall at 1, 62, 123 and so on. The odd step makes them land at varied places within
    // pages instead of only on page boundaries.
    for (size_t cut = 1; cut < original.size(); cut += 61)
        files.emplace_back("cut at " + std::to_string(cut), original.substr(0, cut));
    std::mt19937 rng(12);
    // Positions start at 16, behind the signature, because a changed signature would be refused at
    // once and test nothing deeper. The fixed seed repeats the same files on each run with the
    // same library.
    std::uniform_int_distribution<size_t> at(16, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 8);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = original;
        // A position may be drawn twice and a byte may be replaced by itself, so some of these
        // files can still be sound. That is why acceptance is allowed below and judged by an
        // integrity check.
        for (int n = count(rng); n > 0; --n) bytes[at(rng)] = static_cast<char>(byte(rng));
        files.emplace_back("changed " + std::to_string(i), bytes);
    }
    int refused = 0;
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::string path = dir.File("store.sqlite");
        fs::remove(path);
        WriteBytes(path, bytes);
        try {
            // Entries is called inside the try because damage in a row page may only show when
            // rows are read. The temporary store is destroyed at the end of the statement, so it
            // is closed before the file is examined.
            PreferencesStore::OpenFile(path)->Entries();
        } catch (const StoreError&) {
            ++refused;
            ASSERT_EQ(ReadBytes(path), bytes) << "a refused file was changed";
            ASSERT_EQ(Sidecars(path), "");
            continue;
        }
        ASSERT_EQ(RawDb(path).Run("PRAGMA integrity_check"), "ok")
            << "an unsound file was accepted";
    }
    // Guards against a run in which nothing was refused and the checks in the handler never ran.
    EXPECT_GT(refused, 0);
}

// Another process holds the store's write lock. The frames go on without waiting; their writes
// are read back from memory and reach the file, each frame whole, once the lock is free.
TEST(PreferencesStore, LockedStoreKeepsTheWritesUntilItCanCommitThem) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    store->SetInt("coins", 1);
    store->EndFrame();

    // The first pipe tells the parent that the lock is held, the second tells the child to let go.
    // Blocking reads on both give a fixed order without sleeps.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        RawDb other(path);
        other.Run("BEGIN IMMEDIATE");
        char c = 1;
        // The byte is sent only after BEGIN IMMEDIATE has succeeded, so the parent never starts
        // its frames too early. The child leaves through _exit, because a normal exit path would
        // run destructors copied by fork, including the one that deletes the folder.
        if (write(locked[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(1);
        other.Run("COMMIT");
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(locked[0], &c, 1), 1);

    LogCapture log;
    for (int frame = 2; frame <= 20; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        store->SetInt("coins", frame);
        store->SetString("bought", "item " + std::to_string(frame));
        store->EndFrame();
        // A bound on blocking, far above the frame's own cost and below the old 200 ms wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_EQ(store->GetInt("coins"), frame);
    }
    // Nineteen frames made 38 writes, but they touch only two keys: a later write to a key
    // replaces the one still waiting, so the backlog grows with the keys and not with time.
    EXPECT_EQ(store->UnsavedWrites(), 2u);
    EXPECT_NE(store->SaveError(), "");
    const std::vector<Entry> during = {{"bought", "text", "item 20"}, {"coins", "int", "20"}};
    EXPECT_EQ(store->Entries(), during);
    // The holder's lock blocks writers but not readers, so an outside connection can still look
    // and finds the value from before the lock.
    EXPECT_EQ(RawDb(path).Run("SELECT value FROM prefs WHERE key = 'coins'"), "1");

    ASSERT_EQ(write(release[1], &c, 1), 1);
    int status = 0;
    // Waiting for the child to exit guarantees that its COMMIT is done. Otherwise the next
    // EndFrame could still meet the lock and the count of unsaved writes would depend on timing.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    store->SetInt("after", 1);
    store->EndFrame();
    EXPECT_EQ(store->UnsavedWrites(), 0u);
    EXPECT_EQ(store->SaveError(), "");
    RawDb outside(path);
    EXPECT_EQ(outside.Run("SELECT group_concat(key || '=' || value, ',') FROM "
                          "(SELECT * FROM prefs ORDER BY key)"),
              "after=1,bought=item 20,coins=20");
    // Said once when saving stops and once when it works again.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find("progress cannot be saved"), std::string::npos);
    EXPECT_NE(log.lines[0].second.find("locked"), std::string::npos) << log.lines[0].second;
    EXPECT_EQ(log.lines[1].first, engine::LogLevel::Info);
    EXPECT_NE(log.lines[1].second.find("progress is saved again"), std::string::npos);
}

// A writer killed in the middle of a large transaction leaves a journal that only a writer may
// play back: the store must still open, holding what was committed and none of the rest.
TEST(PreferencesStore, AStoreLeftWithAJournalToPlayBackOpensWithWhatWasCommitted) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    {
        auto store = PreferencesStore::OpenFile(path);
        store->SetInt("coins", 5);
        store->EndFrame();
    }
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        RawDb killed(path);
        // A tiny cache spills the open transaction into the file itself.
        killed.Run(
            "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            "INSERT INTO prefs SELECT 'k' || i, 'text', printf('%.200c', 'x') FROM n;");
        _exit(0);  // no rollback, no close: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Checks the precondition: without a journal on disk the store would open an ordinary file and
    // the test would prove nothing.
    ASSERT_TRUE(fs::exists(path + "-journal")) << "the writer left no journal to play back";

    std::unique_ptr<PreferencesStore> store;
    ASSERT_NO_THROW(store = PreferencesStore::OpenFile(path));
    const std::vector<Entry> committed = {{"coins", "int", "5"}};
    EXPECT_EQ(store->Entries(), committed);
}

// A small file system of its own, mounted for a test; skips the test where that is not allowed.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& at) : at_(at) {
        fs::create_directories(at_);
        // Mounting needs privileges, so failure is recorded and not thrown; callers ask Mounted
        // and skip.
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH lets the unmount succeed even if a file there is still open. It has to happen
        // before the enclosing temporary folder is removed, so tests declare the disk after the
        // folder.
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // Writes a file until the disk is full.
    void Fill() {
        std::string block(4096, 'x');
        FILE* f = fopen((at_ + "/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // fwrite may only fill the stream's buffer, so the flush is what brings a full disk to
        // light.
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        fclose(f);
        // Once a whole block no longer fits, one-byte files use up what is left, until creating or
        // writing one fails.
        for (int i = 0; i < 64; ++i) {  // the last few bytes
            f = fopen((at_ + "/filler" + std::to_string(i)).c_str(), "wb");
            if (!f) break;
            const bool full = fwrite("x", 1, 1, f) != 1 || fflush(f) != 0;
            fclose(f);
            if (full) break;
        }
    }
    void Free() {
        for (const auto& e : fs::directory_iterator(at_))
            if (e.path().filename().string().starts_with("filler")) fs::remove(e.path());
    }

private:
    std::string at_;
    bool mounted_ = false;
};

TEST(PreferencesStore, FullDiskKeepsTheWritesUntilThereIsRoomAgain) {
    TempDir dir;
    SmallDisk disk(dir.File("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string path = dir.File("disk/prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    store->SetInt("frame", 1);
    store->EndFrame();
    disk.Fill();

    LogCapture log;
    for (int frame = 2; frame <= 30; ++frame) {
        store->SetInt("frame", frame);
        store->SetString("log" + std::to_string(frame), std::string(2000, 'y'));
        store->EndFrame();
    }
    EXPECT_EQ(store->GetInt("frame"), 30);
    EXPECT_EQ(store->GetString("log17").size(), 2000u);
    // The 29 frames leave one pending value for "frame" and one for each of log2 to log30, which
    // makes 30. Unlike the locked-store test, the keys differ here, so the backlog really grows.
    EXPECT_EQ(store->UnsavedWrites(), 30u);
    EXPECT_NE(store->SaveError().find("full"), std::string::npos) << store->SaveError();
    EXPECT_FALSE(store->Flush(0));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);

    disk.Free();
    // No new write is made in this frame, so the commit shows that EndFrame retries the waiting
    // writes by itself.
    store->EndFrame();
    EXPECT_EQ(store->UnsavedWrites(), 0u);
    store = nullptr;
    store = PreferencesStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("frame"), 30);
    EXPECT_EQ(store->Entries().size(), 30u);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
}

TEST(PreferencesStore, FailedCreationLeavesNothing) {
    TempDir dir;
    SmallDisk disk(dir.File("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    disk.Fill();
    // The first path lies in an existing folder, the second needs two new ones. Both the file and
    // any folders made on the way must be gone after the failure.
    for (const char* name : {"disk/prefs.sqlite", "disk/new/folder/prefs.sqlite"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        try {
            PreferencesStore::OpenFile(path);
            ADD_FAILURE() << "created on a full disk";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be created"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Sidecars(path), "");
    }
    EXPECT_FALSE(fs::exists(dir.File("disk/new")));
}

// Runs `check` as a normal user (the nobody account when the tests run as root, since root may
// write any file); its result is the child's exit code.
int AsNormalUser(const std::function<int()>& check) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group is dropped first, because after setuid the process may no longer change it.
        // Exit code 100 marks a failed drop and stays apart from the check's own results, which
        // must fit in 0 to 255; -1 means no child or an abnormal end.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PreferencesStore, ReadOnlyStoreIsRefusedAtOpening) {
    TempDir dir;
    const std::string folder = dir.File("shared");
    fs::create_directories(folder);
    const std::string path = folder + "/prefs.sqlite";
    const std::string bytes = MakeStore(path, 3);
    // mkdtemp makes the folder accessible to its owner only, so it is opened for the other user to
    // reach the store. The inner folder is writable for all, which leaves the file's own mode as
    // the only obstacle and would let stray files appear beside it.
    chmod(dir.File("").c_str(), 0755);
    chmod(folder.c_str(), 0777);
    chmod(path.c_str(), 0444);
    const int result = AsNormalUser([&path] {
        try {
            PreferencesStore::OpenFile(path);
            return 1;  // accepted
        } catch (const StoreError& e) {
            return std::string(e.what()).find("read-only") != std::string::npos ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0) << "1: accepted, 2: refused for another reason";
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Sidecars(path), "");
}

// A write refused after others of the same frame (here by a trigger another program put on the
// table) takes them with it: the file never holds part of a frame.
TEST(PreferencesStore, AWriteFailingInsideTheFrameLeavesNoneOfTheFrameInTheFile) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    store->SetInt("kept", 1);
    store->EndFrame();
    RawDb outside(path);
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open with its
    // earlier writes. The store must therefore roll back the whole frame itself; otherwise kept=2
    // and new=x could reach the file.
    outside.Run(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    LogCapture log;
    store->SetInt("kept", 2);
    store->SetString("new", "x");
    store->SetInt("refused", 3);
    store->EndFrame();
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(outside.Run("SELECT group_concat(key || '=' || value) FROM prefs"), "kept=1");
}

// Rows edited from outside with values that do not fit their kind read as the default.
TEST(PreferencesStore, ForeignRowsReadAsDefault) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    // Opening and closing a store at once creates the table that the next statement fills.
    PreferencesStore::OpenFile(path);
    // The table's CHECK limits the kind and not the value, so these rows are accepted. 4294967296
    // is too large for an int and 1.5 is not whole, so both read as -1, while the integer 3 under
    // kind float is a valid number and reads as 3.0.
    RawDb(path).Run(
        "INSERT INTO prefs VALUES('big', 'int', 4294967296), ('real', 'int', 1.5),"
        "('word', 'float', 'abc'), ('blob', 'text', x'00ff'), ('whole', 'float', 3)");
    auto store = PreferencesStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("big", -1), -1);
    EXPECT_EQ(store->GetInt("real", -1), -1);
    EXPECT_EQ(store->GetFloat("word", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("blob", "d"), "d");
    EXPECT_EQ(store->GetFloat("whole", -1.0f), 3.0f);
    EXPECT_EQ(store->GetInt("whole", -1), -1);  // the kind decides, not the stored number
}

TEST(PlayerPrefs, WithoutStoreReadsDefaultsAndWarnsOnceAboutWrites) {
    // The current store is shared by all static calls, so it is cleared first to make the test
    // independent of what ran before.
    PlayerPrefs::Use(nullptr);
    LogCapture log;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 1.0f);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::EndFrame();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("c", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(PlayerPrefs, UsesTheCurrentStoreUntilItIsDestroyed) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    auto store = PreferencesStore::OpenFile(path);
    PlayerPrefs::Use(store.get());
    EXPECT_EQ(PlayerPrefs::Current(), store.get());
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.5f);
    PlayerPrefs::SetString("c", "x");
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetFloat("b"), 2.5f);
    PlayerPrefs::EndFrame();
    EXPECT_EQ(RawDb(path).Run("SELECT count(*) FROM prefs"), "3");

    // Destroying the store must also clear the current pointer, or later static calls would reach
    // a dead object. The file still holds a = 1, yet the read gives the default 9.
    store = nullptr;
    EXPECT_EQ(PlayerPrefs::Current(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
}

// Restores an environment variable after the test. An unset variable is remembered as nullopt, so
// it is removed again and not left behind as an empty one. The name is kept as a pointer and must
// outlive the object, as the literals used here do.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        // The value is copied because the pointer from getenv may become invalid once the variable
        // is changed.
        if (const char* v = getenv(name)) saved_ = v;
    }
    ~EnvVar() { Set(saved_); }
    void Set(const std::optional<std::string>& v) {
        v ? setenv(name_, v->c_str(), 1) : unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DefaultPrefsPath, FollowsXdgDataHomeThenHome) {
    EnvVar xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts: with "relative/dir" the path comes from HOME plus
    // .local/share, so the store's place does not depend on the working directory.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/offroad/prefs.sqlite"},
        {std::nullopt, "/home/me", "/home/me/.local/share/offroad/prefs.sqlite"},
        {"", "/home/me", "/home/me/.local/share/offroad/prefs.sqlite"},
        {"relative/dir", "/home/me", "/home/me/.local/share/offroad/prefs.sqlite"},
    };
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(engine::DefaultPrefsPath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

}  // namespace
