// The script item form: action radios on four tabs, one page per action, the help box.
#include "script/ui/update_scripting.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <type_traits>

#include "core/fixed_text.h"
#include "platform/qt/file_dialogs.h"
#include "script/ui/child_text_dialog.h"
#include "script/ui/script_keys_viewer.h"
#include "script/ui/start_program_advanced.h"
#include "store/change_stamps.h"
#include "store/table.h"
#include "store/table_catalog.h"

namespace qv {

namespace {

using F = ItemField;

// Names the saved window placement. The constructor restores under this key and done() saves under
// it, so both must use the same text or the form stops finding its stored position.
constexpr const char* kPlacementSection = "UpdateScripting";
constexpr const char* kNoInformation = "No information is required for this action.";
constexpr const char* kProgramFilter =
    "All Files (*);;Programs and scripts (*.sh *.py *.AppImage);;Desktop entries (*.desktop)";
constexpr const char* kAnyFileFilter = "All Files (*)";
constexpr const char* kScriptFileFilter = "QV Script Files (*.qvs)";

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ScriptWindowServices::askFile(QWidget* parent, const FileDialogRequest& request) const {
    if (chooseFile) return chooseFile(parent, request);
    if (request.save)
        return chooseFileToSave(parent, request.title, request.folder, request.filter);
    return chooseFileToOpen(parent, request.title, request.folder, request.filter);
}

UpdateScripting::UpdateScripting(const ScriptingRecord& item, bool adding,
                                 const ScriptWindowServices& services, QWidget* parent)
    : QDialog(parent),
      editor_(item),
      services_(services),
      warnings_(services.prompter, &services.store),
      bound_(scriptingTable()) {
    setWindowTitle(adding ? QStringLiteral("Adding Scripting")
                          : QStringLiteral("Changing Scripting"));
    setAccessibleName(QStringLiteral("Update the Scripting File"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* actionBox = new QGroupBox(QStringLiteral("Se&lect Action"), this);
    auto* actionLayout = new QVBoxLayout(actionBox);
    tabs_ = new QTabWidget(actionBox);
    actions_ = new QButtonGroup(this);
    actions_->setExclusive(true);
    actionLayout->addWidget(tabs_);
    top->addWidget(actionBox);
    pages_ = new QStackedWidget(this);
    top->addWidget(pages_, 1);
    layout->addLayout(top);
    help_ = new QTextEdit(this);
    help_->setReadOnly(true);
    help_->setMinimumHeight(help_->fontMetrics().height() * 7);
    layout->addWidget(help_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UpdateScripting::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &UpdateScripting::reject);

    buildActionTabs();
    buildPages();
    fillFields();
    showAction(editor_.shownAction());
    resize(960, 540);
    if (services_.restorePlacement) services_.restorePlacement(this, kPlacementSection);
}

void UpdateScripting::buildActionTabs() {
    for (const std::string_view tab : kScriptActionTabs) {
        auto* page = new QWidget(tabs_);
        auto* column = new QVBoxLayout(page);
        for (const ScriptActionPage& action : scriptActionPages()) {
            if (action.tab != tab) continue;
            auto* radio = new QRadioButton(qs(action.action), page);
            // The object name carries the action text and serves as the key: the toggled handler
            // passes it to the editor and actionRadio searches by it.
            radio->setObjectName(qs(action.action));
            actions_->addButton(radio);
            column->addWidget(radio);
            connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
                // Choosing another radio also sends toggled(false) from the one it replaces; only
                // the newly checked one may switch the action.
                if (!on) return;
                // The order matters. readFields works on the page of the editor's current action,
                // so it must run before chooseAction changes that action; otherwise the entries
                // just typed on the old page would not reach the item.
                readFields();
                editor_.chooseAction(radio->objectName().toStdString());
                showAction(editor_.shownAction());
            });
        }
        column->addStretch();
        tabs_->addTab(page, qs(tab));
    }
    // All four tabs in sight: the action chosen is never on a tab scrolled away.
    tabs_->tabBar()->setUsesScrollButtons(false);
    tabs_->setMinimumWidth(tabs_->tabBar()->sizeHint().width() + 8);
}

void UpdateScripting::buildPages() {
    for (const ScriptActionPage& page : scriptActionPages()) {
        pageIndex_[std::string(page.page)] = pages_->addWidget(buildPage(page, pages_->count()));
    }
}

QWidget* UpdateScripting::buildPage(const ScriptActionPage& page, int number) {
    auto* widget = new QGroupBox(qs(page.page), pages_);
    widget->setObjectName(qs(page.page));
    auto* form = new QFormLayout(widget);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    if (page.rows.empty()) {
        form->addRow(new QLabel(QString::fromUtf8(kNoInformation), widget));
        return widget;
    }
    // An entry of the item's field, or of the working copy the field is (which the editor
    // keeps, so the entry is bound to nothing).
    const auto bind = [&]<class Entry>(F field, std::type_identity<Entry>, auto&&... args) {
        const std::string& name = storedFieldName(field);
        Entry* entry;
        if (workingCopyOf(field) == nullptr) {
            entry = bound_.bind<Entry>(number, name, args...);
        } else {
            auto copy = std::make_unique<Entry>(bound_.fieldNamed(name), args...);
            entry = copy.get();
            copies_.push_back({number, field, std::move(copy)});
        }
        return entry;
    };
    const auto line = [&](F field) {
        QLineEdit* entry = bind(field, std::type_identity<TextField>{}, widget)->edit();
        fieldWidgets_[field] = entry;
        return entry;
    };
    const auto titles = [&](F field) {
        WindowTitleCombo* combo =
            bind(field, std::type_identity<TitleListField>{}, services_.desktop, widget)->combo();
        titleCombos_.push_back(combo);
        fieldWidgets_[field] = combo;
        return combo;
    };
    const auto choices = [&](F field, auto list) {
        QStringList texts;
        for (const std::string_view choice : list) texts << qs(choice);
        // A start type the list lacks shows none rather than the first.
        QWidget* combo = bind(field, std::type_identity<ChoiceListField>{}, texts,
                              field == F::ScriptType, widget)
                             ->widget();
        fieldWidgets_[field] = combo;
        return combo;
    };
    const auto radios = [&](F field, const QString& first, const QString& second) {
        // Older items store the time condition by its distinguishing word.
        const QString marker = field == F::TimeCondition ? QStringLiteral("Less") : QString();
        RadioPairField* pair =
            bind(field, std::type_identity<RadioPairField>{}, first, second, marker, widget);
        fieldWidgets_[field] = pair->first();
        return pair->widget();
    };
    const auto withButton = [&](QWidget* entry, const QString& text, auto action) {
        auto* row = new QWidget(widget);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(entry, 1);
        auto* button = new QPushButton(text, row);
        h->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
        return std::make_pair(row, button);
    };
    const auto button = [&](const QString& text, auto action) {
        auto* b = new QPushButton(text, widget);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    const auto childText = [this](auto edit) {
        return [this, edit] {
            readFields();
            edit(editor_.item(), this);
        };
    };
    const auto buttonAction = [&](PageButton kind, F field) -> std::function<void()> {
        switch (kind) {
            case PageButton::KeyList:
                return [this] {
                    const auto placement = [](const auto& hook) -> ViewScriptKeys::PlacementHook {
                        if (!hook) return {};
                        return [hook](QWidget* window) { hook(window, "ViewScriptKeys"); };
                    };
                    ViewScriptKeys keys(services_.prompter, services_.keysPath, this,
                                        placement(services_.restorePlacement),
                                        placement(services_.savePlacement));
                    keys.exec();
                };
            case PageButton::ChildFocus:
                return childText(UpdateScriptingGetChildFocus);
            case PageButton::ChildText:
                return childText(UpdateScriptingGetChild);
            case PageButton::ProgramOptions:
                return [this] {
                    readFields();
                    ScriptingStartProgramAdvanced advanced(editor_.item(), this);
                    advanced.exec();
                };
            case PageButton::BrowseProgram:
                return [this, field] { browseProgram(field); };
            case PageButton::ChooseScriptFile:
                return [this, field] { chooseFile(field, QString::fromUtf8(kScriptFileFilter)); };
            case PageButton::ChooseAnyFile:
                return [this, field] { chooseFile(field, QString::fromUtf8(kAnyFileFilter)); };
            case PageButton::None:
                break;
        }
        return {};
    };

    // Each row as its shape says; a button beside an entry or on a row of its own.
    for (const PageRow& row : page.rows) {
        const QString label = qs(row.label);
        switch (row.shape) {
            case RowShape::Line: {
                QLineEdit* entry = line(row.field);
                if (!row.tip.empty()) entry->setToolTip(qs(row.tip));
                if (row.button == PageButton::None) {
                    form->addRow(label, entry);
                    break;
                }
                auto [withRow, side] =
                    withButton(entry, qs(row.buttonText), buttonAction(row.button, row.field));
                if (!row.buttonTip.empty()) side->setToolTip(qs(row.buttonTip));
                form->addRow(label, withRow);
                break;
            }
            case RowShape::Number: {
                QWidget* seconds =
                    bind(row.field, std::type_identity<DigitsField>{}, widget)->widget();
                fieldWidgets_[row.field] = seconds;
                form->addRow(label, seconds);
                break;
            }
            case RowShape::WindowTitles:
                form->addRow(label, titles(row.field));
                break;
            case RowShape::Choices:
                form->addRow(label, choices(row.field, row.choices));
                break;
            case RowShape::RadioPair: {
                QWidget* pair = radios(row.field, qs(row.choices[0]), qs(row.choices[1]));
                if (label.isEmpty()) {
                    form->addRow(pair);
                    break;
                }
                auto* box = new QGroupBox(label, widget);
                auto* v = new QVBoxLayout(box);
                v->addWidget(pair);
                form->addRow(box);
                break;
            }
            case RowShape::MessagePick: {
                auto* select = button(qs(row.buttonText), [this] { selectMessage(); });
                fieldWidgets_[row.field] = select;
                form->addRow(select);
                sendTo_ = new QLabel(widget);
                subject_ = new QLabel(widget);
                form->addRow(QStringLiteral("Send to:"), sendTo_);
                form->addRow(QStringLiteral("Subject:"), subject_);
                break;
            }
            case RowShape::Button:
                form->addRow(button(qs(row.buttonText), buttonAction(row.button, row.field)));
                break;
        }
    }
    return widget;
}

void UpdateScripting::fillFields() {
    bound_.load(&editor_.item());
    for (const CopyEntry& copy : copies_) {
        const QString text = QString::fromStdString(editor_.text(copy.field));
        if (auto* line = qobject_cast<TextField*>(copy.entry.get()))
            line->edit()->setText(text);
        else if (auto* pair = qobject_cast<RadioPairField*>(copy.entry.get()))
            pair->show(text);
    }
    showMessageDetails();
}

void UpdateScripting::readFields() {
    if (editor_.page() == nullptr) return;
    bound_.save(&editor_.item(), warnings_);
    for (const CopyEntry& copy : copies_) {
        if (copy.page != bound_.currentPage()) continue;
        if (auto* line = qobject_cast<TextField*>(copy.entry.get()))
            editor_.setText(copy.field, line->edit()->text().toStdString());
        else if (auto* pair = qobject_cast<RadioPairField*>(copy.entry.get()))
            if (const auto chosen = pair->chosen())
                editor_.setText(copy.field, chosen->toStdString());
    }
}

void UpdateScripting::showAction(std::string_view action) {
    const ScriptActionPage* page = scriptActionPage(action);
    if (page == nullptr) {
        help_->clear();
        return;
    }
    if (QAbstractButton* radio = actionRadio(page->action); radio && !radio->isChecked()) {
        const QSignalBlocker block(radio);
        radio->setChecked(true);
    }
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == qs(page->tab)) tabs_->setCurrentIndex(i);
    pages_->setCurrentIndex(pageIndex_[std::string(page->page)]);
    bound_.setCurrentPage(pages_->currentIndex());
    if (!page->help.empty()) help_->setPlainText(qs(page->help));
    fillFields();
}

QAbstractButton* UpdateScripting::actionRadio(std::string_view action) const {
    for (QAbstractButton* radio : actions_->buttons())
        if (radio->objectName() == qs(action)) return radio;
    return nullptr;
}

QString UpdateScripting::currentPage() const {
    return pages_->currentWidget() ? pages_->currentWidget()->objectName() : QString();
}

QString UpdateScripting::helpText() const {
    return help_->toPlainText();
}

QWidget* UpdateScripting::fieldWidget(ItemField field) const {
    const auto it = fieldWidgets_.find(field);
    return it == fieldWidgets_.end() ? nullptr : it->second;
}

// Searches the visible page, including the buttons nested in rows, and returns the first whose
// caption or tool tip matches. The caption must include its ampersand, as in "&Browse"; "Choose a
// File" finds a "..." button through its tool tip.
QPushButton* UpdateScripting::pageButton(const QString& text) const {
    if (QWidget* page = pages_->currentWidget())
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->text() == text || button->toolTip() == text) return button;
    return nullptr;
}

void UpdateScripting::browseProgram(F commandField) {
    // The closing fillFields resets all entries from the editor, so what the user has typed must
    // be stored before the dialog opens or it would be lost.
    readFields();
    ScriptingRecord& item = editor_.item();
    const QString folder = QString::fromStdString(std::string(withoutTrailingBlanks(item.Path)));
    // The working directory belongs to the whole process, and a file dialog can change it. It is
    // put back before the result is examined, so a cancelled choice restores it too.
    const QString saved = QDir::currentPath();
    const QString chosen = services_.askFile(
        this, {QStringLiteral("Select a Program"), folder, QString::fromUtf8(kProgramFilter)});
    QDir::setCurrent(saved);
    if (chosen.isEmpty()) return;
    editor_.setText(commandField, chosen.toStdString());
    // A blank start folder is filled in from the program chosen: "/usr/bin/vim" gives "/usr/bin".
    // A folder already entered is kept. For "/vim" the slash is at 0, so nothing is set, and the
    // executable of the Close page never touches the folder.
    if (commandField == F::ProgramCommand && withoutTrailingBlanks(item.Path).empty()) {
        const qsizetype slash = chosen.lastIndexOf(u'/');
        if (slash > 0) editor_.setText(F::StartIn, chosen.left(slash).toStdString());
    }
    fillFields();
}

// Same sequence as browseProgram, with the typed entries stored first and the working directory
// restored, but it starts in no particular folder and changes only the given field.
void UpdateScripting::chooseFile(F field, const QString& filter) {
    readFields();
    const QString saved = QDir::currentPath();
    const QString chosen =
        services_.askFile(this, {QStringLiteral("Choose a File"), QString(), filter});
    QDir::setCurrent(saved);
    if (chosen.isEmpty()) return;
    editor_.setText(field, chosen.toStdString());
    fillFields();
}

void UpdateScripting::selectMessage() {
    if (services_.pickMessage) {
        if (const auto chosen = services_.pickMessage(this)) {
            editor_.item().EmailID = *chosen;
            showMessageDetails();
        }
        return;
    }
    Table<MessagesRecord> messages(services_.store);
    if (messages.open() != StoreCode::Ok) {
        services_.prompter.message("Send Email", "There are no messages to choose from.");
        return;
    }
    QStringList labels;
    std::vector<std::int32_t> ids;
    StoreCode read = messages.set(MessagesKey::KeyEmailID);
    while (read == StoreCode::Ok && (read = messages.next()) == StoreCode::Ok) {
        const MessagesRecord& m = messages.record();
        ids.push_back(m.EmailID);
        labels << QString::number(m.EmailID) + "  " + QString::fromStdString(m.EmailTo) + "  " +
                      QString::fromStdString(m.Subject);
    }
    if (ids.empty()) {
        services_.prompter.message("Send Email", "There are no messages to choose from.");
        return;
    }
    bool chosen = false;
    const QString label =
        QInputDialog::getItem(this, QStringLiteral("Select Message"), QStringLiteral("Message:"),
                              labels, 0, false, &chosen);
    if (!chosen) return;
    editor_.item().EmailID = ids[static_cast<std::size_t>(labels.indexOf(label))];
    showMessageDetails();
}

void UpdateScripting::showMessageDetails() {
    // The labels exist only once the Send Email page has been built, and fillFields calls this
    // whatever page is shown.
    if (sendTo_ == nullptr) return;
    // Cleared before the lookup, so that an item with EmailID 0, a table that does not open or a
    // message that is not found shows blanks instead of the previous message's details.
    sendTo_->clear();
    subject_->clear();
    if (editor_.item().EmailID == 0) return;
    Table<MessagesRecord> messages(services_.store);
    if (messages.open() != StoreCode::Ok) return;
    if (messages.get(MessagesKey::KeyEmailID, {std::int64_t{editor_.item().EmailID}}) !=
        StoreCode::Ok)
        return;
    sendTo_->setText(QString::fromStdString(messages.record().EmailTo));
    subject_->setText(QString::fromStdString(messages.record().Subject));
}

void UpdateScripting::changeEvent(QEvent* event) {
    // The event is sent both when the window becomes active and when it stops being so; the lists
    // are refreshed only on becoming active, when the user may have opened or closed other
    // windows. refill keeps the typed text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        for (WindowTitleCombo* combo : titleCombos_) combo->refill();
    QDialog::changeEvent(event);
}

void UpdateScripting::ok() {
    readFields();
    if (const auto refused = editor_.validate()) {
        services_.prompter.ask(*refused);
        return;
    }
    if (const auto box = editor_.finish()) services_.prompter.ask(*box);
    stampChange(editor_.item(), services_.userId, services_.clock);
    if (save_) {
        ScriptingRecord shown;
        const FormStep step = save_(editor_.item(), shown);
        if (step == FormStep::Editing) {
            editor_ = ScriptItemEditor(shown);
            showAction(editor_.shownAction());
            return;
        }
        if (step == FormStep::Cancelled) {
            QDialog::reject();
            return;
        }
    }
    QDialog::accept();
}

// QDialog ends here for OK, Cancel and the window's close button alike, so the placement is saved
// however the form is left.
void UpdateScripting::done(int result) {
    if (services_.savePlacement) services_.savePlacement(this, kPlacementSection);
    QDialog::done(result);
}

}  // namespace qv
