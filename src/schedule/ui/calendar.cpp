// The calendar asks DateMatchesSchedule for every day it shows, so it enables exactly the
// days the task's next-run step can reach.
#include "schedule/ui/calendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "schedule/schedule_rules.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {
namespace {

// Shows one month at a time on a fixed grid of 42 reused day buttons and returns the date picked.
// The arrows and the two entry fields both go through showMonth, which stores month_ and year_ and
// has fill rewrite the fields, the caption and the grid from them. A click ends in chooseDay,
// which sets result_ and accepts; done puts the start date back for any other ending. The free
// function Calendar wraps this in one blocking call.
constexpr const char* kErrorCaption = "Error Message";
constexpr const char* kPastDayText =
    "You have selected a date earlier than today.  Do you wish to use this date?";

}  // namespace

// start_ and result_ keep startDate exactly as given, even 0. Today is substituted only for the
// month shown, so cancelling a picker opened with 0 still returns 0.
CalendarDialog::CalendarDialog(Date startDate, const std::string& title, const std::string& mode,
                               const ScheduleRecord& task, Prompter& prompter, Date today,
                               const std::string& positionIni, QWidget* parent)
    : QDialog(parent),
      start_(startDate),
      result_(startDate),
      mode_(mode),
      task_(task),
      prompter_(prompter),
      today_(today),
      positionIni_(positionIni),
      monthField_(new QLineEdit(this)),
      yearField_(new QLineEdit(this)),
      monthName_(new QLabel(this)) {
    // A title made only of blanks counts as empty here. Any other title is shown with its trailing
    // blanks left on.
    setWindowTitle(withoutTrailingBlanks(title).empty() ? QString("Select Date")
                                                        : QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    auto arrow = [this, top](const QString& text, const QString& tip,
                             void (CalendarDialog::*move)()) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the month or
        // year field would then press one of them. Each button made here switches that off.
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, move);
        top->addWidget(b);
    };
    arrow("<<", "Previous year", &CalendarDialog::previousYear);
    arrow("<", "Previous month", &CalendarDialog::previousMonth);
    monthField_->setMaxLength(2);
    monthField_->setFixedWidth(40);
    monthField_->setAlignment(Qt::AlignCenter);
    yearField_->setMaxLength(4);
    yearField_->setFixedWidth(56);
    yearField_->setAlignment(Qt::AlignCenter);
    top->addStretch(1);
    top->addWidget(monthField_);
    top->addWidget(yearField_);
    top->addStretch(1);
    arrow(">", "Next month", &CalendarDialog::nextMonth);
    arrow(">>", "Next year", &CalendarDialog::nextYear);
    layout->addLayout(top);
    monthName_->setAlignment(Qt::AlignCenter);
    layout->addWidget(monthName_);
    // editingFinished comes on Enter and also when the field loses focus, so a typed month or year
    // takes effect without a separate button.
    connect(monthField_, &QLineEdit::editingFinished, this, [this] { takeMonthField(); });
    connect(yearField_, &QLineEdit::editingFinished, this, [this] { takeYearField(); });

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QLocale locale(QLocale::English);
    for (int column = 0; column < 7; ++column) {
        // Sunday first: Qt counts Monday as 1 and Sunday as 7.
        auto* name =
            new QLabel(locale.dayName(column == 0 ? 7 : column, QLocale::ShortFormat), this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, column);
    }
    // Each button is connected once and reads its day from its own text at the moment of the
    // click, so fill can relabel the grid without touching the connections. Row 0 holds the
    // weekday names: place 8 lands in row 2, column 1.
    for (int place = 0; place < 42; ++place) {
        auto* b = new QPushButton(this);
        b->setAutoDefault(false);
        b->setFixedSize(38, 28);
        connect(b, &QPushButton::clicked, this, [this, b] { chooseDay(b->text().toInt()); });
        days_[static_cast<std::size_t>(place)] = b;
        grid->addWidget(b, 1 + place / 7, place % 7);
    }
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    restorePlacement(this, "Calendar", positionIni_);
    // Only the shown year is clamped. A start date in 1750 opens on the same month of 1801, while
    // start_ keeps the real date.
    const YearMonthDay shown = ymdFromDate(startDate != 0 ? startDate : today);
    showMonth(shown.month, std::clamp(shown.year, kFirstCalendarYear, kLastCalendarYear));
    // The start day may have no button, as when 29 February is clamped into a year without one, or
    // may be disabled by the schedule. The focus is then left alone.
    if (QPushButton* b = buttonForDay(shown.day); b && b->isEnabled()) b->setFocus();
}

// Tests isHidden rather than isVisible because the constructor calls this before the dialog is on
// screen, when no button is visible yet. Returns null for a day the shown month does not have.
QPushButton* CalendarDialog::buttonForDay(int day) const {
    for (QPushButton* b : days_)
        if (!b->isHidden() && b->text().toInt() == day) return b;
    return nullptr;
}

void CalendarDialog::showMonth(int month, int year) {
    month_ = month;
    year_ = year;
    fill();
}

