// Reading and appending script files on disk, with the messages the user sees when a file
// cannot be opened or read, and the reader that turns a file into queue-ready script items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bounded_file.h"
#include "platform/prompter.h"
#include "store/records.h"

namespace qv {

// Dialog texts of the script list's Export and Import buttons and the "Start Script" form.
inline constexpr const char* kScriptFileFilter = "Export File|*.qvs|Text|*.txt|All|*.*";
inline constexpr const char* kStartScriptFileFilter = "QV Script Files|*.qvs";
inline constexpr const char* kExportDialogTitle = "Export to File";
inline constexpr const char* kImportDialogTitle = "Choose File to Import";

// The largest script file read ("Start Script", Import, quillvane-cli run): 16 MB.
inline constexpr FileBound kScriptFileBound{"script file", 16 * kMebibyte};

struct ScriptFileLines {
    bool opened = false;                       // false: the file could not be opened (box shown)
    bool readError = false;                    // reading stopped early (box shown)
    std::vector<ScriptLineRecord> lines;       // every complete line read
    std::vector<std::size_t> unbalancedLines;  // numbers (from 1) of lines skipped (box shown)
};

// Reads every line of a script file. A file that cannot be opened shows "File Access Error";
// a read error shows "Record Retrieval Error" for "Export" and keeps the lines read before it.
// Lines whose quotes do not balance are skipped and named in one "Import Error" box.
ScriptFileLines readScriptFile(const std::string& path, Prompter& prompter);

// The one "Import Error" box naming the lines skipped because their quotes do not balance.
void reportUnbalancedLines(Prompter& prompter, const std::vector<std::size_t>& lineNumbers);

// The "Unrecognized script action: " box (caption "Import Error") for a line's type.
void reportUnrecognizedAction(Prompter& prompter, const std::string& type);

// Appends text to a file, creating it when missing. When the file does not end with a line
// end, one is written first so the first new line stays a line of its own. Returns 0 or the
// errno of the failure.
class ScriptFileAppender {
  public:
    ScriptFileAppender() = default;
    ~ScriptFileAppender();
    ScriptFileAppender(const ScriptFileAppender&) = delete;
    ScriptFileAppender& operator=(const ScriptFileAppender&) = delete;

    int open(const std::string& path);
    int write(const std::string& text);
    int close();

  private:
    int fd_ = -1;
};

// The error as the boxes show it: the system's text and the number in parentheses.
std::string fileErrorText(int error);

// The "File Access Error" box for a file that could not be opened.
void reportFileOpenError(Prompter& prompter, const std::string& path, int error);
// The same box for a file that is not read: not a regular file, or larger than its bound.
void reportFileRefused(Prompter& prompter, const std::string& path, const std::string& reason);

// What "Start Script" loads: every line of the file as a script item, in file order, with
// SCR:ID = taskId and SCR:Sequence = the line's number from 0. A line whose type has no
// mapping is reported ("Unrecognized script action: ") but still returned, carrying only its
// action, so the runner reports it when it comes to run. A file that cannot be opened is
// reported and gives no items.
std::vector<ScriptingRecord> loadScriptFileItems(const std::string& path, std::int32_t taskId,
                                                 Prompter& prompter);

}  // namespace qv
