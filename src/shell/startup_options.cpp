// Command-line switches of the main program.
#include "shell/startup_options.h"

namespace qv {

StartupOptions parseStartupOptions(const std::vector<std::string>& args) {
    StartupOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--data") {
            ++i;  // its value is a folder, whatever it looks like
            continue;
        }
        // A whole argument only: paths such as "--data=/srv/Inbox" contain "/I" too.
        if (arg == "/I" || arg == "/i" || arg == "--inactive") options.inactive = true;
    }
    return options;
}

}  // namespace qv
