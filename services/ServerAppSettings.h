#pragma once
// The start-up ping: reports the application's identifier and version to the maker's server
// once per run of the process. A ping that fails is sent again at the next start; one that is
// answered or given up after its time-out is not.

#include <cstddef>
#include <memory>
#include <string>

#include "core/SplashLoad.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Web.h"

class ServerAppSettings : public engine::Behaviour {
public:
    engine::Ref<::SplashLoad> SplashLoad;
    // Set when the process starts: no ping has been answered yet.
    static inline bool firstRun = true;
    std::string version;
    // Seconds of game time a ping may take.
    float timeOut = 5;
    // The reply is not read; a longer one than this fails the ping like any error.
    static constexpr std::size_t kMaxReplyBytes = 4096;

    void Start() override;
    void ParseData(const std::string& data);

    // "/ios/app.php?id=<identifier>&v=<version>&os=android", the two values percent-encoded.
    static std::string PingPath(const std::string& identifier, const std::string& version);

private:
    engine::Coroutine Ping();
};
