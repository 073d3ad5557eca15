// The state of one widget of another program, read over the accessibility bus (AT-SPI), for
// the changes a window shows only in a state: a radio button a mnemonic checks after Qt's
// press animation, say.
#pragma once

#include <cstdint>
#include <string>

namespace qv::test {

// Whether the widget of accessible role `role` named `name`, in the window titled `title` of
// the program with process `pid`, is checked; false when there is no such widget.
bool accessibleChecked(std::int64_t pid, const std::string& title, const std::string& role,
                       const std::string& name);

}  // namespace qv::test
