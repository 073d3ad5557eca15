// Certificate fingerprints.
#include "messaging/mail_certificate.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>

namespace qv {

// Hashes a certificate with SHA-256, writes the digest as colon-separated hexadecimal pairs and
// compares such texts. The comparison reduces both sides to upper-case digits first, so a typed or
// pasted fingerprint need not match the printed layout.
std::string certificateFingerprint(std::string_view der) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(der.data(), static_cast<qsizetype>(der.size())), QCryptographicHash::Sha256);
    return fingerprintOfDigest(std::string_view(digest.constData(), digest.size()));
}

std::string fingerprintOfDigest(std::string_view digest) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : digest) {
        const auto byte = static_cast<unsigned char>(c);
        // The colon goes before each pair but the first, so bytes 0x0A 0xFF give "0A:FF".
        if (!out.empty()) out += ':';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

namespace {

std::string hexDigitsOnly(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

bool sameFingerprint(std::string_view a, std::string_view b) {
    const std::string left = hexDigitsOnly(a);
    // Without the empty test, two texts without any hexadecimal digit would compare as equal.
    return !left.empty() && left == hexDigitsOnly(b);
}

}  // namespace qv
