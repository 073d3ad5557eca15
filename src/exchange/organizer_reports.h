// The organizer's reports: the To Do list by priority or by category, and the contacts. Each
// has its definition (title, print date, columns), the row of one record, and a reader that
// walks its table in the report's key order.
#pragma once

#include <memory>
#include <string>

#include "exchange/report_engine.h"
#include "exchange/report_run.h"
#include "store/records.h"
#include "store/store.h"

namespace qv {

inline constexpr std::string_view kTodoByPriorityTitle = "To Do List - By Priority";
inline constexpr std::string_view kTodoByCategoryTitle = "To Do List - By Category";
inline constexpr std::string_view kTodoTitlePrefix = "To Do List - ";
inline constexpr std::string_view kContactReportTitle = "Report the Contact File";

// The printed title: the user's when it is not blank, else the report's own.
QString reportTitle(std::string_view defaultTitle, const QString& userTitle);

// The footer's print date: "Printed " and the date in the user's date picture.
QString reportPrintDate(Date today, const std::string& dateFormat);

// "Priority", "Category", "To Do", "Done", "Completion Date".
ReportDefinition todoReportDefinition(const QString& title, const QString& footer);
// The completion date in the date picture, blank when there is none.
ReportRow todoReportRow(const TodoRecord& item, const std::string& dateFormat);

// Every item in TDO:KeyPriority order.
std::unique_ptr<ReportReader> todoByPriorityReader(Store& store, std::string dateFormat);
// The items of one category (letter case ignored) in TDO:KeyCategory order.
std::unique_ptr<ReportReader> todoByCategoryReader(Store& store, std::string category,
                                                   std::string dateFormat);

// The thirteen fields stacked in five columns, three lines a contact.
ReportDefinition contactReportDefinition(const QString& footer);
ReportRow contactReportRow(const ContactRecord& contact);
// Every contact in C_:KeyCategory order.
std::unique_ptr<ReportReader> contactReportReader(Store& store);

}  // namespace qv
