// What the Edit Macro window does with files, with the message boxes the user sees: loading,
// merging, saving a macro, exporting it as a script, and the warning before direct edits.
#pragma once

#include <cstddef>
#include <string>

#include "core/ini_file.h"
#include "macroedit/macro_list.h"
#include "platform/prompter.h"

namespace qv {

inline constexpr const char* kSelectMacroTitle = "Select Macro";
inline constexpr const char* kMacroFilter = "Macros|*.MAC";
inline constexpr const char* kSaveMacroTitle = "Save Macro as...";
inline constexpr const char* kSaveMacroFilter = "Macros|*.MAC|Quillvane Script|*.QVS";
inline constexpr const char* kExportWarning =
    "Mouse movements and some key presses cannot be exported to Quillvane.  Some editing of "
    "this script may be required.";
inline constexpr const char* kDirectEditWarning =
    "Making direct changes to a macro using Add/Edit/Delete is NOT recommended.  Seemingly "
    "minor changes may cause unpredictable behaviour.  Messages are played through the "
    "standard Windows \"Journal Playback\" function, and the playback cannot be interrupted.  "
    "No documentation or support can or will be provided by Plexa for the Add/Edit/Delete "
    "functions.  IF YOU PROCEED, YOU ARE ON YOUR OWN!  Do you agree?";

// The events of a macro file with the boxes for what went wrong: "Error opening <path>"
// (returns false: nothing to edit), "Error reading <path>" (keeps what was read), and a note
// when the file ends with a part of a record. `ok` false only when the file could not be opened.
struct MacroFileLoad {
    bool ok = false;
    std::vector<MacroEvent> events;
};
MacroFileLoad ReadMacroForEditing(const std::string& path, Prompter& prompter);

// Load: replaces the list by the file's events, leading absolute times dropped.
bool LoadMacro(MacroList& list, const std::string& path, Prompter& prompter);

// Merge: the file's events after the entry at `position`.
bool MergeMacroFile(MacroList& list, std::size_t position, const std::string& path,
                    Prompter& prompter);

// Save macro: the list as a macro file; a failure shows "Error opening <path>" and leaves any
// old file unchanged.
bool SaveMacro(const MacroList& list, const std::string& path, Prompter& prompter);

// Export: the list as a script file, replacing any old one; then the warning that tells what
// was dropped, whatever happened.
bool ExportMacroScript(const MacroList& list, const std::string& path, Prompter& prompter);

enum class SaveKind { Macro, Script, BadExtension };

// By the file name (not the folders above it), in lower case: ".mac" anywhere saves a macro,
// else ".qvs" exports a script, else any full stop is a bad extension, else a macro.
SaveKind saveKindFor(const std::string& path);

// Save as the window does it after the file dialog: by saveKindFor, with "The file extension
// must be .MAC or .QVS" for a bad one. Returns whether something was written.
bool SaveOrExport(const MacroList& list, const std::string& path, Prompter& prompter);

// The settings file of Quilltape: $XDG_CONFIG_HOME/quilltape/quilltape.ini.
std::string quilltapeSettingsPath();
// Its window placements: $XDG_CONFIG_HOME/quilltape/POSITION.INI.
std::string quilltapePlacementPath();

inline constexpr const char* kWarnedSection = "Plexa Macro Recorder";
inline constexpr const char* kWarnedKey = "Warned";

// Before Add, Edit and Delete: true when the warning was accepted before or is accepted now
// (then "Warned" = 1 is written); false on No.
bool confirmDirectEdit(IniFile& settings, Prompter& prompter);

}  // namespace qv
