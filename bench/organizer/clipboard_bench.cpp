// The clipboard saver's check per monitor tick with an unchanged clipboard, for a table of
// 100 and of 10,000 saved entries and for a short and a 4 KB text: the figure should stay
// flat in the table's size (no table work when nothing changed). Also the cost of the check
// that saves a new text (with its fingerprint and trim) at each size.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "organizer/clipboard_saver.h"
#include "store/store.h"

namespace qv {
namespace {

using Steady = std::chrono::steady_clock;

class HeldClipboard final : public SystemClipboard {
  public:
    ClipboardOffer currentOffer() override { return offer; }
    bool setText(const std::string& text) override {
        offer = {ClipboardOffer::Kind::Text, text};
        return true;
    }
    ClipboardOffer offer;
};

struct Figures {
    double unchangedTickUs = 0;
    double newTextCheckUs = 0;
};

Figures measure(int entries, const std::string& text) {
    char folder[] = "/tmp/qv-clipbench-XXXXXX";
    if (!::mkdtemp(folder)) return {};
    Store store;
    qv::bench::mustSucceed(store.open(mainStorePath(folder), StoreFileKind::Main));
    Settings settings;
    settings.MaxClipboardEntries = entries + 1000;
    ManualClock clock(dateFromYmd(2026, 12, 14), timeFromHms(8, 0, 0));
    HeldClipboard clipboard;
    ClipboardSaver saver(store, settings, clock, clipboard);
    {
        Table<ClipboardRecord> table(store);
        qv::bench::mustSucceed(table.open());
        qv::bench::mustSucceed(store.stream());
        for (int i = 0; i < entries; ++i) {
            ClipboardRecord& r = table.record();
            r = {};
            r.ClipContents = "saved text number " + std::to_string(i);
            r.ClipHashKey = ClipHashKey(r.ClipContents);
            r.ClipDate = clock.today();
            r.ClipTime = 1 + i;
            qv::bench::mustSucceed(table.add());
        }
        qv::bench::mustSucceed(store.flush());
    }
    clipboard.setText(text);
    for (int i = 0; i < 8; ++i) saver.CheckClipboard();  // saved once; now unchanged

    constexpr int kTicks = 300000;
    auto start = Steady::now();
    for (int i = 0; i < kTicks; ++i) saver.CheckClipboard();
    Figures f;
    f.unchangedTickUs =
        std::chrono::duration<double, std::micro>(Steady::now() - start).count() / kTicks;

    constexpr int kNewTexts = 200;
    double total = 0;
    for (int i = 0; i < kNewTexts; ++i) {
        clipboard.setText("variant " + std::to_string(i) + " " + text);
        clock.advance(1);
        // Three ticks: exactly one of them reads, finds the new text and saves it.
        start = Steady::now();
        for (int t = 0; t < 3; ++t) saver.CheckClipboard();
        total += std::chrono::duration<double, std::micro>(Steady::now() - start).count();
    }
    f.newTextCheckUs = total / kNewTexts;
    store.close();
    (void)Store::removeFile(mainStorePath(folder));  // clearing up after the figures
    ::rmdir(folder);
    return f;
}

}  // namespace
}  // namespace qv

int main() {
    const std::string shortText = "+44 20 7946 0018";
    const std::string longText(4096, 'q');
    std::printf("%-10s %-12s %22s %22s\n", "entries", "text", "unchanged tick (us)",
                "check saving (us)");
    for (int entries : {100, 10000}) {
        for (const auto* text : {&shortText, &longText}) {
            const qv::Figures f = qv::measure(entries, *text);
            std::printf("%-10d %-12s %22.3f %22.1f\n", entries,
                        text == &shortText ? "16 bytes" : "4096 bytes", f.unchangedTickUs,
                        f.newTextCheckUs);
        }
    }
    std::printf("target: unchanged tick under 100 us, flat in the number of entries\n");
    return 0;
}
