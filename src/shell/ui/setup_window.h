// The Setup window "Quillvane Setup (Preferences)": eight tabs of fields that edit the live
// settings, "Scheduler active" below them, OK (store) and Cancel (reload).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/settings.h"
#include "shell/read_all_settings.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qv {

class Housekeeping;
class Prompter;
class SecretStore;
class SettingsStorage;
class SetupEmailTab;
class SetupStoreGroup;

class SetupWindow : public QDialog {
    Q_OBJECT
  public:
    // `housekeeping` may be null: its buttons are then disabled. `login` is used by Cancel's
    // reload for a blank UserID.
    // `secrets` (may be null) keeps the passwords of the mail and news logins.
    SetupWindow(Settings& settings, SettingsStorage& storage, SettingsFiles files,
                Prompter& prompter, Housekeeping* housekeeping, QWidget* parent = nullptr,
                SecretStore* secrets = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    QComboBox* dateList() const { return dateList_; }
    QSpinBox* scriptingDelayField() const { return delay_; }
    QSpinBox* burstSizeField() const { return burst_; }
    QPushButton* button(const QString& caption) const;
    SetupEmailTab* emailTabPage() const { return emailTab_; }
    SetupStoreGroup* storeGroup() const { return storeGroup_; }

    void accept() override;  // OK
    void reject() override;  // Cancel
    void done(int result) override;

  private:
    QWidget* startUpTab();
    QWidget* generalTab();
    QWidget* messagesTab();
    QWidget* historyTab();
    QWidget* logFileLabel();  // where the event log is, under its check box
    QWidget* scriptingTab();
    QWidget* clipboardTab();
    QWidget* emailTab();
    QWidget* housekeepingTab();
    // Writes or removes the autostart entry as "Start Quillvane when I log in" says.
    void applyLoginStart();

    Settings& settings_;
    SettingsStorage& storage_;
    SettingsFiles files_;
    Prompter& prompter_;
    Housekeeping* housekeeping_;
    SecretStore* secrets_;
    SetupEmailTab* emailTab_ = nullptr;
    SetupStoreGroup* storeGroup_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* dateList_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QSpinBox* burst_ = nullptr;
    QCheckBox* loginStart_ = nullptr;
    QString openingDateSample_;
};

// The Setup command: refuses with a box in "/I" mode, otherwise runs the window.
void runSetup(Settings& settings, SettingsStorage& storage, const SettingsFiles& files,
              Prompter& prompter, Housekeeping* housekeeping, QWidget* parent,
              SecretStore* secrets = nullptr);

}  // namespace qv
