// The window of qvmsg, the external message program: shows one message text, as given on the
// command line, until the user closes it.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace qv {

class ExternalMessageWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ExternalMessageWindow(const QString& text, QWidget* parent = nullptr);
    QString text() const;

  private:
    QPlainTextEdit* view_;
};

// The message text from the program's arguments (without the program name): the single
// argument untouched; several arguments (a hand-typed call without quotes) joined by blanks.
// A leading "--" is not part of the text.
QString messageTextFromArguments(const QStringList& arguments);

// Whether the arguments ask for the usage: "--help" or "-h" alone.
bool asksForUsage(const QStringList& arguments);

inline constexpr const char* kQvmsgUsage =
    "usage: qvmsg \"message text\"\n"
    "       qvmsg -- TEXT    (TEXT shown as it is, also when it reads like an option)\n"
    "Shows the message text in a window of its own until it is closed.\n";

}  // namespace qv
