// The message list and form offscreen over a real store: captions, tabs, columns and buttons,
// "Se&nd" queueing for the runner, the layout by mail type, the contact look-ups and field
// actions, OK remembering the recipient, and "&Send Now" through aiosmtpd on loopback.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "core/date_time.h"
#include "loopback_servers.h"
#include "messaging/ui/email_messages.h"
#include "messaging/ui/mail_wait_window.h"
#include "messaging/ui/update_messages_form.h"
#include "recording_log.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store/ui/list/record_list_window.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// Drives the message list, its pick and the message form against a real store in a temporary
// folder, with scripted prompts and a clock that stands still. SetUp opens the store and points
// two callbacks of `parts` at vectors, so a test can read back what the windows flashed and
// remembered. A test adjusts `settings` or `parts`, opens a window, works its widgets and then
// compares the record, the store, the queue or the prompter's boxes. The second fixture further
// down adds a listener that stays silent and steps into a running send from a timer.
class EmailMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so the tests can count on an
        // open store.
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        parts.statusFlash = [this](const std::string& t) { flashes.push_back(t); };
        parts.remember = [this](std::string_view key, const std::string& value) {
            remembered.emplace_back(std::string(key), value);
        };
    }
    // Windows closed by a test go while their store is still there, not in a later test's
    // event loop.
    void TearDown() override {
        // A null receiver means every object with a pending deferred delete. Without an event loop
        // running between tests, those deletes would otherwise stay posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The ASSERT macros return from this helper alone: after a failed add the test is marked
    // failed, but its body still runs on.
    void addMessage(std::int32_t id, std::string type, std::string to, std::string subject) {
        Table<MessagesRecord> messages(store);
        ASSERT_EQ(messages.open(), StoreCode::Ok);
        MessagesRecord m;
        m.EmailID = id;
        m.MailType = std::move(type);
        m.EmailTo = std::move(to);
        m.Subject = std::move(subject);
        ASSERT_EQ(messages.add(m), StoreCode::Ok);
    }
    // The cast is unchecked, so `field` has to name a text field. "M_:MailType" is a DropListField
    // and must not be passed here.
    static QLineEdit* edit(UpdateMessagesForm& form, std::string_view field) {
        return static_cast<TextField*>(form.field(field))->edit();
    }
    // Types into a field and leaves it.
    static void enter(UpdateMessagesForm& form, std::string_view field, const QString& text) {
        // Setting the text from code does not count as leaving the field, so `accepted` is emitted
        // by hand to run what the form does at that point. Tests that want the bare text without
        // those actions call setText on the edit directly.
        edit(form, field)->setText(text);
        emit form.field(field)->accepted();
    }
    // isVisible would also depend on the parents being shown. isHidden tells whether this widget
    // itself was hidden, which is what the form's layout decides.
    static bool shown(QWidget* w) { return !w->isHidden(); }

    // Order matters from here on: members are destroyed in reverse, so the store goes before the
    // folder that holds its file.
    TempFolder folder;
    Store store;
    ScriptedPrompter prompter;
    Settings settings;
    ManualClock clock{dateFromYmd(2026, 12, 14), 5000};
    ScriptQueue queue;
    std::vector<std::string> flashes;
    std::vector<std::pair<std::string, std::string>> remembered;
    // Declared last because it is built from the store, prompter, settings, clock and queue above,
    // which must exist first.
    MessageWindowsParts parts{store, prompter, settings, clock, nullptr, &queue};
};

