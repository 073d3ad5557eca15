// The running processes of this user as /proc shows them, for ending a program by name.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct ProcessEntry {
    int pid = 0;
    std::string executable;     // full path of the executable, empty when unreadable
    std::string firstArgument;  // argv[0] as the process was started
};

// Every process of the current user except this one.
std::vector<ProcessEntry> listOwnProcesses();

// Whether the process is an instance of `executable`: a name with a '/' is compared with the
// executable's full path (after resolving links); a bare name with the executable's file name
// or the file name of argv[0] (programs started through an interpreter or a link).
bool processMatches(const ProcessEntry& entry, const std::string& executable);

}  // namespace qv
