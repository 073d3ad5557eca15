// The .MAC file: 20-byte records of five little-endian unsigned 32-bit fields, no header, no
// trailer. Reading keeps every whole record and counts the bytes of a cut-off last one;
// writing goes to a file beside the target that replaces it only once complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/bounded_file.h"
#include "macroedit/macro_event.h"

namespace qv {

inline constexpr std::size_t kMacroRecordSize = 20;

// The records of file contents, and the bytes of an incomplete last record (ignored).
std::vector<MacroEvent> decodeMacroRecords(std::string_view bytes, std::size_t* ignoredBytes);
std::string encodeMacroRecords(const std::vector<MacroEvent>& events);

// The largest macro file read: 16 MB, some 800,000 events.
inline constexpr FileBound kMacroFileBound{"macro file", 16 * kMebibyte};

struct MacroFileRead {
    int openError = 0;    // errno when the file could not be opened
    std::string refusal;  // why the file was not read: not a regular file, over the bound
    int readError = 0;    // errno when reading stopped early
    std::vector<MacroEvent> events;  // every whole record read
    std::size_t ignoredBytes = 0;    // bytes after the last whole record
};

// Reads a macro file. Reading takes a shared lock so that a writer using locks waits.
MacroFileRead readMacroFile(const std::string& path);

// The events as a macro file, written through writeFileReplacing. Returns 0 or the errno.
int writeMacroFile(const std::string& path, const std::vector<MacroEvent>& events);

}  // namespace qv
