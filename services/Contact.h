#pragma once
// The contact button: opens a mail to the maker's support address.

#include "platform/engine/GameObject.h"

class Contact : public engine::Behaviour {
public:
    void ClickContact();
};
