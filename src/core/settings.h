// The program's preferences as plain values: every setting with its default, and the small
// rules that correct stored values. Loading and saving live in the shell (ReadAllSettings).
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Settings kept in the Configuration table (with "qv98.INI" section "Settings" as fallback),
// plus the few that live only in settings files. Members carry the key names. Flags stored
// inverted (`StartUpActive`, `StartUpSchedule`) hold their positive meaning here: true means
// active / open; storedInvertedFlag() gives the text that is written.
struct Settings {
    // Start Up tab and the "Scheduler active" box.
    bool StartUpActive = true;    // the task monitor runs (stored "1" = inactive)
    bool StartUpSchedule = true;  // open BrowseSchedule at start-up (stored "1" = do not)
    bool FullSchedule = false;
    bool ActiveOnly = false;
    bool StartUpToDo = false;
    bool StartUpContacts = false;
    bool StartUpClipboardSaver = false;
    bool StartUpMinimized = false;

    // General tab.
    std::string DateFormat = "d3";  // a date picture name, Text 6
    bool NoTray = false;
    bool MaximizeOnRun = false;
    bool HideToolbar = false;  // kept and written back; nothing acts on it

    // Messages tab.
    bool UseModalMessage = false;
    bool UseDesktopNotifications = false;  // modeless messages as desktop notifications
    int RepeatAlarmInterval = 0;           // seconds; 0 = do not repeat

    // History tab.
    int HistoryExpires = 0;  // days; 0 = never, negative = at once
    bool RemoveUncompleted = false;
    bool LogEvents = false;

    // Scripting tab. The in-memory values are the corrected ones (see correctScriptingDelay,
    // correctBurstSize); the stored text may hold the uncorrected entry.
    int ScriptingDelay = 50;  // hundredths of a second
    int BurstSize = 7;        // characters per send group
    bool SaveScripts = false;
    bool TranslateFilenames = false;

    // Clipboard tab.
    bool MonitorClipboard = false;
    int MaxClipboardEntries = 50;

    // Email tab and mail keys without a field.
    std::string SenderName;   // Text 255
    std::string Sender;       // Text 255, e-mail reply-to address
    std::string Host;         // Text 255, SMTP host
    std::string Org;          // Text 20
    std::string NSender;      // Text 255
    std::string NSenderName;  // Text 255
    std::string NHost;        // Text 255
    std::string NOrg;         // Text 255
    // How the mail and news servers are reached; passwords are kept in the desktop's secret
    // store, never here. *AllowCertificate holds the one host whose certificate the user
    // allowed without verification (blank: none), *CertificateSha256 the fingerprint of that
    // very certificate: no other is accepted from the host.
    int SmtpPort = 587;
    std::string SmtpSecurity = "STARTTLS";  // "None", "STARTTLS" or "TLS"
    std::string SmtpUser;
    std::string SmtpAllowCertificate;
    std::string SmtpCertificateSha256;
    int NewsPort = 119;
    std::string NewsSecurity = "None";
    std::string NewsUser;
    std::string NewsAllowCertificate;
    std::string NewsCertificateSha256;
    // The recipient rewrite of single e-mails (legacy address -> current); blank: none.
    std::string SupportAddressLegacy;
    std::string SupportAddressCurrent;

    // Keys without a Setup field.
    bool UseExternalMessage = false;
    bool UseWinMessage = false;
    bool MultiUser = false;
    std::string UserID;  // Text 30; with MultiUser on and blank, the login name
    std::string Version;
    std::string LastEmail;
    std::string LastMassMailing;
    std::string LastNewsgroup;

    // Derived at load time: the clipboard saver's user (UserID with MultiUser on, else blank).
    std::string clipboardUser;

    // Only in "qv98.INI".
    int Debug = 0;              // section "Settings"; not 0 = script debugging on
    std::string LastWAVFile;    // section "Settings"
    std::string WarningActive;  // section "Warning", key "Active": non-blank = default warning
    int DateWarning = 0;        // section "Warning": days before the task date
    int TimeWarning = 0;        // section "Warning": time units before the task time

    // Only in the system INI file, section "Quillvane".
    bool MonitorWindows = false;  // "Monitor Windows" non-blank
    int MaxWindows = 100;         // 100 when blank

    // Set from the command line ("/I", --inactive) for one run: the monitor starts inactive
    // and Setup refuses to open. Never stored.
    bool inactivatedMode = false;
};

// Key names as stored.
namespace setting_keys {
inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kWarningSection = "Warning";
inline constexpr std::string_view kSystemSection = "Quillvane";
inline constexpr std::string_view kMonitorWindows = "Monitor Windows";
inline constexpr std::string_view kMaxWindows = "MaxWindows";
}  // namespace setting_keys

inline constexpr int kMinScriptingDelay = 50;
inline constexpr int kDefaultBurstSize = 7;
inline constexpr int kDefaultMaxClipboardEntries = 50;
inline constexpr int kDefaultMaxWindows = 100;
inline constexpr int kMinRepeatAlarmInterval = 5;
inline constexpr std::string_view kProgramVersion = "1.7";

// The delay in use: values below 50 count as 50.
constexpr int correctScriptingDelay(int stored) {
    return stored < kMinScriptingDelay ? kMinScriptingDelay : stored;
}
// The burst size in use: 0 counts as 7.
constexpr int correctBurstSize(int stored) {
    return stored == 0 ? kDefaultBurstSize : stored;
}
// What Setup stores for an alarm repeat interval: 1 to 4 seconds become 5.
constexpr int correctRepeatAlarmInterval(int entered) {
    return (entered >= 1 && entered < kMinRepeatAlarmInterval) ? kMinRepeatAlarmInterval : entered;
}

// Flags are stored as "1"/"0"; blank and any text not starting with a non-zero number is 0.
bool flagFromStored(std::string_view stored);
std::string storedFlag(bool flag);
// Inverted flags: stored "1" means false; "0" or blank means true.
bool invertedFlagFromStored(std::string_view stored);
std::string storedInvertedFlag(bool flag);
// Numbers are stored as decimal text; a non-numeric text reads as 0.
int intFromStored(std::string_view stored);

}  // namespace qv
