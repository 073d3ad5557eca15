// What the Setup window's OK does with the live settings: the batch of writes to the
// Configuration table, the corrections, and the date-format change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace qv {

class Prompter;
class SettingsStorage;
struct SettingsFiles;

// Values the window keeps itself rather than in the live settings.
struct SetupEntries {
    int scriptingDelay = 50;  // as entered
    int burstSize = 7;        // as entered
    std::string dateSample;   // the sample text chosen in the date list
};

// The sample text the date list shows for a picture name; blank for a picture not offered.
std::string dateSampleForPicture(std::string_view picture);
// The picture name of an offered sample text; nullopt for an unknown text.
std::optional<std::string> pictureForDateSample(std::string_view sample);

// OK: writes every setting the window saves (inverted flags as 1 - flag), raises a repeat
// interval of 1..4 to 5, stores the entered delay and burst size and reads them back with
// their corrections, all in one batch; then tells once that a changed date format needs the
// windows reopened and stores the new DateFormat.
void SaveSetupSettings(Settings& settings, SettingsStorage& storage, const SettingsFiles& files,
                       const SetupEntries& entries, std::string_view openingDateSample,
                       Prompter& prompter);

inline constexpr std::string_view kSetupInfoText =
    "This applies to starting programs from within scripting.  When \"Display Message\", "
    "\"File Action\", and \"Send Email\" script actions are processed, the file names and "
    "paths are \"translated\" using the values set internally or by the \"Set Value\" script "
    "action.\n\nAn example would be to copy a file to another file named using today's date: "
    "\"File Action: Copy File c:\\this.txt d:\\[DATE].txt\". \n\nLeave this option unchecked "
    "if you need to send a literal \"[\" to the programs you are starting. ";
inline constexpr std::string_view kDateFormatChangedText =
    "Date format changes will not affect currently open windows.  You can close and re-open "
    "windows, or exit and restart Quillvane to view information using the new date format.";
inline constexpr std::string_view kSetupLockedText =
    "Configuration cannot be changed in \"inactivated\" mode.";

}  // namespace qv
