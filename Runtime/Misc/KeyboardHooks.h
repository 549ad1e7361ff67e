#pragma once

#include <string>

#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/InstalledHooks.h"

// The one on-screen keyboard of the process, as scripts drive it: every
// script keyboard object shows its own settings on the same platform
// keyboard. The shell fills these; without it nothing shows, the text is
// empty and every flag reads false.

// What one script keyboard object shows with.
struct OnScreenKeyboardRecord
{
    // The platform's keyboard types, 0 to 7, passed on unchanged.
    int keyboardType = 0;
    std::string placeholder;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

class KeyboardHooks
{
public:
    virtual ~KeyboardHooks() = default;
    // Puts the text into the keyboard and shows it with the record's settings.
    virtual void Show(const OnScreenKeyboardRecord&, const std::string& /*text*/) {}
    // True shows with the record's settings; false hides and marks done.
    virtual void SetActive(const OnScreenKeyboardRecord&, bool /*active*/) {}
    // The record tells which control holds the text.
    virtual void SetText(const OnScreenKeyboardRecord&, const std::string&) {}
    virtual std::string GetText(const OnScreenKeyboardRecord&) { return std::string(); }
    virtual bool GetActive() { return false; }
    // Closed by its done button or by deactivation.
    virtual bool GetDone() { return false; }
    virtual bool GetVisible() { return false; }
    // Screen pixels; all zero while hidden.
    virtual Rectf GetArea() { return Rectf(); }
    // For the next single-line keyboard shown.
    virtual void SetHideInput(bool) {}
    virtual bool GetHideInput() { return false; }
    // Screen orientations 1 to 4.
    virtual void SetAutorotate(int /*orientation*/, bool) {}
    virtual bool GetAutorotate(int /*orientation*/) { return false; }
};
