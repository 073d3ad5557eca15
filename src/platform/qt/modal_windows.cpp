/*
 * Dismisses the visible modal top-level windows and returns how many it acted on.
 */
#include "platform/qt/modal_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace qv {

int closeModalWindows() {
    // Collected first, in pointers that turn null on deletion, because dismissing one window can
    // destroy another in the list.
    std::vector<QPointer<QWidget>> modal;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) modal.emplace_back(widget);
    }
    int closed = 0;
    for (const QPointer<QWidget>& widget : modal) {
        if (!widget) continue;  // went with another one
        if (auto* dialog = qobject_cast<QDialog*>(widget.data())) {
            dialog->reject();
        } else {
            widget->close();
        }
        ++closed;
    }
    return closed;
}

}  // namespace qv
