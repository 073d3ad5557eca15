// The system clipboard as the clipboard saver and the "Copy to Clipboard" buttons use it:
// the text of the CLIPBOARD selection (an explicit copy; the PRIMARY selection of a mere
// mouse selection is never read) and putting a text there.
#pragma once

#include <cstddef>
#include <string>

namespace qv {

// What the clipboard offered when it was last read.
struct ClipboardOffer {
    enum class Kind {
        Unavailable,  // not read yet, or the owner did not answer in time: try again later
        Empty,        // nobody owns the clipboard
        Text,         // a text, in `text`
        NotText,      // only other formats (an image, files)
        Secret,       // marked by a password manager as a secret; its text is never read
    };
    Kind kind = Kind::Unavailable;
    std::string text;  // UTF-8, cut on a character boundary at the reader's limit
};

class SystemClipboard {
  public:
    virtual ~SystemClipboard() = default;

    // The latest offer of the CLIPBOARD selection. Never waits for the clipboard's owner:
    // reading happens elsewhere, and a read still running or one the owner left unanswered
    // gives Unavailable.
    virtual ClipboardOffer currentOffer() = 0;

    // Puts the text on the CLIPBOARD selection. Returns false when it cannot (no display);
    // nothing is shown.
    virtual bool setText(const std::string& text) = 0;
};

// The text cut to at most `limitBytes` bytes without splitting a UTF-8 character.
inline std::string cutOnCharacter(std::string text, std::size_t limitBytes) {
    if (text.size() <= limitBytes) return text;
    std::size_t end = limitBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace qv
