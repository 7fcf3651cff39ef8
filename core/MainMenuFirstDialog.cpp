/*
 * Counts frames in Update up to ticks, then makes one check per enable and opens the dialog if the
 * save has no record of it. OnEnable rearms the check.
 */
#include "core/MainMenuFirstDialog.h"

#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(MainMenuFirstDialog, engine::Behaviour) {
    t.Field("canCheck", &MainMenuFirstDialog::canCheck);
    t.Field("isChecked", &MainMenuFirstDialog::isChecked);
    t.Field("counter", &MainMenuFirstDialog::counter);
    t.Field("ticks", &MainMenuFirstDialog::ticks);
}

namespace {
constexpr int kFirstStartContent = 7;
}  // namespace

void MainMenuFirstDialog::OnEnable() {
    canCheck = true;
    isChecked = false;
}

void MainMenuFirstDialog::Update() {
    if (canCheck && !isChecked && counter >= ticks) {
        // Set before the early returns, so a failed check is not repeated every frame.
        isChecked = true;
        ++counter;
        if (SaveSystem::IsFirstStartDialogShown()) return;
        Dialogs* dialogs = Dialogs::instance.Get();
        if (!dialogs) {
            engine::Debug::LogWarning("MainMenuFirstDialog: no dialog host in the scene");
            return;
        }
        // Recorded only once a host is found; without one, the next enable tries again.
        SaveSystem::SetFirstStartDialogShown();
        dialogs->ShowDialogs(kFirstStartContent, false, 0, false);
    } else if (counter < ticks) {
        ++counter;
    }
}
