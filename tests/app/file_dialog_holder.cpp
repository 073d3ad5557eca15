// Holds the store as the program does (its own connection, the data folder as the current
// folder) and opens every file dialog of the program on the data folder, each cancelled once it
// has listed the store's files with their types. Commands on stdin, one per line:
//   dialogs      opens them one after the other; prints "dialogs N" (N dialogs listed the
//                store's files) or "failed: WHY"
//   add NAME     adds a holiday named NAME and commits it; prints "added"
// Prints "ready" once the store is open. Every line is flushed at once.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "exchange/ui/file_chooser.h"
#include "exchange/ui/report_run.h"
#include "platform/clock.h"
#include "platform/qt/file_dialogs.h"
#include "schedule/ui/task_file_dialogs.h"
#include "script/ui/script_windows.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace {

class NoBoxes : public qv::Prompter {
  public:
    int ask(const qv::MessageBoxRequest& request) override { return request.defaultButton; }
};

// Whether the open dialog's model shows the type of every store file in `folder`: it has then
// looked at each of them as closely as it ever will.
bool storeFilesListed(QFileDialog& dialog, const QString& folder) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) return false;
    // A file the name filter leaves out is still looked at, only not shown: show it greyed.
    if (!model->nameFilterDisables()) model->setNameFilterDisables(true);
    for (const char* name : {"QV97", "QV97-wal", "QV97-shm"}) {
        const QModelIndex index = model->index(folder + "/" + name, 2);
        if (!index.isValid() || model->data(index).toString().isEmpty()) return false;
    }
    return true;
}

// Runs `open` (which shows one modal file dialog) and cancels the dialog once it has listed the
// store's files; false when it never did within the time allowed.
bool runCancelled(const std::function<void()>& open, const QString& folder) {
    bool listed = false;
    int polls = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        listed = storeFilesListed(*dialog, folder);
        if (listed || ++polls > 1500) dialog->reject();
    });
    poll.start();
    open();
    return listed;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = QDir::currentPath();
    qv::Store store;
    if (store.open(qv::mainStorePath(folder.toStdString()), qv::StoreFileKind::Main) !=
        qv::StoreCode::Ok) {
        std::cout << "failed: " << store.lastError().describe() << std::endl;
        return 1;
    }
    qv::Table<qv::HolidaysRecord> holidays(store);
    if (holidays.open() != qv::StoreCode::Ok) {
        std::cout << "failed: " << store.lastError().describe() << std::endl;
        return 1;
    }
    NoBoxes prompter;
    qv::SystemClock clock;
    qv::ScriptWindowServices scripts{store, prompter, clock};
    const qv::FileChooser exchange = qv::dialogFileChooser();
    const QString all = QStringLiteral("All Files (*)");
    const std::vector<std::function<void()>> dialogs = {
        // The task forms: Select a Program, the alarm's sound file.
        [&] { qv::openFileDialog(nullptr, "Program", folder, qv::programFileFilters()); },
        [&] { qv::openFileDialog(nullptr, "Sound", folder, qv::soundFileFilters()); },
        // File > Import, Export and Synchronization.
        [&] { exchange.save(nullptr, "Export", "QV97.TXT", all); },
        [&] { exchange.open(nullptr, "Import", all); },
        // A report's "Save as PDF".
        [&] {
            qv::saveReportPdf({"Schedule", {}, {}}, {}, prompter, nullptr, {});
        },
        // Scripting: Export, Import, the item form's file fields.
        [&] {
            scripts.askFile(nullptr, {"Export to File", folder, all, true});
        },
        [&] {
            scripts.askFile(nullptr, {"Choose File to Import", {}, all});
        },
        // The e-mail form's attachment.
        [&] { qv::chooseFileToOpen(nullptr, "Choose a File", {}, all); },
    };
    std::cout << "ready" << std::endl;
    std::string line;
    qv::Date nextDate = 80000;
    while (std::getline(std::cin, line)) {
        if (line == "dialogs") {
            int listed = 0;
            for (const auto& open : dialogs) listed += runCancelled(open, folder) ? 1 : 0;
            std::cout << "dialogs " << listed << std::endl;
        } else if (line.rfind("add ", 0) == 0) {
            qv::HolidaysRecord holiday;
            holiday.HolidayDate = nextDate++;
            holiday.Holiday = line.substr(4);
            if (holidays.add(holiday) != qv::StoreCode::Ok)
                std::cout << "failed: " << store.lastError().describe() << std::endl;
            else
                std::cout << "added" << std::endl;
        }
    }
    return 0;
}
