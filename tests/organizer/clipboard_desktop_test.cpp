// The clipboard on the real X server of the test desktop: what the reader gets from xclip
// and from a Qt owner (texts, a password manager's secret, an image, an owner that never
// answers, a huge text, the PRIMARY selection), and the real program's monitor saving copies
// into its store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "organizer/clipboard_saver.h"
#include "platform/clipboard/x11_clipboard.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv::test {
namespace {

using Kind = ClipboardOffer::Kind;

// A process that owns a selection until the test ends it.
class Owner {
  public:
    Owner(const QString& program, const QStringList& args) {
        process_.start(program, args);
        process_.waitForStarted(5000);
    }
    ~Owner() { end(); }
    void waitReady() {
        process_.waitForReadyRead(5000);
        process_.readAll();
    }
    void end() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

  private:
    QProcess process_;
};

// What another program reads from the clipboard now.
std::string clipboardText() {
    QProcess reader;
    reader.start("xclip", {"-o", "-selection", "clipboard"});
    if (!reader.waitForFinished(10000)) return {};
    return reader.readAllStandardOutput().toStdString();
}

// xclip reads the text from a file and owns the clipboard until it is ended; returned once
// another program reads the text from the clipboard.
std::unique_ptr<Owner> xclip(const std::string& text) {
    static TempFolder files;
    static int count = 0;
    const std::string path = files.file("copy" + std::to_string(++count));
    std::ofstream(path, std::ios::binary) << text;
    auto owner = std::make_unique<Owner>("xclip", QStringList{"-quiet", "-selection", "clipboard",
                                                              "-i", QString::fromStdString(path)});
    EXPECT_TRUE(waitFor([&] { return clipboardText() == text; }, std::chrono::seconds(20),
                        std::chrono::milliseconds(50)))
        << "xclip did not take the clipboard";
    return owner;
}

std::unique_ptr<Owner> qtOwner(const QStringList& args) {
    auto owner = std::make_unique<Owner>(
        QString::fromStdString(testBinaryFolder() + "/clipboard_owner"), args);
    owner->waitReady();
    return owner;
}

// Asks until the reader has read the new owner's offer: a read finished after the `reads` it
// had done before the owner came, finding an owner (the previous owner's leaving is read as
// an empty clipboard on the way); at most `ms`.
ClipboardOffer settledOffer(X11Clipboard& clipboard, std::uint64_t reads, int ms = 20000) {
    ClipboardOffer offer;
    waitFor(
        [&] {
            offer = clipboard.currentOffer();
            return offer.kind != Kind::Unavailable && offer.kind != Kind::Empty &&
                   clipboard.readCount() > reads;
        },
        std::chrono::milliseconds(ms));
    return offer;
}

class ClipboardDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    }
};

TEST_F(ClipboardDesktop, ReaderGetsTextsSecretsImagesAndOnlyTheClipboardSelection) {
    X11Clipboard clipboard(kClipContentsMaximum, 500);
    ASSERT_TRUE(clipboard.connected());
    {
        const auto reads = clipboard.readCount();
        auto owner = xclip("+44 20 7946 0018");
        const ClipboardOffer offer = settledOffer(clipboard, reads);
        EXPECT_EQ(offer.kind, Kind::Text);
        EXPECT_EQ(offer.text, "+44 20 7946 0018");
    }
    {
        const auto reads = clipboard.readCount();
        auto owner = qtOwner({"--secret", "hunter2"});
        const ClipboardOffer offer = settledOffer(clipboard, reads);
        EXPECT_EQ(offer.kind, Kind::Secret);
        EXPECT_EQ(offer.text, "");
    }
    {
        const auto reads = clipboard.readCount();
        auto owner = qtOwner({"plain text from Qt"});
        const ClipboardOffer offer = settledOffer(clipboard, reads);
        EXPECT_EQ(offer.kind, Kind::Text);
        EXPECT_EQ(offer.text, "plain text from Qt");
    }
    {
        const auto reads = clipboard.readCount();
        auto owner = qtOwner({"--image"});
        EXPECT_EQ(settledOffer(clipboard, reads).kind, Kind::NotText);
    }
    {
        // A mouse selection is not a copy: the reader still sees the ownerless clipboard.
        // What is tested is that nothing is read: the reader is given the time a read takes.
        auto owner = qtOwner({"--primary", "selected with the mouse"});
        QThread::msleep(500);
        const ClipboardOffer offer = clipboard.currentOffer();
        EXPECT_EQ(offer.kind, Kind::Empty);
        EXPECT_EQ(offer.text, "");
    }
}

TEST_F(ClipboardDesktop, HugeTextArrivesCutOnACharacterBoundary) {
    X11Clipboard clipboard(kClipContentsMaximum, 2000);
    std::string huge(4095, 'x');
    for (int i = 0; i < 1500000; ++i) huge += "\xc3\xa9";  // 3 MB: sent in INCR chunks
    const auto reads = clipboard.readCount();
    auto owner = xclip(huge);
    const ClipboardOffer offer = settledOffer(clipboard, reads, 30000);
    EXPECT_EQ(offer.kind, Kind::Text);
    EXPECT_EQ(offer.text.size(), 4095u);
    EXPECT_TRUE(offer.text == std::string(4095, 'x'));
}

