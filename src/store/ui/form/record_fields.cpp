// The bound entry widgets: each reads and writes its field through the descriptor, so a form
// only names the field.
#include "store/ui/form/record_fields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include "core/date_time.h"
#include "core/pictures.h"
#include "store/warnings.h"

#include <cctype>

namespace qv {

namespace {

// Record text is read as UTF-8 here and turned back with toStdString() on save, so both directions
// use the same encoding.
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Characters a text field of this kind and width holds.
int textCapacity(const FieldDescriptor& field) {
    // A zero text gives up one place of its width: width 20 holds 19 characters there and 20 in
    // the other kinds.
    return field.kind == FieldKind::ZeroText ? field.width - 1 : field.width;
}

// Letters and digits may be typed freely; the text is acceptable once it fits the picture.
class PictureValidator : public QValidator {
  public:
    PictureValidator(std::string picture, bool date, QObject* parent)
        : QValidator(parent), picture_(std::move(picture)), date_(date) {}
    // Never returns Invalid, so no keystroke is blocked. Intermediate is enough to make QLineEdit
    // hold back editingFinished. The permitted years are not checked here: a readable date outside
    // them is Acceptable and is only turned down by DateField::shownValue().
    State validate(QString& input, int&) const override {
        const std::string text = input.toStdString();
        const bool fits = date_ ? parseDateEntry(text, picture_).has_value()
                                : parseTimePicture(text, picture_).has_value();
        return fits ? Acceptable : Intermediate;
    }

  private:
    std::string picture_;
    bool date_;
};

// Zero passes separately as the blank date, so shownValue() refuses the numbers 1 to 3 and
// anything negative.
constexpr Date kEarliestDate = 4;  // 1 January 1801

Date latestDate() {
    return dateFromYmd(2099, 12, 31);
}

bool sameField(const FieldDescriptor& field, const void* a, const void* b) {
    return FieldAccess::value(a, field) == FieldAccess::value(b, field);
}

// "HOL:HolidayDate" as words: "Holiday Date".
std::string spelledName(const std::string& name) {
    // Without a colon, find() gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string bare = name.substr(name.find(':') + 1);
    std::string words;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        const bool upper = std::isupper(static_cast<unsigned char>(bare[i]));
        // A space goes only between a lower-case letter and a capital, so a run of capitals stays
        // together: "ItemURL" becomes "Item URL". The casts matter because the cctype functions
        // are undefined for negative char values.
        if (upper && i > 0 && std::islower(static_cast<unsigned char>(bare[i - 1]))) words += ' ';
        words += bare[i];
    }
    return words;
}

// A caption without its mnemonic marker and closing colon.
std::string captionText(QString caption) {
    // A doubled "&&" stands for a real ampersand, so it is parked as character 1 while the single
    // markers are removed, then put back: "Save && &Exit:" ends as "Save & Exit".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&');
    caption.replace(QChar(1), '&');
    caption = caption.trimmed();
    if (caption.endsWith(':')) caption.chop(1);
    return caption.trimmed().toStdString();
}

// The typical forms a date field takes, for the message that a text is none of them.
std::string dateFormsExample(const std::string& picture) {
    // With 31 as the day, the sample cannot be misread as to which number is the day and which the
    // month.
    const Date sample = dateFromYmd(1959, 10, 31);
    std::string forms = formatDatePicture(sample, picture);
    for (const std::string& other :
         {formatDatePicture(sample, "d19"),
          QLocale::system().toString(QDate(1959, 10, 31), QLocale::ShortFormat).toStdString()}) {
        // A form already contained in the list is left out, so a picture that matches the locale's
        // short form is not offered twice.
        if (forms.find(other) == std::string::npos) forms += ", " + other;
    }
    const std::size_t last = forms.rfind(", ");
    if (last != std::string::npos) forms.replace(last, 2, " or ");
    return forms;
}

}  // namespace

BoundField::~BoundField() = default;

