// The base of every record form: a dialog over an EntryFormController whose entry widgets are
// bound to the table's fields by name. A form declares its fields and lays them out, and adds
// only its own rules through recordShown() and beforeComplete(); opening, OK, Cancel, the
// standard warnings, the other station's version and the placement are done here.
//
//   class UpdateHoliday : public RecordForm {
//       UpdateHoliday(EntryForm<HolidaysRecord>& form, ...) : RecordForm(form, ...) {
//           layout->addRow("&Holiday Date:", dateField("HOL:HolidayDate")->widget());
//       }
//   };
//   UpdateHoliday window(form, ...);
//   if (window.start(FormRequest::Insert)) window.exec();
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "store/entry_form.h"
#include "store/ui/form/record_fields.h"
#include "store/warnings.h"

class QBoxLayout;
class QPushButton;

namespace qv {

class RecordForm : public QDialog {
    Q_OBJECT
  public:
    // `form` and `prompter` must outlive the window. Dates and times show in `pictures`.
    RecordForm(EntryFormController& form, Prompter& prompter, FieldPictures pictures,
               QWidget* parent = nullptr);
    ~RecordForm() override;

    // Opens the form with the request and shows its buffer. False when there is nothing to
    // edit (the request was refused, cancelled, or was a delete); the window then ends.
    bool start(FormRequest request);
    bool editing() const { return editing_; }
    FormRequest request() const { return form_.request(); }

    // OK: writes the widgets into the buffer (a refused value keeps the form open), runs the
    // form's own steps, then completes the request; the window closes unless the protocol
    // keeps it open (a duplicate key, another station's version, Cancel of a retry).
    void ok();
    // Cancel (and closing the window any other way than OK): an added record is removed.
    void reject() override;
    void done(int result) override;

    // The placement section restored by start() and saved when the window closes.
    void setPlacement(std::string section, std::string iniPath);

    // The buttons a form lays out where it likes ("&OK" and "Cancel").
    QPushButton* okButton() const { return ok_; }
    // The usual place of the two: a row at the end of `layout`, right-aligned, OK first;
    // `okCaption` replaces "&OK" when given.
    void addOkCancelRow(QBoxLayout* layout, const QString& okCaption = {});
    QPushButton* cancelButton() const { return cancel_; }
    // "Ditto": shown beside "Cancel" once another station's version has replaced the user's
    // changes, which it (like Ctrl+') puts back.
    QPushButton* dittoButton() const { return ditto_; }
    // Ctrl+' and "Ditto": the user's changes back over the other station's version.
    void recallChanges();

    // The bound field of that name, or null.
    BoundField* field(std::string_view name) const;

  protected:
    // Field declarations: each creates the widget (parented to `parent`) bound to the named
    // field or memo of the form's table.
    TextField* textField(std::string_view name, QWidget* parent);
    MemoField* memoField(std::string_view name, QWidget* parent);
    DateField* dateField(std::string_view name, QWidget* parent, bool calendarButton = false);
    TimeField* timeField(std::string_view name, QWidget* parent);
    FlagField* flagField(std::string_view name, const QString& label, QWidget* parent);
    NumberField* numberField(std::string_view name, std::int64_t minimum, std::int64_t maximum,
                             QWidget* parent);
    OptionField* optionField(std::string_view name, const QString& title,
                             const QStringList& choices, QWidget* parent, int columns = 1);
    DropListField* dropListField(std::string_view name, QWidget* parent);

    // The record the form edits (the table's buffer).
    void* buffer() const { return form_.buffer(); }
    EntryFormController& controller() const { return form_; }
    StoreWarnings& warnings() { return warnings_; }
    Prompter& prompter() const { return prompter_; }
    const FieldPictures& pictures() const { return pictures_; }

    // Shows the buffer in every widget, then calls recordShown().
    void showRecord();
    // Writes every widget into the buffer. With `warn`, a value the table cannot hold is
    // refused with its warning and false is returned; without, such a value is left out
    // (the buffer keeps the field's last value) so that rules can run while the user types.
    bool collect(bool warn);
    // A field action: takes the widgets' values into the buffer (leaving out refused ones),
    // runs `action` on the buffer, shows the fields it changed, then calls recordShown().
    void act(const std::function<void()>& action);

    // Ends an edit the window is destroyed in the middle of, as Cancel would (an added record
    // is removed). Forms whose controller dies with them call it from their destructor.
    void abandon();

    // The form's own rules once the record is shown (visibility, enabling).
    virtual void recordShown() {}
    // The form's own OK steps after the widgets are written and before the request
    // completes; false keeps the form open.
    virtual bool beforeComplete() { return true; }
    // Called with the opened request before the record is first shown (defaults that
    // depend on the reserved record).
    virtual void opened() {}
    // Called once OK's attempt to complete the request has ended, whatever its outcome.
    virtual void completeEnded() {}

  private:
    template <class F, class... A>
    F* bind(A&&... args);
    // Unless the form chose where the focus goes: its first field that takes the focus.
    void focusFirstField();
    const FieldDescriptor& fieldNamed(std::string_view name) const;

    EntryFormController& form_;
    Prompter& prompter_;
    StoreWarnings warnings_;
    FieldPictures pictures_;
    std::vector<std::unique_ptr<BoundField>> fields_;
    void offerDitto();

    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* ditto_;
    std::string placementSection_;
    std::string placementIni_;
    bool editing_ = false;
};

}  // namespace qv
