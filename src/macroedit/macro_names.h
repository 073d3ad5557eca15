// The texts an event is shown with: the message name from the table of window-message
// constants, the parameter description (key name, mouse position or the two numbers) and the
// time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macroedit/macro_event.h"

namespace qv {

struct MessageConstant {
    const char* name;
    std::uint32_t value;
};

// The 129 constants in their fixed order; the first whose value matches names a number. The
// Select Window Message window lists them in this order.
const std::vector<MessageConstant>& MessageConstants();

// "WM_KEYDOWN" for 256, "WA_ACTIVE" for 1, "Msg 275" for a number in no entry.
std::string MessageName(std::uint32_t message);

// The name of a virtual-key code ("SHIFT", "RETURN", "F12", "A", "7"), empty when it has none.
std::string KeyNameOfCode(int virtualKey);

// Every virtual-key code that has a name, in ascending order (the look-up lists).
const std::vector<int>& NamedKeyCodes();

// The key name of a key message's low byte; "X=.. Y=.." for mouse messages; "H=.. L=.."
// otherwise and for keys without a name.
std::string ParameterDescription(std::uint32_t message, std::uint32_t paramL, std::uint32_t paramH);

std::string TimeText(std::uint32_t time);

}  // namespace qv