// Looks through the labels of the whole window, so the result depends on the form having set its
// buddies. Labels whose caption comes out empty are passed over.
std::string BoundField::label() const {
    if (QWidget* w = widget()) {
        for (const QLabel* l : w->window()->findChildren<QLabel*>()) {
            const QWidget* buddy = l->buddy();
            // The buddy may be a child of the bound widget: a DateField's widget is the box around
            // its line edit, while a label may point at the edit itself.
            if (buddy && (buddy == w || w->isAncestorOf(buddy))) {
                if (std::string text = captionText(l->text()); !text.empty()) return text;
            }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return captionText(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) return captionText(group->title());
    }
    return spelledName(name_);
}

// findChild() looks at descendants only. A DateField's box therefore has its inner edit focused
// with the text selected, while a widget that is itself a line edit takes the other branch and
// gets the focus without a selection.
void BoundField::refuseFocus() const {
    if (QWidget* w = widget()) {
        if (auto* edit = w->findChild<QLineEdit*>()) {
            edit->setFocus();
            edit->selectAll();
        } else {
            w->setFocus();
        }
    }
}

// Kinds other than Byte and Int16 get the signed 32-bit range, whatever their width. NumberField
// narrows the form's limits with this and fieldMinimum().
std::int64_t fieldMaximum(const FieldDescriptor& field) {
    switch (field.kind) {
        case FieldKind::Byte:
            return 255;
        case FieldKind::Int16:
            return 32767;
        default:
            return 2147483647;
    }
}

std::int64_t fieldMinimum(const FieldDescriptor& field) {
    switch (field.kind) {
        case FieldKind::Byte:
            return 0;
        case FieldKind::Int16:
            return -32768;
        default:
            // Written as a subtraction because 2147483648 does not fit a 32-bit int, even with a
            // minus sign before it.
            return -2147483647 - 1;
    }
}

// --- TextField

TextField::TextField(const FieldDescriptor& field, QWidget* parent)
    : BoundField(field.name), field_(field), edit_(new QLineEdit(parent)) {
    edit_->setMaxLength(textCapacity(field));
    edit_->setObjectName(fromStd(field.name));
    // editingFinished comes on Return and again when the focus leaves, changed or not. The
    // modified flag limits accepted() to once per edit, and it is cleared before the signal so
    // that a handler moving the focus does not set it off again. Text set by code counts as
    // unmodified.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (edit_->isModified()) {
            edit_->setModified(false);
            emit accepted();
        }
    });
}

QWidget* TextField::widget() const {
    return edit_;
}

void TextField::load(const void* record) {
    // Trailing spaces are dropped for display; left in, they would use up the entry's maximum
    // length and block typing at the end.
    QString text = fromStd(FieldAccess::text(record, field_));
    while (text.endsWith(' ')) text.chop(1);
    edit_->setText(text);
    edit_->setModified(false);
}

bool TextField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool TextField::save(void* record, StoreWarnings&) {
    // Field widths count characters, as the entry's maximum length does.
    FieldAccess::setText(record, field_, edit_->text().left(textCapacity(field_)).toStdString());
    return true;
}

// --- MemoField

MemoField::MemoField(const MemoDescriptor& memo, QWidget* parent)
    : BoundField(memo.name), memo_(memo), edit_(new QPlainTextEdit(parent)) {
    edit_->setObjectName(fromStd(memo.name));
    edit_->setTabChangesFocus(true);
    // QPlainTextEdit has no editingFinished signal, so the focus events are watched in
    // eventFilter() instead.
    edit_->installEventFilter(this);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        // Refuse typing beyond the memo's maximum by cutting the surplus off at once.
        const QString text = edit_->toPlainText();
        // The maximum is measured in UTF-8 bytes, not characters: with a maximum of 10, five
        // letters of two bytes each fill the memo.
        if (static_cast<std::size_t>(text.toUtf8().size()) <= memo_.maximum) return;
        QString cut = text;
        while (!cut.isEmpty() && static_cast<std::size_t>(cut.toUtf8().size()) > memo_.maximum)
            cut.chop(1);
        // Unblocked, setPlainText() would emit textChanged and run this handler again from inside
        // itself.
        const QSignalBlocker block(edit_);
        edit_->setPlainText(cut);
        edit_->moveCursor(QTextCursor::End);
    });
}