TEST_F(EmailMessages, TheListHasItsTabsColumnsAndButtonsAndSendQueuesTheMessage) {
    addMessage(1, "Email", "a@example.org", "First");
    addMessage(2, "News", "local.test", "Second");
    RecordListWindow* list = BrowseMessages(parts);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Email Messages");
    QStringList tabs;
    for (int i = 0; i < list->tabBar()->count(); ++i) tabs << list->tabBar()->tabText(i);
    EXPECT_EQ(tabs.join(","), "Email ID,Contact,Subject,Last Date Sent");
    QStringList headings;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        headings << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings.join(","), "Email To,Email To Name,Subject,CC,BCC,Attachment");
    QStringList buttons;
    // findChildren searches nested widgets too, so a further push button anywhere in the window
    // would change the joined string. The comparison therefore checks the number and order of the
    // buttons along with their captions.
    for (QPushButton* b : list->findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_EQ(buttons.join(","), "Se&nd,&Add,Cop&y,&Edit,&Delete,Cl&ose");
    EXPECT_EQ(list->button("Se&nd")->toolTip(), "Send highlighted email message");
    QStringList menu;
    for (QAction* a : list->contextMenu()->actions()) menu << a->text();
    EXPECT_EQ(menu.join(","), "Se&nd,&Add,Cop&y,&Edit,&Delete,Cl&ose");

    // Rows count from 0, so row 1 is the second message, and the queued entry has to carry EmailID
    // 2. Row 0 would not tell the highlighted message from a default choice of the first.
    list->view()->selectRow(1);
    list->button("Se&nd")->click();
    // Nothing runs the queue in this test, so the entry is still there to be looked at.
    const auto entries = queue.snapshot();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].item.Action, "Send Email");
    EXPECT_EQ(entries[0].item.EmailID, 2);
    EXPECT_EQ(entries[0].DueDate, clock.today());
    EXPECT_EQ(flashes, (std::vector<std::string>{"Sending Email..."}));
    list->close();
}

// A message list whose table cannot be opened warns as every list does; the list and its pick
// give nothing.
TEST_F(EmailMessages, AListThatCannotOpenItsTableWarnsWithTheError) {
    // The view takes the name the messages table would use, so opening the table fails while the
    // store itself stays open. It has to be created before anything opens that table, as the
    // statement would fail if the name were already in use.
    ASSERT_EQ(execSql(store, "CREATE VIEW \"" + messagesTable().containerName + "\" AS SELECT 1"),
              StoreCode::Ok);
    // The box comes up inside the call below, so its answer must be lined up first.
    prompter.expect(kButtonOk, "Record Retrieval Error");
    EXPECT_EQ(BrowseMessages(parts), nullptr);
    prompter.expect(kButtonOk, "Record Retrieval Error");
    EXPECT_FALSE(PickMessage(parts, nullptr));
    ASSERT_EQ(prompter.boxes().size(), 2u);
    for (const MessageBoxRequest& box : prompter.boxes()) {
        EXPECT_NE(box.text.find("from the Messages file"), std::string::npos) << box.text;
        // An empty pair of brackets would mean that the error was lost on its way to the box.
        EXPECT_EQ(box.text.find("Error: ()"), std::string::npos) << box.text;
    }
}

// The contact and category picks are the organizer's, handed in; without them the buttons
// are greyed.
TEST_F(EmailMessages, TheContactPicksFillTheRecipientAndTheGroup) {
    // Opened while `parts` has no pick callbacks yet. They are set further down, and the second
    // form is opened after that.
    UpdateMessagesForm* without = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(without, nullptr);
    EXPECT_FALSE(without->contactButton()->isEnabled());
    EXPECT_FALSE(without->categoryButton()->isEnabled());
    without->reject();

    ContactRecord ann;
    ann.ClientID = 42;
    ann.FirstName = "Ann";
    ann.LastName = "Lee";
    ann.Email = "ann@example.org";
    // `ann` is captured by reference, so it has to outlive the click on the contact button.
    parts.pickContact = [&ann](QWidget*) { return std::optional<ContactRecord>(ann); };
    // The trailing blanks are deliberate: "Friends   " has to reach the record as "Friends".
    parts.pickContactCategory = [](QWidget*) { return std::optional<std::string>("Friends   "); };
    UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->contactButton()->isEnabled());
    form->contactButton()->click();
    EXPECT_EQ(edit(*form, "M_:EmailTo")->text(), "ann@example.org");
    EXPECT_EQ(form->record().ContactID, 42);
    form->categoryButton()->click();
    EXPECT_EQ(form->record().EmailToGroup, "Friends");
    form->reject();
}

