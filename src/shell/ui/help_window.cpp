// The help window.
#include "shell/ui/help_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "platform/qt/window_placement_qt.h"
#include "shell/ui/screen_fit.h"

namespace qv {

// Shows the built-in HTML help in a browser pane beside a contents list and a word search. The
// constructor builds the widgets, reads the page from the resources and has it cut into topics at
// its headings; both lists work from that one topic list, which does not change afterwards.
// Picking an entry looks its title up there and scrolls the browser to the matching anchor.
// Closing stores the placement that the next construction restores.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Help");
    setWindowTitle("Quillvane 98 Help");
    tabs_ = new QTabWidget(this);
    contents_ = new QListWidget(tabs_);
    auto* searchPage = new QWidget(tabs_);
    searchText_ = new QLineEdit(searchPage);
    auto* searchButton = new QPushButton("&Search", searchPage);
    results_ = new QListWidget(searchPage);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_);
    searchRow->addWidget(searchButton);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(results_);
    tabs_->addTab(contents_, "Contents");
    tabs_->addTab(searchPage, "Search");
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    openInsideScreen(this, QSize(820, 560));

    QFile file(":/shell/help/quillvane_help.html");
    // If the page cannot be opened, the window still appears, with an empty browser and no topics,
    // and every search comes back empty.
    if (file.open(QIODevice::ReadOnly)) {
        const QString html = QString::fromUtf8(file.readAll());
        browser_->setHtml(html);
        loadTopics(html);
    }
    for (const Topic& t : topics_) contents_->addItem(t.title);
    // List items carry only the title, so the anchor is found by comparing titles. Topics sharing
    // a title would all be shown in turn, leaving the view at the last one.
    auto open = [this](QListWidgetItem* item) {
        for (const Topic& t : topics_) {
            if (t.title == item->text()) showTopic(t.anchor);
        }
    };
    connect(contents_, &QListWidget::itemActivated, this, open);
    connect(contents_, &QListWidget::itemClicked, this, open);
    connect(results_, &QListWidget::itemActivated, this, open);
    connect(results_, &QListWidget::itemClicked, this, open);
    connect(searchButton, &QPushButton::clicked, this, [this] { search(searchText_->text()); });
    connect(searchText_, &QLineEdit::returnPressed, this, [this] { search(searchText_->text()); });
    restorePlacement(this, "Help");
    keepInsideScreen(this);
}

void HelpWindow::loadTopics(const QString& html) {
    // Matches only headings whose sole attribute is a double-quoted id. The dot does not match a
    // line break, so a heading spread over several lines starts no topic and its text stays in the
    // topic before.
    static const QRegularExpression heading(R"re(<h2 id="([^"]+)">(.*?)</h2>)re");
    auto it = heading.globalMatch(html);
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext()) matches.append(it.next());
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const qsizetype from = matches[i].capturedEnd();
        // A topic's body ends where the next heading starts, which is why the matches are
        // collected first. With three headings, topic 0 ends at the start of heading 1 and topic 2
        // runs to the end of the page.
        const qsizetype to = i + 1 < matches.size() ? matches[i + 1].capturedStart() : html.size();
        Topic t;
        t.anchor = matches[i].captured(1);
        // Going through a document fragment drops inner tags and decodes entities: "Tips &amp;
        // Tricks" becomes "Tips & Tricks".
        t.title = QTextDocumentFragment::fromHtml(matches[i].captured(2)).toPlainText();
        t.text = t.title + "\n" +
                 QTextDocumentFragment::fromHtml(html.mid(from, to - from)).toPlainText();
        topics_.append(t);
    }
}

QStringList HelpWindow::topicTitles() const {
    QStringList titles;
    for (const Topic& t : topics_) titles.append(t.title);
    return titles;
}

void HelpWindow::showPage(Page page) {
    // The indexes follow the order of the addTab() calls in the constructor.
    tabs_->setCurrentIndex(page == Page::Contents ? 0 : 1);
    if (page == Page::Search) searchText_->setFocus();
}

void HelpWindow::showTopic(const QString& anchor) {
    browser_->scrollToAnchor(anchor);
}

QStringList HelpWindow::search(const QString& words) {
    searchText_->setText(words);
    results_->clear();
    const QStringList wanted = words.split(' ', Qt::SkipEmptyParts);
    QStringList found;
    for (const Topic& t : topics_) {
        // Without this start value a blank search would pass the loop below untouched and list
        // every topic.
        bool all = !wanted.isEmpty();
        // Words match as substrings in any order and case: "PRINT set" finds a topic holding
        // "Settings" and "printer".
        for (const QString& w : wanted) all = all && t.text.contains(w, Qt::CaseInsensitive);
        if (all) found.append(t.title);
    }
    results_->addItems(found);
    return found;
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    savePlacement(this, "Help");
    event->accept();
}

}  // namespace qv