// Recomputes the whole grid from month_ and year_, so both must be set before the call; showMonth
// sees to that.
void CalendarDialog::fill() {
    monthField_->setText(QString::number(month_));
    yearField_->setText(QString::number(year_));
    monthName_->setText(QLocale(QLocale::English).monthName(month_) + " " + QString::number(year_));
    const Date first = dateFromYmd(year_, month_, 1);
    const int offset = weekdayOf(first);
    const int length = daysInMonth(year_, month_);
    // The comparison is exact: an empty mode, or "none" in small letters, still restricts the
    // days.
    const bool restricted = mode_ != "None";
    for (int place = 0; place < 42; ++place) {
        QPushButton* b = days_[static_cast<std::size_t>(place)];
        // The offset is the number of places before the 1st. With an offset of 3, place 2 gives
        // day 0 and is hidden, and place 3 gives day 1. The longest case, offset 6 with 31 days,
        // ends at place 36, so 42 places are enough.
        const int day = place - offset + 1;
        if (day < 1 || day > length) {
            // The old number is cleared as well as hidden, so a place outside the month carries no
            // day left over from the month shown before.
            b->setText({});
            b->hide();
            continue;
        }
        b->setText(QString::number(day));
        b->setEnabled(!restricted || DateMatchesSchedule(task_, first + day - 1));
        b->show();
    }
}

// The years form a ring: going back from January 1801 leads to December 2099, and nextMonth makes
// the same jump the other way.
void CalendarDialog::previousMonth() {
    if (month_ == 1) {
        showMonth(12, year_ == kFirstCalendarYear ? kLastCalendarYear : year_ - 1);
    } else {
        showMonth(month_ - 1, year_);
    }
}

void CalendarDialog::nextMonth() {
    if (month_ == 12) {
        showMonth(1, year_ == kLastCalendarYear ? kFirstCalendarYear : year_ + 1);
    } else {
        showMonth(month_ + 1, year_);
    }
}

// Keeps the month and wraps at the ends of the range, so 1801 steps back to 2099. No day is
// carried over, so a leap-year February needs no adjusting.
void CalendarDialog::previousYear() {
    showMonth(month_, year_ <= kFirstCalendarYear ? kLastCalendarYear : year_ - 1);
}

void CalendarDialog::nextYear() {
    showMonth(month_, year_ >= kLastCalendarYear ? kFirstCalendarYear : year_ + 1);
}

// A refused entry leaves month_ and the grid as they were and selects the text for retyping. "07"
// while July is shown is accepted without a redraw, so the field keeps the leading zero.
bool CalendarDialog::takeMonthField() {
    bool ok = false;
    const int month = monthField_->text().trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12) {
        prompter_.ask({kErrorCaption, "Month should be between 1 to 12", BoxIcon::Exclamation,
                       kButtonOk, kButtonOk});
        monthField_->setFocus();
        monthField_->selectAll();
        return false;
    }
    if (month != month_) showMonth(month, year_);
    return true;
}

// Takes the year literally: "99" is refused rather than completed to a century. The message is
// built from the same constants as the test, so the two stay in step.
bool CalendarDialog::takeYearField() {
    bool ok = false;
    const int year = yearField_->text().trimmed().toInt(&ok);
    if (!ok || year < kFirstCalendarYear || year > kLastCalendarYear) {
        prompter_.ask({kErrorCaption,
                       "Year should be between " + std::to_string(kFirstCalendarYear) + " to " +
                           std::to_string(kLastCalendarYear),
                       BoxIcon::Exclamation, kButtonOk, kButtonOk});
        yearField_->setFocus();
        yearField_->selectAll();
        return false;
    }
    if (year != year_) showMonth(month_, year);
    return true;
}

void CalendarDialog::chooseDay(int day) {
    const Date date = dateFromYmd(year_, month_, day);
    if (date == 0) return;
    // Today itself is not questioned. Anything but Yes leaves the dialog open with result_
    // unchanged, and No is the preselected answer.
    if (date < today_ && prompter_.ask({"Confirm", kPastDayText, BoxIcon::Question,
                                        kButtonYes + kButtonNo, kButtonNo}) != kButtonYes)
        return;
    // result_ must be set before accept, because accept runs done and closes the dialog.
    result_ = date;
    accept();
}

// Accepting, Cancel, Escape and the frame's close button all end here, so this one place restores
// the start date. The placement is saved before QDialog::done hides the window, since the
// visibility test would fail afterwards.
void CalendarDialog::done(int result) {
    if (result != QDialog::Accepted) result_ = start_;
    if (isVisible()) savePlacement(this, "Calendar", positionIni_);
    QDialog::done(result);
}

Date Calendar(Date startDate, const std::string& title, const std::string& mode,
              const ScheduleRecord& task, Prompter& prompter, Date today,
              const std::string& positionIni, QWidget* parent) {
    CalendarDialog dialog(startDate, title, mode, task, prompter, today, positionIni, parent);
    dialog.exec();
    // This result() is the dialog's own and returns a Date; it hides QDialog::result, which would
    // give the accept or reject code.
    return dialog.result();
}

}  // namespace qv
