// The entry forms edit a copy of the event; nothing reaches the caller before "&OK".
#include "macroedit/ui/macro_entry_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "macroedit/macro_entry.h"
#include "macroedit/macro_names.h"
#include "macroedit/ui/placement.h"

namespace qv {

namespace {

// Longest parameter text, in characters, that the basic form's line edit holds.
constexpr int kParameterWidth = 30;

// Wires Cancel to reject() but leaves OK unconnected and hands it back through `okButton`, because
// each dialog connects it to its own ok(), which stores the result before accepting. The row has
// no parent until the caller adds it to a layout.
QHBoxLayout* okCancel(QDialog* dialog, const QString& okText, QPushButton** okButton) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(okText, dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    *okButton = ok;
    return row;
}

// Builds a flat table out of a tree widget: no expand marks, and focus drawn across the whole row.
// Uniform row heights spare Qt from measuring each row, which holds only while all rows are
// equally high.
QTreeWidget* makeList(QWidget* parent, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    return list;
}

// The pattern also accepts an empty text, so a field can be cleared while typing; readNumber()
// then refuses it.
QLineEdit* numberField(QWidget* parent, std::uint32_t value) {
    auto* field = new QLineEdit(QString::number(value), parent);
    // Whole numbers of up to ten digits; values above the 32-bit range are refused on OK.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), field));
    return field;
}

// On failure `value` is left untouched, which lookUpParameter() relies on. Ten digits can hold
// more than 32 bits, so the text is parsed as 64 bits first: 4294967295 is accepted, 4294967296 is
// refused instead of wrapping to 0.
bool readNumber(const QLineEdit* field, std::uint32_t& value) {
    bool ok = false;
    const qulonglong number = field->text().toULongLong(&ok);
    if (!ok || number > 0xFFFFFFFFull) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace

SelectWindowMessage::SelectWindowMessage(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Window Message"));
    auto* layout = new QVBoxLayout(this);
    list_ = makeList(this, {QStringLiteral("Value"), QStringLiteral("Message")});
    for (const MessageConstant& constant : MessageConstants()) {
        auto* row = new QTreeWidgetItem(
            list_, {QString::number(constant.value), QString::fromLatin1(constant.name)});
        // The number travels with the row as user data, so ok() doesn't have to parse the
        // displayed text.
        row->setData(0, Qt::UserRole, constant.value);
    }
    // Preselecting the first row means that "&Ok" pressed at once returns that row's value.
    list_->setCurrentItem(list_->topLevelItem(0));
    list_->resizeColumnToContents(0);
    layout->addWidget(list_);
    QPushButton* okButton = nullptr;
    layout->addLayout(okCancel(this, QStringLiteral("&Ok"), &okButton));
    connect(okButton, &QPushButton::clicked, this, &SelectWindowMessage::ok);
    // A double click takes the same path as the button; the row is already current by then.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &SelectWindowMessage::ok);
    resize(360, 420);
    restoreQuilltapePlacement(this, "SelectWindowMessage");
}

// The only place that sets chosen_, so after Cancel it stays empty and the caller can tell that
// nothing was picked.
void SelectWindowMessage::ok() {
    if (QTreeWidgetItem* row = list_->currentItem()) chosen_ = row->data(0, Qt::UserRole).toUInt();
    accept();
}

// Both accept() and reject() end in done(), so the placement is saved whichever way the dialog
// closes. It is saved before QDialog::done() hides the window.
void SelectWindowMessage::done(int result) {
    saveQuilltapePlacement(this, "SelectWindowMessage");
    QDialog::done(result);
}

// Works like SelectWindowMessage, but the rows show only the key name while the key code is kept
// as user data for ok().
SelectKeyParameter::SelectKeyParameter(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Window Message"));
    auto* layout = new QVBoxLayout(this);
    list_ = makeList(this, {QStringLiteral("Parameter")});
    for (int code : NamedKeyCodes()) {
        auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(KeyNameOfCode(code))});
        row->setData(0, Qt::UserRole, code);
    }
    list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_);
    QPushButton* okButton = nullptr;
    layout->addLayout(okCancel(this, QStringLiteral("&Ok"), &okButton));
    connect(okButton, &QPushButton::clicked, this, &SelectKeyParameter::ok);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &SelectKeyParameter::ok);
    resize(260, 420);
    restoreQuilltapePlacement(this, "SelectKeyParameter");
}

void SelectKeyParameter::ok() {
    if (QTreeWidgetItem* row = list_->currentItem()) chosen_ = row->data(0, Qt::UserRole).toInt();
    accept();
}

void SelectKeyParameter::done(int result) {
    saveQuilltapePlacement(this, "SelectKeyParameter");
    QDialog::done(result);
}

