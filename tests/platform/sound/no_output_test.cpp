// With no audio output at all, sounds report that they cannot be played (Qt alone would
// claim they play).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "platform/sound/qt_sound.h"
#include "temp_folder.h"

namespace qv {
namespace {

TEST(NoAudioOutput, NothingCanBePlayed) {
    if (QtSound::hasAudioOutput()) GTEST_SKIP() << "this machine has an audio output";
    test::TempFolder folder;
    QFile tone(QString::fromStdString(folder.file("tone.wav")));
    ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
    tone.write(makeToneWave(440, 200, 0.5));
    tone.close();
    QtSound sound;
    EXPECT_FALSE(sound.playFile(folder.file("tone.wav")));
    EXPECT_FALSE(sound.beep());
    EXPECT_FALSE(sound.soundAlarm("BEEP"));
    EXPECT_EQ(sound.activeCount(), 0);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // A sound server that is not there.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillvane-test");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
