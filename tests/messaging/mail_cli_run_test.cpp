// "quillvane-cli run" with "Send Email" items: the data folder's message goes to aiosmtpd on
// loopback with the folder's mail settings, and a message that is not sent is a failed item
// (status 3) with the reason on its line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include "loopback_servers.h"
#include "scripted_prompter.h"
#include "store/configuration.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// Runs the command-line program as a child process over a data folder that the test has filled,
// and collects its exit code and both outputs. SetUp stores message 1, setMail adds the mail
// settings once the server's port is known, script writes the items and run starts the program on
// them. Each step that touches the store opens it locally, so it is closed again before the
// program opens the same file.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class MailCliRun : public ::testing::Test {
  protected:
    void SetUp() override {
        data = folder.file("data");
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(folder.file("config/quillvane"));
        Store store;
        ASSERT_EQ(store.open(mainStorePath(data), StoreFileKind::Main), StoreCode::Ok);
        Table<MessagesRecord> messages(store);
        ASSERT_EQ(messages.open(), StoreCode::Ok);
        MessagesRecord m;
        m.EmailID = 1;
        m.MailType = "Email";
        m.EmailTo = "dest@example.org";
        m.Subject = "From the command line";
        m.Message = "Sent by a script";
        ASSERT_EQ(messages.add(m), StoreCode::Ok);
    }
    // Call this after the server has started, because the port is chosen by then, and before run,
    // because the program reads the settings from the store.
    void setMail(int port) {
        Store store;
        ASSERT_EQ(store.open(mainStorePath(data), StoreFileKind::Main), StoreCode::Ok);
        ScriptedPrompter prompter;
        // The first pair spells out its type so that the element type of the list can be deduced;
        // the bare braces after it follow suit.
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"Host", "127.0.0.1"},
                                         {"Sender", "me@sender.example"},
                                         {"SmtpSecurity", "None"},
                                         {"SmtpPort", std::to_string(port)}}) {
            ASSERT_TRUE(writeSetting(store, prompter, key, value));
        }
    }
    std::string script(int emailId) {
        const std::string path = folder.file("mail.qvs");
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned. Binary mode keeps the line ends as written. The second item leaves
        // a trace in the output that shows whether the script went on after the mail.
        std::ofstream(path, std::ios::binary)
            << "\"Send Email\",\"" << emailId << "\",\"\",\"\",\"\",\"\"\r\n"
            << "\"Set Value\",\"AFTER\",\"1\",\"\",\"\",\"\"\r\n";
        return path;
    }
    CliRun run(const std::string& file) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the program at the test's own configuration folder, away from that of the user
        // running the tests.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("config")));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(env);
        process.start(QUILLVANE_CLI_PATH, {"--data", QString::fromStdString(data), "run",
                                           QString::fromStdString(file)});
        if (!process.waitForFinished(90000)) process.kill();
        // A crash is reported as -1, which cannot be mistaken for one of the program's own exit
        // codes.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    TempFolder folder;
    std::string data;
};

TEST_F(MailCliRun, ASentMessageArrivesAndTheRunSucceeds) {
    LoopbackServer server("smtp_server.py", folder.file("smtp"), {"--mode", "plain"});
    ASSERT_TRUE(server.started()) << server.errors();
    setMail(server.port());
    const CliRun result = run(script(1));
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("FAILED"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Set Value\tAFTER = 1\n"), std::string::npos) << result.out;
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(headerOf(got[0], "Subject"), "From the command line");
    EXPECT_EQ(recipientsOf(got[0]), (std::vector<std::string>{"dest@example.org"}));
    EXPECT_TRUE(std::filesystem::exists(data + "/inmail.log"));
}

TEST_F(MailCliRun, AMessageThatIsNotSentIsAFailedItemWithItsReason) {
    // The server wants a login that is not set up: it refuses the message.
    LoopbackServer server("smtp_server.py", folder.file("smtp"),
                          {"--mode", "plain", "--login", "user:secret"});
    ASSERT_TRUE(server.started()) << server.errors();
    setMail(server.port());
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "FAILED (line 1): Send Email: The server refused: 530"},
        {9, "FAILED (line 1): Send Email: Message 9 is not in the message list.\n"},
    };
    for (const auto& [emailId, line] : cases) {
        const CliRun result = run(script(emailId));
        EXPECT_EQ(result.exitCode, 3) << emailId << result.out << result.err;
        EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Set Value\tAFTER = 1\n"), std::string::npos)
            << "the script goes on";
    }
    // Checked after both runs, so neither message may have got through.
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace qv::test
