// Runs the built game the way a player or a script would.

#include <algorithm>
#include <string>

#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::ReadAll;
using offroad_testing::Write;
namespace fs = std::filesystem;

// The script's output comes back in command order: the text from `show` has to open it, and the
// launch count comes from `prefs`, after the half second of `wait`.
TEST_F(OffroadTest, ScriptRunsTheStartSceneAgainstTheGivenStore) {
    const fs::path script = dir_ / "start.txt", prefs = dir_ / "prefs.sqlite";
    Write(script,
          "# look at the splash\n"
          "show\n"
          "wait 0.5\n"
          "prefs\n");
    Outcome run = Offroad({"--script", script.string(), "--prefs", prefs.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The splash, and after its frames the launch counted in the given store.
    EXPECT_TRUE(run.out.starts_with("text  Canvas/Title  \"Off-road\"\n")) << run.out;
    // The newline on each side makes this a whole line, so neither a longer key ending in
    // number_of_runs nor a count such as 10 would match.
    EXPECT_NE(run.out.find("\nnumber_of_runs int 1\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(OffroadTest, ScriptFailsOnTheFirstBadLineNamingIt) {
    const fs::path script = dir_ / "bad.txt";
    const std::string prefs = (dir_ / "prefs.sqlite").string();
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is appended to the script's path, so the first case expects bad.txt:2: and then
    // the line as written. The second starts with two empty lines and expects 3, which pins that
    // blank lines are counted.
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
    // `fly` is a command the game does not know. It stands after `quit`, so exit code 0 and the
    // exact output below show that nothing past `quit` was carried out.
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
    // One newline in the whole error output means the refusal is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadAll(prefs), bytes);
    // SQLite keeps a write-ahead log beside a database under this suffix, so its absence shows
    // that none was left next to the refused file.
    EXPECT_FALSE(fs::exists(prefs.string() + "-wal"));
}

TEST_F(OffroadTest, OptionsAreChecked) {
    Outcome help = Offroad({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);

    Outcome unknown = Offroad({"--fast"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown option '--fast'"), std::string::npos);

    // The options are well formed here. The failure comes from the scene's name, looked for as a
    // .json file, and gives 1 where a refused option gives 2.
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
    // An active object's line ends right after its path, while a hidden one has (inactive) there.
    // The newline is therefore part of the check: Spare with its newline would not match a hidden
    // Spare.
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
