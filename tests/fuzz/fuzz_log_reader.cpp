// The event log reader: bytes arriving in any pieces give the same lines as the whole file,
// no line is longer than the viewer keeps, and the lines hold every byte but the line ends.
// Input: first byte the size of the pieces, then the file.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "messaging/log_file_reader.h"

namespace {

std::vector<std::string> linesOf(const qv::LogLines& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines.line(i));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    qv::LogLines whole;
    whole.append(bytes);
    whole.finish();
    qv::LogLines pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) pieces.append(bytes.substr(at, piece));
    pieces.finish();
    QV_FUZZ_CHECK(linesOf(whole) == linesOf(pieces));
    std::string kept;
    for (const std::string& line : linesOf(whole)) {
        QV_FUZZ_CHECK(line.size() <= qv::kLogViewLineWidth);
        QV_FUZZ_CHECK(line.find('\n') == std::string::npos);
        kept += line;
    }
    // Every byte is kept but LF, the CR before an LF and a CR that ends the file.
    std::string content;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool lineEnd = bytes[i] == '\n' ||
                             (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] == '\n'));
        if (!lineEnd) content += bytes[i];
    }
    QV_FUZZ_CHECK(kept == content);
    return 0;
}
