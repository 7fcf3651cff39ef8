// Settings of any text, as the file and as each option: an accepted server address is one that
// requests can use, and the start-up ping's query keeps its three fields whatever the
// identifier and version hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/AppSettings.h"
#include "fuzz/ScratchFolder.h"
#include "services/ServerAppSettings.h"

namespace {

void CheckServer() {
    const std::string& server = AppSettings::serverAddress();
    const size_t start = server.find("://");
    if (start == std::string::npos) std::abort();
    const size_t from = start + 3;
    const size_t slash = server.find('/', from);
    const std::string authority =
        server.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (authority.empty() || authority.find('@') != std::string::npos) std::abort();
}

void CheckPing() {
    const std::string path =
        ServerAppSettings::PingPath(AppSettings::applicationIdentifier(), AppSettings::version());
    if (path.find_first_of("# ") != std::string::npos) std::abort();
    size_t fields = 0;
    for (char c : path) fields += c == '&' || c == '?';
    if (fields != 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppSettings::RestoreDefaults();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    AppSettings::SetServerAddress(text, error);
    AppSettings::SetApplicationIdentifier(text, error);
    AppSettings::SetVersion(text.substr(size / 2), error);
    AppSettings::SetSupportMail(text, error);
    CheckServer();
    CheckPing();

    AppSettings::RestoreDefaults();
    const std::string file = (ScratchFolder() / "settings.json").string();
    { std::ofstream(file, std::ios::binary) << text; }
    AppSettings::LoadFile(file, error);
    CheckServer();
    CheckPing();
    return 0;
}
