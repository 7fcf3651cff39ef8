/*
 * Gives each garage page a number and maps that number to the path of the page's object. A named
 * constant is the index into kObjects, so kObjects[Dealership], index 2, is
 * "Canvas/Pages/Dealership". Constants and table are tied by position alone: the compiler does not
 * notice two swapped rows, and a page inserted in the middle shifts the number of each page after
 * it.
 */
#pragma once
// The garage's pages by number, written by content/tools/make_garage.py from its
// page list (a page's number is its place there); run it after changing the list.

namespace GaragePage {

inline constexpr int MainMenu = 0;
inline constexpr int Page1 = 1;
inline constexpr int Dealership = 2;
inline constexpr int Workshop = 3;
inline constexpr int Worlds = 4;
inline constexpr int Settings = 5;
inline constexpr int Online = 6;
inline constexpr int Customize = 7;
inline constexpr int Wraps = 8;
inline constexpr int Performance = 9;
inline constexpr int Wheels = 10;
inline constexpr int Axles = 11;
inline constexpr int AxleTuning = 12;
inline constexpr int Trailers = 13;
inline constexpr int TestRig = 14;
inline constexpr int Gold = 15;
inline constexpr int DealershipATV = 16;
inline constexpr int DealershipSxS = 17;
inline constexpr int DealershipCrawler = 18;
inline constexpr int DealershipMuscle = 19;
inline constexpr int DealershipSemi = 20;
inline constexpr int DealershipPrebuilt = 21;
// Pages 22 to 31 are named by number alone. They still take up places in the table, and
// CareerLevels is 32 because of them.
inline constexpr int Page22 = 22;
inline constexpr int Page23 = 23;
inline constexpr int Page24 = 24;
inline constexpr int Page25 = 25;
inline constexpr int Page26 = 26;
inline constexpr int Page27 = 27;
inline constexpr int Page28 = 28;
inline constexpr int Page29 = 29;
inline constexpr int Page30 = 30;
inline constexpr int Page31 = 31;
inline constexpr int CareerLevels = 32;
// One more than the last page number, so valid indices run from 0 to 32. It also sizes kObjects: a
// surplus row fails to compile, while a missing row would leave a null pointer at the end.
inline constexpr int kCount = 33;

// Each page's object, by number, one a line.
// clang-format off
inline constexpr const char* kObjects[kCount] = {
    "Canvas/Pages/MainMenu",
    "Canvas/Pages/Page1",
    "Canvas/Pages/Dealership",
    "Canvas/Pages/Workshop",
    "Canvas/Pages/Worlds",
    "Canvas/Pages/Settings",
    "Canvas/Pages/Online",
    "Canvas/Pages/Customize",
    "Canvas/Pages/Wraps",
    "Canvas/Pages/Performance",
    "Canvas/Pages/Wheels",
    "Canvas/Pages/Axles",
    "Canvas/Pages/AxleTuning",
    "Canvas/Pages/Trailers",
    "Canvas/Pages/TestRig",
    "Canvas/Pages/Gold",
    "Canvas/Pages/DealershipATV",
    "Canvas/Pages/DealershipSxS",
    "Canvas/Pages/DealershipCrawler",
    "Canvas/Pages/DealershipMuscle",
    "Canvas/Pages/DealershipSemi",
    "Canvas/Pages/DealershipPrebuilt",
    "Canvas/Pages/Page22",
    "Canvas/Pages/Page23",
    "Canvas/Pages/Page24",
    "Canvas/Pages/Page25",
    "Canvas/Pages/Page26",
    "Canvas/Pages/Page27",
    "Canvas/Pages/Page28",
    "Canvas/Pages/Page29",
    "Canvas/Pages/Page30",
    "Canvas/Pages/Page31",
    "Canvas/Pages/CareerLevels",
};
// clang-format on

}  // namespace GaragePage
