#pragma once

#include <string>

namespace ui
{
struct ADError;
}

// The last failure of an ad, as scripts read it.
struct iPhoneADError
{
    int code = 0;
    std::string description;
    std::string reason;
};

// The texts in UTF-8; a text the ad service left out is empty.
iPhoneADError MakeiPhoneADError(const ui::ADError& error);
