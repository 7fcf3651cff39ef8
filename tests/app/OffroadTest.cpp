// Runs the built game the way a player or a script would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class OffroadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/offroad-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game with `args` (no shell), stdin from `input` when given.
    Outcome Offroad(const std::vector<std::string>& args, const std::string* input = nullptr) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr", in = dir_ / "stdin";
        if (input) Write(in, *input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input ? in.c_str() : "/dev/null", O_RDONLY,
                                         0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {OFFROAD_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome run;
        int rc = posix_spawn(&pid, OFFROAD_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << OFFROAD_BINARY;
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadAll(out);
        run.err = ReadAll(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(OffroadTest, ScriptRunsTheStartSceneAgainstTheGivenStore) {
    const fs::path script = dir_ / "start.txt", prefs = dir_ / "prefs.sqlite";
    Write(script,
          "# look at the splash\n"
          "show\n"
          "wait 0.5\n"
          "prefs\n");
    Outcome run = Offroad({"--script", script.string(), "--prefs", prefs.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "text  Canvas/Title  \"Off-road\"\n");
    EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(OffroadTest, ScriptFailsOnTheFirstBadLineNamingIt) {
    const fs::path script = dir_ / "bad.txt";
    const std::string prefs = (dir_ / "prefs.sqlite").string();
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"show\nfly away\nshow\n", ":2: fly away: unknown command \"fly\""},
        {"\n\ntap Canvas/Play\n", ":3: tap Canvas/Play: no object or label \"Canvas/Play\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(script, c.text);
        Outcome run = Offroad({"--script", script.string(), "--prefs", prefs});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(script.string() + c.message), std::string::npos) << run.err;
    }
}

TEST_F(OffroadTest, CommandsArriveThroughStandardInput) {
    const std::string input = "show\nquit\nfly\n";
    Outcome run = Offroad({"--prefs", (dir_ / "prefs.sqlite").string()}, &input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "text  Canvas/Title  \"Off-road\"\n");
}

TEST_F(OffroadTest, AStoreThatIsNotAPreferencesFileStopsTheGameUntouched) {
    const fs::path prefs = dir_ / "notes.sqlite";
    const std::string bytes = "these are my notes, not a database\n";
    Write(prefs, bytes);
    Outcome run = Offroad({"--prefs", prefs.string(), "--scene", "Splash"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(prefs.string()), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadAll(prefs), bytes);
    EXPECT_FALSE(fs::exists(prefs.string() + "-wal"));
}

TEST_F(OffroadTest, OptionsAreChecked) {
    Outcome help = Offroad({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);

    Outcome unknown = Offroad({"--fast"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown option '--fast'"), std::string::npos);

    Outcome missing = Offroad({"--prefs", (dir_ / "p.sqlite").string(), "--scene", "Nowhere"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Nowhere.json"), std::string::npos) << missing.err;
}

TEST_F(OffroadTest, AVehicleSceneStartsWithItsVehicleBuilt) {
    const fs::path script = dir_ / "vehicle.txt";
    Write(script,
          "frames 2\n"
          "inspect Pickup/body\n"
          "inspect Pickup/Trailers\n");
    Outcome run = Offroad({"--scene", "Pickup", "--script", script.string(), "--prefs",
                           (dir_ / "p.sqlite").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string& out = run.out;
    for (const char* line : {
             // One part of each category; the lights, hidden until they are switched on.
             "Pickup/body/BodyMods/Front_Bumpers/Bumper_original\n",
             "Pickup/body/BodyMods/Front_Bumpers/Front_Bumper_01  (inactive)\n",
             "Pickup/body/BodyMods/Spare_Wheel/Spare\n",
             "Pickup/body/BodyMods/Spare_Wheel/Empty  (inactive)\n",
             "Pickup/body/BodyMods/Lights/Lights1  (inactive)\n",
             // Painted on its own copy of the paint.
             "bodycolor_Pickup (Instance)",
             // No trailer stored: the empty entry shown, the trailers hidden.
             "Pickup/Trailers/EmptyTrailer\n",
             "Pickup/Trailers/Trailer1_Flatbed  (inactive)\n",
         })
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

}  // namespace
