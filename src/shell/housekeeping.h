// The Setup window's housekeeping commands: each asks "Housekeeping" first and does nothing
// unless the answer is Yes.
#pragma once

#include <string>

namespace qv {

class Prompter;
class ScriptQueue;
class Store;

enum class HousekeepingCommand {
    ClearDisabledTasks,
    ClearCompletedTasks,
    ClearToDoList,
    ResetWindowSettings,
    ClearScriptQueue,
};

class Housekeeping {
  public:
    // `store` (the main store of the calling thread) and `queue` may be null: the commands
    // that need them are then unavailable. The two INI paths are POSITION.INI and the
    // settings file, both cleared by ResetWindowSettings.
    Housekeeping(Prompter& prompter, Store* store, ScriptQueue* queue, std::string positionIni,
                 std::string settingsIni);

    bool available(HousekeepingCommand command) const;
    void run(HousekeepingCommand command);

    void clearDisabledTasks();
    void clearCompletedTasks();
    void clearToDoList();
    void resetWindowSettings();
    void clearScriptQueue();

  private:
    bool confirm(const char* question);
    void done(const char* message);
    Prompter& prompter_;
    Store* store_;
    ScriptQueue* queue_;
    std::string positionIni_;
    std::string settingsIni_;
};

}  // namespace qv
