// The descriptors of every table: fields in record order, memos, keys and groups.
#include "store/table_catalog.h"

#include <initializer_list>

#include "core/fixed_text.h"

namespace qv {
namespace {

// Builds the table descriptors the store works from: fields with their byte offsets in a record
// struct, memos, keys and groups. Builder collects them in call order, so a table's fields are
// added before the keys, groups, options and identity that look them up by name. syncCopy derives
// the synchronisation layouts from finished main descriptors. The accessors keep each descriptor
// in a function-local static, and the two lists and tableByName hand out pointers to those same
// objects. Store::openTable compares versions and keys with the file, so raising a version or
// altering a key affects existing files.
template <class R, class M>
std::size_t offsetOf(M R::*member) {
    // A pointer to member needs an object to be applied to, so a default-built record serves as
    // the base. It is static and therefore built once for each pair of R and M.
    static const R probe{};
    // The distance in bytes from the start of the record to the member. Code that holds a record
    // only as void* can add it to the address to reach the field.
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                    reinterpret_cast<const char*>(&probe));
}

// The argument of Builder::key, written as a braced list, so member order is value order at the
// calls: {"KeyUser", {"User", "ID"}, false, false, true} sets noCase and leaves description null.
// A member inserted in the middle would shift the values of those calls.
struct KeyDefinition {
    const char* name;  // without prefix: "KeyDate"
    // Columns without prefix, most significant first. The list does not own its array, which lasts
    // only as long as the calling expression, so key() turns the names into indexes before it
    // returns.
    std::initializer_list<const char*> components;
    bool unique = false;
    bool primary = false;
    bool noCase = false;
    const char* description = nullptr;
};

// Collects one table's descriptor through chained calls. The typed member pointers tie a column to
// a fitting C++ type, so int32() on a std::string member does not compile. Dates, times and plain
// numbers share std::int32_t, and there only the method chosen tells them apart.
template <class R>
class Builder {
  public:
    // The length is the sum of the widths of the fields added afterwards, memos not counted, and
    // has to be changed along with them. For Link, two Int32 fields give 4 + 4 = 8.
    Builder(const char* name, const char* prefix, const char* container, int version, int length) {
        d_.name = name;
        d_.prefix = prefix;
        d_.containerName = container;
        d_.version = version;
        d_.recordLength = length;
        // The pointer is made as shared_ptr<R> and keeps that type's deleter, so the record's
        // strings are destroyed properly although the holder sees only void.
        d_.newRecord = [] { return std::shared_ptr<void>(std::make_shared<R>()); };
        // Both pointers must refer to an R, since the casts check nothing. Assignment copies the
        // strings by value, which a plain byte copy would not do.
        d_.copyRecord = [](void* to, const void* from) {
            *static_cast<R*>(to) = *static_cast<const R*>(from);
        };
    }
    Builder& text(const char* column, std::string R::*m, int width) {
        return add(column, FieldKind::Text, width, offsetOf(m));
    }
    // Takes the same member type as text(); the kind alone marks the difference.
    Builder& zeroText(const char* column, std::string R::*m, int width) {
        return add(column, FieldKind::ZeroText, width, offsetOf(m));
    }
    Builder& int32(const char* column, std::int32_t R::*m) {
        return add(column, FieldKind::Int32, 4, offsetOf(m));
    }
    Builder& int16(const char* column, std::int16_t R::*m) {
        return add(column, FieldKind::Int16, 2, offsetOf(m));
    }
    Builder& byte(const char* column, std::uint8_t R::*m) {
        return add(column, FieldKind::Byte, 1, offsetOf(m));
    }
    Builder& date(const char* column, std::int32_t R::*m) {
        return add(column, FieldKind::Date, 4, offsetOf(m));
    }
    Builder& time(const char* column, std::int32_t R::*m) {
        return add(column, FieldKind::Time, 4, offsetOf(m));
    }
    // Unlike a field, a memo is given its full name, and its column is what follows the first
    // colon: "SCH:Message" gives "Message". With no colon, find() returns npos, npos + 1 wraps to
    // 0 and the whole name becomes the column.
    Builder& memo(const char* fullName, std::string R::*m, std::size_t maximum) {
        std::string full = fullName;
        d_.memos.push_back({full, maximum, offsetOf(m), full.substr(full.find(':') + 1)});
        return *this;
    }
    Builder& key(const KeyDefinition& definition) {
        KeyDescriptor k;
        k.name = d_.prefix + definition.name;
        // Names are looked up among the fields added so far. In Schedule, where User is field 0,
        // the components Date and Time become 23 and 24.
        for (const char* c : definition.components) k.components.push_back(fieldOf(c));
        k.unique = definition.unique;
        k.primary = definition.primary;
        k.noCase = definition.noCase;
        // syncCopy relies on this default: a description equal to the key's name is renamed with
        // it, any other is kept.
        k.description = definition.description ? definition.description : k.name;
        // A key's number is its position here. Table casts its Key enumeration to int and passes
        // that on, so the order of the key() calls has to follow the enumeration.
        d_.keys.push_back(std::move(k));
        return *this;
    }
    // A group is a first field and a count with both ends included, so its members must be
    // neighbours in call order. DayOfWeekGroup runs from Sunday, field 8, to Saturday, field 14:
    // 14 - 8 + 1 = 7 fields.
    Builder& group(const char* name, const char* first, const char* last) {
        int a = fieldOf(first), b = fieldOf(last);
        d_.groups.push_back({d_.prefix + name, a, b - a + 1});
        return *this;
    }
    // Looks up both the column and the key, so it has to come after both. For Contact it stores
    // field 1 and key 0.
    Builder& identity(const char* column, const char* keyName) {
        d_.identityField = fieldOf(column);
        d_.identityKey = d_.keyIndex(d_.prefix + keyName);
        return *this;
    }
    Builder& options(const char* column, std::initializer_list<const char*> values) {
        // The index is used unchecked, so the column must have been added before. A second call
        // for the same column replaces its values.
        auto& field = d_.fields[static_cast<std::size_t>(fieldOf(column))];
        field.options.assign(values.begin(), values.end());
        return *this;
    }
    TableDescriptor build() { return d_; }

