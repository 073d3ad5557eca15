// The command lines that read a file named by the user: quillvane-cli run (a script file) and
// quilltape --play (a macro file) refuse a device, a FIFO, a folder or an over-size file at
// once, with exit status 1 and the reason, before any display is looked for.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "bad_inputs.h"
#include "temp_folder.h"

namespace {

struct Reader {
    const char* program;
    QStringList leading;
    std::uint64_t bound;
};

TEST(CommandLineReaders, RefuseAFileTheyCannotReadWithinTheirBound) {
    constexpr std::uint64_t kMebibyte = 1024 * 1024;
    qv::test::TempFolder data;
    const Reader readers[] = {{QUILLVANE_CLI_BINARY,
                               {"--data", QString::fromStdString(data.path()), "run"},
                               16 * kMebibyte},
                              {QUILLTAPE_BINARY, {"--play"}, 16 * kMebibyte}};
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    for (const Reader& reader : readers) {
        qv::test::TempFolder folder;
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("config")));
        for (const qv::test::BadInput& input : qv::test::badInputs(folder, reader.bound)) {
            SCOPED_TRACE(std::string(reader.program) + " " + input.name);
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(reader.program,
                          reader.leading + QStringList{QString::fromStdString(input.path)});
            ASSERT_TRUE(process.waitForFinished(20000)) << "the reader waited on its input";
            EXPECT_EQ(process.exitCode(), 1);
            const std::string err = process.readAllStandardError().toStdString();
            EXPECT_NE(err.find("cannot read " + input.path), std::string::npos) << err;
            EXPECT_NE(err.find(input.reason), std::string::npos) << err;
        }
    }
}

}  // namespace
