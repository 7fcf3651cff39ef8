/*
 * Asks the server for one number and keeps it in showNews. Start sends the request and hands it to
 * WaitForRequest, which checks it once a frame until it is done or out of time. Once an answer is
 * taken, isSet keeps a later Start from asking again.
 */
#include "services/ServerSettings.h"

#include "core/AppSettings.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace Tundrak {

ENGINE_REFLECT(ServerSettings, engine::Behaviour) {
    t.Field("showNews", &ServerSettings::showNews);
    t.Field("isSet", &ServerSettings::isSet);
    t.Field("timeOut", &ServerSettings::timeOut);
}

void ServerSettings::Start() {
    if (isSet) return;
    auto www = engine::WebRequest::Get(AppSettings::ServerURL(kPath));
    www->SetMaxResponseBytes(kMaxReplyBytes);
    www->SendWebRequest();
    StartCoroutine(WaitForRequest(std::move(www)));
}

engine::Coroutine ServerSettings::WaitForRequest(std::shared_ptr<engine::WebRequest> www) {
    // The routine owns the request: stopped with its component (the scene unloads), it drops
    // the request, which ends the transfer.
    float timer = 0;
    while (!www->isDone()) {
        if (timer > timeOut) {
            www->Abort();
            co_return;
        }
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!www->error().empty()) co_return;
    // Both fields are set before the event, so its listeners find them current. A reply of "abc"
    // also counts as an answer, giving 0 and no event.
    isSet = true;
    showNews = ParseFlag(www->text());
    if (showNews == 1) EventManager::Trigger(events::ShowNews);
}

int ServerSettings::ParseFlag(const std::string& reply) {
    return Helper::StringToInt(reply);
}

}  // namespace Tundrak
