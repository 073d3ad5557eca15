// The result codes of a send and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

namespace mail_result {
inline constexpr std::uint32_t kSent = 0;
inline constexpr std::uint32_t kBadArguments = 1;
inline constexpr std::uint32_t kCannotReadMailFile = 2;
inline constexpr std::uint32_t kSocketsFailed = 3;
inline constexpr std::uint32_t kHostNotResolved = 4;
inline constexpr std::uint32_t kNoSocket = 5;
inline constexpr std::uint32_t kConnectFailed = 6;
inline constexpr std::uint32_t kSendFailed = 7;
inline constexpr std::uint32_t kReceiveFailed = 8;
inline constexpr std::uint32_t kServerError = 9;
inline constexpr std::uint32_t kBadHostName = 10;
inline constexpr std::uint32_t kOutOfMemory = 11;
inline constexpr std::uint32_t kTempFileFailed = 12;
inline constexpr std::uint32_t kUnknown = 13;
inline constexpr std::uint32_t kUserCancel = 14;
// The message or the contacts it goes to could not be read, for a reason other than the
// message being gone (that is kBadArguments).
inline constexpr std::uint32_t kStoreFailed = 15;
}  // namespace mail_result

// 0 and every value above 1000 count as sent.
constexpr bool mailResultIsSent(std::uint32_t code) {
    return code == 0 || code > 1000;
}

// The text of a failure code; "Unknown error" for a code without one.
std::string mailErrorText(std::uint32_t code);

}  // namespace qv
