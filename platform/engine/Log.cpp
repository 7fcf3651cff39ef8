/*
 * Routes log lines to one replaceable sink, which prints to standard error until another is set.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
void DefaultSink(LogLevel level, const std::string& message) {
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

Debug::Sink& CurrentSink() {
    static Debug::Sink sink = DefaultSink;
    return sink;
}
}  // namespace

void Debug::Write(LogLevel level, const std::string& message) {
    CurrentSink()(level, message);
}

Debug::Sink Debug::SetSink(Sink sink) {
    Sink previous = CurrentSink();
    // Calling an empty std::function throws, so the default takes its place and Write can call the
    // sink without a check.
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return previous;
}

}  // namespace engine
