/*
 * Shows and hides the garage's dialogs by switching objects on and off under a shared canvas
 * object. ShowDialogs stores the page a click should open and ShowDialog fills in the text; the
 * Click methods then act on that stored page, the live preview or the rate setting, and close
 * through HideDialog. A message left in pendingDialog by an earlier scene is shown from Awake and
 * takes precedence over the rate dialog.
 */
#include "core/Dialogs.h"

#include <exception>

#include "core/CustomizePreview.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/localization.h"

// The names given here are texts separate from the members, so renaming a member does not rename
// its entry. The listed methods take no arguments; ShowDialogs and ShowDialog are left to callers
// in code.
ENGINE_REFLECT(Dialogs, engine::Behaviour) {
    t.Field("appID", &Dialogs::appID);
    t.Field("SceneController", &Dialogs::SceneController);
    t.Field("dialogCanvas", &Dialogs::dialogCanvas);
    t.Field("dialog", &Dialogs::dialog);
    t.Field("text", &Dialogs::text);
    t.Field("customizeDialog", &Dialogs::customizeDialog);
    t.Field("customizeText", &Dialogs::customizeText);
    t.Field("rateDialog", &Dialogs::rateDialog);
    t.Field("rateNoDialog", &Dialogs::rateNoDialog);
    t.Field("enterCodeDialog", &Dialogs::enterCodeDialog);
    t.Field("loadingGame", &Dialogs::loadingGame);
    t.Field("content", &Dialogs::content);
    t.Field("openSceneAfterClick", &Dialogs::openSceneAfterClick);
    t.Field("sceneToOpen", &Dialogs::sceneToOpen);
    t.Method("ShowCustomizeDialog", &Dialogs::ShowCustomizeDialog);
    t.Method("HideCustomizeDialog", &Dialogs::HideCustomizeDialog);
    t.Method("HideDialog", &Dialogs::HideDialog);
    t.Method("ShowRateDialog", &Dialogs::ShowRateDialog);
    t.Method("ShowRateNoDialog", &Dialogs::ShowRateNoDialog);
    t.Method("ShowCodeDialog", &Dialogs::ShowCodeDialog);
    t.Method("CloseCodeDialog", &Dialogs::CloseCodeDialog);
    t.Method("ClickOK", &Dialogs::ClickOK);
    t.Method("ClickExit", &Dialogs::ClickExit);
    t.Method("ClickStay", &Dialogs::ClickStay);
    t.Method("ClickRate", &Dialogs::ClickRate);
    t.Method("ClickRateNo", &Dialogs::ClickRateNo);
    t.Method("ClickDontask", &Dialogs::ClickDontask);
}

namespace {

// An unassigned reference is skipped, so a scene may leave out dialogs; SetText does the same for
// labels.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// The phrase that replaces a content entry in Portuguese; null for the others.
const char* PortuguesePhrase(int dialogContent) {
    switch (dialogContent) {
        case 7:
            return "FIRST DIALOG";
        case 6:
            return "NO VEHICLES";
        case 0:
            return "NO MONEY";
        default:
            return nullptr;
    }
}

}  // namespace

void Dialogs::Awake() {
    // A host that does not get the claim stops here, leaving the dialogs and the pending message
    // untouched.
    if (!ClaimInstance()) return;
    HideDialog();
    if (pendingDialog >= 0) {
        // Cleared before showing, so the message appears once and not again with the next host. It
        // opens no page: OK only closes it.
        const int shown = pendingDialog;
        pendingDialog = -1;
        ShowDialogs(shown, false, 0, false);
        handedOver_ = true;
    }
}

void Dialogs::ShowDialogs(int dialogContent, bool openScene, int scene, bool customize) {
    openSceneAfterClick = openScene;
    sceneToOpen = scene;
    ShowDialog(dialogContent, customize);
}

