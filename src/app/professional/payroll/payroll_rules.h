#pragma once

// What the payroll screen reads and checks by itself: the answers'
// envelope, lists of objects, the payroll file's outer form (size,
// strict UTF-8, byte-order mark), the template, and the labels of a
// batch line. Pure functions, no service.

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class OrderedJson;
class QIODevice;

namespace PayrollRules {

inline constexpr qint64 maxFileBytes = 65536;
inline constexpr qint64 readChunkBytes = 8192;

inline const QString incompleteText = QStringLiteral("Réponse Zorvane incomplète.");
inline const QString noAnswerText =
    QStringLiteral("Réponse non reçue. Consultez vos lots avant de renvoyer la demande.");
inline const QString unavailableStepText = QStringLiteral("Opération indisponible. Actualisez le suivi du lot.");
inline const QString badFileText =
    QStringLiteral("Choisissez un fichier CSV UTF-8 non vide de 64 Ko au maximum.");
inline const QString tooLongText = QStringLiteral("Le fichier dépasse 64 Ko.");
inline const QString notUtf8Text = QStringLiteral("Enregistrez le fichier au format CSV UTF-8.");
inline const QString noPinText = QStringLiteral("Configurez votre PIN transactionnel dans Sécurité.");
// A lot's cash withdrawal cancelled, and one that can no longer be.
inline const QString cancelledText =
    QStringLiteral("Retrait annulé. Le montant réservé revient au compte qui a financé le lot.");
inline const QString notCancellableText =
    QStringLiteral("Ce retrait ne peut plus être annulé : il a été retiré ou annulé entre-temps.");
inline const QString confirmUnclearText = QStringLiteral("Résultat à vérifier dans vos lots confirmés.");

// A check of the screen itself failed: its message is shown as it is.
struct CheckFailure {
    QString message;
};

// The payload of an answer: the whole object when `success` is exactly
// true; none otherwise.
std::optional<QVariantMap> payload(const OrderedJson &answer);
// The elements of `value` that are objects; an empty list for any other value.
QVariantList rows(const QVariant &value);
// A value as text: texts as they are, integers without decimals.
QString text(const QVariant &value);

// Outcome of reading a payroll file.
struct FileRead {
    enum class Outcome { Read, Stopped, Failed };
    Outcome outcome = Outcome::Failed;
    QString text;  // Read: the decoded text, without a leading byte-order mark
    QString error; // Failed: the message
};
// Reads an open device chunk by chunk: `size` as the device announced it
// (0 or more than 64 KiB is refused before reading), `current` asked before
// each chunk (false stops silently), more than 64 KiB read fails, then the
// bytes are decoded as strict UTF-8.
FileRead readFile(QIODevice &device, qint64 size, const std::function<bool()> &current);
// Strict UTF-8 decoding with the leading byte-order mark dropped; none
// when the bytes are malformed.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

// The template: the byte-order mark, the header line and CR LF (44 bytes).
QByteArray templateBytes();
inline const QString exampleText = QStringLiteral(
    "mode;beneficiaire;montant;compte;cabine\nportefeuille;;50000;NUMERO_ZORVANE;\nespèces;Nom complet;50000;;ID_CABINE");
QString formatText(int maxLines);

// A quote line's title, subtitle and amount; a batch line's label.
QString quoteLineTitle(const QVariantMap &line);
QString quoteLineSubtitle(const QVariantMap &line);
QString lineStatus(const QVariantMap &line);

} // namespace PayrollRules
