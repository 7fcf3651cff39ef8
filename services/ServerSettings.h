#pragma once
// The news flag: asks the maker's server once per instance whether there is news, and raises
// "ShowNews" when the reply is 1. A request that takes longer than its time-out, or outlives its
// scene, is abandoned and changes nothing.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Web.h"

namespace Tundrak {

class ServerSettings : public engine::SceneSingleton<ServerSettings> {
public:
    static inline const char* const kPath = "/ios/tundrak_settings.php";
    // The reply is one number; anything longer is refused as an error.
    static constexpr std::size_t kMaxReplyBytes = 64;

    int showNews = 0;
    bool isSet = false;
    // Seconds of game time the request may take.
    float timeOut = 10;

    void Start() override;
    engine::Coroutine WaitForRequest(std::shared_ptr<engine::WebRequest> www);

    // The reply as a decimal whole number (Helper::StringToInt: white space around it and a
    // sign allowed); 0 otherwise.
    static int ParseFlag(const std::string& reply);
};

}  // namespace Tundrak
