#pragma once
// The log sink. Everything the game and the engine log goes through Debug; tests swap the sink
// to capture lines.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Log(const std::string& message) { Write(LogLevel::Info, message); }
    static void LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
    static void LogError(const std::string& message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, const std::string& message);

    // Replaces the sink and returns the previous one; an empty sink restores the default
    // (standard error).
    static Sink SetSink(Sink sink);
};

}  // namespace engine
