// The To Do and contact reports: their columns, rows and readers.
#include "exchange/organizer_reports.h"

#include <functional>
#include <utility>

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "exchange/key_order_reader.h"

namespace qv {

namespace {

QString qs(std::string_view text) {
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString field(const std::string& text) {
    return qs(withoutTrailingBlanks(text));
}

QString stacked(std::initializer_list<QString> lines) {
    QStringList list(lines);
    // Empty texts keep their line, so a contact without a second address line still shows the
    // third one on line three, level with its heading.
    return list.join(QLatin1Char('\n'));
}

}  // namespace

QString reportTitle(std::string_view defaultTitle, const QString& userTitle) {
    const QString title = userTitle.trimmed();
    // The user's title is printed without the blanks around it.
    return title.isEmpty() ? qs(defaultTitle) : title;
}

QString reportPrintDate(Date today, const std::string& dateFormat) {
    return QStringLiteral("Printed ") + qs(FormatDate(today, dateFormat));
}

ReportDefinition todoReportDefinition(const QString& title, const QString& footer) {
    // The header is left empty, so the layout reserves no band for it. The column numbers are
    // shares of their sum, not fixed widths: they add up to 104, which gives "To Do" 54/104, about
    // half the page.
    return {title,
            {},
            {{QStringLiteral("Priority"), 8},
             {QStringLiteral("Category"), 20},
             {QStringLiteral("To Do"), 54},
             {QStringLiteral("Done"), 6},
             {QStringLiteral("Completion Date"), 16}},
            footer};
}

ReportRow todoReportRow(const TodoRecord& item, const std::string& dateFormat) {
    return {QString::number(item.Priority), field(item.Category), field(item.ToDo),
            item.Done ? QStringLiteral("Yes") : QStringLiteral("No"),
            qs(FormatDate(item.CompletionDate, dateFormat))};
}

std::unique_ptr<ReportReader> todoByPriorityReader(Store& store, std::string dateFormat) {
    return std::make_unique<KeyOrderReader<TodoRecord>>(
        store, TodoKey::KeyPriority, "Todo",
        [dateFormat = std::move(dateFormat)](const TodoRecord& item) {
            return todoReportRow(item, dateFormat);
        });
}

std::unique_ptr<ReportReader> todoByCategoryReader(Store& store, std::string category,
                                                   std::string dateFormat) {
    // Held as the concrete type because setRange is not called through ReportReader. It must be
    // set before start(), which counts the range for the progress total.
    auto reader = std::make_unique<KeyOrderReader<TodoRecord>>(
        store, TodoKey::KeyCategory, "Todo",
        [dateFormat = std::move(dateFormat)](const TodoRecord& item) {
            return todoReportRow(item, dateFormat);
        });
    // The key ignores letter case, so "general" items follow "General" directly.
    std::string wanted(withoutTrailingBlanks(category));
    // The same text positions the key and tests each record. Reading ends at the first item of
    // another category, so this relies on the key keeping a category's items together.
    reader->setRange({wanted}, [wanted](const TodoRecord& item) {
        return sameTextNoCase(item.Category, wanted);
    });
    return reader;
}

ReportDefinition contactReportDefinition(const QString& footer) {
    // Shares sized so that each column's longest heading fits on A4 and Letter paper.
    return {qs(kContactReportTitle),
            {},
            {{QStringLiteral("Last Name\nFirst Name\nContact Category"), 32},
             {QStringLiteral("Address Line 1\nAddress Line 2\nAddress Line 3"), 38},
             {QStringLiteral("Postal Code\nFax"), 22},
             {QStringLiteral("Work/Day Phone\nHome/Evening Phone\nOther Phone"), 36},
             {QStringLiteral("Email\nWeb Site"), 52}},
            footer};
}

ReportRow contactReportRow(const ContactRecord& c) {
    // Each stack follows the line order of its heading in contactReportDefinition, so a field
    // moved here has to move there as well.
    return {stacked({field(c.LastName), field(c.FirstName), field(c.ContactCategory)}),
            stacked({field(c.AddressLine1), field(c.AddressLine2), field(c.AddressLine3)}),
            stacked({field(c.PostalCode), field(c.Fax)}),
            stacked({field(c.WorkDayPhone), field(c.HomeEveningPhone), field(c.OtherPhone)}),
            stacked({field(c.Email), field(c.WebSite)})};
}

std::unique_ptr<ReportReader> contactReportReader(Store& store) {
    // No range or filter is set, so every record becomes a row and the expected count is that of
    // the whole table.
    return std::make_unique<KeyOrderReader<ContactRecord>>(store, ContactKey::KeyCategory,
                                                           "Contact", contactReportRow);
}

}  // namespace qv
