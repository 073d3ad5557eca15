// Runs a pass over records (export, import, Send, Receive) in the progress window: 25 records
// a step, the percentage after each, Cancel seen between steps.
#pragma once

#include <QString>

#include "platform/qt/progress_window.h"

namespace qv {

// `Pass` has step(count), false once it has ended, and percent(). True when the pass ran to
// its end; false when the user cancelled it.
template <class Pass>
bool runPassWithProgress(Pass& pass, QWidget* parent, const QString& heading,
                         const QString& status = {}) {
    ProgressWindow progress(parent);
    progress.begin(heading.toStdString(), 100);
    if (!status.isEmpty()) progress.setStatus(status);
    bool cancelled = false;
    while (pass.step(kProgressRecordsPerStep)) {
        progress.advance(pass.percent());
        if (progress.cancelRequested()) {
            cancelled = true;
            // A pass with work left after Cancel (keys to build again) does it in steps too,
            // so the window keeps answering until it closes.
            if constexpr (requires { pass.cancel(); }) {
                pass.cancel();
                while (pass.step(kProgressRecordsPerStep)) progress.advance(pass.percent());
            }
            break;
        }
    }
    progress.advance(pass.percent());
    progress.finish(cancelled);
    return !cancelled;
}

}  // namespace qv
