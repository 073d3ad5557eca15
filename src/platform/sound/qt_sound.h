// The Sound on Linux: WAV files played through Qt Multimedia on the default audio output,
// and a beep made as a short generated tone.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/sound.h"

class QSoundEffect;

namespace qv {

class QtSound final : public QObject, public Sound {
    Q_OBJECT
  public:
    explicit QtSound(QObject* parent = nullptr);
    ~QtSound() override;

    bool playFile(const std::string& path) override;
    bool beep() override;

    // Whether there is an audio output at all. Without one Qt would report every sound as
    // playing while nothing can be heard.
    static bool hasAudioOutput();
    // Whether the file starts as a RIFF WAVE file does.
    static bool looksLikeWave(const QString& path);

    // Sounds now playing or loading.
    int activeCount() const { return active_; }

  private:
    bool play(const QString& path);
    QString beepFile();

    std::unique_ptr<QTemporaryDir> beepFolder_;
    int active_ = 0;
};

// A 16-bit mono PCM WAV file of a sine tone, for the beep and for tests.
QByteArray makeToneWave(int frequencyHz, int milliseconds, double amplitude,
                        int sampleRate = 44100);

}  // namespace qv
