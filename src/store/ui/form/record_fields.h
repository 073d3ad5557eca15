// Entry widgets bound to one field (or memo) of a table descriptor: each knows the field's
// kind and width, shows the field of a record buffer and writes it back, refusing what the
// table cannot hold with the standard range warning.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "store/table_descriptor.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace qv {

class StoreWarnings;

// Pictures the widgets show dates and times in (the DateFormat setting for dates).
struct FieldPictures {
    std::string date = "d3";
    std::string time = "T3";
};

class BoundField : public QObject {
    Q_OBJECT
  public:
    ~BoundField() override;

    // The field's full name ("SCH:Date").
    const std::string& name() const { return name_; }
    // The field as the user knows it, for messages: the text of the label whose buddy it is
    // ("Holiday Date"), else its own caption (a check box, a group), else its name spelled out.
    std::string label() const;
    virtual QWidget* widget() const = 0;
    // Shows the record's value.
    virtual void load(const void* record) = 0;
    // Writes the shown value into the record. False when the value is refused (the warning
    // has been shown and the widget has the focus); the record is then unchanged.
    virtual bool save(void* record, StoreWarnings& warnings) = 0;
    // Whether the shown text can be taken as a value (for fields that take typed text).
    virtual bool acceptable() const { return true; }
    // Whether two records hold the same value in this field.
    virtual bool sameIn(const void* a, const void* b) const = 0;

  signals:
    // The user has finished changing the value (focus left a changed entry, a box was
    // toggled, a choice was picked): the form's field actions run on this.
    void accepted();

  protected:
    explicit BoundField(std::string name) : name_(std::move(name)) {}
    void refuseFocus() const;

  private:
    std::string name_;
};

// Text n or zero-text n: at most the characters the field holds.
class TextField : public BoundField {
    Q_OBJECT
  public:
    TextField(const FieldDescriptor& field, QWidget* parent);
    QWidget* widget() const override;
    QLineEdit* edit() const { return edit_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QLineEdit* edit_;
};

// A memo: plain text cut at the memo's maximum.
class MemoField : public BoundField {
    Q_OBJECT
  public:
    MemoField(const MemoDescriptor& memo, QWidget* parent);
    QWidget* widget() const override;
    QPlainTextEdit* edit() const { return edit_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  signals:
    // The memo received the focus (forms fill a blank memo on entry).
    void entered();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MemoDescriptor memo_;
    QPlainTextEdit* edit_;
};

// A date in the picture the form was given, or typed in the ISO form or the locale's short
// numeric form (shown in the picture once taken). Text that is no date is refused (the entry
// keeps it until it is mended), so a wrong date is never stored. The optional "..." button is
// for a calendar.
class DateField : public BoundField {
    Q_OBJECT
  public:
    DateField(const FieldDescriptor& field, const FieldPictures& pictures, QWidget* parent,
              bool withCalendarButton);
    QWidget* widget() const override;
    QLineEdit* edit() const { return edit_; }
    QToolButton* calendarButton() const { return calendar_; }  // null when not asked for
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;
    bool acceptable() const override;
    // The date shown (0 when blank); nullopt-like -1 when the text does not fit the picture.
    std::int64_t shownValue() const;
    // Shows a date (the calendar's choice) and runs the field's actions as if typed.
    void setShownValue(std::int32_t date);
    // Leaving the entry with text that is no date (or outside the years a date may have) then
    // says so through `warnings` and returns to the entry. Null: only saving says so.
    void warnWhenLeft(StoreWarnings* warnings) { leaveWarnings_ = warnings; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void warnRefused(StoreWarnings& warnings);
    void checkLeft();

    FieldDescriptor field_;
    std::string picture_;
    QWidget* box_;
    QLineEdit* edit_;
    QToolButton* calendar_ = nullptr;
    std::int32_t loaded_ = 0;
    StoreWarnings* leaveWarnings_ = nullptr;
    bool leaveCheckPending_ = false;
};

// A time in the time picture. The value loaded is kept while its text is untouched, so
// hundredths the picture does not show (23:59:54.99) survive a save.
class TimeField : public BoundField {
    Q_OBJECT
  public:
    TimeField(const FieldDescriptor& field, const FieldPictures& pictures, QWidget* parent);
    QWidget* widget() const override;
    QLineEdit* edit() const { return edit_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;
    bool acceptable() const override;
    std::int64_t shownValue() const;  // -1 when the text does not fit the picture
    void setShownValue(std::int32_t time);

  private:
    FieldDescriptor field_;
    std::string picture_;
    QLineEdit* edit_;
    std::int32_t loaded_ = 0;
    QString loadedText_;
};

// A flag (byte 0 or 1) as a check box.
class FlagField : public BoundField {
    Q_OBJECT
  public:
    FlagField(const FieldDescriptor& field, const QString& label, QWidget* parent);
    QWidget* widget() const override;
    QCheckBox* box() const { return box_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QCheckBox* box_;
};

// A whole number between `minimum` and `maximum` (inside what the field's width holds).
class NumberField : public BoundField {
    Q_OBJECT
  public:
    NumberField(const FieldDescriptor& field, std::int64_t minimum, std::int64_t maximum,
                QWidget* parent);
    QWidget* widget() const override;
    QLineEdit* edit() const { return edit_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    std::int64_t minimum_;
    std::int64_t maximum_;
    QLineEdit* edit_;
};

// A text field chosen from fixed texts, as a titled group of option buttons. A stored text
// that is none of the choices leaves every button unchecked and is kept on save.
class OptionField : public BoundField {
    Q_OBJECT
  public:
    OptionField(const FieldDescriptor& field, const QString& title, const QStringList& choices,
                QWidget* parent, int columns = 1);
    QWidget* widget() const override;
    QGroupBox* group() const { return group_; }
    QAbstractButton* button(const QString& choice) const;
    QString value() const;  // the checked choice, or the kept text
    void setValue(const QString& choice);
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QStringList choices_;
    QGroupBox* group_;
    QButtonGroup* buttons_;
    QString kept_;
};

// A text field chosen from a drop list whose items the form supplies (categories). A value
// not in the list is added to it so it is never lost.
class DropListField : public BoundField {
    Q_OBJECT
  public:
    DropListField(const FieldDescriptor& field, QWidget* parent);
    QWidget* widget() const override;
    QComboBox* combo() const { return combo_; }
    void setItems(const QStringList& items);
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QComboBox* combo_;
};

// The largest number a numeric field of this kind and width holds.
std::int64_t fieldMaximum(const FieldDescriptor& field);
std::int64_t fieldMinimum(const FieldDescriptor& field);

}  // namespace qv
