#pragma once

#include "client/json/ordered_json.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

// A value read from or written to JSON that does not have the form the
// protocol requires (for example a numeric account number).
class JsonFormatError : public std::exception
{
public:
    explicit JsonFormatError(QString message);
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// The 15-digit account number of a person, business or cash point, and its
// two older 18- and 15-digit aliases starting with "100".
namespace ZorvaneAccountNumber {

// The JSON member that carries an account number; always a string or null.
inline constexpr QStringView jsonKey = u"zorvane_account_number";
QString formatErrorText();
// What a person is told of an answer refused for such a value.
QString unreadableAnswerText();

// Trimmed, without any white space or hyphen.
QString normalize(QStringView text);
bool isCurrent(QStringView text);
bool isLegacyAlias(QStringView text); // previous (18 digits) or legacy (15 digits) alias
bool isRecognized(QStringView text);
// "123 456789012345" for a current number, six groups of three for an
// 18-digit alias, the trimmed text for anything else.
QString format(QStringView text);
// `text` with every account number written bare in it (a 15-digit current
// number, an 18-digit alias) written as `format` writes it; other digits
// are left as they are: "Ecole Amani · 243700000000001" reads
// "Ecole Amani · 243 700000000001".
QString formatWithin(const QString &text);

// Absent for null/absent or a blank text; the normal form of a recognised
// number; any other text trimmed. Throws JsonFormatError for a non-text value.
std::optional<QString> fromJson(const OrderedJson &value);
std::optional<QString> fromJson(const QJsonValue &value);

// Walks every object and array at any depth; throws JsonFormatError when a
// `zorvane_account_number` member is neither null nor a text.
void requireJsonStrings(const OrderedJson &value);
void requireJsonStrings(const QJsonValue &value);

} // namespace ZorvaneAccountNumber

// The versioned public reference of an account or a person:
// "ZORVANE:" kind ":V" version ":" uuid ":" account number [":" epoch].
namespace ZorvanePublicReference {

bool isVersioned(QStringView text);
// The account number of a valid reference, as it stands in the text.
std::optional<QString> recipientNumber(QStringView text);
bool isCurrentRecipient(QStringView text);
std::optional<QString> account(QStringView accountId, QStringView accountNumber, qint64 epoch);
std::optional<QString> user(QStringView userId, QStringView accountNumber, qint64 referenceEpoch = 2);

} // namespace ZorvanePublicReference

// One path segment made of an identifier, percent-encoded (the characters of
// `unescaped` left as they are). An empty identifier, or one made only of
// dots, would move the request to another path once the URL is normalised,
// however it is encoded: it is refused before anything is sent, with a
// WalletException "Identifiant invalide." (400, invalid_identifier).
QString encodedPathSegment(QStringView id, const QByteArray &unescaped = QByteArray());
// The same, encoded as a URI component is (!'()* left as they are).
QString uriComponentSegment(QStringView id);

// Exactly four ASCII digits. The client checks only this form.
bool isValidTransactionPin(QStringView pin);

// 48 lowercase hexadecimal characters from 24 bytes of the system's secure
// random generator; a fresh one for every new operation.
QString newIdempotencyKey();

// A money value of an answer (number or decimal text, "1 234,50" allowed)
// as a real number for display; 0 for anything unreadable.
double moneyToDouble(const OrderedJson &value);
double moneyToDouble(const QJsonValue &value);
