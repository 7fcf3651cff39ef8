#pragma once
// Gift codes: sends the typed code to the maker's server, which alone decides what it grants,
// and credits the gold or money named in the reply.
//
// Each reply is waited for by a routine of this component, so a request lives as long as the
// component does: the component sits on an object that stays active while the enter-code
// dialog opens and closes (closing it must not lose a reply the server has granted), and its
// requests end when that object is destroyed.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/Web.h"

class CodeSubmit : public engine::Behaviour {
public:
    static inline const char* const kPath = "/ios/tundrak.php?code=";
    // A reply is a tag and an amount; anything longer is refused as an error.
    static constexpr std::size_t kMaxReplyBytes = 1024;

    engine::Ref<engine::InputField> field;
    engine::Ref<engine::Text> response;

    void ClickSubmit();
    void SendToServer(const std::string& code);
    engine::Coroutine GetCodeFromServer(std::shared_ptr<engine::WebRequest> www);
    void ClickClose();

    // What a reply grants and the text that reports it.
    struct Outcome {
        enum class Grant { None, Gold, Money } grant = Grant::None;
        int amount = 0;
        std::string message;
    };
    static Outcome ReadReply(const std::string& reply);
};
