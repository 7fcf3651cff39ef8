#include "services/CodeSubmit.h"

#include "core/AppSettings.h"
#include "core/Dialogs.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(CodeSubmit, engine::Behaviour) {
    t.Field("field", &CodeSubmit::field);
    t.Field("response", &CodeSubmit::response);
    t.Method("ClickSubmit", &CodeSubmit::ClickSubmit);
    t.Method("ClickClose", &CodeSubmit::ClickClose);
}

namespace {

// The amount after the first `tag` of `lower` (the reply in lower case), up to the next `tag`
// or the end, as a whole number with white space around it and a sign allowed (0 when it is not
// one or does not fit); false when the tag is not there.
bool AmountAfter(const std::string& reply, const std::string& lower, const std::string& tag,
                 int& amount) {
    const size_t at = lower.find(tag);
    if (at == std::string::npos) return false;
    const size_t from = at + tag.size();
    const size_t next = lower.find(tag, from);
    amount = Helper::StringToInt(
        reply.substr(from, next == std::string::npos ? std::string::npos : next - from));
    return true;
}

}  // namespace

void CodeSubmit::ClickSubmit() {
    if (!field || field->text().empty()) return;
    // Clears the previous outcome so it isn't taken for the answer to this code.
    if (response) response->text.clear();
    SendToServer(field->text());
}

void CodeSubmit::SendToServer(const std::string& code) {
    auto www = engine::WebRequest::Get(
        AppSettings::ServerURL(kPath + engine::WebRequest::EscapeURL(code)));
    www->SetMaxResponseBytes(kMaxReplyBytes);
    www->SendWebRequest();
    StartCoroutine(GetCodeFromServer(std::move(www)));
}

engine::Coroutine CodeSubmit::GetCodeFromServer(std::shared_ptr<engine::WebRequest> www) {
    // The request is held by value, so the coroutine keeps it alive while suspended.
    co_await www;
    Outcome outcome;
    if (!www->error().empty()) {
        outcome.message = "ERROR. TRY AGAIN.";
    } else {
        outcome = ReadReply(www->text());
    }
    // After a web error the grant is still None, so neither balance changes.
    if (outcome.grant == Outcome::Grant::Gold) SaveSystem::AddGold(outcome.amount, false);
    if (outcome.grant == Outcome::Grant::Money) SaveSystem::AddMoney(outcome.amount, false);
    if (response) response->text = outcome.message;
}

void CodeSubmit::ClickClose() {
    if (Dialogs* dialogs = Dialogs::instance.Get()) dialogs->HideDialog();
}

CodeSubmit::Outcome CodeSubmit::ReadReply(const std::string& reply) {
    const std::string lower = Helper::ToLower(reply);
    Outcome outcome;
    if (AmountAfter(reply, lower, "gold:", outcome.amount)) {
        outcome.grant = Outcome::Grant::Gold;
        outcome.message = "APPLIED " + std::to_string(outcome.amount) + " GOLD";
    } else if (AmountAfter(reply, lower, "money:", outcome.amount)) {
        outcome.grant = Outcome::Grant::Money;
        outcome.message = "APPLIED " + std::to_string(outcome.amount) + " MONEY";
    } else {
        outcome.message = "INVALID CODE";
    }
    return outcome;
}
