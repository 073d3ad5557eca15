// The texts the action table makes from an item: its one-line description (DescribeItem) and
// its details in the printed script, one function per kind of action.
#pragma once

#include <string>

#include "script/script_queue_entry.h"

namespace qv {

// Descriptions.
std::string describeCommandAndPath(const ScriptItem& item);  // program, script file
std::string describeCloseProgram(const ScriptItem& item);
std::string describeSetValue(const ScriptItem& item);
std::string describeIfValue(const ScriptItem& item);
std::string describeFileAction(const ScriptItem& item);
std::string describeKeystrokes(const ScriptItem& item);
std::string describeDde(const ScriptItem& item);
std::string describeMessage(const ScriptItem& item);
std::string describeFocus(const ScriptItem& item);
std::string describeWait(const ScriptItem& item);
std::string describeIfWindow(const ScriptItem& item);
std::string describeIfTimeElapsed(const ScriptItem& item);
// Blank: actions that carry nothing worth showing.
std::string describeNothing(const ScriptItem& item);

// Details in the printed script where they differ from the description: the keystrokes, the
// focus title and the window title as stored, a wait's seconds and window without And/Or.
std::string reportKeystrokes(const ScriptItem& item);
std::string reportFocus(const ScriptItem& item);
std::string reportWait(const ScriptItem& item);
std::string reportIfWindow(const ScriptItem& item);

}  // namespace qv
