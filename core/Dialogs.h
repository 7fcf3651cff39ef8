#pragma once
// The garage scene's one host of modal messages: the message dialog with its text picked by a
// content index, its leave-customisation variant with Exit and Stay, the rate dialog and its
// follow-up, the enter-code dialog and the loading overlay of a drive. Reached through
// `instance`.
//
// Content indices: 0 not enough money or gold, 1 no choice of axles, 2 not for this kind of
// vehicle, 3 not with snow tracks, 4 leave the customisation, 5 no such room, 6 no vehicle,
// 7 first start, 11 to 14 rewarded-video results, 15 no trailer.

#include <string>
#include <vector>

#include "core/AppSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"

class SceneController;

class Dialogs : public engine::SceneSingleton<Dialogs> {
public:
    // Builds the store link of the rate dialog; the application's identifier unless the scene
    // names another.
    std::string appID = AppSettings::applicationIdentifier();
    engine::Ref<::SceneController> SceneController;
    // Shown while any dialog is up.
    engine::Ref<engine::GameObject> dialogCanvas;
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> customizeDialog;
    engine::Ref<engine::Text> customizeText;
    engine::Ref<engine::GameObject> rateDialog;
    engine::Ref<engine::GameObject> rateNoDialog;
    engine::Ref<engine::GameObject> enterCodeDialog;
    engine::Ref<engine::GameObject> loadingGame;
    // The message texts by content index.
    std::vector<std::string> content;
    // What OK (and Exit) open; kept until the next caller sets them.
    bool openSceneAfterClick = false;
    int sceneToOpen = 0;

    // A dialog to show when the next host is created (a drive that could not go on hands the
    // garage the message it ends with); -1 for none.
    static inline int pendingDialog = -1;
    static constexpr int kRoomNotFound = 5;

    // Every dialog starts hidden when the host is created, so a dialog shown in any component's
    // start step (the rate dialog at start-up) stays up whatever the order of the starts; then
    // the pending dialog shows.
    void Awake() override;

    void ShowDialogs(int dialogContent, bool openSceneAfterClick, int sceneToOpen,
                     bool customizeDialog);
    // An index outside `content` shows an empty text; OK still closes it.
    void ShowDialog(int dialogContent, bool customizeDialog);
    void ShowCustomizeDialog();
    void HideCustomizeDialog();
    void HideDialog();
    void ShowRateDialog();
    void ShowRateNoDialog();
    void ShowCodeDialog();
    void CloseCodeDialog();

    void ClickOK();
    void ClickExit();
    void ClickStay();
    void ClickRate();
    void ClickRateNo();
    void ClickDontask();

private:
    bool handedOver_ = false;  // the pending dialog is the one shown
};
