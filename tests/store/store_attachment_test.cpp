// A data folder's store location: the connection strings it keeps (never with a password),
// attaching (only once the store opens there) and detaching, against real folders and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "store/connection_string.h"
#include "store/store_attachment.h"
#include "store/store_status.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ConnectionCase {
    const char* given;
    const char* kept;      // the text without password; "" when not valid
    const char* password;  // the password taken out
    const char* host;
    const char* port;
    const char* database;
    const char* user;
};

TEST(ConnectionString, PasswordsAreTakenOutOfBothForms) {
    const ConnectionCase cases[] = {
        {"postgresql://ann:secret@db.example:5433/sched?sslmode=require",
         "postgresql://ann@db.example:5433/sched?sslmode=require", "secret", "db.example", "5433",
         "sched", "ann"},
        {"postgres://ann@db/sched?password=s%20x&sslmode=require",
         "postgres://ann@db/sched?sslmode=require", "s x", "db", "", "sched", "ann"},
        {"postgresql://:pw@db/sched", "postgresql://db/sched", "pw", "db", "", "sched", ""},
        {"postgresql://ann:p%40ss@[::1]:5432/db", "postgresql://ann@[::1]:5432/db", "p@ss", "::1",
         "5432", "db", "ann"},
        {"postgresql:///sched?host=/run/pg", "postgresql:///sched?host=/run/pg", "", "/run/pg", "",
         "sched", ""},
        {"postgresql://db", "postgresql://db", "", "db", "", "", ""},
        {"host=db user=ann password='a b\\'c' dbname=sched", "host=db user=ann dbname=sched",
         "a b'c", "db", "", "sched", "ann"},
        {"  host=db password = secret port=5432 ", "host=db port=5432", "secret", "db", "5432", "",
         ""},
        {"password=only host=/tmp", "host=/tmp", "only", "/tmp", "", "", ""},
        {"host=db user", "", "", "", "", "", ""},
        {"host=db dbname='open", "", "", "", "", "", ""},
        {"https://db/sched", "", "", "", "", "", ""},
        {"postgresql://ann:%zz@db/x", "", "", "", "", "", ""},
        {"", "", "", "", "", "", ""},
    };
    for (const ConnectionCase& c : cases) {
        const ConnectionString parsed = parseConnectionString(c.given);
        SCOPED_TRACE(c.given);
        EXPECT_EQ(parsed.valid, std::string(c.kept) != "") << parsed.error;
        if (!parsed.valid) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        EXPECT_EQ(parsed.text, c.kept);
        EXPECT_EQ(parsed.password, c.password);
        EXPECT_EQ(parsed.value("host"), c.host);
        EXPECT_EQ(parsed.value("port"), c.port);
        EXPECT_EQ(parsed.value("dbname"), c.database);
        EXPECT_EQ(parsed.value("user"), c.user);
        EXPECT_EQ(parsed.values.count("password"), 0u);
    }
}

TEST(ConnectionString, AConnectTimeoutIsAddedInTheStringsOwnForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://ann@db/sched", "postgresql://ann@db/sched?connect_timeout=10"},
        {"postgresql://ann@db/sched?sslmode=require",
         "postgresql://ann@db/sched?sslmode=require&connect_timeout=10"},
        {"postgresql://ann@db/sched?connect_timeout=3",
         "postgresql://ann@db/sched?connect_timeout=3"},
        {"host=db dbname=sched", "host=db dbname=sched connect_timeout=10"},
        {"host=db connect_timeout=2", "host=db connect_timeout=2"},
        {"postgresql://ann:pw@db/sched", "postgresql://ann@db/sched?connect_timeout=10"},
    };
    for (const auto& [given, checked] : cases) {
        const ConnectionString parsed = parseConnectionString(given);
        EXPECT_EQ(withConnectTimeout(parsed, 10), checked) << given;
        EXPECT_TRUE(parseConnectionString(withConnectTimeout(parsed, 10)).valid);
    }
}

TEST(ConnectionString, TellsConnectionsFromFolders) {
    EXPECT_TRUE(looksLikeConnectionString("postgresql://db/x"));
    EXPECT_TRUE(looksLikeConnectionString("postgres://db/x"));
    EXPECT_TRUE(looksLikeConnectionString("host=db dbname=x"));
    EXPECT_FALSE(looksLikeConnectionString("/home/ann/schedule"));
    EXPECT_FALSE(looksLikeConnectionString("relative/folder"));
}

