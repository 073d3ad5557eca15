// The start-up settings loader; Cancel in Setup runs it again to undo the window's changes.
#include "shell/read_all_settings.h"

#include <pwd.h>
#include <unistd.h>

#include "core/fixed_text.h"
#include "core/ini_file.h"
#include "shell/settings_storage.h"

namespace qv {

namespace {

// Fills a Settings object at start-up from stored text. ReadAllSettings takes one key after
// another through a Reader, which fetches the text from the SettingsStorage and turns it into a
// flag or a number, and then fits, corrects or overrides some of the values. The two smaller
// loaders go round the storage and read their keys straight from an INI file. The caller has to
// set inactivatedMode before ReadAllSettings runs, because it is consulted there and not loaded.
class Reader {
  public:
    Reader(SettingsStorage& storage, const SettingsFiles& files)
        : storage_(storage), files_(files) {}

    // A default given here can end up stored when the key has no row yet, so changing a default in
    // the code later does not reach users whose row already exists.
    std::string text(std::string_view key, std::string_view def = {}) {
        return storage_.readSetting(key, def, files_.settingsIni);
    }
    bool flag(std::string_view key) { return flagFromStored(text(key)); }
    // For keys kept as 1 - flag: a stored 1 reads as off. Such a key must also be written with
    // storedInvertedFlag.
    bool inverted(std::string_view key) { return invertedFlagFromStored(text(key)); }
    int number(std::string_view key, std::string_view def = {}) {
        return intFromStored(text(key, def));
    }
    std::string textFrom(std::string_view key, std::string_view def, const std::string& ini) {
        return storage_.readSetting(key, def, ini);
    }

  private:
    // Both members are references, so a Reader may not outlive the storage and file names it was
    // built on.
    SettingsStorage& storage_;
    const SettingsFiles& files_;
};

}  // namespace

std::optional<std::string> loginUserName() {
    // getpwuid returns null when there is no entry, and otherwise a record that a later call may
    // overwrite, so the name is copied out at once.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) {
        return std::string(pw->pw_name);
    }
    return std::nullopt;
}

void ReadAllSettings(Settings& s, SettingsStorage& storage, const SettingsFiles& files,
                     const std::optional<std::string>& login) {
    Reader r(storage, files);
    s.HistoryExpires = r.number("HistoryExpires");
    s.RemoveUncompleted = r.flag("RemoveUncompleted");
    s.StartUpSchedule = r.inverted("StartUpSchedule");
    s.StartUpToDo = r.flag("StartUpToDo");
    s.StartUpClipboardSaver = r.flag("StartUpClipboardSaver");
    s.StartUpContacts = r.flag("StartUpContacts");
    s.StartUpActive = r.inverted("StartUpActive");
    if (s.inactivatedMode) s.StartUpActive = false;
    s.ActiveOnly = r.flag("ActiveOnly");
    s.StartUpMinimized = r.flag("StartUpMinimized");
    s.FullSchedule = r.flag("FullSchedule");
    s.HideToolbar = r.flag("HideToolbar");
    s.NoTray = r.flag("NoTray");
    s.MultiUser = r.flag("MultiUser");
    s.MonitorClipboard = r.flag("MonitorClipboard");
    s.UseExternalMessage = r.flag("UseExternalMessage");
    s.UseModalMessage = r.flag("UseModalMessage");
    s.UseDesktopNotifications = r.flag("UseDesktopNotifications");
    s.RepeatAlarmInterval = r.number("RepeatAlarmInterval");
    s.LogEvents = r.flag("LogEvents");
    s.SaveScripts = r.flag("SaveScripts");
    s.TranslateFilenames = r.flag("TranslateFilenames");
    s.UserID = fitText(r.text("UserID"), 30);
    if (s.MultiUser) {
        if (s.UserID.empty() && login) s.UserID = fitText(*login, 30);
        s.clipboardUser = s.UserID;
    } else {
        s.clipboardUser.clear();
    }
    s.MaximizeOnRun = r.flag("MaximizeOnRun");
    s.UseExternalMessage = r.flag("UseExternalMessage");
    s.ScriptingDelay = correctScriptingDelay(r.number("ScriptingDelay"));
    s.BurstSize = correctBurstSize(r.number("BurstSize"));
    s.DateFormat = fitText(r.textFrom("DateFormat", "d3", files.systemIni), 6);
    if (s.DateFormat.empty()) s.DateFormat = "d3";
    s.UseWinMessage = r.flag("UseWinMessage");
    s.Sender = r.text("Sender");
    s.SenderName = r.text("SenderName");
    s.Host = r.text("Host");
    s.Org = fitText(r.text("Org"), 20);
    s.NSender = r.text("NSender");
    s.NSenderName = r.text("NSenderName");
    s.NHost = r.text("NHost");
    s.NOrg = r.text("NOrg");
    s.SmtpPort = r.number("SmtpPort", "587");
    s.SmtpSecurity = r.text("SmtpSecurity", "STARTTLS");
    s.SmtpUser = r.text("SmtpUser");
    s.SmtpAllowCertificate = r.text("SmtpAllowCertificate");
    s.SmtpCertificateSha256 = r.text("SmtpCertificateSha256");
    s.NewsPort = r.number("NewsPort", "119");
    s.NewsSecurity = r.text("NewsSecurity", "None");
    s.NewsUser = r.text("NewsUser");
    s.NewsAllowCertificate = r.text("NewsAllowCertificate");
    s.NewsCertificateSha256 = r.text("NewsCertificateSha256");
    s.SupportAddressLegacy = r.text("SupportAddressLegacy");
    s.SupportAddressCurrent = r.text("SupportAddressCurrent");
    s.LastEmail = r.text("LastEmail");
    s.LastNewsgroup = r.text("LastNewsgroup");
    s.LastMassMailing = r.text("LastMassMailing");
    const std::string maxEntries = r.text("MaxClipboardEntries");
    s.MaxClipboardEntries =
        maxEntries.empty() ? kDefaultMaxClipboardEntries : intFromStored(maxEntries);
}

void readSettingsFileOnly(Settings& s, const std::string& settingsIni) {
    const IniFile ini(settingsIni);
    s.Debug = ini.readInt(setting_keys::kSettingsSection, "Debug", 0);
    s.LastWAVFile = ini.readString(setting_keys::kSettingsSection, "LastWAVFile");
    s.WarningActive = ini.readString(setting_keys::kWarningSection, "Active");
    s.DateWarning = ini.readInt(setting_keys::kWarningSection, "DateWarning", 0);
    s.TimeWarning = ini.readInt(setting_keys::kWarningSection, "TimeWarning", 0);
}

void readSystemIniSettings(Settings& s, const std::string& systemIni) {
    const IniFile ini(systemIni);
    // Any text turns this on, even "0"; only a blank or absent entry leaves it off.
    s.MonitorWindows =
        !ini.readString(setting_keys::kSystemSection, setting_keys::kMonitorWindows).empty();
    const std::string max = ini.readString(setting_keys::kSystemSection, setting_keys::kMaxWindows);
    s.MaxWindows = max.empty() ? kDefaultMaxWindows : intFromStored(max);
}

}  // namespace qv
