/*
 * Converts between macro events and their fixed-size byte records, and reads or writes whole files
 * of them. Reading gathers the bytes first and decodes afterwards, so a read that stops early
 * still yields the records that arrived complete. The fields pass through two byte helpers that
 * work by shifting, which keeps the format independent of the machine's byte order.
 */
#include "macroedit/macro_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/bounded_file.h"
#include "core/replacing_file.h"

namespace qv {

namespace {

// Bytes 00 01 00 00 give 256, kMsgKeyDown. Widening to unsigned before the shift keeps a top byte
// of 0x80 or more out of the sign bit of an int.
std::uint32_t readLittle(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void appendLittle(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

}  // namespace

std::vector<MacroEvent> decodeMacroRecords(std::string_view bytes, std::size_t* ignoredBytes) {
    std::vector<MacroEvent> events;
    // 47 bytes hold 47 / 20 = 2 records, and 47 % 20 = 7 bytes are reported as ignored.
    const std::size_t whole = bytes.size() / kMacroRecordSize;
    events.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const auto* record =
            reinterpret_cast<const unsigned char*>(bytes.data() + i * kMacroRecordSize);
        events.push_back({readLittle(record), readLittle(record + 4), readLittle(record + 8),
                          readLittle(record + 12), readLittle(record + 16)});
    }
    if (ignoredBytes) *ignoredBytes = bytes.size() % kMacroRecordSize;
    return events;
}

std::string encodeMacroRecords(const std::vector<MacroEvent>& events) {
    std::string out;
    out.reserve(events.size() * kMacroRecordSize);
    // The field order must match the offsets 0, 4, 8, 12 and 16 in decodeMacroRecords.
    for (const MacroEvent& event : events) {
        appendLittle(out, event.message);
        appendLittle(out, event.paramL);
        appendLittle(out, event.paramH);
        appendLittle(out, event.time);
        appendLittle(out, event.window);
    }
    return out;
}

MacroFileRead readMacroFile(const std::string& path) {
    MacroFileRead result;
    BoundedFile file;
    if (!file.open(path, kMacroFileBound)) {
        result.openError = file.error();
        result.refusal = file.refusal();
        return result;
    }
    // Others may read the file meanwhile but not write it.
    ::flock(file.fd(), LOCK_SH);
    std::string bytes;
    if (!file.readAll(bytes)) {
        result.readError = file.error();
        result.refusal = file.refusal();
        // A refusal while reading yields no events, whereas a plain read error goes on to decode
        // what arrived.
        if (!result.refusal.empty()) return result;
    }
    result.events = decodeMacroRecords(bytes, &result.ignoredBytes);
    // After a read error the cut-off bytes are not the file's fault.
    if (result.readError) result.ignoredBytes = 0;
    return result;
}

int writeMacroFile(const std::string& path, const std::vector<MacroEvent>& events) {
    return writeFileReplacing(path, encodeMacroRecords(events));
}

}  // namespace qv
