#include "organizer/clipboard_saver.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "core/fixed_text.h"

namespace qv {

namespace {
constexpr int kChecksBetweenReads = 3;
constexpr std::size_t kClipUserWidth = 40;
}  // namespace

std::string ClipHashKey(std::string_view text) {
    const std::string_view kept = withoutTrailingBlanks(text);
    return QCryptographicHash::hash(
               QByteArrayView(kept.data(), static_cast<qsizetype>(kept.size())),
               QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

bool ClipTextWorthSaving(std::string_view text) {
    for (char c : text) {
        if (c == ' ') continue;
        return static_cast<unsigned char>(c) > ' ';
    }
    return false;
}

ClipboardSaver::ClipboardSaver(Store& store, const Settings& settings, const Clock& clock,
                               SystemClipboard& clipboard)
    : table_(store), settings_(settings), clock_(clock), clipboard_(clipboard) {}

void ClipboardSaver::CheckClipboard() {
    if (++clipTickCount_ <= kChecksBetweenReads) return;
    const ClipboardOffer offer = clipboard_.currentOffer();
    // A read still running, or an owner that did not answer: this tick is skipped and the
    // next one looks again.
    if (offer.kind == ClipboardOffer::Kind::Unavailable) return;
    // Secrets, images and files leave no text to compare against; a secret is never held.
    const std::string text = offer.kind == ClipboardOffer::Kind::Text
                                 ? cutOnCharacter(offer.text, kClipContentsMaximum)
                                 : std::string();
    if (!sameText(text, lastClipText_) && ClipTextWorthSaving(text)) save(text);
    lastClipText_ = text;
    clipTickCount_ = 1;
}

void ClipboardSaver::save(const std::string& text) {
    // A table that cannot be opened ends this check silently; the next one tries again.
    if (!table_.isOpen() && table_.open() != StoreCode::Ok) return;
    ClipboardRecord& entry = table_.record();
    entry = ClipboardRecord{};
    entry.ClipContents = text;
    entry.ClipDate = clock_.today();
    entry.ClipTime = clock_.now();
    entry.User = fitText(settings_.clipboardUser, kClipUserWidth);
    entry.ClipKeep = 0;
    entry.ClipHashKey = ClipHashKey(text);
    // The unique fingerprint key refuses a text already saved for this user: silently.
    if (table_.add() != StoreCode::Ok) return;
    trim(text);
}

void ClipboardSaver::trim(const std::string& current) {
    const int limit = settings_.MaxClipboardEntries;
    if (limit <= 0) return;
    std::int64_t count = table_.count();
    if (count <= limit) return;
    // Key order puts each user's unkept entries first, oldest first; the first kept entry
    // ends the walk.
    if (table_.set(ClipboardKey::KeyClipDate) != StoreCode::Ok) return;
    while (count > limit) {
        if (table_.next() != StoreCode::Ok) return;
        const ClipboardRecord& entry = table_.record();
        if (entry.ClipKeep != 0) return;
        if (sameText(entry.ClipContents, current)) continue;
        if (table_.remove() != StoreCode::Ok) return;
        --count;
    }
}

}  // namespace qv
