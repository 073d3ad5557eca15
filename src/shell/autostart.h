// "Start Quillvane when I log in": an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// quillvane.desktop, that starts this program on this data folder. The program minimises
// itself at start when StartUpMinimized is set, so the entry needs no option for it and
// follows later changes of that setting.
#pragma once

#include <optional>
#include <string>

namespace qv {

// $XDG_CONFIG_HOME/autostart/quillvane.desktop (~/.config when the variable is unset).
std::string autostartEntryPath();
// Whether the entry exists.
bool autostartEnabled();

// The entry's text for starting `program` (an absolute path) on `dataFolder`; nothing when
// a path holds characters an entry cannot carry (control characters).
std::optional<std::string> autostartEntryText(const std::string& program,
                                              const std::string& dataFolder);

// Writes the entry (replacing it whole, never half-written); the reason when it cannot.
std::optional<std::string> writeAutostartEntry(const std::string& program,
                                               const std::string& dataFolder);
// Removes the entry; the reason when it exists and cannot be removed.
std::optional<std::string> removeAutostartEntry();

}  // namespace qv
