// The entries of the script item form that the generic bound fields do not cover, each bound
// to a field of the Scripting table: the open windows' titles, a fixed drop list, a pair of
// radios and an entry of digits.
#pragma once

#include <QComboBox>
#include <QString>
#include <optional>

#include "store/ui/form/record_fields.h"

class QLineEdit;
class QRadioButton;

namespace qv {

class Desktop;

// An editable drop list of the titles of the open windows, refilled whenever it drops down
// (and when its form gains focus); any text may be typed.
class WindowTitleCombo final : public QComboBox {
    Q_OBJECT
  public:
    WindowTitleCombo(Desktop* desktop, QWidget* parent);
    void refill();
    void showPopup() override;

  private:
    Desktop* desktop_;
};

class TitleListField final : public BoundField {
    Q_OBJECT
  public:
    TitleListField(const FieldDescriptor& field, Desktop* desktop, QWidget* parent);
    QWidget* widget() const override;
    WindowTitleCombo* combo() const { return combo_; }
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    WindowTitleCombo* combo_;
};

// A fixed drop list. A stored text that is none of the choices leaves the choice shown
// before, or none when `clearUnknown`.
class ChoiceListField final : public BoundField {
    Q_OBJECT
  public:
    ChoiceListField(const FieldDescriptor& field, const QStringList& choices, bool clearUnknown,
                    QWidget* parent);
    QWidget* widget() const override;
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QComboBox* combo_;
    bool clearUnknown_;
};

// Two radios for a text field: the second is shown when the stored text begins its text (or
// contains `secondMarker`), else the first. Until the user clicks one, saving keeps the
// stored text (a new item's defaults); a clicked radio stores its own text, cut to the field.
class RadioPairField final : public BoundField {
    Q_OBJECT
  public:
    RadioPairField(const FieldDescriptor& field, const QString& first, const QString& second,
                   const QString& secondMarker, QWidget* parent);
    QWidget* widget() const override;
    QRadioButton* first() const { return first_; }
    // Shows a text as the radios do a stored one.
    void show(const QString& text);
    // The clicked radio's text; nullopt while untouched since last shown.
    std::optional<QString> chosen() const;
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QWidget* row_;
    QRadioButton* first_;
    QRadioButton* second_;
    QString secondMarker_;
    bool touched_ = false;
};

// A whole number typed as up to seven digits; a blank entry is 0. The form's OK rules judge
// the range.
class DigitsField final : public BoundField {
    Q_OBJECT
  public:
    DigitsField(const FieldDescriptor& field, QWidget* parent);
    QWidget* widget() const override;
    void load(const void* record) override;
    bool save(void* record, StoreWarnings& warnings) override;
    bool sameIn(const void* a, const void* b) const override;

  private:
    FieldDescriptor field_;
    QLineEdit* edit_;
};

}  // namespace qv