// A form still open when its window is destroyed (the program ending) gives the added
// message up, as Cancel would.
TEST_F(EmailMessages, AFormDestroyedWhileAddingLeavesNoReservedMessage) {
    UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(form, nullptr);
    // A table of the test's own over the same store, so the counts show stored records and do not
    // depend on the form.
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    ASSERT_EQ(messages.count(), 1);  // reserved as the form opened
    // Deleted outright, with neither OK nor Cancel, so the clean-up must come from the destruction
    // itself and be finished when the next line counts.
    delete form;
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(EmailMessages, TheFormLaysItselfOutByTypeAndFixesTheTypeOnceStored) {
    // Needed by the news form at the end of this test, where the stored message has no recipient.
    settings.LastNewsgroup = "local.last";
    UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Add Email Message");
    EXPECT_EQ(form->record().EmailID, 1) << "the identity is reserved when the form opens";
    EXPECT_EQ(form->record().MailType, "Email");
    EXPECT_EQ(form->recipientLabel()->text(), "*To:");
    EXPECT_TRUE(shown(form->contactButton()));
    EXPECT_FALSE(shown(form->categoryButton()));
    EXPECT_TRUE(shown(edit(*form, "M_:CC")));
    EXPECT_FALSE(shown(edit(*form, "M_:EmailToGroup")));
    EXPECT_EQ(edit(*form, "M_:EmailTo")->toolTip(), "Recipient (Email Address)");
    EXPECT_EQ(edit(*form, "M_:EmailToGroup")->toolTip(), "Email to Group (Contact Category)");
    EXPECT_EQ(form->contactButton()->toolTip(), "Select Contact to email");
    EXPECT_EQ(form->categoryButton()->toolTip(), "Select Contact Category");
    EXPECT_EQ(form->fileButton()->toolTip(), "Select file");
    auto* type = static_cast<DropListField*>(form->field("M_:MailType"));
    EXPECT_TRUE(type->widget()->isEnabled()) << "the type is chosen while adding";
    // Choosing an entry from code is not leaving the field. The layout follows the new type after
    // `accepted` has been emitted.
    type->combo()->setCurrentText("Mass Mailing");
    emit type->accepted();
    EXPECT_EQ(form->recipientLabel()->text(), "*Primary:");
    EXPECT_TRUE(shown(form->categoryButton()));
    EXPECT_FALSE(shown(edit(*form, "M_:CC")));
    // Entering a group also fills the recipient: a mass mailing has no single one, so the field
    // reads "N/A".
    enter(*form, "M_:EmailToGroup", "Club");
    EXPECT_EQ(edit(*form, "M_:EmailTo")->text(), "N/A");
    form->ok();
    // The whole vector is compared, so OK must remember the group and nothing else, in particular
    // not "N/A" as a recipient.
    EXPECT_EQ(remembered,
              (std::vector<std::pair<std::string, std::string>>{{"LastMassMailing", "Club"}}));

    // Opened again: the type is fixed; a news message fills a blank group from the setting.
    addMessage(7, "News", "", "Posting");
    UpdateMessagesForm* news = UpdateMessages(parts, FormRequest::Change, 7);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->windowTitle(), "Change Email Message");
    EXPECT_FALSE(news->field("M_:MailType")->widget()->isEnabled());
    EXPECT_EQ(news->recipientLabel()->text(), "*Newsgroup:");
    EXPECT_EQ(edit(*news, "M_:EmailTo")->text(), "local.last");
    EXPECT_FALSE(shown(news->contactButton()));
    EXPECT_FALSE(shown(edit(*news, "M_:EmailToName")));
    news->reject();
}

TEST_F(EmailMessages, LeavingFieldsLooksUpTheContactAndNamesTheSubjectAfterTheAttachment) {
    // The contact is stored before the form opens, with capitals in its mail address. The test
    // types it in small letters, so the look-up must ignore case to find contact 42.
    Table<ContactRecord> contacts(store);
    ASSERT_EQ(contacts.open(), StoreCode::Ok);
    ContactRecord c;
    c.ClientID = 42;
    c.FirstName = "Ann";
    c.LastName = "Alpha";
    c.Email = "Ann@Example.org";
    ASSERT_EQ(contacts.add(c), StoreCode::Ok);
    UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(form, nullptr);
    enter(*form, "M_:EmailTo", "ann@example.org");
    EXPECT_EQ(edit(*form, "M_:EmailToName")->text(), "Ann Alpha");
    EXPECT_EQ(form->record().ContactID, 42);
    enter(*form, "M_:Attachment", "/tmp/report.pdf");
    // The subject was blank, so it takes the attachment's path, folder included.
    EXPECT_EQ(edit(*form, "M_:Subject")->text(), "/tmp/report.pdf");
    form->ok();
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    // The store held no messages before, so the form reserved identity 1.
    ASSERT_EQ(messages.get(MessagesKey::KeyEmailID, {std::int64_t{1}}), StoreCode::Ok);
    EXPECT_EQ(messages.record().EmailToName, "Ann Alpha");
    // The address is remembered as it was typed, in small letters, not as the contact has it.
    EXPECT_EQ(remembered.back(),
              (std::pair<std::string, std::string>{"LastEmail", "ann@example.org"}));

    // From the contact list: the contact is the recipient.
    UpdateMessagesForm* fromContact =
        UpdateMessages(parts, FormRequest::Insert, 0, nullptr, &c, false);
    ASSERT_NE(fromContact, nullptr);
    // Here the address is copied from the contact, so its capitals stay.
    EXPECT_EQ(edit(*fromContact, "M_:EmailTo")->text(), "Ann@Example.org");
    EXPECT_EQ(fromContact->record().ContactID, 42);
    fromContact->reject();
}

