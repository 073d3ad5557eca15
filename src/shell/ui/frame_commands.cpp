// Captions and help texts of the main menu.
#include "shell/ui/frame_commands.h"

#include <iterator>

namespace qv {

namespace {
using C = FrameCommand;
// Each row holds a command, its menu path, its caption and its help text. "|" separates menu
// levels, so "&File|&Import" is the Import submenu of File, and "&" marks the access key. The rows
// must stand in the order of the FrameCommand values, because frameCommandText uses the value as
// an index: value 0 has to be Setup and value 1 PrintSetup. Captions repeat, such as "&Schedule"
// under both Import and Export, so only the command identifies a row. The help text may be empty,
// as for ReportBrief.
constexpr FrameCommandText kTexts[] = {
    {C::Setup, "&File", "&Setup", "Set preferences"},
    {C::PrintSetup, "&File", "Print Setup ...", "Setup printer"},
    {C::ImportSchedule, "&File|&Import", "&Schedule", "Import from a Comma-Delimited Text File"},
    {C::ImportContacts, "&File|&Import", "&Contacts",
     "Import Contacts from a Comma-Delimited File"},
    {C::ImportTodo, "&File|&Import", "&To Do", "Import To Do List from Comma-Delimited File"},
    {C::ExportSchedule, "&File|&Export", "&Schedule", "Export to a Comma-Delimited Text File"},
    {C::ExportContacts, "&File|&Export", "&Contacts",
     "Export Contacts to Comma-Delimited Text File"},
    {C::ExportTodo, "&File|&Export", "&To Do", "Export To Do List to Comma-Delimited File"},
    {C::Synchronize, "&File", "S&ynchronization", "Send/Receive between Quillvane databases"},
    {C::ViewLog, "&File", "View &Log", "Browse the Usage Log"},
    {C::Exit, "&File", "E&xit", "Exit this application"},
    {C::ViewSchedule, "&Browse", "&View Schedule", "Browse Schedule"},
    {C::AddMessage, "&Browse|&Wizards", "Add &Message", "Add a message to be displayed"},
    {C::AddProgram, "&Browse|&Wizards", "Add &Program", "Add a program to the schedule"},
    {C::GenericAdd, "&Browse|&Wizards", "Generic &Add", "Add a message, program, both or neither"},
    {C::ToDoList, "&Browse", "&To Do List", "To Do List"},
    {C::Contacts, "&Browse", "&Contacts", "Browse Contacts"},
    {C::EmailMessages, "&Browse", "&Email Messages", "Email Messages"},
    {C::ClipboardSaver, "&Browse", "Clip&board Saver", "Browse Clipboard Saver"},
    {C::ScheduleCategories, "&Browse", "Schedule Cate&gories", "Browse Categories"},
    {C::ContactCategories, "&Browse", "Contact Categories", "Browse Contact Categories"},
    {C::ReportBrief, "&Reports|&Schedule", "&Brief Schedule", ""},
    {C::ReportDateOrder, "&Reports|&Schedule", "&All in Date Order", "Print ordered by Date"},
    {C::ReportCategoryOrder, "&Reports|&Schedule", "All in &Category Order",
     "Print ordered by Category"},
    {C::ReportSpecificCategory, "&Reports|&Schedule", "&Specific Category",
     "Print schedule for one category only"},
    {C::ReportContacts, "&Reports", "&Contacts", "List of Contacts"},
    {C::ReportCategories, "&Reports", "Cate&gories", "Print ordered by Category"},
    {C::ReportTodoPriority, "&Reports|&To Do List", "&Priority", "Print To Do List by Priority"},
    {C::ReportTodoCategory, "&Reports|&To Do List", "&Category", "Print To Do List by Category"},
    {C::Tile, "&Window", "T&ile", "Make all open windows visible"},
    {C::Cascade, "&Window", "&Cascade", "Stack all open windows"},
    {C::ArrangeIcons, "&Window", "&Arrange Icons", "Align all window icons"},
    {C::HelpContents, "&Help", "&Contents", "View the contents of the help file"},
    {C::HelpSearch, "&Help", "&Search for Help On...", "Search for help on a subject"},
    {C::HelpHowTo, "&Help", "&How to Use Help", "How to use Windows Help"},
    {C::EmailUs, "&Help", "&Email Us", ""},
    {C::HomePage, "&Help", "Home &Page", ""},
    {C::About, "&Help", "&About", "About this program"},
};
// Catches a command added without its row, or a row without its command, at compile time. It
// compares the number of rows and not their order: two swapped rows still compile, and each
// command then shows the other's texts.
static_assert(std::size(kTexts) == kFrameCommandCount);
}  // namespace

// Sets count to the number of rows and returns the first one. The table is static, so the pointer
// stays valid for the whole run and the caller must not free it.
const FrameCommandText* frameCommandTexts(std::size_t& count) {
    count = std::size(kTexts);
    return kTexts;
}

// A direct lookup with no search and no range check: the command's value must lie between 0 and
// kFrameCommandCount - 1. The reference points into the static table and stays valid.
const FrameCommandText& frameCommandText(FrameCommand command) {
    return kTexts[static_cast<std::size_t>(command)];
}

}  // namespace qv
