// The captions, texts, icons and buttons of the store's standard warnings.
#include "store/warnings.h"

#include <cctype>

#include "store/store.h"

namespace qv {
namespace {

// The cases below fill this by position, so the member order matters. A case that gives only
// caption and text gets a lone OK button and does not end the program.
struct Box {
    std::string caption;
    std::string text;
    int buttons = kButtonOk;
    int preselected = kButtonOk;
    const char* exitText = nullptr;  // ends the program with this text
    const char* exitOnNo = nullptr;  // ends the program when answered No
};

std::string lower(std::string_view text) {
    std::string out(text);
    // The step through unsigned char is needed because tolower is undefined for negative values,
    // which a plain char outside ASCII can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Last link of the chain recordBox, writeBox, fileBox, where each hands on the kinds it has no
// case for. `e` is the error already put into words by writeBox.
Box fileBox(WarningKind kind, const std::string& a, const std::string& e) {
    switch (kind) {
        case WarningKind::InvalidFile:
            return {"Invalid File",
                    "Error: (" + e + ") accessing " + a + ".  Press OK to end this application.",
                    kButtonOk, kButtonOk, "Invalid File!"};
        case WarningKind::InvalidKey:
            // The nullptr fills the place of exitText, so the last text lands in exitOnNo:
            // answering No ends the program, while Yes just goes back to the caller as the button
            // pressed.
            return {"Invalid Key",
                    a + " key file is invalid.  Do you want to rebuild the key?",
                    kButtonYes | kButtonNo,
                    kButtonYes,
                    nullptr,
                    "Invalid Key!"};
        case WarningKind::KeyRebuildError:
            return {"Key Rebuild Error",
                    "Error: (" + e + ") repairing key for " + a +
                        ".  Press OK to end this application.",
                    kButtonOk, kButtonOk, "Error Rebuilding Key!"};
        case WarningKind::CreateError:
            return {"File Creation Error",
                    "Error: (" + e + ") creating " + a + ".  Press OK to end this application.",
                    kButtonOk, kButtonOk, "File Creation Error!"};
        case WarningKind::CreateOpenError:
            return {"File Creation Error",
                    "Error: (" + e + ") opening created file:" + a +
                        ".  Press OK to end this application.",
                    kButtonOk, kButtonOk, "File Creation Error!"};
        case WarningKind::DiskError:
            return {"File Access Error", "File (" + a + ") could not be opened.  Error: " + e + ".",
                    kButtonOk, kButtonOk, "Disk Error"};
        case WarningKind::LoadError:
            return {"File Load Error", a + " File Load Error.  Error: " + e + "."};
        case WarningKind::ConfirmStopLoading:
            // Cancel is preselected, so the default answer does not confirm the stop.
            return {"Cancel Request", "Are you certain you want to stop loading " + a + "?",
                    kButtonOk | kButtonCancel, kButtonCancel};
        case WarningKind::EmptyFile:
            return {"File Load Error",
                    a + " File Load Error.  The file you've requested contains no text."};
        case WarningKind::EndOfViewedFile:
            // Here `a` is a direction and not a file name. Exactly "Down" gives the question about
            // the end of the file; any other value, "down" included, gives the one about its
            // beginning.
            if (a == "Down")
                return {"End of File Error",
                        "The end of the viewed file was encountered.  Do you want to start again "
                        "from the beginning?",
                        kButtonYes | kButtonNo, kButtonYes};
            return {"Beginning of File Error",
                    "The beginning of the viewed file was encountered.  Do you want to start "
                    "again from the end of the file?",
                    kButtonYes | kButtonNo, kButtonYes};
        default:
            // Each kind the header declares has a case in one of the three functions, so only a
            // kind added without one gets here. It would show an empty box with an OK button.
            return {};
    }
}

// Takes the whole error and not just its text, because the update warning also depends on the
// code.
Box writeBox(WarningKind kind, const std::string& a, const StoreError& error) {
    const std::string e = error.describe();
    switch (kind) {
        case WarningKind::InsertError:
            return {"Record Insert Error",
                    "An error was experienced during the update of record.  Error: " + e + "."};
        case WarningKind::UpdateError:
            // A record changed by another station gets a plain sentence that shows neither the
            // error nor `a`. With any other code, `a` is the probable cause named at the end of
            // the text.
            if (error.code == StoreCode::ChangedByAnotherStation)
                return {"Update Operation Error", "This record was changed by another station."};
            return {"Update Operation Error",
                    "An error (" + e +
                        ") was experienced when attempting to update a record from the file.  "
                        "Probable Cause: " +
                        a + "."};
        // The buttons are bits: Yes 2, No 4 and Cancel 64 make 70. No does not end the program
        // here, since exitOnNo stays null; the caller tells the three answers apart by the button
        // returned.
        case WarningKind::RetryChange:
            return {"Record Update Error",
                    "An error was experienced changing this record.  Do you want to try to save "
                    "again?",
                    kButtonYes | kButtonNo | kButtonCancel, kButtonCancel};
        case WarningKind::DeleteError:
            return {"Delete Operation Error",
                    "An error (" + e +
                        ") was experienced when attempting to delete a record from the file " + a +
                        "."};
        case WarningKind::RetryDelete:
            return {"Record Update Error",
                    "An error was experienced deleting this record.  Do you want to try to save "
                    "again?",
                    kButtonYes | kButtonNo | kButtonCancel, kButtonCancel};
        default:
            return fileBox(kind, a, e);
    }
}

// Expects one of the three NotAllowed kinds, as recordBox passes; anything but insert and change
// is worded as a delete. ChangeNotAllowed reads "called to change a record, however changes are
// not allowed for this procedure".
Box requestBox(WarningKind kind) {
    const char* what = kind == WarningKind::InsertNotAllowed   ? "insert"
                       : kind == WarningKind::ChangeNotAllowed ? "change"
                                                               : "delete";
    const char* plural = kind == WarningKind::InsertNotAllowed   ? "inserts are"
                         : kind == WarningKind::ChangeNotAllowed ? "changes are"
                                                                 : "deletions are";
    // The first piece is made a std::string because two character pointers cannot be joined with
    // +.
    return {"Invalid Request", std::string("This procedure was called to ") + what +
                                   " a record, however " + plural +
                                   " not allowed for this procedure.  Press OK to return to the "
                                   "calling procedure"};
}

// Entry of the chain: both the request and the outcome of a warning start here. What `a` and `b`
// mean depends on the kind, so a caller has to look at the case it uses; many cases ignore one or
// both.
Box recordBox(WarningKind kind, const std::string& a, const std::string& b,
              const StoreError& error) {
    const std::string e = error.describe();
    switch (kind) {
        case WarningKind::Range:
            // `b` carries both limits as one phrase. With "Quantity" and "1 and 10" the text is
            // "The value of Quantity must be between 1 and 10."
            return {"Range Error", "The value of " + a + " must be between " + b + "."};
        case WarningKind::NotADate:
            return {"Invalid Date", "The value of " + a + " is not a date: " + b + "."};
        case WarningKind::RestrictUpdate:
            return {"Referential Integrity Update Error",
                    "This record is referenced from the file " + a +
                        ".  Linking field(s) have been restricted from change and have been reset "
                        "to original values."};
        case WarningKind::RestrictDelete:
            return {"Referential Integrity Delete Error",
                    "This record is referenced from the file " + a +
                        ".  This record cannot be deleted while these references exist."};
        case WarningKind::InsertNotAllowed:
        case WarningKind::ChangeNotAllowed:
        case WarningKind::DeleteNotAllowed:
            return requestBox(kind);
        case WarningKind::DuplicateKey:
            // `a` ends the text as it is, with no space or full stop added, so any spacing after
            // the colon has to come with the argument.
            return {"Duplicate Key Error",
                    "Adding this record creates a duplicate entry for the key:" + a};
        case WarningKind::AutoNumberFailed:
            // Retry 16 and Cancel 64 make 80. Cancel is preselected, so numbering is tried again
            // only when the user picks Retry.
            return {"Auto Increment Error",
                    "Attempts to automatically number this record have failed.  Error: " + e + ".",
                    kButtonRetry | kButtonCancel, kButtonCancel};
        case WarningKind::ProcessWriteError:
            // `a` selects the wording and is not shown: exactly "Put" reports a failed change, any
            // other value a failed delete. The file name comes in `b`.
            if (a == "Put")
                return {"Process PUT Error",
                        "An error was experienced when making changes to the " + b +
                            " file.  Error: " + e};
            return {"Process DELETE Error",
                    "An error was experienced when deleting a record from the " + b +
                        " file.  Error: " + e};
        case WarningKind::ConfirmDelete:
            // Cancel is preselected, so the default answer does not confirm the deletion.
            return {"Confirm Delete",
                    "You've selected to delete the highlighted record.  Press OK to confirm "
                    "deletion of this record.",
                    kButtonOk | kButtonCancel, kButtonCancel};
        case WarningKind::TransactionError:
            // `a` is used twice, lowered inside the sentence and as given at the start of the
            // next. "Update" and "Orders" give "the update transaction on Orders.  Update
            // transaction cancelled."
            return {"Transaction Framing Error", "Error: (" + e + ") attempting to frame the " +
                                                     lower(a) + " transaction on " + b + ".  " + a +
                                                     " transaction cancelled."};
        case WarningKind::RecordFetchError:
            return {"Record Retrieval Error", "Error: (" + e +
                                                  ") attempting to access a record from the " + a +
                                                  " file.  Returning to previous window."};
        case WarningKind::ViewOpenError:
            return {"View Open Error", "Error: (" + e +
                                           ") attempting to open the current VIEW.\nFilter and "
                                           "Range Limits ignored.\n\nRelated File: " +
                                           a};
        case WarningKind::ChangedMeanwhile:
            return {"Record Was Not Updated",
                    "This record was changed by another station. Those changes will now be "
                    "displayed. Use the Ditto Button or Ctrl+' to recall your changes."};
        default:
            return writeBox(kind, a, error);
    }
}

}  // namespace

// Builds the box without showing it or touching any stored error. The exit texts of the box are
// not part of the request, which is why Warning() builds the box for itself too.
MessageBoxRequest warningRequest(WarningKind kind, std::string_view a, std::string_view b,
                                 const StoreError& error) {
    Box box = recordBox(kind, std::string(a), std::string(b), error);
    // Questions carry the exclamation icon, plain messages the information icon.
    bool question = box.buttons != kButtonOk;
    // Any button set other than a lone OK counts as a question. ConfirmDelete has 1 + 64 = 65 and
    // gets the exclamation icon; InvalidFile has just OK and gets the information icon, although
    // it ends the program.
    return {box.caption, box.text, question ? BoxIcon::Exclamation : BoxIcon::Information,
            box.buttons, box.preselected};
}

// Picks the error, asks, works out whether the program has to end, and then uses the error up.
// Nothing is ended here: the outcome only carries the wish and its text to the caller.
WarningOutcome StoreWarnings::Warning(WarningKind kind, std::string_view a, std::string_view b) {
    // An error given through setError wins. Only when that one is ok is the store asked, its
    // captured error before its last one; with no store the ok error stays and is described as
    // such.
    StoreError error = error_;
    if (error.ok() && store_)
        error = store_->capturedError().ok() ? store_->lastError() : store_->capturedError();
    // Built from the same arguments and the same error as the request below, so the exit texts
    // belong to the box the user sees.
    Box box = recordBox(kind, std::string(a), std::string(b), error);
    WarningOutcome outcome;
    outcome.button = prompter_.ask(warningRequest(kind, a, b, error));
    // With an exit text the program is to end whatever button came back. exitOnNo counts only for
    // the answer No, so InvalidKey answered with Yes leaves endsProgram false.
    if (box.exitText) {
        outcome.endsProgram = true;
        outcome.exitText = box.exitText;
    } else if (box.exitOnNo && outcome.button == kButtonNo) {
        outcome.endsProgram = true;
        outcome.exitText = box.exitOnNo;
    }
    // The error belonged to this warning, whether its box showed it or not: a later warning
    // reports a later failure.
    error_ = {};
    // A captured error goes before the last one in the choice above, so one left in place would
    // show up again in the next warning.
    if (store_) store_->clearCapturedError();
    return outcome;
}

}  // namespace qv
