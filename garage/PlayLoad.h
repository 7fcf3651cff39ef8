#pragma once
// The start of a drive from the garage, shared by the world tiles and the career level page:
// an interstitial, the loading overlay and the load of "Game", once, and only with an owned
// vehicle selected that names a model, on a world whose terrain scene is there.

class PlayLoad {
public:
    // The world's terrain scene is in the build list, so a drive there has ground to stand on.
    static bool HasTerrain(int terrain);
    // The load of "Game" was asked for and has not finished.
    static bool Requested();
    // The selected slot is owned and its kind and catalogue index name a model.
    static bool HasVehicle();
    // Dialog 6: no vehicle.
    static void RefuseNoVehicle();
    // Requests the interstitial, shows the loading overlay and loads "Game" in place of the
    // garage.
    static void LoadGame();
};
