// The Macro Entry forms' lists and the reading of the basic form's "Parameter:" text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macroedit/macro_names.h"

namespace qv {

// The basic form's fourteen messages ("MOUSEMOVE" 512 ... "SYSKEYUP" 261).
const std::vector<MessageConstant>& BasicEntryMessages();
// The advanced form's drop-down ("WM_MOUSEMOVE" 512 ... "KF_UP" 32768).
const std::vector<MessageConstant>& AdvancedEntryMessages();

// The parameter text as the basic form accepts it: a key name sets the low parameter to its
// code and the high one to 0; then "X=" or "L=" sets the low parameter and "Y=" or "H=" the
// high one from the (up to) three characters after the marker. Returns whether anything was
// recognised.
bool applyParameterText(const std::string& text, std::uint32_t& paramL, std::uint32_t& paramH);

// The virtual-key code of a key name ("RETURN", "A", "F12"), or -1.
int keyCodeOfName(const std::string& name);

}  // namespace qv