void Dialogs::ShowDialog(int dialogContent, bool customize) {
    std::string entry;
    // The index is checked against the scene's list; outside it, `entry` stays empty and both
    // labels are cleared instead of keeping the previous message.
    if (dialogContent >= 0 && dialogContent < static_cast<int>(content.size())) {
        entry = content[dialogContent];
    } else {
        engine::Debug::LogWarning("Dialogs: no content " + std::to_string(dialogContent) +
                                  " among " + std::to_string(content.size()) +
                                  "; the dialog shows no text");
    }
    SetText(text, entry);
    SetText(customizeText, entry);
    SetActive(dialogCanvas, true);
    SetActive(dialog, true);
    // Comes after the plain entry so that it overrides it. It affects `text` alone; the customise
    // label keeps the entry from `content`.
    if (const char* phrase = PortuguesePhrase(dialogContent);
        phrase && Data::current.gameLanguage == Language::Portuguese)
        SetText(text, engine::LocalizationManager::GetTranslation(phrase));
    // ShowCustomizeDialog switches `dialog` off again, so one of the two variants is left on. The
    // other branch clears a customise dialog left from an earlier message.
    if (customize)
        ShowCustomizeDialog();
    else
        HideCustomizeDialog();
}

void Dialogs::ShowCustomizeDialog() {
    SetActive(dialog, false);
    SetActive(rateDialog, false);
    SetActive(rateNoDialog, false);
    SetActive(customizeDialog, true);
}

void Dialogs::HideCustomizeDialog() {
    SetActive(customizeDialog, false);
}

// `dialog` and `customizeDialog` keep their own state; only the canvas goes off for them. That is
// why the rate and code dialogs switch those two off before they appear.
void Dialogs::HideDialog() {
    SetActive(dialogCanvas, false);
    SetActive(loadingGame, false);
    SetActive(rateDialog, false);
    SetActive(rateNoDialog, false);
    SetActive(enterCodeDialog, false);
}

void Dialogs::ShowRateDialog() {
    // The message a drive ended with is what the player reads first; the rate dialog waits for
    // another garage start.
    if (handedOver_ && dialog && dialog->activeSelf()) return;
    SetActive(dialogCanvas, true);
    SetActive(dialog, false);
    SetActive(customizeDialog, false);
    SetActive(enterCodeDialog, false);
    SetActive(rateDialog, true);
}

void Dialogs::ShowRateNoDialog() {
    SetActive(dialogCanvas, true);
    SetActive(dialog, false);
    SetActive(customizeDialog, false);
    SetActive(rateDialog, false);
    SetActive(enterCodeDialog, false);
    SetActive(rateNoDialog, true);
}

void Dialogs::ShowCodeDialog() {
    SetActive(dialogCanvas, true);
    SetActive(dialog, false);
    SetActive(customizeDialog, false);
    SetActive(rateDialog, false);
    SetActive(rateNoDialog, false);
    SetActive(enterCodeDialog, true);
}

void Dialogs::CloseCodeDialog() {
    HideDialog();
}

void Dialogs::ClickOK() {
    if (openSceneAfterClick) {
        if (SceneController) {
            // Set before the switch, so that going back leads to the page that was active at the
            // click.
            SceneController->backButtonScene = SceneController->activeScene;
            SceneController->SwitchScene(sceneToOpen);
        } else {
            engine::Debug::LogError("Dialogs: no page switcher to open page " +
                                    std::to_string(sceneToOpen));
        }
    }
    // Closes in every case, also when no page was asked for or no switcher is assigned.
    HideDialog();
}

void Dialogs::ClickExit() {
    // Leaving discards the unsaved preview, and does so before the page changes. Unlike ClickOK,
    // this opens sceneToOpen without looking at openSceneAfterClick.
    CustomizePreview::Drop();
    if (SceneController) SceneController->SwitchScene(sceneToOpen);
    HideDialog();
}

// Only closes; the preview stays live and the player goes on customising.
void Dialogs::ClickStay() {
    HideDialog();
}

void Dialogs::ClickRate() {
    // Stored and closed before the link is tried, so a store that fails to open brings neither the
    // dialog nor the question back.
    SaveSystem::DontShowRateDialogAnymore();
    HideDialog();
    try {
        engine::Application::OpenURL("market://details?id=" + appID);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Dialogs: the store link did not open: ") + e.what());
    }
}

void Dialogs::ClickRateNo() {
    // The order matters: HideDialog switches off the canvas and the follow-up dialog, which
    // ShowRateNoDialog then switches on.
    HideDialog();
    ShowRateNoDialog();
}

void Dialogs::ClickDontask() {
    SaveSystem::DontShowRateDialogAnymore();
    HideDialog();
}
