// Keystroke notation: any text is sent without harm, and text that is valid UTF-8 is typed in
// pieces that are valid UTF-8 themselves (no character is split between two pieces).
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "recording_desktop.h"
#include "script/send_keys.h"

namespace {

class NoPause final : public qv::KeyPacer {
  public:
    void waitUntil(qv::Time) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    const int burst = data[0] % 16;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    qv::ManualClock clock(qv::dateFromYmd(2026, 12, 14), 3600000);
    qv::ValueList values(clock, "d1");
    values.SetValue("Name", "Grüße \xF0\x9F\x98\x80");
    qv::test::RecordingDesktop desktop;
    NoPause pacer;
    qv::SendKeys({desktop, clock, values, pacer, nullptr, 50, burst}, text);
    if (!qv::fuzz::validUtf8(data + 1, size - 1)) return 0;
    for (const std::string& sent : desktop.sent) {
        if (sent.rfind("type:", 0) != 0) continue;
        const std::string_view typed = std::string_view(sent).substr(5);
        QV_FUZZ_CHECK(qv::fuzz::validUtf8(reinterpret_cast<const unsigned char*>(typed.data()),
                                          typed.size()));
    }
    return 0;
}
