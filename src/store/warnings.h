// The standard warnings of the store: one routine that shows a warning of a given kind with up
// to two text arguments through the Prompter and returns the button pressed. Warnings that
// end the program say so in their outcome; the caller returns that up to main.
#pragma once

#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "store/store_status.h"

namespace qv {

class Store;

enum class WarningKind {
    InvalidFile,
    InvalidKey,
    KeyRebuildError,
    CreateError,
    CreateOpenError,
    Range,
    NotADate,
    RestrictUpdate,
    RestrictDelete,
    InsertError,
    UpdateError,
    RetryChange,
    DeleteError,
    RetryDelete,
    InsertNotAllowed,
    ChangeNotAllowed,
    DeleteNotAllowed,
    DuplicateKey,
    AutoNumberFailed,
    LoadError,
    ConfirmStopLoading,
    EmptyFile,
    EndOfViewedFile,
    DiskError,
    ProcessWriteError,
    ConfirmDelete,
    TransactionError,
    RecordFetchError,
    ViewOpenError,
    ChangedMeanwhile,
};

struct WarningOutcome {
    int button = kButtonOk;  // OK = 1, Yes = 2, No = 4, Retry = 16, Cancel = 64
    bool endsProgram = false;
    std::string exitText;  // the short text the program ends with ("Invalid File!")
};

// The box of a warning: caption, text, icon, buttons and preselected button. `error` is the
// error as the warnings embed it ("Creates Duplicate Key (40)").
MessageBoxRequest warningRequest(WarningKind kind, std::string_view a, std::string_view b,
                                 const StoreError& error);

class StoreWarnings {
  public:
    // `store` (may be null) supplies the error: the captured one when there is one, else the
    // store's last error.
    explicit StoreWarnings(Prompter& prompter, Store* store = nullptr)
        : prompter_(prompter), store_(store) {}

    // Shows the warning and returns the button pressed. The error it was given (setError) or
    // found captured is used up by it, even when its box does not show an error.
    WarningOutcome Warning(WarningKind kind, std::string_view a = {}, std::string_view b = {});
    // The error to show when there is no store, or instead of the store's.
    void setError(const StoreError& error) { error_ = error; }

    Prompter& prompter() const { return prompter_; }

  private:
    Prompter& prompter_;
    Store* store_;
    StoreError error_;
};

}  // namespace qv
