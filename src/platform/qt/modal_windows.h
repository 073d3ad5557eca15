// Closing the modal boxes and dialogs that are open, as their Cancel (or No) would, so a
// program asked to end is not held by a question nobody will answer.
#pragma once

namespace qv {

// Rejects every visible modal dialog and closes every other modal window. Their event loops
// end once control returns to them. Returns how many were closed.
int closeModalWindows();

}  // namespace qv
