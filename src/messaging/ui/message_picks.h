// The pick lists the message form opens: a contact ("Select Contact to email") and a contact
// category ("Select Contact Category"), each run modally over its table.
#pragma once

#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"

class QWidget;

namespace qv {

std::optional<ContactRecord> PickContact(Store& store, Prompter& prompter, const Settings& settings,
                                         QWidget* parent);
std::optional<std::string> PickContactCategory(Store& store, Prompter& prompter,
                                               const Settings& settings, QWidget* parent);

}  // namespace qv
