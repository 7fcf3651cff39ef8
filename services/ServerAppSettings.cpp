#include "services/ServerAppSettings.h"

#include "core/AppSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(ServerAppSettings, engine::Behaviour) {
    // Left empty: the splash loader is another scene, and nothing here reads it.
    t.Field("SplashLoad", &ServerAppSettings::SplashLoad).Optional();
    t.Field("version", &ServerAppSettings::version);
    t.Field("timeOut", &ServerAppSettings::timeOut);
}

namespace {
const bool registered =
    (engine::Engine::AddResetHook([] { ServerAppSettings::firstRun = true; }), true);
}  // namespace

void ServerAppSettings::Start() {
    StartCoroutine(Ping());
}

void ServerAppSettings::ParseData(const std::string&) {
    firstRun = false;
}

std::string ServerAppSettings::PingPath(const std::string& identifier, const std::string& v) {
    using engine::WebRequest;
    return "/ios/app.php?id=" + WebRequest::EscapeURL(identifier) +
           "&v=" + WebRequest::EscapeURL(v) + "&os=android";
}

engine::Coroutine ServerAppSettings::Ping() {
    if (!firstRun) co_return;
    version = AppSettings::version();
    // Owned by this routine: it goes, and an unfinished transfer with it, when the routine ends
    // or is stopped with its component.
    const auto request = engine::WebRequest::Get(
        AppSettings::ServerURL(PingPath(AppSettings::applicationIdentifier(), version)));
    request->SetMaxResponseBytes(kMaxReplyBytes);
    request->SendWebRequest();
    float timer = 0;
    bool failed = false;
    while (!request->isDone()) {
        if (timer > timeOut) {
            failed = true;
            break;
        }
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (failed) {
        // Given up: the transfer ends here, and whatever part of a reply came is not read. It
        // counts as an attempt without error, so the ping is not sent again in this run.
        request->Abort();
        firstRun = false;
        co_return;
    }
    if (request->error().empty()) ParseData(request->text());
}
