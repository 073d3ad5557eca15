// Certificate fingerprints as the user sees and compares them: the SHA-256 digest of the
// certificate's DER form, in upper-case hexadecimal pairs joined by colons (the form
// `openssl x509 -fingerprint -sha256` prints).
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The fingerprint of a certificate given in DER form.
std::string certificateFingerprint(std::string_view der);

// The fingerprint of a SHA-256 digest (32 bytes).
std::string fingerprintOfDigest(std::string_view digest);

// Whether two fingerprints name the same certificate (letter case, colons and blanks
// ignored); a blank fingerprint matches nothing.
bool sameFingerprint(std::string_view a, std::string_view b);

}  // namespace qv
