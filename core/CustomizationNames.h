#pragma once
// The names under which an owned vehicle's looks and tuning are stored (the customisation and
// wrap-setting accessors of SaveSystem). They are keys in players' stores: never change a text.

#include <string>

namespace customization {

// Wheels and looks.
inline constexpr char FrontRims[] = "FrontRims";
inline constexpr char RearRims[] = "RearRims";
inline constexpr char FrontRimsColor[] = "FrontRimsColor";
inline constexpr char RearRimsColor[] = "RearRimsColor";
inline constexpr char FrontTires[] = "FrontTires";
inline constexpr char RearTires[] = "RearTires";
inline constexpr char FrontRimsSize[] = "FrontRimsSize";
inline constexpr char RearRimsSize[] = "RearRimsSize";
inline constexpr char FrontWheelsWidth[] = "FrontWheelsWidth";
inline constexpr char RearWheelsWidth[] = "RearWheelsWidth";
inline constexpr char FrontWheelsRadius[] = "FrontWheelsRadius";
inline constexpr char RearWheelsRadius[] = "RearWheelsRadius";
inline constexpr char Wrap[] = "Wrap";

// The wrap settings (OwnedVehicleGetWrapSettings).
inline constexpr char TileX[] = "TileX";
inline constexpr char TileY[] = "TileY";
inline constexpr char OffsetX[] = "OffsetX";
inline constexpr char OffsetY[] = "OffsetY";

// Trailers; a cargo name is "Cargo" followed by the trailer number.
inline constexpr char Trailer[] = "Trailer";
inline constexpr char Cargo[] = "Cargo";

// Each end stores its installed axle type under its own name, and every axle type keeps its
// own tuning under AxleKey.
inline constexpr char FrontAxle[] = "FrontAxle";
inline constexpr char RearAxle[] = "RearAxle";

// The tuning options of one axle type.
inline constexpr char AxisWidth[] = "_AxisWidth";
inline constexpr char SpringForce[] = "_SpringForce";
inline constexpr char Travel[] = "_Travel";
inline constexpr char ShockSize[] = "_ShockSize";
inline constexpr char Damping[] = "_Damping";
// Rear axles only.
inline constexpr char Steering[] = "_Steering";
inline constexpr char Offset[] = "_Offset";

// The key of one option of one axle type: AxleKey(FrontAxle, 1, Travel) is "FrontAxle1_Travel".
inline std::string AxleKey(const char* end, int axleType, const char* option) {
    return end + std::to_string(axleType) + option;
}

}  // namespace customization
