// The Sound on Linux: WAV files through Qt Multimedia, and a generated beep.
#include "platform/sound/qt_sound.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

// Alarm repeats must not pile up sounds without end when the output is stuck.
constexpr int kMaxActive = 8;
constexpr int kLongestSoundMs = 120000;

// WAV fields are little-endian on every machine, so the byte order is set explicitly.
void appendLe32(QByteArray& data, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void appendLe16(QByteArray& data, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
}

}  // namespace

// Writes a 44-byte header and then the samples. At 44100 Hz, 150 ms gives 6615 samples, which is
// 13230 data bytes. Keep amplitude between 0 and 1, because value * 32767 must fit a signed 16-bit
// sample.
QByteArray makeToneWave(int frequencyHz, int milliseconds, double amplitude, int sampleRate) {
    const int samples = sampleRate * milliseconds / 1000;
    QByteArray data;
    data.append("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 of the 44 header bytes.
    appendLe32(data, static_cast<quint32>(36 + samples * 2));
    data.append("WAVEfmt ");
    appendLe32(data, 16);
    appendLe16(data, 1);  // PCM
    appendLe16(data, 1);  // mono
    appendLe32(data, static_cast<quint32>(sampleRate));
    appendLe32(data, static_cast<quint32>(sampleRate * 2));
    appendLe16(data, 2);
    appendLe16(data, 16);
    data.append("data");
    appendLe32(data, static_cast<quint32>(samples * 2));
    for (int i = 0; i < samples; ++i) {
        double value = amplitude * std::sin(2 * std::numbers::pi * frequencyHz * i / sampleRate);
        appendLe16(data, static_cast<quint16>(static_cast<qint16>(value * 32767)));
    }
    return data;
}

QtSound::QtSound(QObject* parent) : QObject(parent) {}

QtSound::~QtSound() = default;

bool QtSound::hasAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

// Bytes 4 to 7 hold the size and are not compared. A file shorter than 12 bytes fails.
bool QtSound::looksLikeWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

bool QtSound::playFile(const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile() || !looksLikeWave(file)) return false;
    return play(file);
}

bool QtSound::beep() {
    const QString file = beepFile();
    return !file.isEmpty() && play(file);
}

// A sound holds one of the kMaxActive places until finish() runs, on a load error, at the end of
// playback or at the time limit. True means that playing was requested; a load error after that
// only frees the place.
bool QtSound::play(const QString& path) {
    if (!hasAudioOutput() || active_ >= kMaxActive) return false;
    auto* effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
    ++active_;
    auto finish = [this, effect] {
        // stop() can raise playingChanged and so call finish() again. The mark is set before it,
        // so active_ drops once per sound.
        if (effect->property("qvFinished").toBool()) return;
        effect->setProperty("qvFinished", true);
        --active_;
        effect->stop();
        effect->deleteLater();
    };
    // Both signals are connected before setSource(), so an early load error is not missed.
    connect(effect, &QSoundEffect::statusChanged, this, [effect, finish] {
        if (effect->status() == QSoundEffect::Error) finish();
    });
    connect(effect, &QSoundEffect::playingChanged, this, [effect, finish] {
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Error) finish();
    });
    // A sound stuck in an output that never plays must not hold its place for ever.
    QTimer::singleShot(kLongestSoundMs, effect, finish);
    effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    effect->play();
    return true;
}

// The tone is written on the first call and reused by later beeps; the temporary folder is removed
// along with this object.
QString QtSound::beepFile() {
    if (!beepFolder_) {
        beepFolder_ = std::make_unique<QTemporaryDir>();
        if (!beepFolder_->isValid()) return {};
        QFile file(beepFolder_->filePath(QStringLiteral("beep.wav")));
        if (!file.open(QIODevice::WriteOnly) || file.write(makeToneWave(880, 150, 0.5)) < 0)
            return {};
    }
    return beepFolder_->filePath(QStringLiteral("beep.wav"));
}

}  // namespace qv
