// The help window: the program's HTML help with a contents list and a word search.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace qv {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Page { Contents, Search };
    explicit HelpWindow(QWidget* parent = nullptr);

    void showPage(Page page);
    // Shows one topic by its anchor ("usinghelp").
    void showTopic(const QString& anchor);
    // Lists the topics holding every word of `words`; returns their titles.
    QStringList search(const QString& words);
    QStringList topicTitles() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Topic {
        QString anchor;
        QString title;
        QString text;  // plain text, for the search
    };
    void loadTopics(const QString& html);

    QList<Topic> topics_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* searchText_;
    QListWidget* results_;
    QTextBrowser* browser_;
};

}  // namespace qv
