// EditMacro: the event list of the open macro with its buttons, and recording into it or
// playing it on the desktop.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/ini_file.h"
#include "macroedit/macro_list.h"
#include "macroedit/macro_recording.h"
#include "platform/input_journal.h"
#include "platform/prompter.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace qv {

class EditMacroWindow : public QWidget {
    Q_OBJECT
  public:
    EditMacroWindow(Prompter& prompter, IniFile& settings, QWidget* parent = nullptr);
    ~EditMacroWindow() override;

    // Loads the macro the window edits: the file given, or the one chosen in "Select Macro".
    // False when there is nothing to edit (the choice was cancelled or the file could not be
    // opened); the caller then closes the window.
    bool openMacro(const std::string& path);

    // The file dialogs; tests replace them. Each returns the chosen path or an empty text.
    std::function<QString(const QString& title, const QString& filter)> chooseOpenFile;
    std::function<QString(const QString& title, const QString& filter, const QString& proposal)>
        chooseSaveFile;
    // Where recording and playing go; without them the commands say they are not possible.
    std::function<std::unique_ptr<InputRecorder>()> makeRecorder;
    std::function<std::unique_ptr<InputPlayer>()> makePlayer;

    const MacroList& macro() const { return macro_; }
    const std::string& path() const { return path_; }
    QTreeWidget* list() const { return list_; }
    QCheckBox* advancedMode() const { return advanced_; }
    QPushButton* recordButton() const { return recordButton_; }
    int selectedRow() const;
    void selectRow(int row);

    // The buttons.
    void addEvent();
    void editEvent();
    void deleteEvent();
    void faster();
    void slower();
    void filterMouse();
    void moveUp();
    void moveDown();
    void mergeMacro();
    void saveMacro();
    void exitWindow();

    // Recording into the macro (after the selected event) and playing it.
    bool recording() const { return recorder_ != nullptr; }
    void startRecording();
    // `byClick`: the stop came from a click in this program, which is not kept.
    void stopRecording(bool byClick);
    void playMacro(double speed = 1.0);
    bool playing() const { return player_.joinable(); }

  signals:
    void closed();
    void statusChanged(const QString& text);
    void playFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refill(int selectRow);
    std::optional<MacroEvent> runEntryForm(const MacroEvent& event);
    void finishPlaying();

    Prompter& prompter_;
    IniFile& settings_;
    MacroList macro_;
    std::string path_;
    QTreeWidget* list_;
    QCheckBox* advanced_;
    QPushButton* recordButton_;
    QPushButton* playButton_;

    std::unique_ptr<InputRecorder> recorder_;
    std::mutex recordingLock_;
    MacroRecording recording_;  // guarded by recordingLock_: filled on the recorder's thread
    std::thread player_;
    std::atomic<bool> stopPlaying_{false};
};

}  // namespace qv