QWidget* MemoField::widget() const {
    return edit_;
}

// Plays the part editingFinished has for the line edits: accepted() is sent on leaving, and only
// if the document was modified. The events go on to the base class and are not swallowed, so the
// edit still handles its own focus.
bool MemoField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusIn) emit entered();
    if (watched == edit_ && event->type() == QEvent::FocusOut && edit_->document()->isModified()) {
        edit_->document()->setModified(false);
        emit accepted();
    }
    return BoundField::eventFilter(watched, event);
}

void MemoField::load(const void* record) {
    // With signals blocked, the length check on textChanged does not run during a load, so the
    // memo is shown as the record gives it.
    const QSignalBlocker block(edit_);
    edit_->setPlainText(fromStd(FieldAccess::memo(record, memo_)));
    edit_->document()->setModified(false);
}

bool MemoField::sameIn(const void* a, const void* b) const {
    return FieldAccess::memo(a, memo_) == FieldAccess::memo(b, memo_);
}

bool MemoField::save(void* record, StoreWarnings&) {
    FieldAccess::setMemo(record, memo_, edit_->toPlainText().toStdString());
    return true;
}

// --- DateField

DateField::DateField(const FieldDescriptor& field, const FieldPictures& pictures, QWidget* parent,
                     bool withCalendarButton)
    : BoundField(field.name),
      field_(field),
      picture_(pictures.date),
      box_(new QWidget(parent)),
      edit_(new QLineEdit(box_)) {
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_->setObjectName(fromStd(field.name));
    // The edit is the validator's parent and so deletes it; QLineEdit does not take ownership in
    // setValidator().
    edit_->setValidator(new PictureValidator(picture_, true, edit_));
    edit_->setMaxLength(40);
    row->addWidget(edit_);
    if (withCalendarButton) {
        calendar_ = new QToolButton(box_);
        calendar_->setText(QStringLiteral("..."));
        row->addWidget(calendar_);
    }
    // editingFinished only comes for text that reads as a date: a wrong date is never taken.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (edit_->isModified()) {
            // A date typed in another form is shown in the field's own picture.
            if (const std::int64_t date = shownValue(); date > 0) {
                // Only a date above 0 is rewritten. A blank entry gives 0 and a date outside the
                // permitted years gives -1, and both stay as typed.
                edit_->setText(fromStd(formatDatePicture(static_cast<Date>(date), picture_)));
            }
            edit_->setModified(false);
            emit accepted();
        }
    });
    edit_->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is judged here; the check is only queued. The pending flag keeps further focus
    // losses from queuing a second check, which could show the same message twice.
    if (watched == edit_ && event->type() == QEvent::FocusOut && leaveWarnings_ &&
        !leaveCheckPending_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the focus is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            leaveCheckPending_ = true;
            // A zero timer fires only after control is back in the event loop, when the event that
            // moved the focus has been dealt with.
            QTimer::singleShot(0, this, &DateField::checkLeft);
        }
    }
    return BoundField::eventFilter(watched, event);
}

// Runs once the focus has settled: a click that moved it (Cancel, a page button) has been
// handled first, so a form closed by it is not held by a message about a field it dropped.
// A modal window other than the field's own (a message box) is waited out; a form that is
// itself modal is not.
void DateField::checkLeft() {
    const QWidget* modal = QApplication::activeModalWidget();
    // Buttons act on release, so while a mouse button is held the click's effect is still to come.
    // The check then asks again every 20 ms, with the pending flag still set.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || (modal && modal != edit_->window())) {
        QTimer::singleShot(20, this, &DateField::checkLeft);
        return;
    }
    // Cleared before the warning, so that the next time the entry is left, after refuseFocus() has
    // returned to it, a new check can start.
    leaveCheckPending_ = false;
    // The state may have changed since the focus left: warnings switched off, the entry hidden
    // with its form or page, the focus back in it, or the text mended. In each case there is
    // nothing to say.
    if (!leaveWarnings_ || !edit_->isVisible() || edit_->hasFocus() || acceptable()) return;
    warnRefused(*leaveWarnings_);
    refuseFocus();
}

