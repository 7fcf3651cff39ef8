#include "core/AppSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

struct Values {
    std::string server = AppSettings::kDefaultServer;
    std::string supportMail = AppSettings::kDefaultSupportMail;
    std::string identifier = AppSettings::kDefaultApplicationIdentifier;
    std::string version = AppSettings::kDefaultVersion;
    std::string roomServer = AppSettings::kDefaultRoomServer;
};

Values& Current() {
    static Values values;
    return values;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Texts spliced into addresses: no white space or control characters.
bool Plain(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

bool CheckServer(std::string& address, std::string& error) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    std::string rest;
    if (StartsWithNoCase(address, "http://")) rest = address.substr(7);
    if (StartsWithNoCase(address, "https://")) rest = address.substr(8);
    if (!Plain(address) || rest.empty() || rest.front() == '/' ||
        rest.find_first_of("?#") != std::string::npos) {
        error = "the server address '" + address +
                "' is not an http:// or https:// address with a host";
        return false;
    }
    return true;
}

bool CheckMail(const std::string& address, std::string& error) {
    const size_t at = address.find('@');
    if (!Plain(address) || at == 0 || at == std::string::npos || at + 1 == address.size() ||
        address.find_first_of("?&#") != std::string::npos) {
        error = "the support mail address '" + address + "' is not a mail address";
        return false;
    }
    return true;
}

bool CheckPlain(const std::string& what, const std::string& value, std::string& error) {
    if (!Plain(value)) {
        error = "the " + what + " '" + value + "' is empty or holds spaces";
        return false;
    }
    return true;
}

// HOST:PORT, a port from 1 to 65535.
bool CheckRoomServer(const std::string& address, std::string& error) {
    const size_t colon = address.rfind(':');
    bool ok = Plain(address) && colon != std::string::npos && colon > 0 &&
              colon + 1 < address.size() && address.size() - colon - 1 <= 5;
    for (size_t i = colon + 1; ok && i < address.size(); ++i)
        ok = std::isdigit(static_cast<unsigned char>(address[i])) != 0;
    if (ok) {
        const long port = std::strtol(address.c_str() + colon + 1, nullptr, 10);
        ok = port >= 1 && port <= 65535;
    }
    if (!ok) error = "the room server '" + address + "' is not HOST:PORT";
    return ok;
}

}  // namespace

const std::string& AppSettings::serverAddress() {
    return Current().server;
}
const std::string& AppSettings::supportMail() {
    return Current().supportMail;
}
const std::string& AppSettings::applicationIdentifier() {
    return Current().identifier;
}
const std::string& AppSettings::version() {
    return Current().version;
}

const std::string& AppSettings::roomServer() {
    return Current().roomServer;
}
std::string AppSettings::roomServerHost() {
    return Current().roomServer.substr(0, Current().roomServer.rfind(':'));
}
int AppSettings::roomServerPort() {
    return std::atoi(Current().roomServer.c_str() + Current().roomServer.rfind(':') + 1);
}

bool AppSettings::SetRoomServer(const std::string& address, std::string& error) {
    if (!CheckRoomServer(address, error)) return false;
    Current().roomServer = address;
    return true;
}

bool AppSettings::SetServerAddress(const std::string& address, std::string& error) {
    std::string checked = address;
    if (!CheckServer(checked, error)) return false;
    Current().server = checked;
    return true;
}

bool AppSettings::SetSupportMail(const std::string& address, std::string& error) {
    if (!CheckMail(address, error)) return false;
    Current().supportMail = address;
    return true;
}

bool AppSettings::SetApplicationIdentifier(const std::string& identifier, std::string& error) {
    if (!CheckPlain("application identifier", identifier, error)) return false;
    Current().identifier = identifier;
    return true;
}

bool AppSettings::SetVersion(const std::string& version, std::string& error) {
    if (!CheckPlain("version", version, error)) return false;
    Current().version = version;
    return true;
}

bool AppSettings::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (!data.is_object()) {
        error = "the settings file '" + path + "' is not a JSON object";
        return false;
    }
    using Setter = bool (*)(const std::string&, std::string&);
    static const std::map<std::string, Setter> kSetters = {
        {"server", &SetServerAddress},
        {"supportMail", &SetSupportMail},
        {"applicationIdentifier", &SetApplicationIdentifier},
        {"version", &SetVersion},
        {"roomServer", &SetRoomServer},
    };
    const Values before = Current();
    for (const auto& [key, value] : data.items()) {
        const auto setter = kSetters.find(key);
        std::string problem;
        if (setter == kSetters.end()) {
            problem = "unknown setting \"" + key + "\"";
        } else if (!value.is_string()) {
            problem = "\"" + key + "\" is not a text";
        } else if (!setter->second(value.get<std::string>(), problem)) {
            problem = "\"" + key + "\": " + problem;
        }
        if (!problem.empty()) {
            Current() = before;
            error = "the settings file '" + path + "': " + problem;
            return false;
        }
    }
    return true;
}

std::string AppSettings::DefaultFilePath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/offroad/settings.json";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/offroad/settings.json";
}

void AppSettings::RestoreDefaults() {
    Current() = Values{};
}

std::string AppSettings::ServerURL(const std::string& path) {
    return Current().server + path;
}
