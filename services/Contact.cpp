/*
 * Opens a mailto: link to AppSettings::supportMail(), leaving subject and body empty for the
 * player to fill in.
 */
#include "services/Contact.h"

#include "core/AppSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Contact, engine::Behaviour) {
    t.Method("ClickContact", &Contact::ClickContact);
}

void Contact::ClickContact() {
    engine::Application::OpenURL("mailto:" + AppSettings::supportMail() + "?subject=&body=");
}
