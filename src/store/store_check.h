// A store file damaged in the middle (pages overwritten by a disk fault or another program):
// SQLite's quick check at open, bounded in time, and the salvage of whatever can still be read
// into a new file, leaving the damaged one as it is. SQLite files only: a store on a server
// has neither, its server keeps its own pages whole (write-ahead log, recovery), so its
// opener does not run them.
#pragma once

#include <string>

#include "platform/prompter.h"

namespace qv {

struct [[nodiscard]] StoreCheck {
    enum class Result {
        Sound,     // the quick check found nothing wrong (or the file does not exist yet)
        Damaged,   // the file cannot be trusted
        Unchecked  // the time ran out before the check finished: used as it is
    };
    Result result = Result::Sound;
    std::string problem;  // SQLite's first complaint, for a damaged file
};

// Runs SQLite's quick check on the file through a read-only connection of its own, stopping
// after `timeLimitMs`.
StoreCheck quickCheckStore(const std::string& path, int timeLimitMs = 3000);

struct StoreSalvage {
    bool ok = false;
    std::string copyPath;       // the byte-for-byte copy of the damaged file
    std::string recoveredPath;  // the new file with what could be read
    int rowsRecovered = 0;
    int tablesIncomplete = 0;  // tables with rows that could not be read
    std::string error;         // why nothing could be recovered
};

// Copies the damaged file to "<path>.damaged-<stamp>" and reads every table that can still be
// read, row by row, into "<path>.recovered-<stamp>" (the schema, then the rows, then the
// indexes). `stamp` names the pair ("20261214-183000"). The damaged file is only read.
StoreSalvage salvageStore(const std::string& path, const std::string& stamp);

// The check at open, with its one box: a damaged store is named once and the user is offered
// the salvage (Yes/No, No the default); the outcome is told in a second box only after Yes.
// Returns true when the store may be used, false when the program must end ("Disk Error").
bool CheckStoreAtOpen(const std::string& path, Prompter& prompter, const std::string& stamp);

}  // namespace qv
