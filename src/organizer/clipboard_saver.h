// The clipboard saver's check (CheckClipboard): on every third tick of the task monitor it
// compares the clipboard's text with the one seen last and saves a new text in the Clipboard
// table under its fingerprint, then trims the oldest entries without the keep mark down to
// the limit.
#pragma once

#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "schedule/monitor_handoffs.h"
#include "store/records.h"
#include "store/table.h"

namespace qv {

// The most text an entry holds: the maximum of the memo CLI:ClipContents, in bytes.
inline constexpr std::size_t kClipContentsMaximum = 4096;

// The fingerprint that keeps a text from being saved twice: the SHA-1 of the text without
// trailing blanks, as 40 lower-case hexadecimal characters (the width of CLI:ClipHashKey).
// Distinct texts get distinct keys whatever characters they hold.
std::string ClipHashKey(std::string_view text);

// Whether a text is worth saving: it compares greater than a single blank, i.e. its first
// character that is not a blank is not a control character (empty and all-blank texts,
// and texts starting with a line break or tab, are not).
bool ClipTextWorthSaving(std::string_view text);

class ClipboardSaver final : public ClipboardCheck {
  public:
    // `settings` are the live settings (MaxClipboardEntries and the clipboard user are read
    // on every check); the store, clock and clipboard outlive the saver.
    ClipboardSaver(Store& store, const Settings& settings, const Clock& clock,
                   SystemClipboard& clipboard);

    void CheckClipboard() override;

    // The clipboard text the check saw last (held apart from any list window's buffer).
    const std::string& lastClipText() const { return lastClipText_; }
    int clipTickCount() const { return clipTickCount_; }

  private:
    void save(const std::string& text);
    void trim(const std::string& current);

    Table<ClipboardRecord> table_;
    const Settings& settings_;
    const Clock& clock_;
    SystemClipboard& clipboard_;
    std::string lastClipText_;
    int clipTickCount_ = 0;
};

}  // namespace qv
