// Saving the Setup window's settings.
#include "shell/setup_settings.h"

#include "core/pictures.h"
#include "platform/prompter.h"
#include "shell/read_all_settings.h"
#include "shell/settings_storage.h"

namespace qv {

// Converts between date picture names and the sample texts shown for them, and saves the live
// settings together with the Setup window's own entries. SaveSetupSettings writes the flags and
// mail fields as they are, then handles the values that need correcting, and ends with the date
// format. It also updates the Settings object, so the running program and the next start use the
// same corrected values. The keys must match those ReadAllSettings reads.
std::string dateSampleForPicture(std::string_view picture) {
    std::size_t count = 0;
    const DatePictureChoice* choices = offeredDatePictures(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (choices[i].picture == picture) return std::string(choices[i].sample);
    }
    return {};
}

// An unknown sample gives nullopt rather than a blank picture, which lets SaveSetupSettings keep
// the current DateFormat instead of erasing it.
std::optional<std::string> pictureForDateSample(std::string_view sample) {
    std::size_t count = 0;
    const DatePictureChoice* choices = offeredDatePictures(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (choices[i].sample == sample) return std::string(choices[i].picture);
    }
    return std::nullopt;
}

namespace {

// Writes values that need no correction. RepeatAlarmInterval, ScriptingDelay, BurstSize and
// DateFormat are left to SaveSetupSettings, which adjusts them first or afterwards.
void writeFlags(const Settings& s, SettingsStorage& st) {
    st.writeSetting("HistoryExpires", std::to_string(s.HistoryExpires));
    st.writeSetting("RemoveUncompleted", storedFlag(s.RemoveUncompleted));
    // Stored as 1 - flag, so true is written as 0. ReadAllSettings reads this key and
    // StartUpActive inverted; writing either with storedFlag would flip it at the next load.
    st.writeSetting("StartUpSchedule", storedInvertedFlag(s.StartUpSchedule));
    st.writeSetting("StartUpToDo", storedFlag(s.StartUpToDo));
    st.writeSetting("StartUpClipboardSaver", storedFlag(s.StartUpClipboardSaver));
    st.writeSetting("StartUpContacts", storedFlag(s.StartUpContacts));
    st.writeSetting("StartUpActive", storedInvertedFlag(s.StartUpActive));
    st.writeSetting("StartUpMinimized", storedFlag(s.StartUpMinimized));
    st.writeSetting("FullSchedule", storedFlag(s.FullSchedule));
    st.writeSetting("HideToolbar", storedFlag(s.HideToolbar));
    st.writeSetting("NoTray", storedFlag(s.NoTray));
    st.writeSetting("SaveScripts", storedFlag(s.SaveScripts));
    st.writeSetting("TranslateFilenames", storedFlag(s.TranslateFilenames));
    st.writeSetting("MaximizeOnRun", storedFlag(s.MaximizeOnRun));
    st.writeSetting("UseExternalMessage", storedFlag(s.UseExternalMessage));
    st.writeSetting("MultiUser", storedFlag(s.MultiUser));
    st.writeSetting("UserID", s.UserID);
    st.writeSetting("LogEvents", storedFlag(s.LogEvents));
    st.writeSetting("MonitorClipboard", storedFlag(s.MonitorClipboard));
    st.writeSetting("UseModalMessage", storedFlag(s.UseModalMessage));
    st.writeSetting("UseDesktopNotifications", storedFlag(s.UseDesktopNotifications));
    st.writeSetting("MaxClipboardEntries", std::to_string(s.MaxClipboardEntries));
    st.writeSetting("ActiveOnly", storedFlag(s.ActiveOnly));
}

void writeMail(const Settings& s, SettingsStorage& st) {
    st.writeSetting("Sender", s.Sender);
    st.writeSetting("SenderName", s.SenderName);
    st.writeSetting("Host", s.Host);
    st.writeSetting("Org", s.Org);
    st.writeSetting("NSender", s.NSender);
    st.writeSetting("NSenderName", s.NSenderName);
    st.writeSetting("NHost", s.NHost);
    st.writeSetting("NOrg", s.NOrg);
    st.writeSetting("SmtpPort", std::to_string(s.SmtpPort));
    st.writeSetting("SmtpSecurity", s.SmtpSecurity);
    st.writeSetting("SmtpUser", s.SmtpUser);
    st.writeSetting("SmtpAllowCertificate", s.SmtpAllowCertificate);
    st.writeSetting("SmtpCertificateSha256", s.SmtpCertificateSha256);
    st.writeSetting("NewsPort", std::to_string(s.NewsPort));
    st.writeSetting("NewsSecurity", s.NewsSecurity);
    st.writeSetting("NewsUser", s.NewsUser);
    st.writeSetting("NewsAllowCertificate", s.NewsAllowCertificate);
    st.writeSetting("NewsCertificateSha256", s.NewsCertificateSha256);
}

}  // namespace

void SaveSetupSettings(Settings& s, SettingsStorage& st, const SettingsFiles& files,
                       const SetupEntries& entries, std::string_view openingDateSample,
                       Prompter& prompter) {
    // Everything up to endBatch must run through without an early return, or the batch would stay
    // open.
    st.beginBatch();
    writeFlags(s, st);
    writeMail(s, st);
    // Corrected before it is written, so the live and the stored value agree: an entered 3 becomes
    // 5 in both.
    s.RepeatAlarmInterval = correctRepeatAlarmInterval(s.RepeatAlarmInterval);
    st.writeSetting("RepeatAlarmInterval", std::to_string(s.RepeatAlarmInterval));
    // The delay and burst size are stored exactly as entered. The correction applies to the live
    // copy alone, and ReadAllSettings repeats it at each load, so the table may hold a number
    // outside the corrected range.
    st.writeSetting("ScriptingDelay", std::to_string(entries.scriptingDelay));
    st.writeSetting("BurstSize", std::to_string(entries.burstSize));
    // Reading back goes through the same text conversion as a normal load. It must follow the
    // write above, or the previous delay would be picked up.
    s.ScriptingDelay = correctScriptingDelay(
        intFromStored(st.readSetting("ScriptingDelay", {}, files.settingsIni)));
    s.BurstSize =
        correctBurstSize(intFromStored(st.readSetting("BurstSize", {}, files.settingsIni)));
    st.endBatch();
    // Shown after endBatch so that the batch is not held open while the message is on screen.
    if (entries.dateSample != openingDateSample) {
        prompter.message("Information", std::string(kDateFormatChangedText));
    }
    // When the sample is not one of those offered, DateFormat keeps its value and the write below
    // stores that value again. This write is outside the batch.
    if (auto picture = pictureForDateSample(entries.dateSample)) s.DateFormat = *picture;
    st.writeSetting("DateFormat", s.DateFormat);
}

}  // namespace qv