TEST_F(EmailMessages, SendNowSendsTheFormsValuesWithoutStoringThem) {
    LoopbackServer server("smtp_server.py", folder.file("smtp"), {"--mode", "plain"});
    ASSERT_TRUE(server.started()) << server.errors();
    settings.Host = "127.0.0.1";
    settings.Sender = "me@sender.example";
    settings.SmtpSecurity = "None";
    // The server's port is known once it has started, so the settings are filled in after that
    // check.
    settings.SmtpPort = server.port();
    ValueList values{clock};
    NoLog log;
    MailSenderParts sender{store, settings, values, clock, prompter, log};
    sender.transcriptFolder = folder.path();
    parts.sender = &sender;
    UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
    ASSERT_NE(form, nullptr);
    // Set without `accepted`, so Send Now has to read the fields themselves and not rely on their
    // having been left.
    edit(*form, "M_:EmailTo")->setText("dest@example.org");
    edit(*form, "M_:Subject")->setText("Sent from the form");
    prompter.expect(kButtonOk, "Mail");
    form->sendNowButton()->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Mail sent:  dest@example.org");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(headerOf(server.received()[0], "Subject"), "Sent from the form");

    // The temporary listener gets a free port and gives it up at the end of this statement. The
    // connection is then refused at once, and the open form must use the changed port on its
    // second send.
    settings.SmtpPort = SilentListener().port();  // nobody listens there now
    prompter.expect(kButtonOk, "Mail Error");
    form->sendNowButton()->click();
    EXPECT_EQ(prompter.boxes().back().text,
              "Could not send:  dest@example.org\n\n"
              "The server could not be reached (connection refused or no route).");
    form->reject();
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    EXPECT_EQ(messages.count(), 0) << "Cancel removes the reserved record; Send Now stored nothing";
}

// A server that accepts the connection and never answers: the form waits with the wait
// window, and every way of leaving the wait ends it long before the send's timeout.
class SendNowWait : public EmailMessages {
  protected:
    // The base SetUp comes first: it opens the store that the sender works on.
    void SetUp() override {
        EmailMessages::SetUp();
        ASSERT_GT(silent.port(), 0);
        settings.Host = "127.0.0.1";
        settings.Sender = "me@sender.example";
        settings.SmtpSecurity = "None";
        settings.SmtpPort = silent.port();
        sender.timeoutSeconds = kTimeoutSeconds;
        sender.transcriptFolder = folder.path();
        parts.sender = &sender;
    }
    // Returns null when the form could not be opened; the caller has to check before using it.
    UpdateMessagesForm* openForm() {
        UpdateMessagesForm* form = UpdateMessages(parts, FormRequest::Insert);
        if (form) edit(*form, "M_:EmailTo")->setText("dest@example.org");
        return form;
    }
    // Calls `step` once the wait window shows while the send waits (with null when none has
    // shown within two seconds).
    static void whenWaiting(UpdateMessagesForm* form, std::function<void(QDialog*)> step) {
        // Must be set up before the click, which does not return until the send has ended. The
        // timer belongs to the form and goes with it.
        auto* poll = new QTimer(form);
        // On the heap because the ticks come after this function has returned. The last tick
        // deletes it.
        auto* since = new QElapsedTimer;
        since->start();
        QObject::connect(poll, &QTimer::timeout, poll, [form, poll, step, since] {
            auto* wait = form->findChild<QDialog*>(kMailWaitObjectName);
            const bool shown = wait && wait->isVisible();
            // At one tick every 20 ms this gives up after about 100 ticks. The step then runs with
            // null, so a missing window shows as a failure instead of a hang.
            if (!shown && since->elapsed() < 2000) return;
            // Stopped before the step runs, as the step may process events and would otherwise be
            // entered again by the next tick.
            poll->stop();
            delete since;
            step(shown ? wait : nullptr);
        });
        poll->start(20);
    }
    // Clicks "&Send Now" and returns how long the click took, in seconds.
    static double sendNow(UpdateMessagesForm* form) {
        // Real time, unlike the fixture's manual clock of the same name. After the click the form
        // may be gone, so nothing below touches it.
        QElapsedTimer clock;
        clock.start();
        form->sendNowButton()->click();
        return clock.elapsed() / 1000.0;
    }

