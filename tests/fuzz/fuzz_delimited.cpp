// Delimited lines: any text splits into records and any line into fields without harm; any list
// of values written with quotes, line ends inside them included, reads back as one record of
// the same values (trailing blanks aside), and every piece stays inside the line.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/delimited_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size > 20000) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string line = qv::lineAsUtf8(input);
    QV_FUZZ_CHECK(
        qv::fuzz::validUtf8(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
    std::size_t position = 0;
    std::size_t total = 0;
    bool unterminated = false;
    while (auto field = qv::nextDelimitedField(line, position, &unterminated)) {
        QV_FUZZ_CHECK(position <= line.size());
        total += field->text.size();
        QV_FUZZ_CHECK(total <= line.size());
        if (unterminated) break;
    }

    std::size_t lastLine = 0;
    for (const auto& record : qv::splitDelimitedRecords(input)) {
        QV_FUZZ_CHECK(record.text.data() >= input.data() &&
                      record.text.data() + record.text.size() <= input.data() + input.size());
        QV_FUZZ_CHECK(record.line > lastLine);
        lastLine = record.line;
    }

    // The input as values separated by 0 bytes, written and read back.
    std::vector<std::string> values;
    std::string written;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\0') {
            std::string value = line.substr(start, i - start);
            while (!value.empty() && value.back() == ' ') value.pop_back();
            if (!written.empty()) written += ',';
            written += qv::quoteDelimited(value);
            values.push_back(value);
            start = i + 1;
        }
    }
    const auto records = qv::splitDelimitedRecords(written);
    QV_FUZZ_CHECK(records.size() == 1 && !records[0].unterminated);
    const auto fields = qv::splitDelimitedLine(records[0].text);
    QV_FUZZ_CHECK(fields.size() == values.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QV_FUZZ_CHECK(fields[i].quoted);
        QV_FUZZ_CHECK(fields[i].text == values[i]);
    }
    return 0;
}
