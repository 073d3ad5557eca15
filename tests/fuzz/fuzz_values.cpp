// Named values: any name and text are stored and translated without harm; a stored value that
// is not arithmetic reads back as stored (cut to its width, trailing blanks dropped).
// Input: name, 0 byte, value, 0 byte, text to translate.
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "script/value_list.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto part = [&rest] {
        const std::size_t end = rest.find('\0');
        const std::string_view p = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return std::string(p);
    };
    const std::string name = part(), value = part(), text = part();
    qv::ManualClock clock(qv::dateFromYmd(2026, 12, 14), 3600000);
    qv::ValueList values(clock, "d3", [] { return std::string("Editor"); });
    values.SetValue(name, value);
    values.TranslateValues(text);
    values.TestValue(name, "<=", text);
    const std::string key = qv::ValueList::keyOf(name);
    const bool reserved = key == "DATE" || key == "TODAY" || key == "TIME" || key == "NOW" ||
                          key == "FOCUS" || qv::withoutTrailingBlanks(key).empty();
    const std::string translated = values.TranslateValues(value);
    if (!reserved && !translated.starts_with("=") && translated == value &&
        value.find('[') == std::string::npos)
        QV_FUZZ_CHECK(values.GetValue(name) ==
                      qv::withoutTrailingBlanks(qv::fitText(value, qv::ValueList::kValueWidth)));
    return 0;
}
