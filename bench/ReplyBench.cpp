// Frames while the maker's server answers a gift code: the longest frame of each request when
// the reply is a few bytes under the network's 16 MB cap, against the same when it is the few
// bytes a code's reply is, in alternating runs of the same process. `longest_frame_ratio` is
// the median longest frame with the huge reply over that with the short one: a reply the game
// refuses as it comes costs a frame no more than a short one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/AppSettings.h"
#include "platform/engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Web.h"
#include "services/CodeSubmit.h"
#include "tests/support/LocalServers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends one code and runs frames until its request is over; the longest frame in seconds.
double LongestFrameOfOneCode(CodeSubmit* submit) {
    submit->SendToServer("CODE");
    double longest = 0;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (engine::WebRequest::LiveCount() > 0 && Clock::now() < end) {
        const auto start = Clock::now();
        engine::Engine::Step();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return longest;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_GiftCodeReplyLongestStep(benchmark::State& state) {
    testing_support::GameServer server;
    auto quiet = engine::Debug::SetSink([](engine::LogLevel, const std::string&) {});
    const std::string shortReply = "gold:1";
    const std::string hugeReply =
        shortReply + std::string(engine::WebRequest::kMaxResponseBytes - 64, ' ');
    engine::Engine::Reset();
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    auto store = engine::PreferencesStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    std::string error;
    AppSettings::SetServerAddress(server.base(), error);
    CodeSubmit* submit = engine::GameObject::Create("Codes")->AddComponent<CodeSubmit>();
    engine::Engine::Step();

    std::vector<double> huge, small;
    for (auto _ : state) {
        server.Answer("/ios/tundrak.php", 200, shortReply);
        small.push_back(LongestFrameOfOneCode(submit));
        server.Answer("/ios/tundrak.php", 200, hugeReply);
        huge.push_back(LongestFrameOfOneCode(submit));
    }
    const double h = Median(huge), s = Median(small);
    state.counters["longest_frame_ms_huge"] = h * 1e3;
    state.counters["longest_frame_ms_short"] = s * 1e3;
    state.counters["longest_frame_ratio"] = s > 0 ? h / s : 0;
    engine::Engine::Reset();
    engine::PlayerPrefs::Use(nullptr);
    AppSettings::RestoreDefaults();
    engine::Debug::SetSink(std::move(quiet));
}

}  // namespace

BENCHMARK(BM_GiftCodeReplyLongestStep)->Iterations(20)->Unit(benchmark::kMillisecond);