// Expects text that shownValue() has refused. If it still parses, the date itself was outside the
// permitted years and the message names both limits; otherwise the text is quoted with examples of
// forms that are taken.
void DateField::warnRefused(StoreWarnings& warnings) {
    const std::string text = edit_->text().trimmed().toStdString();
    if (parseDateEntry(text, picture_)) {
        warnings.Warning(WarningKind::Range, label(),
                         formatDatePicture(kEarliestDate, picture_) + " and " +
                             formatDatePicture(latestDate(), picture_));
    } else {
        warnings.Warning(WarningKind::NotADate, label(),
                         "\"" + text + "\". Type it as " + dateFormsExample(picture_));
    }
}

QWidget* DateField::widget() const {
    return box_;
}

void DateField::load(const void* record) {
    loaded_ = static_cast<std::int32_t>(FieldAccess::number(record, field_));
    edit_->setText(fromStd(formatDatePicture(loaded_, picture_)));
    edit_->setModified(false);
}

bool DateField::acceptable() const {
    return shownValue() >= 0;
}

// The result is 64 bits wide so that -1 can mark a refusal beside the 32-bit dates. Unreadable
// text and dates out of range both give -1, while 0 passes as blank. Thus 31 December 2099 is
// taken and 1 January 2100 gives -1.
std::int64_t DateField::shownValue() const {
    const auto date = parseDateEntry(edit_->text().toStdString(), picture_);
    if (!date) return -1;
    if (*date != 0 && (*date < kEarliestDate || *date > latestDate())) return -1;
    return *date;
}

// setText() does not cause editingFinished, so accepted() is sent by hand. The date is not checked
// against the limits here; save() does that through shownValue().
void DateField::setShownValue(std::int32_t date) {
    edit_->setText(fromStd(formatDatePicture(date, picture_)));
    edit_->setModified(false);
    emit accepted();
}

bool DateField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

// The value is checked before the record is touched, so a refusal leaves the record as it was. The
// focus is set after the warning, so that it ends up in this entry.
bool DateField::save(void* record, StoreWarnings& warnings) {
    const std::int64_t value = shownValue();
    if (value < 0) {
        warnRefused(warnings);
        refuseFocus();
        return false;
    }
    FieldAccess::setNumber(record, field_, value);
    return true;
}

// --- TimeField

TimeField::TimeField(const FieldDescriptor& field, const FieldPictures& pictures, QWidget* parent)
    : BoundField(field.name), field_(field), picture_(pictures.time), edit_(new QLineEdit(parent)) {
    edit_->setObjectName(fromStd(field.name));
    edit_->setValidator(new PictureValidator(picture_, false, edit_));
    edit_->setMaxLength(20);
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (edit_->isModified()) {
            edit_->setModified(false);
            emit accepted();
        }
    });
}

QWidget* TimeField::widget() const {
    return edit_;
}

void TimeField::load(const void* record) {
    setShownValue(static_cast<std::int32_t>(FieldAccess::number(record, field_)));
}

// Remembers the value together with the text it produced, the pair shownValue() relies on. Unlike
// DateField::setShownValue(), it does not emit accepted(), which lets load() use it.
void TimeField::setShownValue(std::int32_t time) {
    loaded_ = time;
    loadedText_ = fromStd(formatTimePicture(time, picture_));
    edit_->setText(loadedText_);
    edit_->setModified(false);
}

bool TimeField::acceptable() const {
    return shownValue() >= 0;
}

std::int64_t TimeField::shownValue() const {
    // Must come before parsing, since the text may show less than the value holds. Text retyped to
    // exactly what was loaded also gives back the loaded value in full.
    if (edit_->text() == loadedText_) return loaded_;
    const auto time = parseTimePicture(edit_->text().toStdString(), picture_);
    return time ? *time : -1;
}

bool TimeField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool TimeField::save(void* record, StoreWarnings& warnings) {
    const std::int64_t value = shownValue();
    if (value < 0) {
        // There is a single message for any text that cannot be taken, giving the limits in the
        // field's own time picture.
        warnings.Warning(
            WarningKind::Range, label(),
            formatTimePicture(1, picture_) + " and " + formatTimePicture(kLastTimeOfDay, picture_));
        refuseFocus();
        return false;
    }
    FieldAccess::setNumber(record, field_, value);
    return true;
}

