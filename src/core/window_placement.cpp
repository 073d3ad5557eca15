// Placement rules shared by every window.
#include "core/window_placement.h"

#include <iterator>

namespace qv {

namespace {
// Saves a window's placement as text keys in its own INI section, reads it back as instructions
// for the opening window, and blanks the saved keys on request. Zero stands for "not saved"
// throughout the reading side. The functions keep no state: the caller supplies the file and
// section, and applies the returned PlacementRestore itself.
constexpr std::string_view kMaximize = "Maximize";
constexpr std::string_view kXPosit = "XPosit";
constexpr std::string_view kYPosit = "YPosit";
constexpr std::string_view kWidth = "Width";
constexpr std::string_view kHeight = "Height";

constexpr std::string_view kResetSections[] = {"BrowseSchedule",
                                               "Main",
                                               "About",
                                               "Calendar",
                                               "ViewToDo",
                                               "UpdateTodo",
                                               "Setup",
                                               "AddProgramWizard",
                                               "AddMessageWizard",
                                               "BrowseTodo",
                                               "UpdateSchedule",
                                               "UpdateScripting",
                                               "ViewScriptKeys",
                                               "AddScripting",
                                               "ShowMessage",
                                               "SystemInfo",
                                               "AddTaskWizard",
                                               "SpecialEventWizard"};
// The first five are the keys savePlacementTo writes; the other three are only blanked here.
constexpr std::string_view kResetKeys[] = {"Maximize", "XPosit",    "YPosit",    "Width",
                                           "Height",   "?Browse:1", "?Browse:2", "WindowScaled"};
}  // namespace

bool savePlacementTo(IniFile& ini, std::string_view section, const WindowPlacement& placement,
                     bool positionsKnown) {
    if (placement.minimized) return false;
    bool ok = ini.writeString(section, kMaximize, placement.maximized ? "Yes" : "No");
    if (positionsKnown) {
        ok = ini.writeString(section, kXPosit, std::to_string(placement.x)) && ok;
        ok = ini.writeString(section, kYPosit, std::to_string(placement.y)) && ok;
    }
    ok = ini.writeString(section, kWidth, std::to_string(placement.width)) && ok;
    ok = ini.writeString(section, kHeight, std::to_string(placement.height)) && ok;
    return ok;
}

PlacementRestore readPlacementFrom(const IniFile& ini, std::string_view section,
                                   bool alreadyMaximized, bool resizable, bool positionsKnown) {
    PlacementRestore r;
    if (!positionsKnown) {
        const int w = ini.readInt(section, kWidth, 0);
        const int h = ini.readInt(section, kHeight, 0);
        if (!alreadyMaximized && resizable && w > 0 && h > 0) {
            r.resize = true;
            r.width = w;
            r.height = h;
        }
        r.maximize = ini.readString(section, kMaximize) == "Yes";
        return r;
    }
    const int x = ini.readInt(section, kXPosit, 0);
    if (x == 0) return r;
    if (!alreadyMaximized) {
        const int y = ini.readInt(section, kYPosit, 0);
        if (y != 0) {
            r.x = x;
            r.y = y;
            if (!resizable) {
                r.move = true;
            } else {
                const int w = ini.readInt(section, kWidth, 0);
                const int h = ini.readInt(section, kHeight, 0);
                if (w != 0 && h != 0) {
                    r.move = true;
                    r.resize = true;
                    r.width = w;
                    r.height = h;
                }
            }
        }
    }
    r.maximize = ini.readString(section, kMaximize) == "Yes";
    return r;
}

// The array is static, so the pointer stays valid and must not be freed.
const std::string_view* resettableWindowSections(std::size_t& count) {
    count = std::size(kResetSections);
    return kResetSections;
}

const std::string_view* resettablePlacementKeys(std::size_t& count) {
    count = std::size(kResetKeys);
    return kResetKeys;
}

bool resetSavedWindowSettings(IniFile& ini) {
    bool ok = true;
    for (std::string_view section : kResetSections) {
        // Goes through all 18 sections and 8 keys, 144 writes, even after a failure.
        for (std::string_view key : kResetKeys) ok = ini.writeString(section, key, "") && ok;
    }
    return ok;
}

}  // namespace qv
