// Alarm sounds: a WAV file played without waiting, or a beep.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class Sound {
  public:
    virtual ~Sound() = default;

    // Starts playing the WAV file and returns at once. Returns false when it cannot be
    // played (no audio output, missing or unreadable file, not a WAV file); nothing is shown.
    virtual bool playFile(const std::string& path) = 0;

    // Sounds a short beep and returns at once. Returns false when there is no audio output
    // (callers may ring the display's bell instead); nothing is shown.
    virtual bool beep() = 0;

    // An alarm as tasks name it: the word BEEP in any letter case (trailing blanks ignored)
    // beeps, any other non-blank text is a sound file. Returns false when nothing could sound.
    bool soundAlarm(std::string_view alarm) {
        while (!alarm.empty() && alarm.back() == ' ') alarm.remove_suffix(1);
        if (alarm.empty()) return false;
        if (isBeep(alarm)) return beep();
        return playFile(std::string(alarm));
    }

  private:
    static bool isBeep(std::string_view alarm) {
        constexpr std::string_view kBeep = "BEEP";
        if (alarm.size() != kBeep.size()) return false;
        for (std::size_t i = 0; i < kBeep.size(); ++i) {
            char c = alarm[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != kBeep[i]) return false;
        }
        return true;
    }
};

}  // namespace qv
