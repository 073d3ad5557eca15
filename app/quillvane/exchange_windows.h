// The File menu's Import, Export and Synchronization items.
#pragma once

#include <string>

namespace qv {

class MainFrame;
class Prompter;
class Store;

// Gives the frame's import, export and synchronisation commands their windows. The remembered
// synchronisation file starts as "SyncSch.syn" in `dataFolder`.
void wireExchangeWindows(MainFrame& frame, Store& store, Prompter& prompter,
                         const std::string& dataFolder);

}  // namespace qv
