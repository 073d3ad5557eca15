// Help texts of the script item form for the program actions: how "DDE" and the start types
// of "Start Program" work on this system.
#pragma once

namespace qv {

// Holds the fixed user-facing texts that explain the program actions in the item form.
// Neighbouring literals are joined by the compiler, so a sentence that runs on into the next
// literal needs its own blank at the break. The quoting rules described here are those of
// splitCommandLine, which DdeItem applies to the command, so the two must change together.
inline constexpr const char* kDdeHelpText =
    "DDE sends a command to a running program over the session bus (D-Bus).\n"
    "Application: the program's bus name, for example org.example.Editor.\n"
    "Topic: the object path, for example /org/example/Editor.\n"
    "Command: the interface and method joined by a dot, then its arguments separated by "
    "blanks, for example: org.example.Editor.Open \"/home/me/my notes.txt\" 3\n"
    "Put an argument holding blanks in double quotes; write two double quotes for a quote "
    "inside it. Arguments are sent as text, or as numbers and true/false where the program "
    "declares them so. Nothing is run through a shell.\n"
    "If the program is not running, the item is skipped without a message.";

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
