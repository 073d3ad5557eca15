// StartScript: insert, jump and append of a script file.
#include "script/start_script.h"

#include <string>
#include <vector>

#include "core/fixed_text.h"
#include "script/script_file_io.h"
#include "script/script_timing.h"

namespace qv {

bool StartScript(ScriptQueue& queue, const Clock& clock, int scriptingDelay, Prompter& prompter,
                 std::string_view file, std::string_view type) {
    const std::vector<ScriptQueueEntry> current = queue.snapshot();
    // The head is the "Start Script" item being performed.
    const std::int32_t depth = current.empty() ? 1 : current.front().chainDepth + 1;
    if (depth > kLongestScriptChain) return false;
    const Moment now = clock.moment();
    DueMoment moment = scriptStartMoment(now.date, now.time, scriptingDelay,
                                         current.empty() ? nullptr : &current.back());
    const char kind = type.empty() ? 'J' : type.front();
    std::vector<ScriptQueueEntry> rebuilt;
    // Everything queued behind the item being performed.
    const auto rest = [&current, &rebuilt] {
        if (current.size() > 1) rebuilt.insert(rebuilt.end(), current.begin() + 1, current.end());
    };
    if (kind == 'A') rest();
    const std::vector<ScriptingRecord> items =
        loadScriptFileItems(std::string(withoutTrailingBlanks(file)), 0, prompter);
    for (const ScriptingRecord& item : items) {
        // An "If Time Elapsed..." line counts its seconds from the line before it.
        const DueMoment base = moment;
        rebuilt.push_back(timedEntry(item, moment, base, scriptingDelay));
        rebuilt.back().chainDepth = depth;
    }
    if (kind == 'I') {
        rest();
    } else if (kind == 'A') {
        rebuilt.push_back(endMarkerEntry(moment.date, moment.time));
    }
    queue.replaceAll(std::move(rebuilt));
    return true;
}

}  // namespace qv
