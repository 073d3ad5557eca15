// Script file lines: any text parses; every line read writes back to a line that reads the same.
#include <string_view>

#include "fuzz_check.h"
#include "script/script_file_format.h"

// Parses the input, then sends each record through formatScriptLine and parseScriptLines again and
// compares Type and the five fields. The positions in the unbalanced list must be strictly
// ascending, so none may repeat.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::size_t> unbalanced;
    const auto lines = qv::parseScriptLines(text, &unbalanced);
    for (std::size_t i = 1; i < unbalanced.size(); ++i)
        QV_FUZZ_CHECK(unbalanced[i - 1] < unbalanced[i]);
    for (const qv::ScriptLineRecord& line : lines) {
        std::vector<std::size_t> again;
        const auto reread = qv::parseScriptLines(qv::formatScriptLine(line), &again);
        // The raw input may have unbalanced entries, but a line written by formatScriptLine must
        // produce none.
        QV_FUZZ_CHECK(again.empty());
        QV_FUZZ_CHECK(reread.size() == 1);
        QV_FUZZ_CHECK(reread[0].Type == line.Type && reread[0].Field1 == line.Field1 &&
                      reread[0].Field2 == line.Field2 && reread[0].Field3 == line.Field3 &&
                      reread[0].Field4 == line.Field4 && reread[0].Field5 == line.Field5);
        // The converted item is not compared with anything; the conversion only has to get through
        // every parsed record.
        qv::ScriptingRecord item;
        qv::scriptItemFromLine(line, item);
    }
    return 0;
}
