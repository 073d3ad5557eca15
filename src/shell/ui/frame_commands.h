// The commands of the main frame's menu bar, with the captions and status-bar help texts
// the menus show.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv {

enum class FrameCommand : int {
    Setup,
    PrintSetup,
    ImportSchedule,
    ImportContacts,
    ImportTodo,
    ExportSchedule,
    ExportContacts,
    ExportTodo,
    Synchronize,
    ViewLog,
    Exit,
    ViewSchedule,
    AddMessage,
    AddProgram,
    GenericAdd,
    ToDoList,
    Contacts,
    EmailMessages,
    ClipboardSaver,
    ScheduleCategories,
    ContactCategories,
    ReportBrief,
    ReportDateOrder,
    ReportCategoryOrder,
    ReportSpecificCategory,
    ReportContacts,
    ReportCategories,
    ReportTodoPriority,
    ReportTodoCategory,
    Tile,
    Cascade,
    ArrangeIcons,
    HelpContents,
    HelpSearch,
    HelpHowTo,
    EmailUs,
    HomePage,
    About,
};
inline constexpr std::size_t kFrameCommandCount = static_cast<std::size_t>(FrameCommand::About) + 1;

struct FrameCommandText {
    FrameCommand command;
    std::string_view menuPath;  // menus above the item, separated by '|' ("&File|&Import")
    std::string_view caption;   // the item as shown
    std::string_view help;      // status-bar help; blank for none
};

// Every item in menu order.
const FrameCommandText* frameCommandTexts(std::size_t& count);
const FrameCommandText& frameCommandText(FrameCommand command);

}  // namespace qv
