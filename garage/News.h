#pragma once
// The news button of the main menu: hidden until the server says there is news ("ShowNews"
// while this is enabled); a tap opens the maker's news page in the browser.

#include "platform/engine/GameObject.h"

class News : public engine::Behaviour {
public:
    static inline const char* const kPath = "/tundrak_news.php";

    engine::Ref<engine::GameObject> newsButton;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void ShowNews();
    void ClickNews();
};