// The caller never waits for an owner that does not answer: every call returns at once, the
// offer stays unknown, and the next owner is read normally.
TEST_F(ClipboardDesktop, OwnerThatNeverAnswersHoldsNobody) {
    X11Clipboard clipboard(kClipContentsMaximum, 300);
    auto hung = qtOwner({"--hang", "never delivered"});
    QElapsedTimer timer;
    qint64 longestCall = 0;
    timer.start();
    while (timer.elapsed() < 1500) {
        QElapsedTimer call;
        call.start();
        const ClipboardOffer offer = clipboard.currentOffer();
        longestCall = std::max(longestCall, call.nsecsElapsed());
        EXPECT_NE(offer.kind, Kind::Text);
        QThread::msleep(10);  // the calls are measured over the time the owner hangs
    }
    EXPECT_LT(longestCall, 5'000'000) << "a call waited " << longestCall << " ns";
    hung->end();
    const auto reads = clipboard.readCount();
    auto owner = xclip("after the hang");
    const ClipboardOffer offer = settledOffer(clipboard, reads);
    EXPECT_EQ(offer.text, "after the hang");
}

// "&Copy to Clipboard" writes through Qt: another program (xclip) reads the text back while
// this program's event loop answers.
TEST_F(ClipboardDesktop, WrittenTextIsReadBackByAnotherProgram) {
    int argc = 1;
    char name[] = "clipboard_desktop_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    X11Clipboard clipboard(kClipContentsMaximum, 1000, false);
    ASSERT_TRUE(clipboard.setText("Lovelace\rAda\r"));
    QProcess reader;
    reader.start("xclip", {"-o", "-selection", "clipboard"});
    EXPECT_TRUE(
        waitFor([&] { return reader.state() == QProcess::NotRunning; }, std::chrono::seconds(20)))
        << "xclip did not read the clipboard";
    EXPECT_EQ(reader.readAllStandardOutput().toStdString(), "Lovelace\rAda\r");
}

// The real program with "Monitor clipboard" on and a limit of 3: its own monitor ticks save
// what is copied with xclip.
class ProgramSavesCopies : public ClipboardDesktop {
  protected:
    void SetUp() override {
        ClipboardDesktop::SetUp();
        if (IsSkipped()) return;
        program.setSetting("MonitorClipboard", "1");
        program.setSetting("MaxClipboardEntries", "3");
        program.setSetting("StartUpSchedule", "1");
        ASSERT_TRUE(program.start(data()));
    }
    void TearDown() override { owner.reset(); }
    std::string data() const { return dir.path() + "/data"; }
    std::vector<std::string> saved() {
        Store store;
        std::vector<std::string> texts;
        if (store.open(mainStorePath(data()), StoreFileKind::Main) != StoreCode::Ok) return texts;
        Table<ClipboardRecord> entries(store);
        if (entries.open() != StoreCode::Ok) return texts;
        entries.set(ClipboardKey::KeyClipDate);
        while (entries.next() == StoreCode::Ok) texts.push_back(entries.record().ClipContents);
        return texts;
    }
    // Copies with xclip and waits until the store holds `expected` (or 15 s pass).
    std::vector<std::string> copyAndWait(std::unique_ptr<Owner> next,
                                         const std::vector<std::string>& expected) {
        owner = std::move(next);
        std::vector<std::string> now;
        test::waitFor([&] { return (now = saved()) == expected; }, std::chrono::seconds(15),
                      std::chrono::milliseconds(250));
        return now;
    }

    TempFolder dir;
    test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    std::unique_ptr<Owner> owner;
};

TEST_F(ProgramSavesCopies, PhoneNumbersSecretsAndTheLimit) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(copyAndWait(xclip("+44 20 7946 0018"), Texts{"+44 20 7946 0018"}),
              Texts{"+44 20 7946 0018"});
    EXPECT_EQ(copyAndWait(xclip("+44 20 7946 0019"), Texts{"+44 20 7946 0018", "+44 20 7946 0019"}),
              (Texts{"+44 20 7946 0018", "+44 20 7946 0019"}));
    // The secret is offered for several checks; then a plain text shows the checks went on.
    // The time the secret stays on the clipboard is part of what is tested: nothing is saved.
    owner = qtOwner({"--secret", "correct horse battery staple"});
    QThread::msleep(9000);
    EXPECT_EQ(copyAndWait(xclip("after the secret"),
                          Texts{"+44 20 7946 0018", "+44 20 7946 0019", "after the secret"}),
              (Texts{"+44 20 7946 0018", "+44 20 7946 0019", "after the secret"}));
    // A fourth entry trims the oldest.
    EXPECT_EQ(copyAndWait(xclip("fourth"), Texts{"+44 20 7946 0019", "after the secret", "fourth"}),
              (Texts{"+44 20 7946 0019", "after the secret", "fourth"}));
    // The store holding the copies is readable by its owner only.
    struct stat info {};
    ASSERT_EQ(::stat(mainStorePath(data()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace qv::test
