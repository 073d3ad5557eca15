/*
 * Moves macros between disk and a MacroList and turns failures into message boxes, so callers need
 * only look at the returned flag. Loading and merging share ReadMacroForEditing, which settles
 * whether a file is usable before its events reach the list. Saving picks a writer by file name,
 * and both writers end in writeFileReplacing. Nothing is kept here between calls; the accepted
 * edit warning lives in the caller's IniFile.
 */
#include "macroedit/macro_editor.h"

#include <QDir>
#include <QStandardPaths>

#include "core/replacing_file.h"
#include "macroedit/macro_export.h"
#include "macroedit/macro_file.h"
#include "script/script_file_format.h"
#include "script/script_file_io.h"

namespace qv {

namespace {

// `what` must end in a space, since the path is appended directly.
void reportError(Prompter& prompter, const std::string& what, const std::string& path, int error) {
    prompter.ask({"Error", what + path + " \n" + fileErrorText(error), BoxIcon::Exclamation,
                  kButtonOk, kButtonOk});
}

// std::tolower is undefined for negative values other than EOF and char may be signed, hence the
// step through unsigned char.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string configFile(const char* name) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quilltape";
    // Creates missing parent folders too, so that a first run has somewhere to write.
    QDir().mkpath(folder);
    return (folder + "/" + name).toStdString();
}

}  // namespace

MacroFileLoad ReadMacroForEditing(const std::string& path, Prompter& prompter) {
    MacroFileLoad load;
    MacroFileRead read = readMacroFile(path);
    // A refusal can stem from opening or from reading. Tested first, because one without an errno
    // would otherwise pass both error checks and load as an empty macro.
    if (!read.refusal.empty()) {
        prompter.ask({"Error", "Error opening " + path + " \n" + read.refusal + ".",
                      BoxIcon::Exclamation, kButtonOk, kButtonOk});
        return load;
    }
    if (read.openError) {
        reportError(prompter, "Error opening ", path, read.openError);
        return load;
    }
    // No return here: the whole records read before the error are still offered for editing.
    // readMacroFile zeroes ignoredBytes in this case, so the next box does not follow.
    if (read.readError) reportError(prompter, "Error reading ", path, read.readError);
    if (read.ignoredBytes) {
        prompter.ask({"Warning",
                      path + " does not end with a whole event: the last " +
                          std::to_string(read.ignoredBytes) +
                          (read.ignoredBytes == 1 ? " byte was" : " bytes were") + " ignored.",
                      BoxIcon::Exclamation, kButtonOk, kButtonOk});
    }
    load.ok = true;
    load.events = std::move(read.events);
    return load;
}

bool LoadMacro(MacroList& list, const std::string& path, Prompter& prompter) {
    // Emptied before reading, so a failed load leaves an empty list, whereas a failed
    // MergeMacroFile leaves the list as it was.
    list.clear();
    MacroFileLoad load = ReadMacroForEditing(path, prompter);
    if (!load.ok) return false;
    list.load(load.events);
    return true;
}

bool MergeMacroFile(MacroList& list, std::size_t position, const std::string& path,
                    Prompter& prompter) {
    MacroFileLoad load = ReadMacroForEditing(path, prompter);
    if (!load.ok) return false;
    list.merge(position, load.events);
    return true;
}

bool SaveMacro(const MacroList& list, const std::string& path, Prompter& prompter) {
    if (const int error = writeMacroFile(path, list.events())) {
        reportError(prompter, "Error opening ", path, error);
        return false;
    }
    return true;
}

bool ExportMacroScript(const MacroList& list, const std::string& path, Prompter& prompter) {
    std::string text;
    for (const ScriptLineRecord& line : macroScriptLines(list.events()).lines) {
        text += formatScriptLine(line);
    }
    const int error = writeFileReplacing(path, text);
    if (error) reportError(prompter, "Error opening ", path, error);
    prompter.ask({"Warning", kExportWarning, BoxIcon::Exclamation, kButtonOk, kButtonOk});
    return error == 0;
}

SaveKind saveKindFor(const std::string& path) {
    const auto slash = path.rfind('/');
    // For "/home/a.b/Take" only "take" is examined, so the folder's full stop does not count and
    // the result is Macro. As ".mac" is tested first, "take.mac.qvs" is a macro too.
    const std::string name = lower(slash == std::string::npos ? path : path.substr(slash + 1));
    if (name.find(".mac") != std::string::npos) return SaveKind::Macro;
    if (name.find(".qvs") != std::string::npos) return SaveKind::Script;
    if (name.find('.') != std::string::npos) return SaveKind::BadExtension;
    return SaveKind::Macro;
}

bool SaveOrExport(const MacroList& list, const std::string& path, Prompter& prompter) {
    switch (saveKindFor(path)) {
        case SaveKind::Macro:
            return SaveMacro(list, path, prompter);
        case SaveKind::Script:
            return ExportMacroScript(list, path, prompter);
        case SaveKind::BadExtension:
            prompter.ask({"Error", "The file extension must be .MAC or .QVS", BoxIcon::Exclamation,
                          kButtonOk, kButtonOk});
            return false;
    }
    return false;
}

std::string quilltapeSettingsPath() {
    return configFile("quilltape.ini");
}

std::string quilltapePlacementPath() {
    return configFile("POSITION.INI");
}

bool confirmDirectEdit(IniFile& settings, Prompter& prompter) {
    // Only the exact value "1" skips the question. A No is not stored, so the next edit asks
    // again.
    if (settings.readString(kWarnedSection, kWarnedKey) == "1") return true;
    const int answer = prompter.ask(
        {"Warning", kDirectEditWarning, BoxIcon::Exclamation, kButtonYes + kButtonNo, kButtonNo});
    if (answer != kButtonYes) return false;
    settings.writeString(kWarnedSection, kWarnedKey, "1");
    return true;
}

}  // namespace qv
