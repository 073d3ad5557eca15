// The record of every table Quillvane keeps, one struct per layout. Members carry the field
// names; texts hold no trailing blanks once written, flags are 0 or 1, dates and times are
// day numbers and hundredths (core/date_time.h). The descriptors in table_catalog.h list them.
#pragma once

#include <cstdint>
#include <string>

#include "core/date_time.h"

namespace qv {

// Schedule (SCH:), container name "s"; also the layout of SyncSchedule (SSCH:).
struct ScheduleRecord {
    std::string User;          // Text 40
    std::int32_t ID = 0;       // identity, unique
    std::string TaskType;      // Text 20
    std::string Category;      // Text 20
    std::string Description;   // Text 40
    std::string Command;       // Text 255
    std::string Path;          // Text 255
    std::string ScheduleType;  // Text 20
    // SCH:DayOfWeekGroup
    std::uint8_t Sunday = 0;
    std::uint8_t Monday = 0;
    std::uint8_t Tuesday = 0;
    std::uint8_t Wednesday = 0;
    std::uint8_t Thursday = 0;
    std::uint8_t Friday = 0;
    std::uint8_t Saturday = 0;
    std::int32_t Every = 0;
    // SCH:EveryOrdinal
    std::uint8_t Every1st = 0;
    std::uint8_t Every2nd = 0;
    std::uint8_t Every3rd = 0;
    std::uint8_t Every4th = 0;
    std::uint8_t EveryLast = 0;
    std::uint8_t LastDayofMonth = 0;
    std::string EveryType;  // Text 20
    // SCH:ScheduleDateAndTime
    qv::Date Date = 0;
    qv::Time Time = 0;
    qv::Date LastRunDate = 0;
    qv::Time LastRunTime = 0;
    std::uint8_t SkipNextTime = 0;
    // SCH:AlarmGroup
    std::uint8_t Alarm = 0;
    std::string AlarmFile;  // Zero-text 255
    // SCH:AdvancedWarning
    qv::Date AdvanceWarnDate = 0;
    qv::Time AdvanceWarnTime = 0;
    std::uint8_t AdvanceWarned = 0;
    std::uint8_t Warn = 0;
    std::uint8_t SkipIfMissed = 0;
    std::uint8_t NoHistory = 0;
    std::uint8_t UserSkip = 0;
    std::uint8_t Disabled = 0;
    std::uint8_t Completed = 0;
    std::uint8_t Skipped = 0;
    std::uint8_t UndefinedOption1 = 0;
    std::uint8_t UndefinedOption2 = 0;
    // SCH:Exceptions
    std::string ShiftType;  // Text 20
    std::uint8_t ExceptWeekends = 0;
    std::uint8_t ExceptWeekdays = 0;
    std::uint8_t ExceptHolidays = 0;
    std::uint8_t ExceptTime = 0;
    qv::Time ExceptTimeBegin = 0;
    qv::Time ExceptTimeEnd = 0;
    std::string ExceptOther;  // Text 20
    std::int32_t ExceptionLink = 0;
    // SCH:Synchonization
    std::string NetworkUser;  // Text 30
    qv::Date LastChangeDate = 0;
    qv::Time LastChangeTime = 0;
    std::int32_t OriginalID = 0;
    // Memo SCH:Message, at most 1000 bytes
    std::string Message;
};

// Scripting (SCR:), container name "Script"; also SyncScripting (SSCR:) and the items of the
// script runner's queue.
struct ScriptingRecord {
    std::int32_t ID = 0;
    std::int32_t Sequence = 0;
    std::string Action;      // Text 27
    std::string Keystrokes;  // Text 255
    std::int32_t SecondsToWait = 0;
    std::string WaitForWindow;          // Text 255
    std::string FocusOnWindow;          // Text 255
    std::string WindowExistance;        // Text 20
    std::string WindowTitleToCheckFor;  // Text 255
    std::string IfTimeElapsed;          // Text 20
    std::int32_t TimeElapsed = 0;
    std::int32_t NextTaskID = 0;
    std::string NetworkUser;  // Text 30
    qv::Date LastChangeDate = 0;
    qv::Time LastChangeTime = 0;
    std::int32_t OriginalID = 0;
    std::int32_t EmailID = 0;
    std::string Command;              // Text 255
    std::string Path;                 // Text 255
    std::string DDEType;              // Text 20
    std::string DDEApplicationName;   // Text 80
    std::string DDEApplicationTopic;  // Text 80
    std::string DDELinkItem;          // Text 80
    std::string DDECommand;           // Text 80
};

// Categories (CAT:), container name "Categories".
struct CategoriesRecord {
    std::string Category;  // Text 20
};

// Todo (TDO:), container name "ToDo"; also SyncTodo (STDO:).
struct TodoRecord {
    std::uint8_t Done = 0;
    std::uint8_t Priority = 0;
    std::string Category;  // Text 20
    std::string ToDo;      // Text 80
    qv::Date CompletionDate = 0;
    qv::Time CompletionTime = 0;
    std::string NetworkUser;  // Text 30
    qv::Date LastChangeDate = 0;
    qv::Time LastChangeTime = 0;
    std::int32_t OriginalID = 0;
    // Memos TDO:Notes (4096 bytes) and TDO:Resolution (1000 bytes)
    std::string Notes;
    std::string Resolution;
};

// Contact (C_:), container name "Contact".
struct ContactRecord {
    std::string User;  // Text 40
    std::int32_t ClientID = 0;
    std::string LastName;          // Text 30
    std::string FirstName;         // Text 20
    std::string AddressLine1;      // Text 30
    std::string AddressLine2;      // Text 30
    std::string AddressLine3;      // Text 30
    std::string PostalCode;        // Text 10
    std::string WorkDayPhone;      // Text 20
    std::string HomeEveningPhone;  // Text 20
    std::string Fax;               // Text 20
    std::string OtherPhone;        // Text 20
    std::string Email;             // Text 40
    std::string WebSite;           // Text 60
    std::string ContactCategory;   // Text 20
    // Memo C_:Notes, at most 1024 bytes
    std::string Notes;
};

// ContactCategories (CC:), container name "ConCat".
struct ContactCategoriesRecord {
    std::string ContactCategory;  // Text 20
};

// Link (L:), container name "Link": one contact linked to one task.
struct LinkRecord {
    std::int32_t ID = 0;        // SCH:ID
    std::int32_t ClientID = 0;  // C_:ClientID
};

// WindowLookup (WL:), container name "WL".
struct WindowLookupRecord {
    std::string Title;  // Text 70
    qv::Date Date = 0;
    qv::Time Time = 0;
};

// Clipboard (CLI:), container name "Clipboard".
struct ClipboardRecord {
    std::string User;  // Text 40
    qv::Date ClipDate = 0;
    qv::Time ClipTime = 0;
    std::string ClipHashKey;  // Text 40
    std::uint8_t ClipKeep = 0;
    // Memo CLI:ClipContents, at most 4096 bytes
    std::string ClipContents;
};

// Holidays (HOL:), container name "Hol".
struct HolidaysRecord {
    qv::Date HolidayDate = 0;
    std::string Holiday;  // Text 20
    std::uint8_t Annual = 0;
};

// Messages (M_:), container name "Messages".
struct MessagesRecord {
    std::int32_t EmailID = 0;
    std::string MailType;  // Text 12
    std::int32_t ContactID = 0;
    std::string EmailTo;       // Text 255
    std::string EmailToName;   // Text 255
    std::string EmailToGroup;  // Text 20
    std::string CC;            // Text 255
    std::string BCC;           // Text 255
    std::string Subject;       // Text 255
    std::string Attachment;    // Text 255
    qv::Date LastDateSent = 0;
    std::string MailServer;    // M_:Mail:Server, Text 128, written blank
    std::string MailUser;      // M_:Mail:User, Text 128, written blank
    std::string NewsServer;    // M_:News:Server, Text 128, written blank
    std::string NewsUser;      // M_:News:User, Text 128, written blank
    std::string NewsPassword;  // M_:News:Password, Text 128, written blank
    // Memo M_:Message, at most 10000 bytes
    std::string Message;
};

// Configuration (CF:), container name "CF".
struct ConfigurationRecord {
    std::string DataType;   // Text 40, the setting's name
    std::string DataValue;  // Text 80
};

// TagFile (TF_:), a file of its own ("TagFile_").
struct TagFileRecord {
    std::int32_t Usr = 0;
    std::int16_t Tbl = 0;
    std::int32_t Ptr = 0;
    std::string Val;  // Text 10
};

// TagFileP (TP_:), a file of its own ("TagFileP").
struct TagFilePRecord {
    std::int32_t Usr = 0;
    std::int16_t Tbl = 0;
    std::string Pos;  // Text 256
    std::string Val;  // Text 10
};

// One line of a script file (EXP:), read and written as comma-delimited text; no table.
struct ScriptLineRecord {
    std::string Type;    // Text 20
    std::string Field1;  // Text 80
    std::string Field2;  // Text 80
    std::string Field3;  // Text 80
    std::string Field4;  // Text 80
    std::string Field5;  // Text 80
};

// The synchronisation tables share the layouts of their main tables.
using SyncScheduleRecord = ScheduleRecord;
using SyncScriptingRecord = ScriptingRecord;
using SyncTodoRecord = TodoRecord;

}  // namespace qv
