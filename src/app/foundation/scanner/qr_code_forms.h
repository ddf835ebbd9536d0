#pragma once

// The forms of private QR codes that other features read in full; the QR
// grammar only needs to recognise them.

#include <QString>
#include <QStringView>

#include <optional>

namespace ProfessionalBadgeQr {
// The trimmed text begins with "ZORVANE:STAFF:" (ASCII letters in any case).
bool hasNamespace(QStringView text);
// A complete badge code: "ZORVANE:STAFF:V1:" and 100 characters of [A-Za-z0-9_-].
bool isValid(QStringView text);
} // namespace ProfessionalBadgeQr

namespace GiftCardQr {
// The 64 hexadecimal digits, in lower case, of "ZORVANE:GIFT:V1:<token>"
// (the prefix in upper case only), read from the trimmed text.
std::optional<QString> tokenFrom(QStringView text);
// The trimmed text begins with "ZORVANE:GIFT:" (ASCII letters in any case).
bool isGiftCode(QStringView text);
} // namespace GiftCardQr

namespace QrText {
// `text` with only the ASCII letters A to Z turned into lower case: the
// length never changes and no other character is touched, so an offset in
// the result is the same offset in `text`.
QString asciiLower(QStringView text);
// Whether `text` begins with `prefix`, ASCII letters compared in any case.
// `prefix` must be lower-case ASCII.
bool startsWithAsciiInsensitive(QStringView text, QStringView prefix);
} // namespace QrText