  private:
    Builder& add(const char* column, FieldKind kind, int width, std::size_t offset) {
        // The position in this list is the field's index, by which keys, groups and identity refer
        // to it. The bare column is kept beside the prefixed name so that syncCopy can put another
        // prefix in front.
        d_.fields.push_back({d_.prefix + column, kind, width, offset, column});
        return *this;
    }
    int fieldOf(const char* column) const { return d_.fieldIndex(d_.prefix + column); }

    TableDescriptor d_;
};

// Adds fields 0 (User) to 27 (SkipNextTime), 708 bytes by their widths. A field inserted here
// moves the index of those after it, and one placed between Sunday and Saturday would join
// DayOfWeekGroup.
void scheduleTimingFields(Builder<ScheduleRecord>& b) {
    using R = ScheduleRecord;
    b.text("User", &R::User, 40)
        .int32("ID", &R::ID)
        .text("TaskType", &R::TaskType, 20)
        .text("Category", &R::Category, 20)
        .text("Description", &R::Description, 40)
        .text("Command", &R::Command, 255)
        .text("Path", &R::Path, 255)
        .text("ScheduleType", &R::ScheduleType, 20)
        .byte("Sunday", &R::Sunday)
        .byte("Monday", &R::Monday)
        .byte("Tuesday", &R::Tuesday)
        .byte("Wednesday", &R::Wednesday)
        .byte("Thursday", &R::Thursday)
        .byte("Friday", &R::Friday)
        .byte("Saturday", &R::Saturday)
        .int32("Every", &R::Every)
        .byte("Every1st", &R::Every1st)
        .byte("Every2nd", &R::Every2nd)
        .byte("Every3rd", &R::Every3rd)
        .byte("Every4th", &R::Every4th)
        .byte("EveryLast", &R::EveryLast)
        .byte("LastDayofMonth", &R::LastDayofMonth)
        .text("EveryType", &R::EveryType, 20)
        .date("Date", &R::Date)
        .time("Time", &R::Time)
        .date("LastRunDate", &R::LastRunDate)
        .time("LastRunTime", &R::LastRunTime)
        .byte("SkipNextTime", &R::SkipNextTime);
}

// Completes the record with fields 28 (Alarm) to 54 (OriginalID). Their widths add 372 to the 708
// of the timing fields, which makes the 1080 given in buildSchedule; the memo is not counted.
void scheduleFields(Builder<ScheduleRecord>& b) {
    using R = ScheduleRecord;
    scheduleTimingFields(b);
    b.byte("Alarm", &R::Alarm)
        .zeroText("AlarmFile", &R::AlarmFile, 255)
        .date("AdvanceWarnDate", &R::AdvanceWarnDate)
        .time("AdvanceWarnTime", &R::AdvanceWarnTime)
        .byte("AdvanceWarned", &R::AdvanceWarned)
        .byte("Warn", &R::Warn)
        .byte("SkipIfMissed", &R::SkipIfMissed)
        .byte("NoHistory", &R::NoHistory)
        .byte("UserSkip", &R::UserSkip)
        .byte("Disabled", &R::Disabled)
        .byte("Completed", &R::Completed)
        .byte("Skipped", &R::Skipped)
        .byte("UndefinedOption1", &R::UndefinedOption1)
        .byte("UndefinedOption2", &R::UndefinedOption2)
        .text("ShiftType", &R::ShiftType, 20)
        .byte("ExceptWeekends", &R::ExceptWeekends)
        .byte("ExceptWeekdays", &R::ExceptWeekdays)
        .byte("ExceptHolidays", &R::ExceptHolidays)
        .byte("ExceptTime", &R::ExceptTime)
        .time("ExceptTimeBegin", &R::ExceptTimeBegin)
        .time("ExceptTimeEnd", &R::ExceptTimeEnd)
        .text("ExceptOther", &R::ExceptOther, 20)
        .int32("ExceptionLink", &R::ExceptionLink)
        .text("NetworkUser", &R::NetworkUser, 30)
        .date("LastChangeDate", &R::LastChangeDate)
        .time("LastChangeTime", &R::LastChangeTime)
        .int32("OriginalID", &R::OriginalID)
        .memo("SCH:Message", &R::Message, 1000);
}

TableDescriptor buildSchedule() {
    Builder<ScheduleRecord> b("Schedule", "SCH:", "s", 5, 1080);
    scheduleFields(b);
    b.options("TaskType", {"Run Program", "Display Message", "Both", "None"})
        .options("ScheduleType",
                 {"Once", "Day of Week", "Day of Month", "Monthly", "Yearly", "Custom"})
        .options("EveryType", {"minute(s)", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)"})
        .options("ShiftType", {"Skip (to Next Valid Day)", "Previous Day", "Next Day"});
    // Membership follows from field order alone. EveryOrdinal covers fields 16 to 21, so
    // LastDayofMonth is its sixth member, and ScheduleDateAndTime covers 23 to 27, which takes in
    // the last run's date and time.
    b.group("DayOfWeekGroup", "Sunday", "Saturday")
        .group("EveryOrdinal", "Every1st", "LastDayofMonth")
        .group("ScheduleDateAndTime", "Date", "SkipNextTime")
        .group("AlarmGroup", "Alarm", "AlarmFile")
        .group("AdvancedWarning", "AdvanceWarnDate", "AdvanceWarned")
        .group("Exceptions", "ShiftType", "ExceptionLink")
        .group("Synchonization", "NetworkUser", "OriginalID");
    // KeyID is the one unique key of the 13, so it is the one dropLooseKeys leaves in place.
    // KeyDateEnabled starts with Disabled: records with 0 there form one run in order of Date and
    // Time, ahead of those with 1.
    b.key({"KeyID", {"ID"}, true, true, true, "By System ID"})
        .key({"KeyUser", {"User", "ID"}, false, false, true})
        .key({"KeyDate", {"Date", "Time"}, false, false, true})
        .key({"KeyUserDate", {"User", "Date", "Time"}, false, false, true})
        .key({"KeyCategory", {"Category", "Description"}, false, false, true})
        .key({"KeyCategoryDate", {"Category", "Date", "Time"}, false, false, true})
        .key({"KeyTaskName", {"Description", "Category"}, false, false, true})
        .key({"KeyTaskType", {"TaskType", "Description"}, false, false, true})
        .key({"KeyTaskDate", {"TaskType", "Date", "Time"}, false, false, true})
        .key({"KeyDateEnabled", {"Disabled", "Date", "Time"}, false, false, true})
        .key({"KeyAdvanced",
              {"AdvanceWarned", "AdvanceWarnDate", "AdvanceWarnTime"},
              false,
              false,
              true})
        .key(
            {"KeyUserAdvanced", {"User", "AdvanceWarnDate", "AdvanceWarnTime"}, false, false, true})
        .key({"KeyOriginalID", {"OriginalID"}, false, false, true});
    b.identity("ID", "KeyID");
    return b.build();
}

TableDescriptor buildScripting() {
    using R = ScriptingRecord;
    Builder<R> b("Scripting", "SCR:", "Script", 5, 2003);
    b.int32("ID", &R::ID)
        .int32("Sequence", &R::Sequence)
        .text("Action", &R::Action, 27)
        .text("Keystrokes", &R::Keystrokes, 255)
        .int32("SecondsToWait", &R::SecondsToWait)
        .text("WaitForWindow", &R::WaitForWindow, 255)
        .text("FocusOnWindow", &R::FocusOnWindow, 255)
        .text("WindowExistance", &R::WindowExistance, 20)
        .text("WindowTitleToCheckFor", &R::WindowTitleToCheckFor, 255)
        .text("IfTimeElapsed", &R::IfTimeElapsed, 20)
        .int32("TimeElapsed", &R::TimeElapsed)
        .int32("NextTaskID", &R::NextTaskID)
        .text("NetworkUser", &R::NetworkUser, 30)
        .date("LastChangeDate", &R::LastChangeDate)
        .time("LastChangeTime", &R::LastChangeTime)
        .int32("OriginalID", &R::OriginalID)
        .int32("EmailID", &R::EmailID)
        .text("Command", &R::Command, 255)
        .text("Path", &R::Path, 255)
        .text("DDEType", &R::DDEType, 20)
        .text("DDEApplicationName", &R::DDEApplicationName, 80)
        .text("DDEApplicationTopic", &R::DDEApplicationTopic, 80)
        .text("DDELinkItem", &R::DDELinkItem, 80)
        .text("DDECommand", &R::DDECommand, 80);
    // Uniqueness is on the pair, so ID 7 may have Sequence 1 and 2 but not 1 twice. KeyEmail has
    // to stay last, because the synchronisation copy keeps only the first key.
    b.key({"KeyID", {"ID", "Sequence"}, true, true, false, "Sequence"})
        .key({"KeyEmail", {"EmailID"}, false, false, false});
    return b.build();
}

TableDescriptor buildTodo() {
    using R = TodoRecord;
    Builder<R> b("Todo", "TDO:", "ToDo", 4, 152);
    b.byte("Done", &R::Done)
        .byte("Priority", &R::Priority)
        .text("Category", &R::Category, 20)
        .text("ToDo", &R::ToDo, 80)
        .date("CompletionDate", &R::CompletionDate)
        .time("CompletionTime", &R::CompletionTime)
        .text("NetworkUser", &R::NetworkUser, 30)
        .date("LastChangeDate", &R::LastChangeDate)
        .time("LastChangeTime", &R::LastChangeTime)
        .int32("OriginalID", &R::OriginalID)
        .memo("TDO:Notes", &R::Notes, 4096)
        .memo("TDO:Resolution", &R::Resolution, 1000);
    // None of these keys is unique, so two records with the same values are accepted and
    // dropLooseKeys drops all four. The first three leave noCase at false; only KeyCategory sets
    // it.
    b.key({"KeyDone", {"Done", "Priority", "ToDo"}})
        .key({"KeyPriority", {"Priority", "Done", "ToDo"}})
        .key({"KeyToDo", {"ToDo"}})
        .key({"KeyCategory", {"Category", "Priority", "ToDo"}, false, false, true});
    return b.build();
}

TableDescriptor buildContact() {
    using R = ContactRecord;
    Builder<R> b("Contact", "C_:", "Contact", 2, 394);
    b.text("User", &R::User, 40)
        .int32("ClientID", &R::ClientID)
        .text("LastName", &R::LastName, 30)
        .text("FirstName", &R::FirstName, 20)
        .text("AddressLine1", &R::AddressLine1, 30)
        .text("AddressLine2", &R::AddressLine2, 30)
        .text("AddressLine3", &R::AddressLine3, 30)
        .text("PostalCode", &R::PostalCode, 10)
        .text("WorkDayPhone", &R::WorkDayPhone, 20)
        .text("HomeEveningPhone", &R::HomeEveningPhone, 20)
        .text("Fax", &R::Fax, 20)
        .text("OtherPhone", &R::OtherPhone, 20)
        .text("Email", &R::Email, 40)
        .text("WebSite", &R::WebSite, 60)
        .text("ContactCategory", &R::ContactCategory, 20)
        .memo("C_:Notes", &R::Notes, 1024);
    // ClientID alone must be unique. The name keys end in further columns, so that people with the
    // same LastName are ordered by FirstName and then PostalCode.
    b.key({"KeyClientID", {"ClientID"}, true, true, true})
        .key({"KeyUserClientID", {"User", "ClientID"}, false, false, true})
        .key({"KeyLastName", {"LastName", "FirstName", "PostalCode"}, false, false, true})
        .key({"KeyFirstName", {"FirstName", "LastName", "PostalCode"}, false, false, true})
        .key({"KeyWorkPhone", {"WorkDayPhone"}, false, false, true})
        .key({"KeyHomePhone", {"HomeEveningPhone"}, false, false, true})
        .key({"KeyFaxNumber", {"Fax"}, false, false, true})
        .key({"KeyEmail", {"Email"}, false, false, true})
        .key({"KeyCategory", {"ContactCategory", "LastName", "FirstName"}, false, false, true});
    b.identity("ClientID", "KeyClientID");
    return b.build();
}

TableDescriptor buildMessages() {
    using R = MessagesRecord;
    Builder<R> b("Messages", "M_:", "Messages", 3, 2214);
    // Some columns hold a colon of their own: "Mail:Server" gets the full name "M_:Mail:Server".
    // The descriptor stores the bare column too, so the full name need not be split.
    b.int32("EmailID", &R::EmailID)
        .text("MailType", &R::MailType, 12)
        .int32("ContactID", &R::ContactID)
        .text("EmailTo", &R::EmailTo, 255)
        .text("EmailToName", &R::EmailToName, 255)
        .text("EmailToGroup", &R::EmailToGroup, 20)
        .text("CC", &R::CC, 255)
        .text("BCC", &R::BCC, 255)
        .text("Subject", &R::Subject, 255)
        .text("Attachment", &R::Attachment, 255)
        .date("LastDateSent", &R::LastDateSent)
        .text("Mail:Server", &R::MailServer, 128)
        .text("Mail:User", &R::MailUser, 128)
        .text("News:Server", &R::NewsServer, 128)
        .text("News:User", &R::NewsUser, 128)
        .text("News:Password", &R::NewsPassword, 128)
        .memo("M_:Message", &R::Message, 10000);
    b.key({"KeyEmailID", {"EmailID"}, true, true, true, "Email ID"})
        .key({"KeyContact", {"ContactID", "EmailID"}, false, false, true})
        .key({"KeySubject", {"Subject"}, false, false, true})
        .key({"KeyLastDateSent", {"LastDateSent"}, false, false, true});
    b.identity("EmailID", "KeyEmailID");
    return b.build();
}

TableDescriptor buildCategories() {
    Builder<CategoriesRecord> b("Categories", "CAT:", "Categories", 2, 20);
    b.text("Category", &CategoriesRecord::Category, 20)
        .key({"KeyCategory", {"Category"}, true, true, true, "Category"});
    TableDescriptor d = b.build();
    // What a new task, to-do and wizard files under.
    d.initialValues = {"General"};
    return d;
}

TableDescriptor buildContactCategories() {
    Builder<ContactCategoriesRecord> b("ContactCategories", "CC:", "ConCat", 2, 20);
    b.text("ContactCategory", &ContactCategoriesRecord::ContactCategory, 20)
        .key({"KeyContactCategories", {"ContactCategory"}, true, true, true, "Contact Categories"});
    return b.build();
}

TableDescriptor buildLink() {
    Builder<LinkRecord> b("Link", "L:", "Link", 2, 8);
    b.int32("ID", &LinkRecord::ID)
        .int32("ClientID", &LinkRecord::ClientID)
        .key({"KeyClient", {"ClientID", "ID"}, true, false, false, "Contact and Task"})
        .key({"KeySchedule", {"ID", "ClientID"}, true, true, false, "Schedule"});
    return b.build();
}

TableDescriptor buildWindowLookup() {
    Builder<WindowLookupRecord> b("WindowLookup", "WL:", "WL", 2, 78);
    b.text("Title", &WindowLookupRecord::Title, 70)
        .date("Date", &WindowLookupRecord::Date)
        .time("Time", &WindowLookupRecord::Time)
        .key({"KeyTitle", {"Title"}, true, false, false, "Window Title"})
        .key({"KeyDate", {"Date", "Time", "Title"}, false, false, true});
    return b.build();
}

TableDescriptor buildClipboard() {
    using R = ClipboardRecord;
    Builder<R> b("Clipboard", "CLI:", "Clipboard", 3, 89);
    // KeyClipHash is unique on User and ClipHashKey together: one user cannot have the same hash
    // twice, but two users can. KeyClipDate puts ClipKeep before the date, so each user's records
    // are split by that flag first.
    b.text("User", &R::User, 40)
        .date("ClipDate", &R::ClipDate)
        .time("ClipTime", &R::ClipTime)
        .text("ClipHashKey", &R::ClipHashKey, 40)
        .byte("ClipKeep", &R::ClipKeep)
        .memo("CLI:ClipContents", &R::ClipContents, 4096)
        .key({"KeyClipDate", {"User", "ClipKeep", "ClipDate", "ClipTime"}})
        .key({"KeyClipHash", {"User", "ClipHashKey"}, true, false, true});
    return b.build();
}

TableDescriptor buildHolidays() {
    Builder<HolidaysRecord> b("Holidays", "HOL:", "Hol", 2, 25);
    b.date("HolidayDate", &HolidaysRecord::HolidayDate)
        .text("Holiday", &HolidaysRecord::Holiday, 20)
        .byte("Annual", &HolidaysRecord::Annual)
        .key({"KeyHolidayDate", {"HolidayDate"}, true, true, false, "Holiday Date"});
    return b.build();
}

TableDescriptor buildConfiguration() {
    Builder<ConfigurationRecord> b("Configuration", "CF:", "CF", 1, 120);
    // DataType is the whole unique key, so each one has a single DataValue.
    b.text("DataType", &ConfigurationRecord::DataType, 40)
        .text("DataValue", &ConfigurationRecord::DataValue, 80)
        .key({"KeyDataType", {"DataType"}, true, true, true});
    return b.build();
}

TableDescriptor buildTagFile() {
    using R = TagFileRecord;
    Builder<R> b("TagFile", "TF_:", "TagFile_", 1, 20);
    b.int32("Usr", &R::Usr)
        .int16("Tbl", &R::Tbl)
        .int32("Ptr", &R::Ptr)
        .text("Val", &R::Val, 10)
        .key({"PtrKey", {"Usr", "Tbl", "Ptr"}, true, true})
        .key({"ValKey", {"Usr", "Tbl", "Val"}});
    return b.build();
}

TableDescriptor buildTagFileP() {
    using R = TagFilePRecord;
    Builder<R> b("TagFileP", "TP_:", "TagFileP", 1, 272);
    // The same shape as TagFile, with a text Pos of 256 in place of the four-byte Ptr: 4 + 2 + 256
    // + 10 = 272.
    b.int32("Usr", &R::Usr)
        .int16("Tbl", &R::Tbl)
        .text("Pos", &R::Pos, 256)
        .text("Val", &R::Val, 10)
        .key({"PosKey", {"Usr", "Tbl", "Pos"}, true, true})
        .key({"ValKey", {"Usr", "Tbl", "Val"}});
    return b.build();
}

TableDescriptor buildScriptLine() {
    using R = ScriptLineRecord;
    Builder<R> b("ScriptLine", "EXP:", "", 1, 420);
    b.text("Type", &R::Type, 20)
        .text("Field1", &R::Field1, 80)
        .text("Field2", &R::Field2, 80)
        .text("Field3", &R::Field3, 80)
        .text("Field4", &R::Field4, 80)
        .text("Field5", &R::Field5, 80);
    return b.build();
}

// A synchronisation copy: the main layout under another prefix and container name.
TableDescriptor syncCopy(const TableDescriptor& main, const char* name, const char* prefix,
                         const char* container, int version, std::size_t keyCount,
                         std::initializer_list<const char*> memoNames) {
    TableDescriptor d = main;
    d.name = name;
    d.prefix = prefix;
    d.containerName = container;
    d.version = version;
    for (auto& f : d.fields) f.name = d.prefix + f.column;
    auto memoName = memoNames.begin();
    for (auto& m : d.memos) m.name = *memoName++;
    d.keys.resize(keyCount);
    for (auto& k : d.keys) {
        bool namedAfterKey = k.description == k.name;
        k.name = d.prefix + k.name.substr(main.prefix.size());
        if (namedAfterKey) k.description = k.name;
    }
    for (auto& g : d.groups) g.name = d.prefix + g.name.substr(main.prefix.size());
    // A synchronisation file holds no lists of its own.
    d.listedFields.clear();
    d.initialValues.clear();
    return d;
}

}  // namespace

// Every task and to-do files under a category of the Categories list.
TableDescriptor listingCategory(TableDescriptor table) {
    table.listedFields.push_back({table.fieldIndex(table.prefix + "Category"), categoriesTable});
    return table;
}

const TableDescriptor& scheduleTable() {
    static const TableDescriptor d = listingCategory(buildSchedule());
    return d;
}
const TableDescriptor& scriptingTable() {
    static const TableDescriptor d = buildScripting();
    return d;
}
const TableDescriptor& categoriesTable() {
    static const TableDescriptor d = buildCategories();
    return d;
}
const TableDescriptor& todoTable() {
    static const TableDescriptor d = listingCategory(buildTodo());
    return d;
}
const TableDescriptor& contactTable() {
    static const TableDescriptor d = buildContact();
    return d;
}
const TableDescriptor& contactCategoriesTable() {
    static const TableDescriptor d = buildContactCategories();
    return d;
}
const TableDescriptor& linkTable() {
    static const TableDescriptor d = buildLink();
    return d;
}
const TableDescriptor& windowLookupTable() {
    static const TableDescriptor d = buildWindowLookup();
    return d;
}
const TableDescriptor& clipboardTable() {
    static const TableDescriptor d = buildClipboard();
    return d;
}
const TableDescriptor& holidaysTable() {
    static const TableDescriptor d = buildHolidays();
    return d;
}
const TableDescriptor& messagesTable() {
    static const TableDescriptor d = buildMessages();
    return d;
}
const TableDescriptor& configurationTable() {
    static const TableDescriptor d = buildConfiguration();
    return d;
}
const TableDescriptor& syncScheduleTable() {
    static const TableDescriptor d =
        syncCopy(scheduleTable(), "SyncSchedule", "SSCH:", "s", 1, 13, {"SSch:Message"});
    return d;
}
const TableDescriptor& syncScriptingTable() {
    static const TableDescriptor d =
        syncCopy(scriptingTable(), "SyncScripting", "SSCR:", "scr", 2, 1, {});
    return d;
}
const TableDescriptor& syncTodoTable() {
    static const TableDescriptor d =
        syncCopy(todoTable(), "SyncTodo", "STDO:", "todo", 1, 4, {"STdo:Notes", "STdo:Resolution"});
    return d;
}
const TableDescriptor& tagFileTable() {
    static const TableDescriptor d = buildTagFile();
    return d;
}
const TableDescriptor& tagFilePTable() {
    static const TableDescriptor d = buildTagFileP();
    return d;
}
const TableDescriptor& scriptLineLayout() {
    static const TableDescriptor d = buildScriptLine();
    return d;
}

// TagFile, TagFileP and ScriptLine are in neither list, so tableByName does not find them.
const std::vector<const TableDescriptor*>& mainStoreTables() {
    static const std::vector<const TableDescriptor*> all = {
        &scheduleTable(),  &scriptingTable(),         &categoriesTable(), &todoTable(),
        &contactTable(),   &contactCategoriesTable(), &linkTable(),       &windowLookupTable(),
        &clipboardTable(), &holidaysTable(),          &messagesTable(),   &configurationTable()};
    return all;
}

const std::vector<const TableDescriptor*>& syncFileTables() {
    static const std::vector<const TableDescriptor*> all = {
        &syncScheduleTable(), &syncScriptingTable(), &syncTodoTable()};
    return all;
}

// Compares the descriptor's name without regard to case, not its container name: "schedule" finds
// Schedule, "s" finds nothing. The main tables are searched before the synchronisation copies, and
// an unknown name gives null, which the caller has to test for.
const TableDescriptor* tableByName(std::string_view name) {
    for (const auto* list : {&mainStoreTables(), &syncFileTables()})
        for (const auto* t : *list)
            if (sameTextNoCase(t->name, name)) return t;
    return nullptr;
}

}  // namespace qv
