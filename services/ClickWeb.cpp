/*
 * Opens /policy.html and /terms.html at the address AppSettings::ServerURL builds, with both click
 * handlers reflected by name.
 */
#include "services/ClickWeb.h"

#include "core/AppSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ClickWeb, engine::Behaviour) {
    t.Method("ClickPrivacyPolicy", &ClickWeb::ClickPrivacyPolicy);
    t.Method("ClickTermsOfService", &ClickWeb::ClickTermsOfService);
}

void ClickWeb::ClickPrivacyPolicy() {
    engine::Application::OpenURL(AppSettings::ServerURL("/policy.html"));
}

void ClickWeb::ClickTermsOfService() {
    engine::Application::OpenURL(AppSettings::ServerURL("/terms.html"));
}
