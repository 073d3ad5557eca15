/*
 * Lays out the fields of a task in blocks on pages that a caller provides. The blocks decide
 * names, labels, places and order, while a TaskFieldMaker creates each widget, so that different
 * windows can share one arrangement and still wrap or bind the fields in their own way. Controls
 * that belong to one window only come in as optional widgets or functions, and those a caller may
 * need afterwards are returned in a block structure. Each page must have a box layout before a
 * block is laid on it, and blocks stack in the order of the calls.
 */
#include "schedule/ui/task_field_layout.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "schedule/ui/task_field_texts.h"

namespace qv {
namespace {

// The cast is unchecked, so the page must already have a QBoxLayout or a class derived from it.
QBoxLayout* boxOf(QWidget* page) {
    return static_cast<QBoxLayout*>(page->layout());
}

// What a label's mnemonic gives the focus to: the entry inside what was laid out.
QWidget* entryOf(QWidget* laidOut) {
    // The proxy comes first because a wrapper names its real field that way. Next comes a widget
    // that takes the focus itself, then the first line edit or text edit inside; failing all of
    // these, the widget itself is used.
    if (QWidget* proxy = laidOut->focusProxy()) return proxy;
    if (laidOut->focusPolicy() != Qt::NoFocus) return laidOut;
    if (auto* edit = laidOut->findChild<QLineEdit*>()) return edit;
    if (auto* text = laidOut->findChild<QPlainTextEdit*>()) return text;
    return laidOut;
}

// A null entry gives a label without a buddy, so a mnemonic in its text would have nothing to lead
// to.
QLabel* labelFor(const QString& text, QWidget* entry, QWidget* page) {
    auto* label = new QLabel(text, page);
    if (entry) label->setBuddy(entryOf(entry));
    return label;
}

}  // namespace

void layTaskTypeBlock(TaskFieldMaker& maker, QWidget* page) {
    boxOf(page)->addWidget(maker.makeOption("SCH:TaskType", "Task Type", kTaskTypes, page));
}

void layCategoryBlock(TaskFieldMaker& maker, QWidget* page, QWidget* hint) {
    auto* form = new QFormLayout;
    QWidget* category = maker.makeDropList("SCH:Category", page);
    QWidget* description = maker.makeText("SCH:Description", page, 42);
    // The hint stands above both fields although they are made before it.
    if (hint) form->addRow(hint);
    form->addRow(labelFor("Cate&gory:", category, page), category);
    form->addRow(labelFor("&Description:", description, page), description);
    boxOf(page)->addLayout(form);
}

void layMessageBlock(TaskFieldMaker& maker, QWidget* page) {
    QWidget* message = maker.makeMemo("SCH:Message", page);
    boxOf(page)->addWidget(labelFor("M&essage:", message, page));
    boxOf(page)->addWidget(message);
}

ScheduleBlock layScheduleBlock(TaskFieldMaker& maker, QWidget* page, const MakeWidget& extra) {
    ScheduleBlock block;
    auto* row = new QHBoxLayout;
    row->addWidget(maker.makeOption("SCH:ScheduleType", "Sc&hedule Type", kScheduleTypes, page));
    block.every = new QGroupBox("&Every...", page);
    auto* grid = new QGridLayout(block.every);
    // Ordinals fill column 0 from the top and Month End takes the row after them: with five
    // ordinals in rows 0 to 4 it would stand in row 5. The count then restarts for the weekdays in
    // column 1.
    int r = 0;
    for (const FlagText& o : kOrdinals)
        grid->addWidget(maker.makeFlag(o.field, o.label, block.every), r++, 0);
    grid->addWidget(maker.makeFlag("SCH:LastDayofMonth", "Month End", block.every), r, 0);
    r = 0;
    for (const FlagText& w : kWeekdays)
        grid->addWidget(maker.makeFlag(w.field, w.label, block.every), r++, 1);
    row->addWidget(block.every);
    auto* custom = new QVBoxLayout;
    QWidget* every = maker.makeNumber("SCH:Every", page);
    // Returned to the caller in the block, like the group box, and made without a buddy.
    block.everyLabel = new QLabel("Every:", page);
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(block.everyLabel);
    everyRow->addWidget(every);
    everyRow->addStretch();
    custom->addLayout(everyRow);
    custom->addWidget(maker.makeOption("SCH:EveryType", "Every Type", kEveryTypes, page));
    if (extra) custom->addWidget(extra(page));
    custom->addStretch();
    row->addLayout(custom);
    boxOf(page)->addLayout(row);
    return block;
}

WhenBlock layWhenBlock(TaskFieldMaker& maker, QWidget* page, const WhenTexts& texts,
                       const MakeWidget& lastRunDate, const MakeWidget& lastRunTime,
                       QWidget* note) {
    WhenBlock block;
    auto* grid = new QGridLayout;
    // Made in the order they stand, which is the order Tab goes through them.
    QWidget* date = maker.makeDate("SCH:Date", page);
    QWidget* time = maker.makeTime("SCH:Time", page);
    block.timeLabel = labelFor("T&ime:", time, page);
    int r = 0;
    grid->addWidget(labelFor(texts.date, date, page), r, 0);
    grid->addWidget(date, r, 1);
    grid->addWidget(block.timeLabel, r, 2);
    grid->addWidget(time, r++, 3);
    // The last-run row appears only when both makers are given; one alone is ignored. With it the
    // skip flag stands in row 2 and the warning in row 3, without it in rows 1 and 2.
    if (lastRunDate && lastRunTime) {
        grid->addWidget(new QLabel("Date Last Performed:", page), r, 0);
        grid->addWidget(lastRunDate(page), r, 1);
        grid->addWidget(new QLabel("Time:", page), r, 2);
        grid->addWidget(lastRunTime(page), r++, 3);
    }
    grid->addWidget(maker.makeFlag("SCH:SkipNextTime", texts.skip, page), r++, 0, 1, 4);
    // Made only now, after the skip flag, to keep the Tab order in step with the rows.
    QWidget* warnDate = maker.makeDate("SCH:AdvanceWarnDate", page);
    QWidget* warnTime = maker.makeTime("SCH:AdvanceWarnTime", page);
    grid->addWidget(labelFor(texts.warning, warnDate, page), r, 0);
    grid->addWidget(warnDate, r, 1);
    grid->addWidget(new QLabel("Time:", page), r, 2);
    grid->addWidget(warnTime, r++, 3);
    // Starts under the date column and spans the remaining three, leaving the label column empty.
    if (note) grid->addWidget(note, r++, 1, 1, 3);
    boxOf(page)->addLayout(grid);
    return block;
}

void layAdvancedBlock(TaskFieldMaker& maker, QWidget* page,
                      const std::vector<MakeWidget>& soundButtons,
                      const std::function<QString(const QString&)>& relabel) {
    QBoxLayout* box = boxOf(page);
    box->addWidget(maker.makeFlag("SCH:Alarm", "Alarm", page));
    auto* soundRow = new QHBoxLayout;
    QWidget* file = maker.makeText("SCH:AlarmFile", page);
    soundRow->addWidget(labelFor("WAV File to Play:", file, page));
    soundRow->addWidget(file, 1);
    // Each function is called without a test, so the list must not hold empty ones.
    for (const MakeWidget& button : soundButtons) soundRow->addWidget(button(page));
    box->addLayout(soundRow);
    for (const FlagText& o : kOptions) {
        // Without a relabel function the option keeps its own label; with one, a window can move
        // mnemonics that clash with its buttons.
        const QString label = relabel ? relabel(o.label) : QString(o.label);
        box->addWidget(maker.makeFlag(o.field, label, page));
    }
}

}  // namespace qv
