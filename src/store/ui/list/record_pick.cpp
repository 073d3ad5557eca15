/*
 * Turns a record list into a modal pick: the select command ends the dialog as accepted, and
 * runPick opens, positions and runs the list, then reads the highlighted record from it.
 */
#include "store/ui/list/record_pick.h"

#include <QAction>
#include <QDialog>
#include <algorithm>

namespace qv {

QAction* addSelectCommand(RecordListWindow& list, const QString& help) {
    QAction* select =
        list.addCommand({QStringLiteral("&Select"), help, [&list] { list.acceptPick(); }, true});
    list.setActivateCommand(select);
    return select;
}

QAction* addPickButtons(RecordListWindow& list, const PickButtons& buttons) {
    QAction* select = addSelectCommand(list, buttons.selectHelp);
    list.addButtonStretch();
    list.addButton(select);
    list.addMenuItem(select);
    list.addButton(list.closeCommand(buttons.close, buttons.closeHelp));
    return select;
}

const void* runPick(RecordListWindow& list, QWidget* parent, const KeyValues& preset) {
    if (!list.openOrWarn()) return nullptr;
    if (!preset.empty()) {
        list.model()->locate(preset);
        // A negative anchor row is raised to 0, so a row is still asked for.
        list.view()->selectRow(std::max(0, list.model()->anchorRow()));
    }
    if (ExecListDialog(&list, parent) != QDialog::Accepted) return nullptr;
    // The pointer comes from the list's own view; pickRecord copies the record at once.
    return list.highlightedRecord();
}

}  // namespace qv
