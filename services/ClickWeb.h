#pragma once
// The privacy policy and terms of service buttons: open the maker's pages in the browser.

#include "platform/engine/GameObject.h"

class ClickWeb : public engine::Behaviour {
public:
    void ClickPrivacyPolicy();
    void ClickTermsOfService();
};