// --- FlagField

FlagField::FlagField(const FieldDescriptor& field, const QString& label, QWidget* parent)
    : BoundField(field.name), field_(field), box_(new QCheckBox(label, parent)) {
    box_->setObjectName(fromStd(field.name));
    // clicked comes from the user's action only; toggled would also fire for the setChecked() in
    // load().
    connect(box_, &QCheckBox::clicked, this, [this] { emit accepted(); });
}

QWidget* FlagField::widget() const {
    return box_;
}

void FlagField::load(const void* record) {
    box_->setChecked(FieldAccess::number(record, field_) != 0);
}

bool FlagField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool FlagField::save(void* record, StoreWarnings&) {
    // load() shows any number other than 0 as checked, so a stored 5 is written back as 1.
    FieldAccess::setNumber(record, field_, box_->isChecked() ? 1 : 0);
    return true;
}

// --- NumberField

NumberField::NumberField(const FieldDescriptor& field, std::int64_t minimum, std::int64_t maximum,
                         QWidget* parent)
    : BoundField(field.name),
      field_(field),
      minimum_(std::max(minimum, fieldMinimum(field))),
      maximum_(std::min(maximum, fieldMaximum(field))),
      edit_(new QLineEdit(parent)) {
    edit_->setObjectName(fromStd(field.name));
    // Digits (and a sign when negatives are allowed) only; the range is checked on save.
    const QString pattern = minimum_ < 0 ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
    // The pattern lets through an empty entry and a lone "-", so accepted() can be sent for
    // either; save() decides what becomes of them.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit_));
    // maximum_ has already been narrowed to what the field holds: a byte field asked for 0 to 1000
    // ends at 255 and takes 3 digits. A negative minimum adds one place for the sign.
    edit_->setMaxLength(static_cast<int>(std::to_string(maximum_).size()) + (minimum_ < 0 ? 1 : 0));
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (edit_->isModified()) {
            edit_->setModified(false);
            emit accepted();
        }
    });
}

QWidget* NumberField::widget() const {
    return edit_;
}

void NumberField::load(const void* record) {
    edit_->setText(QString::number(FieldAccess::number(record, field_)));
    edit_->setModified(false);
}

bool NumberField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool NumberField::save(void* record, StoreWarnings& warnings) {
    bool ok = false;
    const QString text = edit_->text().trimmed();
    // An empty entry counts as 0 and must still lie in the range, so it is refused where the
    // minimum is 1.
    const qlonglong value = text.isEmpty() ? 0 : text.toLongLong(&ok);
    // A failed conversion also returns 0, which could pass as in range, so `ok` is tested too;
    // this is what stops a lone "-".
    if ((!text.isEmpty() && !ok) || value < minimum_ || value > maximum_) {
        warnings.Warning(WarningKind::Range, label(),
                         std::to_string(minimum_) + " and " + std::to_string(maximum_));
        refuseFocus();
        return false;
    }
    FieldAccess::setNumber(record, field_, value);
    return true;
}

// --- OptionField

OptionField::OptionField(const FieldDescriptor& field, const QString& title,
                         const QStringList& choices, QWidget* parent, int columns)
    : BoundField(field.name),
      field_(field),
      choices_(choices),
      group_(new QGroupBox(title, parent)),
      buttons_(new QButtonGroup(this)) {
    group_->setObjectName(fromStd(field.name));
    auto* grid = new QGridLayout(group_);
    // Rounds up: 5 choices in 2 columns give (5 + 2 - 1) / 2 = 3 rows. `columns` must be at least
    // 1. With no choices there are 0 rows, but the loop that divides by them does not run.
    const int rows = (static_cast<int>(choices.size()) + columns - 1) / columns;
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QRadioButton(choices[i], group_);
        // The button's id is its index in choices_; value(), button() and setValue() all depend on
        // that.
        buttons_->addButton(button, i);
        // Fills downwards first: with 3 rows, choice 3 goes to row 0 of column 1.
        grid->addWidget(button, i % rows, i / rows);
    }
    connect(buttons_, &QButtonGroup::idClicked, this, [this] {
        // A pick by the user replaces the stored text that matched no choice. idClicked is not
        // sent for setChecked(), so setValue() does not come through here.
        kept_.clear();
        emit accepted();
    });
}

