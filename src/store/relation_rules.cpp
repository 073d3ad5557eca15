// The delete and update rules with the referential rules between tables.
#include "store/relation_rules.h"

#include <memory>

#include "core/fixed_text.h"
#include "store/table_catalog.h"

namespace qv {
namespace {

// Keeps parent and child tables in step when a parent record is deleted or its referenced field
// changes. A constant list pairs each parent field with the child field that holds its value; a
// rule picks the entries of its table, opens a cursor on each child, begins a transaction, visits
// the matching children and commits. Cascade entries delete or rewrite those children, while
// restrict entries roll back at the first one found. RememberOldValues has to run before the edit,
// because UpdateRule compares the buffer with the value kept there to choose which children to
// visit. Only direct children are followed.
struct Relation {
    const TableDescriptor& (*parent)();
    const char* parentField;
    const TableDescriptor& (*child)();
    const char* childField;
    const char* childKey;  // a key of the child whose first component is childField
    bool cascade;          // false: restrict
};

// In the order the rules visit the children.
const Relation kRelations[] = {
    {scheduleTable, "SCH:ID", linkTable, "L:ID", "L:KeySchedule", true},
    {scheduleTable, "SCH:ID", scriptingTable, "SCR:ID", "SCR:KeyID", true},
    {contactTable, "C_:ClientID", linkTable, "L:ClientID", "L:KeyClient", true},
    {categoriesTable, "CAT:Category", scheduleTable, "SCH:Category", "SCH:KeyCategory", false},
    {contactCategoriesTable, "CC:ContactCategory", contactTable, "C_:ContactCategory",
     "C_:KeyCategory", false},
    {messagesTable, "M_:EmailID", scriptingTable, "SCR:EmailID", "SCR:KeyEmail", false},
};

// Matches by address, so a table function has to return the same descriptor object on each call;
// an equal copy would find no relation. A table that is not a parent gives an empty vector, which
// leaves the rules with a plain delete or write.
std::vector<const Relation*> relationsOf(const TableDescriptor& table) {
    std::vector<const Relation*> out;
    for (const auto& r : kRelations)
        if (&r.parent() == &table) out.push_back(&r);
    return out;
}

bool sameValue(const KeyValue& a, const KeyValue& b, bool noCase) {
    // This test comes first because std::get throws when the second value holds another type. Text
    // then follows the case rule of the child key, so the loops stop where the key itself sees a
    // new value.
    if (a.index() != b.index()) return false;
    if (const auto* s = std::get_if<std::string>(&a))
        return noCase ? sameTextNoCase(*s, std::get<std::string>(b))
                      : sameText(*s, std::get<std::string>(b));
    return a == b;
}

// A child table opened for the length of one rule, with a buffer of its own.
struct ChildCursor {
    // Members are initialised in the order they are declared, not the order of this list. The
    // cursor needs table and buffer, and field and key are looked up in table, so those two must
    // stay declared first.
    ChildCursor(Store& store, const Relation& relation)
        : table(relation.child()),
          buffer(table.newRecord()),
          cursor(store, table, buffer.get()),
          field(table.fields[table.fieldIndex(relation.childField)]),
          key(table.keyIndex(relation.childKey)) {}

    KeyValue value() const { return FieldAccess::value(buffer.get(), field); }
    bool noCase() const { return table.keys[key].noCase; }