// `event` is copied into event_, and the form is chosen once for the life of the dialog. The
// widget pointers of the form that isn't built stay null, so its accessors return null. Each form
// has its own placement section, and done() must use the same two names.
MacroEntryWindow::MacroEntryWindow(const MacroEvent& event, bool advanced, Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent), event_(event), advanced_(advanced), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Macro Entry"));
    advanced ? buildAdvanced() : buildBasic();
    restoreQuilltapePlacement(this, advanced ? "MacroEntryAdvanced" : "MacroEntry");
}

// The basic form offers a message and one parameter text that stands for both parameter numbers.
// Time and window have no field here and pass through unchanged.
void MacroEntryWindow::buildBasic() {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    messageChoice_ = new QComboBox(this);
    for (const MessageConstant& message : BasicEntryMessages()) {
        messageChoice_->addItem(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(message.name)).arg(message.value),
            message.value);
    }
    // findData() compares the stored message numbers, not the visible text, and gives -1 when the
    // number isn't in the list.
    const int current = messageChoice_->findData(event_.message);
    if (current >= 0) {
        messageChoice_->setCurrentIndex(current);
    } else {
        // A message the list lacks stays as it is until another one is chosen.
        messageChoice_->insertItem(0, QString::fromStdString(MessageName(event_.message)),
                                   event_.message);
        messageChoice_->setCurrentIndex(0);
    }
    parameterEntry_ = new QComboBox(this);
    parameterEntry_->setEditable(true);
    // Text typed and confirmed with Enter stays in the line edit only; it isn't added to the list
    // of key names.
    parameterEntry_->setInsertPolicy(QComboBox::NoInsert);
    for (int code : NamedKeyCodes()) {
        // The row displays the name with its code, while the item data holds the name alone for
        // the handler below.
        parameterEntry_->addItem(
            QStringLiteral("%1 %2").arg(QString::fromStdString(KeyNameOfCode(code))).arg(code),
            QString::fromStdString(KeyNameOfCode(code)));
    }
    parameterEntry_->lineEdit()->setMaxLength(kParameterWidth);
    parameterEntry_->setEditText(
        QString::fromStdString(ParameterDescription(event_.message, event_.paramL, event_.paramH)));
    // Choosing from the drop-down puts the bare key name into the text.
    connect(parameterEntry_, &QComboBox::activated, this, [this](int index) {
        // When activated arrives, the combo box has already copied the displayed text, name and
        // code, into the line edit; this replaces it. The signal comes only from a user's choice,
        // so setting the index in code doesn't disturb the text.
        parameterEntry_->setEditText(parameterEntry_->itemData(index).toString());
    });
    parameterEntry_->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    fields->addRow(QStringLiteral("Message:"), messageChoice_);
    fields->addRow(QStringLiteral("Parameter:"), parameterEntry_);
    layout->addLayout(fields);
    QPushButton* okButton = nullptr;
    layout->addLayout(okCancel(this, QStringLiteral("&OK"), &okButton));
    connect(okButton, &QPushButton::clicked, this, &MacroEntryWindow::ok);
}

// The advanced form shows the five values as raw numbers. messageField_ is what ok() reads; the
// drop-down and the look-up buttons merely write numbers into the fields.
void MacroEntryWindow::buildAdvanced() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Each macro item is a standard Windows \"Event Message\"."), this));
    layout->addWidget(new QLabel(
        QStringLiteral("Consult your Windows documentation for a complete list of events."), this));
    auto* caution = new QLabel(QStringLiteral("Due to the delicacy and complexity of the\n"
                                              "Windows Journal Record/Play functions\n"
                                              "we do not recommend manually\n"
                                              "changing these settings.  This option is\n"
                                              "provided for advanced users only.\n"
                                              "No support will be provided."),
                               this);
    caution->setObjectName(QStringLiteral("caution"));
    layout->addWidget(caution);

    auto* fields = new QFormLayout;
    messageField_ = numberField(this, event_.message);
    advancedChoice_ = new QComboBox(this);
    // The blank entry at index 0 is what shows when the event's message isn't in the list. Its
    // data is an invalid QVariant, by which the handler below recognises it.
    advancedChoice_->addItem(QString(), QVariant());
    for (const MessageConstant& message : AdvancedEntryMessages()) {
        advancedChoice_->addItem(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(message.name)).arg(message.value),
            message.value);
    }
    // Above 0 leaves out both -1, not found, and the blank entry; in those cases the blank entry
    // stays current.
    if (const int current = advancedChoice_->findData(event_.message); current > 0)
        advancedChoice_->setCurrentIndex(current);
    connect(advancedChoice_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = advancedChoice_->itemData(index);
        // Choosing the blank entry leaves the typed number as it is.
        if (value.isValid()) messageField_->setText(QString::number(value.toUInt()));
    });
    auto* messageLookUp = new QToolButton(this);
    messageLookUp->setText(QStringLiteral("..."));
    messageLookUp->setToolTip(QStringLiteral("Select Window Message"));
    connect(messageLookUp, &QToolButton::clicked, this, &MacroEntryWindow::lookUpMessage);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(messageField_);
    messageRow->addWidget(advancedChoice_);
    messageRow->addWidget(messageLookUp);
    fields->addRow(QStringLiteral("Message:"), messageRow);

    lowField_ = numberField(this, event_.paramL);
    highField_ = numberField(this, event_.paramH);
    auto* parameterLookUp = new QToolButton(this);
    parameterLookUp->setText(QStringLiteral("..."));
    parameterLookUp->setToolTip(QStringLiteral("Key parameters"));
    connect(parameterLookUp, &QToolButton::clicked, this, &MacroEntryWindow::lookUpParameter);
    auto* lowRow = new QHBoxLayout;
    lowRow->addWidget(lowField_);
    lowRow->addWidget(parameterLookUp);
    fields->addRow(QStringLiteral("Low Parameter:"), lowRow);
    fields->addRow(QStringLiteral("High Parameter:"), highField_);
    timeField_ = numberField(this, event_.time);
    otherField_ = numberField(this, event_.window);
    fields->addRow(QStringLiteral("Time:"), timeField_);
    fields->addRow(QStringLiteral("Other:"), otherField_);
    layout->addLayout(fields);
    QPushButton* okButton = nullptr;
    layout->addLayout(okCancel(this, QStringLiteral("&OK"), &okButton));
    connect(okButton, &QPushButton::clicked, this, &MacroEntryWindow::ok);
}

