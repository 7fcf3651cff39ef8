#pragma once
// The names of the game's events on the EventManager bus, one place for raiser and listener:
//   EventManager::Trigger(events::RefreshCoins);

namespace events {

// A balance changed; the money labels redraw.
inline constexpr char RefreshCoins[] = "RefreshCoins";
// The music setting changed.
inline constexpr char RefreshMusic[] = "RefreshMusic";
// The rear end may have changed look or shape; the third axle rebuilds.
inline constexpr char RefreshRear[] = "RefreshRear";
// Mud was put on or washed off the vehicle.
inline constexpr char MakeCarDirty[] = "MakeCarDirty";
inline constexpr char MakeCarClean[] = "MakeCarClean";
// A money-doubling video was watched to the end.
inline constexpr char DoubleCoins[] = "DoubleCoins";
// The server says there is news to show.
inline constexpr char ShowNews[] = "ShowNews";

}  // namespace events
