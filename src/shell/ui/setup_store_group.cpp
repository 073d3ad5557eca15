/*
 * Lets a person move a data folder between its own store file and a database on a PostgreSQL
 * server. The group's label comes from showInUse, which reads the attachment from the folder and
 * runs again after a successful attach and after every detach, so label and buttons follow what
 * the folder says rather than a remembered state. A successful attach goes on to offerCopy, which
 * opens the file and the server's store for itself and fills the second from the first. Attach and
 * detach report their result through the prompter.
 */
#include "shell/ui/setup_store_group.h"

#include <unistd.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "store/store.h"
#include "store/store_attachment.h"
#include "store/store_copy.h"

namespace qv {

namespace {

constexpr const char* kCaption = "Quillvane";
constexpr const char* kNextStart = "The change takes effect the next time Quillvane starts.";

}  // namespace

SetupStoreGroup::SetupStoreGroup(std::string dataFolder, SecretStore* secrets, Prompter& prompter,
                                 QWidget* parent)
    : QGroupBox("Store", parent),
      dataFolder_(std::move(dataFolder)),
      secrets_(secrets),
      prompter_(prompter) {
    setObjectName("StoreGroup");
    inUse_ = new QLabel(this);
    inUse_->setObjectName("StoreInUse");
    inUse_->setWordWrap(true);
    inUse_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    server_ = new QLineEdit(this);
    server_->setObjectName("StoreServer");
    server_->setPlaceholderText("postgresql://user@host/database");
    attach_ = new QPushButton("Attach to Server", this);
    detach_ = new QPushButton("Use This Folder's File", this);
    // Push buttons in a dialog are auto-default in Qt, so Enter in the server field could press
    // one of these. Attaching and detaching act at once and should take a deliberate click.
    attach_->setAutoDefault(false);
    detach_->setAutoDefault(false);
    auto* note = new QLabel(
        "Several computers can share one schedule on a PostgreSQL server. The password is kept "
        "in the desktop's secret store or in ~/.pgpass, never in the data folder.",
        this);
    note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow("Server:", server_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(attach_);
    buttons->addWidget(detach_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inUse_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(note);
    connect(attach_, &QPushButton::clicked, this, &SetupStoreGroup::attach);
    connect(detach_, &QPushButton::clicked, this, &SetupStoreGroup::detach);
    // Blanks alone do not count as a server. attach() trims the text in the same way, so it is not
    // started with an empty connection string.
    connect(server_, &QLineEdit::textChanged, this,
            [this](const QString& text) { attach_->setEnabled(!text.trimmed().isEmpty()); });
    // The empty field has sent no textChanged yet, so the first state is set by hand.
    attach_->setEnabled(false);
    showInUse();
}

void SetupStoreGroup::showInUse() {
    const StoreAttachment attachment = readStoreAttachment(dataFolder_);
    if (attachment.attached()) {
        inUse_->setText("This folder uses the database " +
                        QString::fromStdString(attachment.server) + " on a PostgreSQL server.");
    } else {
        inUse_->setText("This folder uses its own file " +
                        QString::fromStdString(mainStorePath(dataFolder_)) + ".");
    }
    detach_->setEnabled(attachment.attached());
}

void SetupStoreGroup::attach() {
    const std::string connection = server_->text().trimmed().toStdString();
    // The attach runs on this thread and the window does not react until it returns. Override
    // cursors stack, so each one set needs its own restore, here before a box can open.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AttachmentOutcome outcome = attachDataFolder(dataFolder_, connection, secrets_);
    QApplication::restoreOverrideCursor();
    // After a failure the text stays in the field, ready to be corrected, and no copy is offered.
    if (!outcome.ok) {
        prompter_.message(kCaption, "The folder stays as it was: " + outcome.message,
                          BoxIcon::Exclamation);
        return;
    }
    // The field may hold a password: it does not stay on the screen.
    server_->clear();
    showInUse();
    prompter_.message(kCaption, outcome.message + ". " + kNextStart);
    offerCopy();
}

void SetupStoreGroup::offerCopy() {
    // The location holds both ends of the copy: its `file` alone is opened as the source, the
    // whole location as the target.
    const StoreLocation server = storeLocationOf(dataFolder_, secrets_);
    Store from;
    StoreOptions reading;
    reading.readOnly = true;
    // With no file, or one that cannot be opened for reading, there is nothing to offer, so the
    // method ends without a box. The attach itself stands.
    if (::access(server.file.c_str(), F_OK) != 0 ||
        from.open(server.file, StoreFileKind::Main, reading) != StoreCode::Ok)
        return;
    const int answer = prompter_.ask(
        {kCaption,
         "Copy the schedule and every other record of this folder's file to the server's "
         "store? A store that already holds records is left as it is.",
         BoxIcon::Question, kButtonYes + kButtonNo, kButtonNo});
    if (answer != kButtonYes) return;
    Store to;
    if (to.open(server, StoreFileKind::Main) != StoreCode::Ok) {
        prompter_.message(kCaption, "Nothing was copied: " + to.lastError().describe(),
                          BoxIcon::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const StoreCopyOutcome copied = copyStore(from, to, false);
    QApplication::restoreOverrideCursor();
    // A refusal is told apart from a copy that ran but did not match: only the first may say that
    // nothing was copied.
    if (copied.refused) {
        prompter_.message(kCaption, "Nothing was copied: " + copied.error, BoxIcon::Exclamation);
    } else if (!copied.ok) {
        prompter_.message(kCaption,
                          "The copy on the server differs from this folder's file" +
                              (copied.error.empty() ? std::string(".") : ": " + copied.error),
                          BoxIcon::Exclamation);
    } else {
        std::int64_t records = 0;
        // The number shown is the sum over the tables as counted in the target: tables of 10, 0
        // and 5 records give 15.
        for (const TableComparison& table : copied.tables) records += table.target.records;
        prompter_.message(kCaption, "Copied " + std::to_string(records) +
                                        " records to the server, each table checked.");
    }
}

void SetupStoreGroup::detach() {
    const AttachmentOutcome outcome = detachDataFolder(dataFolder_);
    // Refreshed before the outcome is looked at, so the label is right after a failure too.
    showInUse();
    if (!outcome.ok) {
        prompter_.message(kCaption, outcome.message, BoxIcon::Exclamation);
        return;
    }
    prompter_.message(kCaption, outcome.message + ". " + kNextStart);
}

}  // namespace qv
