// Server replies of any bytes: a gift code's reply grants gold, money or nothing, with the
// message saying exactly that; the news flag is a number or 0.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/CodeSubmit.h"
#include "services/ServerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const CodeSubmit::Outcome outcome = CodeSubmit::ReadReply(reply);
    using Grant = CodeSubmit::Outcome::Grant;
    const std::string amount = std::to_string(outcome.amount);
    switch (outcome.grant) {
        case Grant::Gold:
            if (outcome.message != "APPLIED " + amount + " GOLD") std::abort();
            break;
        case Grant::Money:
            if (outcome.message != "APPLIED " + amount + " MONEY") std::abort();
            break;
        case Grant::None:
            if (outcome.message != "INVALID CODE" || outcome.amount != 0) std::abort();
            break;
    }
    Tundrak::ServerSettings::ParseFlag(reply);
    return 0;
}
