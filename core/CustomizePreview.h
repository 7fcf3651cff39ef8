#pragma once
// The workshop's unsaved preview as the garage shell sees it. The preview record lives above
// core (the vehicle builder reads it), so it registers here how it is dropped, and the dialog
// host drops it without knowing its type.

class CustomizePreview {
public:
    using Dropper = void (*)();
    static void SetDropper(Dropper dropper);
    // Drops the live preview, if there is one.
    static void Drop();
};