class StoreAttachmentTest : public ::testing::Test {
  protected:
    std::string ini() const { return storeSettingsPath(folder.path()); }
    void writeAttachment(const std::string& server, const std::string& kept = {}) {
        IniFile file(ini());
        ASSERT_TRUE(file.writeString("Store", "Server", server));
        if (!kept.empty()) {
            ASSERT_TRUE(file.writeString("Store", "PasswordKept", kept));
        }
    }
    TempFolder folder;
};

TEST_F(StoreAttachmentTest, AFolderWithoutAttachmentUsesItsFile) {
    const StoreLocation location = storeLocationOf(folder.path(), nullptr);
    EXPECT_FALSE(location.onServer());
    EXPECT_EQ(location.file, folder.file("QV97"));
    EXPECT_TRUE(location.password.empty());
}

TEST_F(StoreAttachmentTest, AnAttachedFolderUsesItsServerWithoutAnyPasswordOfItsFile) {
    struct Case {
        const char* stored;
        const char* kept;  // PasswordKept
        const char* server;
        bool inSecretStore;
    };
    const Case cases[] = {
        {"postgresql://ann@db/sched", "", "postgresql://ann@db/sched", false},
        {"postgresql://ann@db/sched", "secret store", "postgresql://ann@db/sched", true},
        // A password written into the file by hand never reaches the connection.
        {"host=db password=clear user=ann", "", "host=db user=ann", false},
        {"postgresql://ann:clear@db/sched", "", "postgresql://ann@db/sched", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove(ini());
        writeAttachment(c.stored, c.kept);
        EXPECT_EQ(readStoreAttachment(folder.path()).passwordInSecretStore, c.inSecretStore);
        // Without a secret store libpq is left to find the password (~/.pgpass).
        const StoreLocation location = storeLocationOf(folder.path(), nullptr);
        EXPECT_TRUE(location.onServer());
        EXPECT_EQ(location.server, c.server);
        EXPECT_EQ(location.password, "");
        EXPECT_EQ(location.file, folder.file("QV97"));
    }
}

TEST_F(StoreAttachmentTest, AttachToAnUnreachableServerLeavesTheFolderAsItWas) {
    writeAttachment("postgresql://ann@earlier/sched");
    const std::string before = contentsOf(ini());
    // Port 1 on the loopback: nothing listens there.
    const AttachmentOutcome outcome =
        attachDataFolder(folder.path(), "postgresql://ann@127.0.0.1:1/sched", nullptr);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("cannot open the store at postgresql://ann@127.0.0.1:1/sched"),
              std::string::npos)
        << outcome.message;
    EXPECT_EQ(contentsOf(ini()), before);
}

TEST_F(StoreAttachmentTest, APasswordWithoutSecretStoreIsRefusedAndNeverWritten) {
    const AttachmentOutcome outcome =
        attachDataFolder(folder.path(), "postgresql://ann:hunter2@127.0.0.1:1/sched", nullptr);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("~/.pgpass"), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find("hunter2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(StoreAttachmentTest, DetachReturnsTheFolderToItsFile) {
    writeAttachment("postgresql://ann@db/sched", "secret store");
    IniFile(ini()).writeString("Other", "Kept", "yes");
    const AttachmentOutcome outcome = detachDataFolder(folder.path());
    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_FALSE(readStoreAttachment(folder.path()).attached());
    EXPECT_FALSE(storeLocationOf(folder.path(), nullptr).onServer());
    EXPECT_EQ(IniFile(ini()).readString("Other", "Kept"), "yes");
    EXPECT_TRUE(detachDataFolder(folder.path()).ok);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// What attach and status print when the store's or the backend's own text explains the
// failure; a server's message without a number of its own is not given a "(0)".
TEST(StoreErrorText, AStoreSpecificFailureWithoutSqliteCodeSaysItsText) {
    const StoreError own{StoreCode::StoreSpecific, "The server cannot be reached.", 0, {}};
    EXPECT_EQ(own.describe(), "The server cannot be reached. (90)");
    const StoreError sqlite{StoreCode::StoreSpecific, "Store error", 11, "disk image is malformed"};
    EXPECT_EQ(sqlite.describe(), "disk image is malformed (11)");
    const StoreError server{StoreCode::StoreSpecific, "Store error", 0,
                            "could not translate host name \"nohost.invalid\" to address"};
    EXPECT_EQ(server.describe(),
              "could not translate host name \"nohost.invalid\" to address (90)");
}

}  // namespace
}  // namespace qv::test
