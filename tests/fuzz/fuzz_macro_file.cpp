// Macro files: any bytes decode without harm into whole records, and those records encode back
// to exactly the bytes they came from (the cut-off tail aside).
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "macroedit/macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t ignored = 0;
    const auto events = qv::decodeMacroRecords(bytes, &ignored);
    QV_FUZZ_CHECK(ignored < 20);
    QV_FUZZ_CHECK(events.size() * 20 + ignored == size);
    QV_FUZZ_CHECK(qv::encodeMacroRecords(events) == bytes.substr(0, events.size() * 20));
    return 0;
}
