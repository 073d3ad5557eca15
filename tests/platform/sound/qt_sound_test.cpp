// Real playback into the test desktop's PulseAudio null sink, recorded from its monitor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <cstdlib>

#include "platform/sound/qt_sound.h"
#include "temp_folder.h"

namespace qv {
namespace {

// The null sink hands sound to its monitor about 1.5 s late.
constexpr int kHeardWithinMs = 2500;

// Keeps the event loop turning for a while (the sounds are driven by it).
void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a whole processor core while no events are
        // pending.
        QThread::msleep(5);
    }
}

// Records the null sink's monitor while `action` runs; returns the peak sample (0..32767).
template <typename Action>
int peakWhile(const std::string& rawFile, int recordMs, Action action) {
    QProcess recorder;
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                    QStringLiteral("test_sink.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=1"), QString::fromStdString(rawFile)});
    // -1 marks a recording that could not be started or read, as distinct from 0 for pure silence.
    if (!recorder.waitForStarted(3000)) return -1;
    // Gives the recorder time to connect, so that the start of the sound is not lost.
    spin(400);
    action();
    // Recording goes on after the action returns: with the sink about 1.5 s late, a 600 ms tone
    // ends near 2.1 s, inside the 2.5 s the tests pass.
    spin(recordMs);
    recorder.terminate();
    // The recorder must have ended before its file is read, or the last samples could be missing.
    recorder.waitForFinished(3000);
    QFile file(QString::fromStdString(rawFile));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = file.readAll();
    int peak = 0;
    // Steps through whole 16-bit samples and ignores an odd last byte: with 5 bytes, i takes 0 and
    // 2 and stops at 4.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        // Widened to int because the absolute value of -32768 does not fit in 16 bits.
        int sample = qFromLittleEndian<qint16>(data.constData() + i);
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

class QtSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP") || !std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "needs the test desktop's sound server";
        ASSERT_TRUE(QtSound::hasAudioOutput());
        // The QFile closes as SetUp returns, which flushes the tone to disk before the test body
        // plays it.
        QFile tone(QString::fromStdString(wave()));
        ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
        tone.write(makeToneWave(440, 600, 0.6));
    }
    std::string wave() const { return folder.file("tone.wav"); }
    // Declared before `sound`, so the folder outlives the player that may still have a file in it
    // open.
    test::TempFolder folder;
    QtSound sound;
};

TEST_F(QtSoundTest, AWaveFileIsHeardWithoutWaitingForIt) {
    QElapsedTimer call;
    bool started = false;
    qint64 callMs = 0;
    int peak = peakWhile(folder.file("played.raw"), kHeardWithinMs, [&] {
        // Only the playFile call is timed, not the recording around it.
        call.start();
        started = sound.playFile(wave());
        callMs = call.elapsed();
    });
    EXPECT_TRUE(started);
    EXPECT_LT(callMs, 300);  // the 600 ms tone was not waited for
    // 8000 is about a quarter of the 16-bit full scale, far above the limit of 200 that counts as
    // silence below.
    EXPECT_GT(peak, 8000);
    spin(200);
    EXPECT_EQ(sound.activeCount(), 0);
}

TEST_F(QtSoundTest, BeepAndTheBeepWordAreHeard) {
    EXPECT_GT(
        peakWhile(folder.file("beep.raw"), kHeardWithinMs, [&] { EXPECT_TRUE(sound.beep()); }),
        8000);
    // Mixed case and trailing blanks must still be taken as the beep word.
    EXPECT_GT(peakWhile(folder.file("word.raw"), kHeardWithinMs,
                        [&] { EXPECT_TRUE(sound.soundAlarm("bEeP  ")); }),
              8000);
}

// Also shows that the recording is silent when nothing plays.
TEST_F(QtSoundTest, FilesThatCannotBePlayedAreRefused) {
    // The name ends in .wav but the content is plain text, so the refusal has to come from the
    // data and not from the name.
    QFile text(QString::fromStdString(folder.file("notes.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a sound");
    text.close();
    int peak = peakWhile(folder.file("refused.raw"), kHeardWithinMs, [&] {
        EXPECT_FALSE(sound.playFile(folder.file("missing.wav")));
        EXPECT_FALSE(sound.playFile(folder.file("notes.wav")));
        EXPECT_FALSE(sound.playFile(folder.path()));
        EXPECT_FALSE(sound.soundAlarm("   "));
    });
    EXPECT_LT(peak, 200);
}

}  // namespace
}  // namespace qv