    // Long enough to tell the cases apart: a send that ends within half of it, 20 seconds, was
    // given up and did not run out of time.
    static constexpr int kTimeoutSeconds = 40;
    SilentListener silent;
    ValueList values{clock};
    NoLog log;
    // These members belong to the derived fixture and are still alive in TearDown, when the closed
    // windows are deleted.
    MailSenderParts sender{store, settings, values, clock, prompter, log};
};

TEST_F(SendNowWait, ClosingTheFormGivesTheSendUpAndTheFormClosesOnceItHasEnded) {
    const std::vector<std::pair<std::string, std::function<void(UpdateMessagesForm*)>>> closes = {
        {"Cancel", [](UpdateMessagesForm* f) { f->cancelButton()->click(); }},
        {"the window's close", [](UpdateMessagesForm* f) { f->close(); }},
    };
    for (const auto& [how, close] : closes) {
        UpdateMessagesForm* form = openForm();
        ASSERT_NE(form, nullptr);
        // Turns null when the form is deleted. The plain pointer must not be used once the send
        // has returned.
        const QPointer<UpdateMessagesForm> alive(form);
        bool closedWhileSending = false;
        whenWaiting(form, [form, &close, &closedWhileSending](QDialog*) {
            // Read before closing, as proof that the close fell in the middle of a send.
            closedWhileSending = form->sending();
            close(form);
        });
        const double seconds = sendNow(form);
        EXPECT_TRUE(closedWhileSending) << how;
        EXPECT_LT(seconds, kTimeoutSeconds / 2.0) << how << ": the send was given up with the form";
        // Delivers the form's pending delete now, so that the pointer can be checked within this
        // pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << how << ": the form closed once the send had ended";
        EXPECT_TRUE(prompter.boxes().empty()) << how << ": nothing to say about a given-up send";
    }
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    EXPECT_EQ(messages.count(), 0) << "each close was a Cancel: the reserved records are gone";
}

TEST_F(SendNowWait, TheWaitWindowsCancelKeepsTheFormAndATimeoutSaysWhy) {
    UpdateMessagesForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // An ASSERT inside the lambda leaves the lambda alone. Without a window nothing would be
    // cancelled, and the time check below would fail as well.
    whenWaiting(form, [](QDialog* wait) {
        ASSERT_NE(wait, nullptr) << "the wait shows its window";
        EXPECT_TRUE(wait->isModal());
        for (QPushButton* b : wait->findChildren<QPushButton*>()) {
            if (b->text() == "Cancel") b->click();
        }
    });
    EXPECT_LT(sendNow(form), kTimeoutSeconds / 2.0);
    EXPECT_FALSE(form->sending());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(form->findChild<QDialog*>(kMailWaitObjectName), nullptr) << "the wait is over";

    // Left to wait, the send runs out of time and the box says so.
    sender.timeoutSeconds = 1;
    prompter.expect(kButtonOk, "Mail Error");
    // The form uses the sender through a pointer, so the shorter timeout holds for this second
    // send without reopening anything.
    sendNow(form);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "Could not send:  dest@example.org\n\nThe server did not answer within 1 second.");
    form->reject();
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // Widgets need the application object, so it is built before any test runs and outlives them
    // all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
