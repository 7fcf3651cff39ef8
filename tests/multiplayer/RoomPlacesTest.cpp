/*
 * Checks where a room puts a new vehicle. FreePlace numbers the places of a row that starts at the
 * spawn point and runs along z, and returns the first one with no vehicle on it. CreationPose then
 * judges the position and rotation that arrive with a network object and replaces unusable ones.
 */
#include <gtest/gtest.h>

#include "multiplayer/RoomNetworkManager.h"

using engine::Vector3;

TEST(RoomPlaces, ANewVehicleTakesTheFirstPlaceNoVehicleStandsOn) {
    const Vector3 spawn{0.0f, 0.0f, 0.0f};
    // The vehicles stand 0.7 above the spawn point's height, and that difference must not make a
    // place look free.
    auto at = [](float z) { return Vector3{0.0f, 0.7f, z}; };
    struct Case {
        const char* what;
        std::vector<Vector3> taken;
        int place;
    } const cases[] = {
        {"an empty room", {}, 0},
        {"one player on the spawn point", {at(0)}, 1},
        {"three in a row", {at(0), at(10), at(20)}, 3},
        {"the second of three has left", {at(0), at(20)}, 1},
        {"the first has driven off", {at(10), {30.0f, 0.7f, 60.0f}}, 0},
        {"one stands a little off its place", {at(2.5f), at(10)}, 2},
    };
    // Places are 10 apart, so place k is at z = 10k. A vehicle at z = 2.5 still holds place 0;
    // with another at 10, the answer is 2.
    for (const Case& c : cases)
        EXPECT_EQ(RoomNetworkManager::FreePlace(c.taken, spawn, 10.0f, 10), c.place) << c.what;
}

// All four places, z = 0 to 30, are taken, so the result equals the number of places, one past the
// last index 3. A caller gets a usable number even then.
TEST(RoomPlaces, AFullRowGivesThePlaceAfterIt) {
    std::vector<Vector3> taken;
    for (int k = 0; k < 4; ++k) taken.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(k)});
    EXPECT_EQ(RoomNetworkManager::FreePlace(taken, {}, 10.0f, 4), 4);
}

TEST(RoomPlaces, AVehicleIsMadeWhereItsCreatorSaysOnlyWhenThatIsAPlace) {
    // Away from the origin and from the valid test position, so a fallback to it can be told from
    // an accepted position.
    const Vector3 spawn{5.0f, 0.0f, -3.0f};
    struct Case {
        const char* what;
        engine::NetVector3 position;
        engine::NetQuaternion rotation;
        Vector3 wantPosition;
        float wantW;
    } const cases[] = {
        {"a place and a turn", {1, 0.7f, 10}, {0, 0.6f, 0, 0.8f}, {1, 0.7f, 10}, 0.8f},
        {"far outside any terrain", {0, 0, 3e7f}, {0, 0, 0, 1}, spawn, 1.0f},
        {"no rotation", {1, 0.7f, 10}, {0, 0, 0, 0}, {1, 0.7f, 10}, 1.0f},
        {"a rotation a little long", {1, 0.7f, 10}, {0, 0, 0, 1.2f}, {1, 0.7f, 10}, 1.0f},
    };
    for (const Case& c : cases) {
        engine::NetObject object;
        object.position = c.position;
        object.rotation = c.rotation;
        Vector3 position;
        engine::Quaternion rotation;
        // Position and rotation are judged separately: a zero rotation becomes the identity while
        // its position is kept, and one of length 1.2 is scaled back to length 1.
        RoomNetworkManager::CreationPose(object, spawn, position, rotation);
        EXPECT_FLOAT_EQ(position.z, c.wantPosition.z) << c.what;
        EXPECT_FLOAT_EQ(position.x, c.wantPosition.x) << c.what;
        EXPECT_NEAR(rotation.w, c.wantW, 1e-4f) << c.what;
    }
}
