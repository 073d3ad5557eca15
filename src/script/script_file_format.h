// The script file (.qvs) line format: six comma-separated quoted fields per line, CR LF line
// ends, no header; and an item as a line and back, by the columns the action table gives
// each action.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

namespace qv {

inline constexpr std::size_t kScriptLineTypeWidth = 20;
inline constexpr std::size_t kScriptLineFieldWidth = 80;

// One line as text: every field without trailing blanks, enclosed in double quotes, a double
// quote inside a field written twice (""), a line break inside a field written as a blank,
// fields separated by commas, ended by CR LF.
std::string formatScriptLine(const ScriptLineRecord& line);

// Splits file text into lines, each line one record. Accepts what formatScriptLine writes and
// also fields without quotes, LF or CR line ends and a byte-order mark. A line with fewer than
// six fields leaves the rest empty; fields beyond the sixth are ignored. Empty lines are
// skipped. The type is cut to 20 characters and the other fields to 80. A line that ends inside
// a quoted field is skipped and its number (from 1) added to `unbalancedLines`; the next line
// is read normally.
std::vector<ScriptLineRecord> parseScriptLines(std::string_view text,
                                               std::vector<std::size_t>* unbalancedLines = nullptr);

// True when a line of this type (compared as a whole text, letter case significant, trailing
// blanks ignored) has a column mapping.
bool isScriptLineType(std::string_view type);

// The line an item is exported as: the action cut to 20 characters ("DDE (Dynamic Data
// Exchange)" becomes "DDE") and the mapped fields, texts cut to 80 characters and numbers as
// plain digits. nullopt when the action has no mapping (such items are not exported).
std::optional<ScriptLineRecord> scriptLineFromItem(const ScriptingRecord& item);

// Fills a cleared item from a line: the action is the line's type and the mapped columns go
// into their fields (texts cut to the fields' widths, numbers read as whole numbers, a text
// that is not a number as 0). Returns false when the type has no mapping; the item then
// carries only the action.
bool scriptItemFromLine(const ScriptLineRecord& line, ScriptingRecord& item);

// A column read as a whole number: optional sign and digits, decimals dropped, blanks around
// allowed; anything else is 0. Held within the 32-bit range.
std::int32_t scriptLineNumber(std::string_view text);

}  // namespace qv
