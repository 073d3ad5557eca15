// Asks for the password of a mail or news login that no secret store keeps.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace qv {

// A modal password entry (echo off); nullopt when cancelled. Nothing is kept.
std::optional<std::string> askMailPassword(QWidget* parent, const std::string& prompt);

}  // namespace qv
