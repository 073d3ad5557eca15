// The SystemClipboard on X11. Reading runs on a thread of its own over its own connection to
// the X server: it reads the CLIPBOARD selection whenever its owner changes (XFixes tells)
// and keeps the result for currentOffer(), so an owner that is slow or never answers holds
// only that thread, for a bounded time, and never the caller's. Writing goes through Qt's
// QClipboard on the calling (GUI) thread, which then owns the selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clipboard.h"

namespace qv {

class X11Clipboard final : public SystemClipboard {
  public:
    // `limitBytes`: the most UTF-8 text kept of an offer (cut on a character boundary).
    // `answerWaitMs`: how long the owner may take to answer one request before the read is
    // given up as Unavailable. Without a display, or with `reading` off (a clipboard that is
    // only written), the reader never connects and every offer is Unavailable. Nothing is
    // read until currentOffer() asks, and nothing after it stops asking for a while.
    explicit X11Clipboard(std::size_t limitBytes, int answerWaitMs = 1000, bool reading = true);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    ClipboardOffer currentOffer() override;
    bool setText(const std::string& text) override;

    // Whether the reader reached the X server.
    bool connected() const;
    // How many reads have finished so far (tests wait for the next one).
    std::uint64_t readCount() const;

  private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

}  // namespace qv
