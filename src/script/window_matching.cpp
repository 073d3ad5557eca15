// Title patterns and the child-text check. Texts are compared as Unicode in upper case, so
// titles in any script match regardless of letter case.
#include "script/window_matching.h"

#include <QString>

#include "core/fixed_text.h"

namespace qv {

namespace {

QString upperTrimmed(std::string_view text) {
    const std::string_view trimmed = withoutTrailingBlanks(text);
    return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())).toUpper();
}

// Accessible names drop a caption's mnemonic marker ("&Connect" reads "Connect"), so a child
// text written with the marker is also tried without it.
QString withoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool childTestPasses(Desktop& desktop, WindowId window, const QString& childUpper) {
    if (childUpper.isEmpty()) return true;
    const QString plain = withoutMnemonics(childUpper);
    for (const ChildWindowEntry& child : BuildChildWindowList(desktop, window)) {
        const QString text = QString::fromStdString(child.text).toUpper();
        if (text.contains(childUpper) || (plain != childUpper && text.contains(plain))) return true;
    }
    return false;
}

}  // namespace

std::vector<WindowListEntry> BuildWindowList(Desktop& desktop) {
    std::vector<WindowListEntry> list;
    for (const TopLevelWindow& window : desktop.topLevelWindows()) {
        if (window.title.empty()) continue;
        list.push_back({firstCharacters(window.title, kWindowTextWidth), window.id});
    }
    return list;
}

std::vector<ChildWindowEntry> BuildChildWindowList(Desktop& desktop, WindowId window) {
    std::vector<ChildWindowEntry> list;
    for (const ChildText& child : desktop.childTexts(window)) {
        std::string text =
            child.text.empty() ? "<>" : firstCharacters(child.text, kWindowTextWidth);
        list.push_back(
            {firstCharacters(child.className, kWindowTextWidth), std::move(text), window});
    }
    return list;
}

bool TitleMatchesPattern(std::string_view title, std::string_view pattern) {
    const QString titleUpper =
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toUpper();
    const QString patternUpper =
        QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())).toUpper();
    if (upperTrimmed(pattern) == upperTrimmed(title)) return true;
    const qsizetype star = patternUpper.indexOf(u'*');
    if (star < 0) return false;
    if (star == 0) {
        const std::string_view rest = pattern.substr(1);
        return titleUpper.contains(upperTrimmed(rest));
    }
    return titleUpper.left(star) == patternUpper.left(star) && titleUpper.size() >= star;
}

WindowId FindWindowByPattern(Desktop& desktop, std::string_view pattern,
                             std::string_view childText) {
    if (!pattern.empty() && pattern.front() == '~') pattern.remove_prefix(1);
    // No title is blank, so a blank pattern can only fail; saying so spares the enumeration.
    if (withoutTrailingBlanks(pattern).empty()) return 0;
    const QString childUpper = upperTrimmed(childText);
    for (const WindowListEntry& window : BuildWindowList(desktop)) {
        if (TitleMatchesPattern(window.title, pattern) &&
            childTestPasses(desktop, window.handle, childUpper)) {
            return window.handle;
        }
    }
    return 0;
}

void GiveFocus(Desktop& desktop, WindowId window) {
    if (window != 0) desktop.giveFocus(window);
}

}  // namespace qv
