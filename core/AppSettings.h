#pragma once
// The application's own settings: the maker's server, the support mail address, the
// identifier and version the application reports, and the room service of the online room.
// They come from a settings file and the command line; what neither sets keeps its default.
//
// Settings file (JSON), every key optional:
//   {"server": "https://host", "supportMail": "help@host",
//    "applicationIdentifier": "com.host.game", "version": "105",
//    "roomServer": "rooms.host:5055"}

#include <cstddef>
#include <string>

class AppSettings {
public:
    static inline const char* const kDefaultServer = "http://zelvo.com";
    static inline const char* const kDefaultSupportMail = "support@zelvo.com";
    static inline const char* const kDefaultApplicationIdentifier = "com.zelvo.tundrak";
    static inline const char* const kDefaultVersion = "1";
    static inline const char* const kDefaultRoomServer = "127.0.0.1:5055";
    // A settings file holds five short texts; a larger one is refused.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // The base address, "http://host" or "https://host[:port][/path]", without a trailing "/".
    static const std::string& serverAddress();
    static const std::string& supportMail();
    static const std::string& applicationIdentifier();
    static const std::string& version();
    // "HOST:PORT" of the room service, and its two halves.
    static const std::string& roomServer();
    static std::string roomServerHost();
    static int roomServerPort();

    // Each setter refuses an unusable value with a message naming it, and keeps the old one.
    static bool SetServerAddress(const std::string& address, std::string& error);
    static bool SetSupportMail(const std::string& address, std::string& error);
    static bool SetApplicationIdentifier(const std::string& identifier, std::string& error);
    static bool SetVersion(const std::string& version, std::string& error);
    static bool SetRoomServer(const std::string& address, std::string& error);

    // Applies the settings of a JSON file. A file that cannot be read, is not a regular file of
    // at most kMaxFileBytes, is not a JSON object, names an unknown key or holds an unusable
    // value is refused as a whole, with a message naming the file, and changes nothing.
    static bool LoadFile(const std::string& path, std::string& error);
    // $XDG_CONFIG_HOME/offroad/settings.json, or ~/.config/offroad/settings.json.
    static std::string DefaultFilePath();

    static void RestoreDefaults();

    // `path` (starting with "/") on the maker's server.
    static std::string ServerURL(const std::string& path);
};
