// "File Actions" of scripts: copy, move, delete, folders, file date/time/size and existence,
// each leaving its outcome in a system value of the ValueList.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/value_list.h"

namespace qv {

// Performs one file action on the real file system. Both parameters are translated
// ([name] substitution) first. Returns the action's result (1/0, the file's date, time or
// size; 0 for an unknown action) and stores it in the action's system value (FILECOPY,
// FILEMOVE, FILEDELETE, DIRCREATE, DIRREMOVE, FILEDATE, FILETIME, FILESIZE, FILEEXISTS);
// ERRORCODE receives the errno of the last file operation, 0 when it succeeded or none ran.
//
// File names keep their letter case; "/" separates folders and a "\" in a parameter is read
// as "/". "Get File Date/Time/Size" accept shell wildcards (* ? [...]), whose matches include
// hidden files; the first match in name order that is not a folder is used.
std::int64_t DoFileAction(ValueList& values, std::string_view action, std::string_view parameter1,
                          std::string_view parameter2);

// A path as file actions read it: trailing blanks dropped, every "\" turned into "/".
std::string fileActionPath(std::string_view text);

}  // namespace qv
