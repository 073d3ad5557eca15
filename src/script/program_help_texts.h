// Help text of the options of "Start Program": how its start types work on this system.
#pragma once

namespace qv {

// The closing paragraph mirrors CloseProgramItem, where a blank command selects the focused
// window.
inline constexpr const char* kStartTypeHelpText =
    "Start types, used when the command is not a program that can be started directly:\n"
    "Open, View, Edit, Play: open the document, folder or address with the desktop's default "
    "application; Open runs a program file with its parameters.\n"
    "Explore, Find: open the folder (a document's own folder) in the file manager.\n"
    "Print: send the document to the printer (lp).\n"
    "Close Program: give the program's name, or its full path to end only that one; leave it "
    "blank to close the window in front.";

}  // namespace qv
