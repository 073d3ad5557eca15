// SearchSchedule: query by example over the tasks. The window holds the searchable fields of a
// task laid out as the task form's; each field carries a match type ("&Search Type" on the
// field with the focus; filling a field in makes it "Equals"), shown beside it. "&Begin Search"
// then steps through the matches to edit them, or selects or unselects all of them in the tag
// file the schedule list's "Selected" page shows.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "schedule/record_query.h"
#include "schedule/tag_file.h"
#include "schedule/task_tables.h"
#include "schedule/ui/task_field_layout.h"
#include "store/ui/form/record_fields.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class BoundField;
class DateField;
class ScheduleWindows;

class SearchScheduleWindow final : public QDialog, private TaskFieldMaker {
    Q_OBJECT
  public:
    // `onFailure` ends the program after a store error in the tag file (its text given).
    SearchScheduleWindow(ScheduleWindows& windows, TagFailureHandler onFailure,
                         QWidget* parent = nullptr);
    ~SearchScheduleWindow() override;

    // Opens the tag file and the tasks; false (the user was told) when the search cannot run.
    bool openTables();

    // "&Search Type" on the field with the focus.
    void chooseSearchType();
    // "&Begin Search".
    void beginSearch();

    // For the keyboard reach and the tests: a field's widget and match type by field name.
    BoundField* field(const std::string& name) const;
    int matchType(const std::string& name) const;
    void setMatchType(const std::string& name, int type);
    QLabel* matchMark(const std::string& name) const;
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* searchTypeButton() const { return searchType_; }
    QPushButton* beginButton() const { return begin_; }
    QCheckBox* withinSelection() const { return within_; }

    void done(int result) override;

  private:
    // The entries of the task field layout, each with its match mark.
    QWidget* makeOption(const char* field, const QString& title, const QStringList& choices,
                        QWidget* page) override;
    QWidget* makeDropList(const char* field, QWidget* page) override;
    QWidget* makeText(const char* field, QWidget* page, int width) override;
    QWidget* makeMemo(const char* field, QWidget* page) override;
    QWidget* makeFlag(const char* field, const QString& label, QWidget* page) override;
    QWidget* makeNumber(const char* field, QWidget* page) override;
    QWidget* makeDate(const char* field, QWidget* page) override;
    QWidget* makeTime(const char* field, QWidget* page) override;
    FieldPictures pictures() const;
    struct SearchEntry;
    SearchEntry& add(const std::string& name, SearchKind kind, BoundField* bound);
    QWidget* marked(SearchEntry& entry, QWidget* parent);
    SearchEntry* entryOf(const std::string& name) const;
    SearchEntry* focusedEntry() const;
    void showMark(const SearchEntry& entry);
    QString shownText(const SearchEntry& entry) const;
    bool parseUpper(SearchEntry& entry, const QString& text);
    bool collect(std::vector<SearchField>& fields);
    bool anyTagged();
    void stepThroughMatches(const RecordQuery& query);
    bool mark(const RecordQuery& query, bool select);
    void buildPages();
    void failed(const std::string& text);

    ScheduleWindows& windows_;
    TagFailureHandler onFailure_;
    Store tagStore_;
    Store scanStore_;  // the search reads the tasks through a connection of its own
    std::unique_ptr<TagFile> tags_;
    ScheduleTable tasks_;
    ScheduleRecord values_;  // the search values as the fields hold them
    std::vector<std::unique_ptr<SearchEntry>> entries_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* searchType_ = nullptr;
    QPushButton* begin_ = nullptr;
    QCheckBox* within_ = nullptr;
    bool failed_ = false;
};

// Runs the search window modally over `parent` (the schedule list's "Search").
void SearchSchedule(ScheduleWindows& windows, QWidget* parent, const TagFailureHandler& onFailure);

}  // namespace qv