// A scripted choice takes the place of the window. If the window is cancelled, `chosen` stays
// empty and the message field keeps its text.
void MacroEntryWindow::lookUpMessage() {
    std::optional<std::uint32_t> chosen = scriptedMessageChoice;
    if (!chosen) {
        SelectWindowMessage select(this);
        if (select.exec() == QDialog::Accepted) chosen = select.chosen();
    }
    if (chosen) messageField_->setText(QString::number(*chosen));
}

// Judges the message by the number now in the field, not by event_, so a message just typed or
// looked up counts before "&OK".
void MacroEntryWindow::lookUpParameter() {
    // An empty or too large number leaves this at 0, and the check below then runs on 0.
    std::uint32_t message = 0;
    readNumber(messageField_, message);
    if (!isKeyDownMessage(message) && !isKeyUpMessage(message)) {
        prompter_.ask({"Nothing to View", "This look-up only contains Key Up/Down parameters.",
                       BoxIcon::Information, kButtonOk, kButtonOk});
        return;
    }
    std::optional<int> chosen = scriptedKeyChoice;
    if (!chosen) {
        SelectKeyParameter select(this);
        if (select.exec() == QDialog::Accepted) chosen = select.chosen();
    }
    if (!chosen) return;
    lowField_->setText(QString::number(*chosen));
    // A looked-up key replaces both parameters: the code goes into the low one, and whatever the
    // high one held is overwritten with 0.
    highField_->setText(QStringLiteral("0"));
}

// Takes the form's values into event_ and closes the dialog; a bad number in the advanced form
// keeps it open.
void MacroEntryWindow::ok() {
    if (advanced_) {
        // The fields are read into a copy, so event_ changes completely or not at all. With
        // 5000000000 as the time, message and both parameters have already been read when the time
        // fails, yet event_ still holds the old values.
        MacroEvent values = event_;
        const std::pair<QLineEdit*, std::uint32_t*> fields[] = {{messageField_, &values.message},
                                                                {lowField_, &values.paramL},
                                                                {highField_, &values.paramH},
                                                                {timeField_, &values.time},
                                                                {otherField_, &values.window}};
        // Fields are checked from top to bottom; the first bad one is reported and gets the focus,
        // and the rest aren't looked at.
        for (const auto& [field, value] : fields) {
            if (!readNumber(field, *value)) {
                prompter_.ask({"Error", "Enter a whole number from 0 to 4294967295.",
                               BoxIcon::Exclamation, kButtonOk, kButtonOk});
                field->setFocus();
                return;
            }
        }
        event_ = values;
    } else {
        // Reads the number stored with the entry, which also works for a message that buildBasic()
        // added because the list lacked it.
        event_.message = messageChoice_->currentData().toUInt();
        // Spaces around the typed text are dropped before it is turned into the two parameter
        // numbers.
        applyParameterText(parameterEntry_->currentText().trimmed().toStdString(), event_.paramL,
                           event_.paramH);
    }
    accept();
}

void MacroEntryWindow::done(int result) {
    // The section names must match those in the constructor, or the saved placement wouldn't be
    // found next time.
    saveQuilltapePlacement(this, advanced_ ? "MacroEntryAdvanced" : "MacroEntry");
    QDialog::done(result);
}

}  // namespace qv