QWidget* OptionField::widget() const {
    return group_;
}

QAbstractButton* OptionField::button(const QString& choice) const {
    const int index = static_cast<int>(choices_.indexOf(choice));
    return index < 0 ? nullptr : buttons_->button(index);
}

QString OptionField::value() const {
    const int id = buttons_->checkedId();
    // checkedId() is -1 while no button is checked, and then the text that setValue() put aside is
    // returned.
    return id >= 0 ? choices_[id] : kept_;
}

void OptionField::setValue(const QString& choice) {
    QString text = choice;
    while (text.endsWith(' ')) text.chop(1);
    int index = static_cast<int>(choices_.indexOf(text));
    // A choice wider than the field is stored cut to the field's width; it is still that choice.
    if (index < 0 && !text.isEmpty()) {
        const int capacity = textCapacity(field_);
        for (int i = 0; i < choices_.size() && index < 0; ++i) {
            // With a capacity of 5, "Weekly" is stored as "Weekl" and is found again here. The cut
            // may end in a space, which is dropped because `text` has lost its own. If two choices
            // have the same cut, the first is taken.
            QString cut = choices_[i].left(capacity);
            while (cut.endsWith(' ')) cut.chop(1);
            if (choices_[i].size() > capacity && cut == text) index = i;
        }
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared. Otherwise the previous record's choice would stay checked when the
    // new text matches none.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
    buttons_->setExclusive(true);
    if (index >= 0) {
        buttons_->button(index)->setChecked(true);
        kept_.clear();
    } else {
        kept_ = text;
    }
}

void OptionField::load(const void* record) {
    setValue(fromStd(FieldAccess::text(record, field_)));
}

bool OptionField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool OptionField::save(void* record, StoreWarnings&) {
    FieldAccess::setText(record, field_, value().left(textCapacity(field_)).toStdString());
    return true;
}

// --- DropListField

DropListField::DropListField(const FieldDescriptor& field, QWidget* parent)
    : BoundField(field.name), field_(field), combo_(new QComboBox(parent)) {
    combo_->setObjectName(fromStd(field.name));
    combo_->setEditable(false);
    // activated is sent only for the user's choice, so filling the list or loading a record does
    // not run the form's actions.
    connect(combo_, &QComboBox::activated, this, [this] { emit accepted(); });
}

QWidget* DropListField::widget() const {
    return combo_;
}

// Replaces the list without changing the value shown: a current text missing from the new items is
// added at the end and selected again.
void DropListField::setItems(const QStringList& items) {
    const QString current = combo_->currentText();
    combo_->clear();
    combo_->addItems(items);
    int index = combo_->findText(current);
    if (index < 0 && !current.isEmpty()) {
        combo_->addItem(current);
        index = combo_->count() - 1;
    }
    // With no text shown before and no blank item in the list, the index is -1. Setting it undoes
    // the selection of the first item that addItems() makes in an empty box.
    combo_->setCurrentIndex(index);
}

void DropListField::load(const void* record) {
    QString text = fromStd(FieldAccess::text(record, field_));
    while (text.endsWith(' ')) text.chop(1);
    int index = combo_->findText(text);
    // Added texts stay in the list for later records until setItems() clears it. A blank value is
    // not added; unless the list has a blank item, nothing is selected and save() writes an empty
    // text.
    if (index < 0 && !text.isEmpty()) {
        combo_->addItem(text);
        index = combo_->count() - 1;
    }
    combo_->setCurrentIndex(index);
}

bool DropListField::sameIn(const void* a, const void* b) const {
    return sameField(field_, a, b);
}

bool DropListField::save(void* record, StoreWarnings&) {
    FieldAccess::setText(record, field_,
                         combo_->currentText().left(textCapacity(field_)).toStdString());
    return true;
}

}  // namespace qv