    const TableDescriptor& table;
    std::shared_ptr<void> buffer;
    TableCursor cursor;
    const FieldDescriptor& field;
    int key;
};

using ChildCursors = std::vector<std::unique_ptr<ChildCursor>>;

// Opens the child table of every relation the rule will follow before its transaction begins:
// a child table missing from the store is created here, and creating a table commits a
// transaction of its own. False after a failure, with the warning shown.
bool openChildren(Store& store, StoreWarnings& warnings,
                  const std::vector<const Relation*>& relations, ChildCursors& children) {
    for (const Relation* relation : relations) {
        // children[i] belongs to relations[i]. The rules index both vectors with one counter, so
        // no relation may be skipped or reordered here.
        children.push_back(std::make_unique<ChildCursor>(store, *relation));
        if (children.back()->cursor.open() != StoreCode::Ok) {
            // The error is captured before the warning so that the warning can report it. The
            // store failures further down keep the same order, and when a transaction is running
            // captureError also rolls it back, which is why those branches have no rollback of
            // their own.
            store.captureError();
            warnings.Warning(WarningKind::RecordFetchError, children.back()->table.name);
            return false;
        }
    }
    return true;
}

std::vector<const TableDescriptor*> tablesOf(const TableDescriptor& table,
                                             const std::vector<const Relation*>& relations) {
    // The children are listed too, because the rule changes them in the same transaction as the
    // parent.
    std::vector<const TableDescriptor*> out{&table};
    for (const auto* r : relations) out.push_back(&r->child());
    return out;
}

// Applies the update rule of one relation after the parent was written with a new value of
// its referenced field: children holding the old value follow it (cascade) or make the whole
// change fail (restrict, the field set back). 0 on success; 1 after a failure, with the
// warning shown and the transaction rolled back.
int carryChildren(Store& store, StoreWarnings& warnings, TableCursor& table,
                  const Relation& relation, ChildCursor& child, const KeyValue& oldValue,
                  std::int64_t versionRead) {
    const TableDescriptor& d = table.descriptor();
    const auto& parentField = d.fields[d.fieldIndex(relation.parentField)];
    const KeyValue newValue = FieldAccess::value(table.buffer(), parentField);
    StoreCode code = child.cursor.set(child.key, {oldValue});
    while (code == StoreCode::Ok) {
        code = child.cursor.next();
        if (code != StoreCode::Ok || !sameValue(child.value(), oldValue, child.noCase())) break;
        if (!relation.cascade) {
            warnings.Warning(WarningKind::RestrictUpdate, child.table.name);
            (void)store.rollback();  // the refusal is what is reported
            table.restoreVersion(versionRead);
            FieldAccess::setValue(table.buffer(), parentField, oldValue);
            return 1;
        }
        FieldAccess::setValue(child.buffer.get(), child.field, newValue);
        code = child.cursor.put();
        if (code != StoreCode::Ok) {
            store.captureError();
            table.restoreVersion(versionRead);
            warnings.Warning(WarningKind::UpdateError, child.table.name);
            return 1;
        }
    }
    if (code != StoreCode::Ok && code != StoreCode::NoRecord) {
        store.captureError();
        table.restoreVersion(versionRead);
        warnings.Warning(WarningKind::RecordFetchError, child.table.name);
        return 1;
    }
    return 0;
}

}  // namespace

bool updateFromForm(const TableDescriptor& table) {
    return &table != &scheduleTable() && &table != &categoriesTable() &&
           &table != &scriptingTable();
}

RelationRules::RelationRules(Store& store, Prompter& prompter)
    : store_(store), warnings_(prompter, &store) {}

void RelationRules::RememberOldValues(const TableCursor& table) {
    const TableDescriptor& d = table.descriptor();
    auto relations = relationsOf(d);
    if (relations.empty()) return;
    // One value is kept per table, taken from the first relation, and UpdateRule compares every
    // relation of the table with it. Relations with the same parent must therefore share
    // parentField, as the two of scheduleTable share SCH:ID.
    const auto& field = d.fields[d.fieldIndex(relations.front()->parentField)];
    oldValues_[d.containerName] = FieldAccess::value(table.buffer(), field);
}

int RelationRules::DeleteRule(TableCursor& table) {
    const TableDescriptor& d = table.descriptor();
    auto relations = relationsOf(d);
    RecordPosition position = table.position();
    ChildCursors children;
    if (!openChildren(store_, warnings_, relations, children)) return 1;
    if (store_.beginTransaction(tablesOf(d, relations)) != StoreCode::Ok) {
        store_.captureError();
        warnings_.Warning(WarningKind::TransactionError, "Delete", d.name);
        return 1;
    }
    if (table.reget(position) != StoreCode::Ok) {
        store_.captureError();
        warnings_.Warning(WarningKind::RecordFetchError, d.name);
        return 1;
    }
    for (std::size_t r = 0; r < relations.size(); ++r) {
        const Relation* relation = relations[r];
        ChildCursor& child = *children[r];
        const KeyValue parentValue =
            FieldAccess::value(table.buffer(), d.fields[d.fieldIndex(relation->parentField)]);
        StoreCode code = child.cursor.set(child.key, {parentValue});
        while (code == StoreCode::Ok) {
            code = child.cursor.next();
            if (code != StoreCode::Ok || !sameValue(child.value(), parentValue, child.noCase()))
                break;
            if (!relation->cascade) {
                (void)store_.rollback();  // the refusal is what is reported
                warnings_.Warning(WarningKind::RestrictDelete, child.table.name);
                return 1;
            }
            code = child.cursor.remove();
            if (code != StoreCode::Ok) {
                store_.captureError();
                warnings_.Warning(WarningKind::DeleteError, child.table.name);
                return 1;
            }
        }
        if (code != StoreCode::Ok && code != StoreCode::NoRecord) {
            store_.captureError();
            warnings_.Warning(WarningKind::RecordFetchError, child.table.name);
            return 1;
        }
    }
    if (table.remove() != StoreCode::Ok || store_.commit() != StoreCode::Ok) {
        store_.captureError();
        warnings_.Warning(WarningKind::DeleteError, d.name);
        return 1;
    }
    return 0;
}

int RelationRules::UpdateRule(TableCursor& table, bool fromForm,
                              const std::function<StoreCode()>& alongside) {
    const TableDescriptor& d = table.descriptor();
    auto relations = relationsOf(d);
    auto old = oldValues_.find(d.containerName);
    // Only the relations whose referenced value changed reach their children.
    std::vector<const Relation*> carried;
    for (const Relation* relation : relations) {
        if (old == oldValues_.end()) break;
        const auto& field = d.fields[d.fieldIndex(relation->parentField)];
        if (!sameValue(FieldAccess::value(table.buffer(), field), old->second, false))
            carried.push_back(relation);
    }
    ChildCursors children;
    if (!openChildren(store_, warnings_, carried, children)) return 1;
    if (store_.beginTransaction(tablesOf(d, relations)) != StoreCode::Ok) {
        store_.captureError();
        warnings_.Warning(WarningKind::TransactionError, "Update", d.name);
        return 1;
    }
    RecordPosition position = table.position();
    const std::int64_t versionRead = table.version();
    StoreCode code = alongside ? alongside() : StoreCode::Ok;
    if (code == StoreCode::Ok) code = table.put();
    if (code == StoreCode::ChangedByAnotherStation) {
        store_.captureError();
        if (fromForm) {
            warnings_.Warning(WarningKind::ChangedMeanwhile);
            store_.clearCapturedError();
        } else {
            warnings_.Warning(WarningKind::UpdateError, d.name);
        }
        table.watch();
        return table.reget(position) == StoreCode::Ok ? 2 : 1;
    }
    if (code != StoreCode::Ok) {
        store_.captureError();
        warnings_.Warning(WarningKind::UpdateError, d.name);
        return 1;
    }
    for (std::size_t r = 0; r < carried.size(); ++r) {
        if (carryChildren(store_, warnings_, table, *carried[r], *children[r], old->second,
                          versionRead) != 0)
            return 1;
    }
    if (store_.commit() != StoreCode::Ok) {
        store_.captureError();
        table.restoreVersion(versionRead);
        warnings_.Warning(WarningKind::UpdateError, d.name);
        return 1;
    }
    if (old != oldValues_.end() && !relations.empty())
        old->second = FieldAccess::value(table.buffer(),
                                         d.fields[d.fieldIndex(relations.front()->parentField)]);
    return 0;
}

}  // namespace qv
