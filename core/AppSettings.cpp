/*
 * Keeps the five application settings in one function-local record that the getters read and the
 * setters replace. Each setter runs a check first and writes only what passes, so the record holds
 * usable values at any moment and readers such as ServerURL and roomServerPort need no checks of
 * their own. LoadFile pushes a JSON file through the same setters and puts the earlier record back
 * when one entry is refused. Refusals are reported as false plus a message in `error`.
 */
#include "core/AppSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

namespace {

// A default-constructed Values is the full set of defaults; RestoreDefaults depends on that, so a
// new setting needs its initialiser here.
struct Values {
    std::string server = AppSettings::kDefaultServer;
    std::string supportMail = AppSettings::kDefaultSupportMail;
    std::string identifier = AppSettings::kDefaultApplicationIdentifier;
    std::string version = AppSettings::kDefaultVersion;
    std::string roomServer = AppSettings::kDefaultRoomServer;
};

// Built at the first call, so a getter also works while other static objects are still being
// initialised.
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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A port after its colon: 1 to 65535 in decimal.
bool IsPort(const std::string& text) {
    // Five digits at most keep `value` at 99999 or below, so the sum cannot overflow. An empty
    // text, as left by "host:", is refused here too.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The part between "//" and the path: a host name or address, or an IPv6 address in brackets,
// and an optional port. No user name: requests would carry it to the server.
bool IsAuthority(const std::string& authority) {
    std::string host = authority;
    std::string port;
    bool hasPort = false;
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        // The shortest address that passes is two characters: "[::]" has its bracket at 3, while
        // "[:]" has it at 2 and is refused.
        if (close == std::string::npos || close < 3) return false;
        const std::string address = host.substr(1, close - 1);
        for (char c : address)
            if (!IsHex(c) && c != ':' && c != '.') return false;
        if (address.find(':') == std::string::npos) return false;
        const std::string after = host.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            hasPort = true;
            port = after.substr(1);
        }
        return !hasPort || IsPort(port);
    }
    // Splits at the first colon, so for "a:80:90" the port text is "80:90" and IsPort refuses it.
    // An IPv6 address therefore passes only in brackets.
    if (const size_t colon = host.find(':'); colon != std::string::npos) {
        hasPort = true;
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    // '@' is not among the characters accepted below, which is what refuses a user name; in
    // "user:pw@host" the port check does it.
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // Letters, digits, '-', '.', '_', and the bytes of a name in another script.
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c < 0x80) return false;
    return !hasPort || IsPort(port);
}

bool CheckServer(std::string& address, std::string& error) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    std::string rest;
    // At most one of the two prefixes can match, since they differ at the fifth character. `rest`
    // stays empty for any other scheme.
    if (StartsWithNoCase(address, "http://")) rest = address.substr(7);
    if (StartsWithNoCase(address, "https://")) rest = address.substr(8);
    if (!Plain(address) || rest.empty() || rest.front() == '/' ||
        rest.find_first_of("?#") != std::string::npos ||
        !IsAuthority(rest.substr(0, rest.find('/')))) {
        error = "the server address '" + address +
                "' is not an http:// or https:// address with a host, an optional port from 1 to "
                "65535 and no user name";
        return false;
    }
    return true;
}

bool CheckMail(const std::string& address, std::string& error) {
    const size_t at = address.find('@');
    // There must be text on both sides of the first '@': "@host" and "help@" are refused. '?', '&'
    // and '#' have meanings of their own inside a link.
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

// The whole of a regular file of at most kMaxFileBytes. Opening does not wait: a named pipe or a
// device is refused, never read.
bool ReadSettingsFile(const std::string& path, std::string& text, std::string& error) {
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; for a regular file
    // it changes nothing here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the settings file '" + path + "'";
        return false;
    }
    // Closes the descriptor on every return below, the refusals included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so the file examined is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the settings file '" + path + "' is not a regular file";
        return false;
    }
    const auto tooLarge = [&] {
        error = "the settings file '" + path + "' is larger than " +
                std::to_string(AppSettings::kMaxFileBytes) + " bytes";
        return false;
    };
    if (static_cast<unsigned long long>(info.st_size) > AppSettings::kMaxFileBytes)
        return tooLarge();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived; try again instead of failing.
            if (errno == EINTR) continue;
            error = "cannot read the settings file '" + path + "'";
            return false;
        }
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > AppSettings::kMaxFileBytes) return tooLarge();
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// HOST:PORT, a port from 1 to 65535.
bool CheckRoomServer(const std::string& address, std::string& error) {
    const size_t colon = address.rfind(':');
    bool ok = Plain(address) && colon != std::string::npos && colon > 0 &&
              colon + 1 < address.size() && address.size() - colon - 1 <= 5;
    // `ok` is tested first, so the loop body never runs with an index derived from npos.
    for (size_t i = colon + 1; ok && i < address.size(); ++i)
        ok = std::isdigit(static_cast<unsigned char>(address[i])) != 0;
    if (ok) {
        // The text after the colon is now one to five digits, so strtol cannot overflow and needs
        // no end pointer.
        const long port = std::strtol(address.c_str() + colon + 1, nullptr, 10);
        ok = port >= 1 && port <= 65535;
    }
    if (!ok) error = "the room server '" + address + "' is not HOST:PORT";
    return ok;
}

}  // namespace

// The getters that return references give the live record, so the text changes with a later
// setter, LoadFile or RestoreDefaults; copy it to keep a value.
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
// Splits at the last colon, as CheckRoomServer does. The check guarantees that colon, so neither
// half has to handle its absence.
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
    // CheckServer strips trailing slashes, so it works on a copy and the stripped form is what
    // gets stored.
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
    std::string text;
    if (!ReadSettingsFile(path, text, error)) return false;
    // With exceptions switched off, malformed or empty text yields a discarded value, which is not
    // an object and is refused below.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object()) {
        error = "the settings file '" + path + "' is not a JSON object";
        return false;
    }
    using Setter = bool (*)(const std::string&, std::string&);
    // The accepted keys and their setters; a new setting needs an entry here or files naming it
    // are refused.
    static const std::map<std::string, Setter> kSetters = {
        {"server", &SetServerAddress},
        {"supportMail", &SetSupportMail},
        {"applicationIdentifier", &SetApplicationIdentifier},
        {"version", &SetVersion},
        {"roomServer", &SetRoomServer},
    };
    // Entries are applied one by one, so this copy is what makes the load all or nothing. It holds
    // the values from before the call, not the defaults.
    const Values before = Current();
    for (const auto& [key, value] : data.items()) {
        const auto setter = kSetters.find(key);
        // Empty means success: the setters write a message only when they refuse.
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
    // A relative XDG_CONFIG_HOME counts as unset. Without HOME either, the result is
    // "./.config/offroad/settings.json", relative to the working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/offroad/settings.json";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/offroad/settings.json";
}

void AppSettings::RestoreDefaults() {
    Current() = Values{};
}

// Plain joining: the stored server has no trailing slash, so `path` must bring the one between
// them.
std::string AppSettings::ServerURL(const std::string& path) {
    return Current().server + path;
}
