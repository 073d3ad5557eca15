// The help texts of the script item form, one per action that has one, and of the options of
// "Start Program" (how its start types work on this system).
#pragma once

#include <string_view>

namespace qv {

// The forms of a window title, shared by the help of the actions that name a window.
#define QV_TITLE_FORMS                                                                          \
    "Name the window by its title in one of these forms (letter case does not matter):\n"       \
    "  - the exact title, for example: Untitled - Text Editor\n"                                \
    "  - the first characters that make it unique, followed by an asterisk: Untitled - *\n"     \
    "  - an asterisk followed by a phrase anywhere in the title: *Text Editor\n"                \
    "  - a program's file name such as gedit is matched like an exact title, so it finds only " \
    "a window titled exactly so.\n"                                                             \
    "Pick a title of an open window from the list, or type one."

inline constexpr std::string_view kKeysHelp =
    "Types the keystrokes into the window that has the focus, as if you typed them. Give that "
    "window the focus first with \"Start Program\" or \"Set Focus\".\n"
    "Plain characters are typed as they are. Special keys and key combinations are written "
    "as a name in square brackets, for example [Enter], [Tab], [AltB] for Alt+B, [CtrlC], "
    "[ShiftF1] or [CtrlAltDelete]. A name in brackets that is no key types the value of that "
    "name, for example [TODAY] types today's date. \"View List of Abbreviations\" lists every "
    "key name.";

inline constexpr std::string_view kFocusHelp =
    "Gives the focus to a window, bringing it to the front, so that keystrokes go to "
    "it.\n" QV_TITLE_FORMS
    "\n\"Advanced\" adds a text that must appear inside the window, when the title alone "
    "does not pick the right one.";

inline constexpr std::string_view kWaitHelp =
    "Waits before the next script item: for a number of seconds, for a window, or both. Leave "
    "blank (or 0) what does not apply. With both, \"And\" waits for the seconds and then for "
    "the window; \"Or\" goes on as soon as the window appears or the seconds have "
    "passed.\n" QV_TITLE_FORMS
    "\nPut a tilde (~) in front of the title to wait for the window to disappear "
    "instead.";

inline constexpr std::string_view kIfWindowHelp =
    "The script items between this item and the next \"...End If\" item run only if the "
    "condition is true: the window exists, or does not exist.\n" QV_TITLE_FORMS;

#undef QV_TITLE_FORMS

inline constexpr std::string_view kIfTimeHelp =
    "The script items you enter between this item and the next \"End If\" item will only "
    "execute if the condition you specify is true.  The time elapsed is measured from the "
    "execution of the first script item to this script item, in seconds.";

inline constexpr std::string_view kIfValueHelp =
    "The script items between this item and the next \"...End If\" item run only if the "
    "comparison is true. Value Name is a value set earlier (by \"Set Value\" or a file "
    "action); compare it with a constant, or with another value written in brackets, for "
    "example: SAVESIZE <> [FILESIZE]\n"
    "Reserved values: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME and FOCUS (the "
    "title of the window that has the focus).";

inline constexpr std::string_view kStartProgramHelp =
    "Command: the program to start, with its parameters, for example gedit notes.txt, or a "
    "document or web address, which opens in the desktop's application for it. \"Browse\" "
    "picks a program file.\n"
    "Start in: the folder the program starts in. Blank means the program's own folder; "
    "browsing for a program fills it with that program's folder.\n"
    "\"Advanced\" sets waiting for the program to end, its priority, its window mode and how "
    "a document is started.";

inline constexpr std::string_view kCloseProgramHelp =
    "Executable: the program to end, by its name (for example gedit), or by its full path to "
    "end only the one started from there. Quillvane ends every process of that program.\n"
    "Leave it blank to close the window that has the focus, as its close button would.\n"
    "It is usually kinder to send the keystroke [AltF4] to the program's window instead, so "
    "that it can ask to save its work.";

inline constexpr std::string_view kStartScriptHelp =
    "Runs the script items of a script file (.qvs):\n"
    "Insert: runs the file's items now, then the rest of this script.\n"
    "Jump to: runs the file's items and skips the rest of this script (and of the scripts "
    "queued behind it).\n"
    "Append: runs the file's items after every script now queued.";

// "DDE" on this system: a method call on the session bus.
inline constexpr std::string_view kDdeHelp =
    "DDE sends a command to a running program over the session bus (D-Bus).\n"
    "Application: the program's bus name, for example org.example.Editor.\n"
    "Topic: the object path, for example /org/example/Editor.\n"
    "Command: the interface and method joined by a dot, then its arguments separated by "
    "blanks, for example: org.example.Editor.Open \"/home/me/my notes.txt\" 3\n"
    "Put an argument holding blanks in double quotes; write two double quotes for a quote "
    "inside it. Arguments are sent as text, or as numbers and true/false where the program "
    "declares them so. Nothing is run through a shell.\n"
    "If the program is not running, the item is skipped without a message."
    "\nThe application must already be running; its bus name, object paths and methods are "
    "given in its documentation.";

inline constexpr std::string_view kFileActionsHelp =
    "Copy, Move: Parameter 1 is the file, Parameter 2 where it goes. Delete: the file in "
    "Parameter 1. Make Directory, Remove Directory: the folder in Parameter 1.\n"
    "Get File Date, Get File Time, Get File Size set the system values FILEDATE, FILETIME and "
    "FILESIZE from the file in Parameter 1; If File Exists runs the items up to the next "
    "\"...End If\" only when the file exists. A set value can be tested with \"If Value...\", "
    "for example after Get File Size: FILESIZE > 0.";

inline constexpr std::string_view kSetValueHelp =
    "Sets a named value, to a constant or to another value written in brackets, for example "
    "SAVESIZE = [FILESIZE] or DAY = MONDAY. Use it later in \"If Value...\" or in keystrokes "
    "as [SAVESIZE].\n"
    "Reserved values, set by the system: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME "
    "and FOCUS.";

inline constexpr const char* kStartTypeHelpText =
    "Start types, used when the command is not a program that can be started directly:\n"
    "Open, View, Edit, Play: open the document, folder or address with the desktop's default "
    "application; Open runs a program file with its parameters.\n"
    "Explore, Find: open the folder (a document's own folder) in the file manager.\n"
    "Print: send the document to the printer (lp).\n"
    "Close Program: give the program's name, or its full path to end only that one; leave it "
    "blank to close the window in front.";

}  // namespace qv
