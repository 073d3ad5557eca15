// MacroEntry (basic and advanced form), SelectWindowMessage and the parameter look-up.
#pragma once

#include <QDialog>
#include <optional>

#include "macroedit/macro_event.h"
#include "platform/prompter.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace qv {

// "Select Window Message": the message constants with their values.
class SelectWindowMessage : public QDialog {
    Q_OBJECT
  public:
    explicit SelectWindowMessage(QWidget* parent = nullptr);
    QTreeWidget* list() const { return list_; }
    // The value of the selected row after "&Ok".
    std::optional<std::uint32_t> chosen() const { return chosen_; }
    void ok();

  protected:
    void done(int result) override;

  private:
    QTreeWidget* list_;
    std::optional<std::uint32_t> chosen_;
};

// The parameter look-up (also captioned "Select Window Message"): the key names.
class SelectKeyParameter : public QDialog {
    Q_OBJECT
  public:
    explicit SelectKeyParameter(QWidget* parent = nullptr);
    QTreeWidget* list() const { return list_; }
    // The virtual-key code of the selected key after "&Ok".
    std::optional<int> chosen() const { return chosen_; }
    void ok();

  protected:
    void done(int result) override;

  private:
    QTreeWidget* list_;
    std::optional<int> chosen_;
};

class MacroEntryWindow : public QDialog {
    Q_OBJECT
  public:
    // The basic form when `advanced` is false. `prompter` shows the look-up's refusal.
    MacroEntryWindow(const MacroEvent& event, bool advanced, Prompter& prompter,
                     QWidget* parent = nullptr);

    bool advanced() const { return advanced_; }
    // The five values after "&OK".
    const MacroEvent& event() const { return event_; }

    // Basic form.
    QComboBox* messageChoice() const { return messageChoice_; }
    QComboBox* parameterEntry() const { return parameterEntry_; }
    // Advanced form.
    QLineEdit* messageField() const { return messageField_; }
    QLineEdit* lowField() const { return lowField_; }
    QLineEdit* highField() const { return highField_; }
    QLineEdit* timeField() const { return timeField_; }
    QLineEdit* otherField() const { return otherField_; }
    QComboBox* advancedChoice() const { return advancedChoice_; }

    // The look-up buttons of the advanced form.
    void lookUpMessage();
    void lookUpParameter();
    // Test hooks: what the look-ups' windows would return when given (they are then not shown).
    std::optional<std::uint32_t> scriptedMessageChoice;
    std::optional<int> scriptedKeyChoice;
    void ok();

  protected:
    void done(int result) override;

  private:
    void buildBasic();
    void buildAdvanced();

    MacroEvent event_;
    bool advanced_;
    Prompter& prompter_;
    QComboBox* messageChoice_ = nullptr;
    QComboBox* parameterEntry_ = nullptr;
    QLineEdit* messageField_ = nullptr;
    QLineEdit* lowField_ = nullptr;
    QLineEdit* highField_ = nullptr;
    QLineEdit* timeField_ = nullptr;
    QLineEdit* otherField_ = nullptr;
    QComboBox* advancedChoice_ = nullptr;
};

}  // namespace qv
