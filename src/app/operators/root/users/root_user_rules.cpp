/*
 * Reads loosely typed user records and turns them into the French labels, tones and rows of a
 * root's user pages, and checks typed scores, e-mails and dates. Nearly all the readers rest on
 * text(), which accepts strings and numbers and treats other types as absent. The label functions
 * look the word up in a fixed table and differ in what an unknown or missing word gives. Nothing
 * here keeps state beyond constant tables and patterns.
 */
#include "root_user_rules.h"

#include "personal/deposit/agent_directory_service.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/validators.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariantMap>

namespace RootUserRules {

namespace {

using Table = QList<std::pair<QString, QString>>;

// Matching is exact and case-sensitive. Since no table holds an empty label, an empty result means
// the word is unknown.
QString lookup(const Table &table, const QString &key)
{
    for (const auto &[word, label] : table) {
        if (word == key)
            return label;
    }
    return {};
}

// Three steps: the table's label, then the raw word if the table lacks it, then the fallback if
// there is no word at all.
QString labelOr(const Table &table, const OrderedJson *value, const QString &fallback)
{
    const QString word = text(value);
    const QString label = lookup(table, word);
    if (!label.isEmpty())
        return label;
    return word.isEmpty() ? fallback : word;
}

} // namespace

// The fallback stands in for a missing value or one of the wrong type, including a boolean. A
// blank string is a value: "  " gives an empty text, not the fallback.
QString text(const OrderedJson *value, const QString &fallback)
{
    if (!value || !(value->isString() || value->isNumber()))
        return fallback;
    return value->scalarText().trimmed();
}

QString text(const OrderedJson &record, QStringView key, const QString &fallback)
{
    return text(record.find(key), fallback);
}

bool active(const OrderedJson *value)
{
    return AgentDirectoryService::flagSet(value);
}

// Elements that are not objects are dropped, so the result can be shorter than the array and its
// positions need not match. Anything but an array gives an empty list.
QList<OrderedJson> objects(const OrderedJson *value)
{
    QList<OrderedJson> out;
    if (!value || !value->isArray())
        return out;
    for (const OrderedJson &element : value->elements()) {
        if (element.isObject())
            out.append(element);
    }
    return out;
}

// An empty object replaces anything else, so callers can look up keys without a null check.
OrderedJson map(const OrderedJson *value)
{
    return value && value->isObject() ? *value : OrderedJson::object();
}

// The order of the keys is their precedence, and blank values are passed over: with "a" blank and
// "b" holding "x", the keys a, b give "x".
QString first(const OrderedJson &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString value = text(record, QString::fromLatin1(key));
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Non disponible");
}

// Blank parts are left out before joining, so a gap in the record leaves no double space.
QString joined(const OrderedJson &record, std::initializer_list<const char *> keys)
{
    QStringList parts;
    for (const char *key : keys) {
        const QString value = text(record, QString::fromLatin1(key));
        if (!value.isEmpty())
            parts << value;
    }
    return parts.join(u' ');
}

// The details editor also builds its built-in role choices from this table, so the order here is
// the order of that list.
const QList<std::pair<QString, QString>> &roles()
{
    static const Table table{
        {QStringLiteral("individual"), QStringLiteral("Client")},
        {QStringLiteral("superuser"), QStringLiteral("Superutilisateur")},
        {QStringLiteral("merchant"), QStringLiteral("Marchand")},
        {QStringLiteral("agency"), QStringLiteral("Agent cabine")},
        {QStringLiteral("agency_admin"), QStringLiteral("Admin agence")},
        {QStringLiteral("bank_staff"), QStringLiteral("Guichetier")},
        {QStringLiteral("bank_admin"), QStringLiteral("Admin banque")},
        {QStringLiteral("admin"), QStringLiteral("Admin")},
        {QStringLiteral("superadmin"), QStringLiteral("Superadmin")},
        {QStringLiteral("root"), QStringLiteral("Root")},
    };
    return table;
}

// Empty for a role outside the table, with no raw word in its place, so the caller can tell that
// it is unknown.
QString roleLabel(const QString &role)
{
    return lookup(roles(), role);
}

// Tones go by groups of roles; clients, merchants and any unknown role share the neutral one.
QString roleTone(const QString &role)
{
    if (role == u"root" || role == u"superadmin")
        return QStringLiteral("danger");
    if (role == u"admin" || role == u"superuser")
        return QStringLiteral("primary");
    if (role == u"bank_admin" || role == u"bank_staff")
        return QStringLiteral("accent");
    if (role == u"agency_admin" || role == u"agency")
        return QStringLiteral("success");
    return QStringLiteral("textSecondary");
}

QString statusLabel(const OrderedJson *value)
{
    static const Table table{
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("submitted"), QStringLiteral("Soumis")},
        {QStringLiteral("under_review"), QStringLiteral("En cours de vérification")},
        {QStringLiteral("approved"), QStringLiteral("Approuvé")},
        {QStringLiteral("verified"), QStringLiteral("Vérifié")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeté")},
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("completed"), QStringLiteral("Terminé")},
        {QStringLiteral("failed"), QStringLiteral("Échec")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
    };
    const QString word = text(value);
    const QString label = lookup(table, word);
    if (!label.isEmpty())
        return label;
    // Words this table lacks go to the shared status labels; only a missing or blank status reads
    // "Non disponible".
    return word.isEmpty() ? QStringLiteral("Non disponible") : DisplayLabels::status(word);
}

QString genderLabel(const OrderedJson *value)
{
    static const Table table{{QStringLiteral("male"), QStringLiteral("Masculin")},
                             {QStringLiteral("female"), QStringLiteral("Féminin")},
                             {QStringLiteral("other"), QStringLiteral("Autre")}};
    // With no gender recorded the label is empty, and rowsOf() leaves out a row with an empty
    // value.
    return labelOr(table, value, QString());
}

QString documentTypeLabel(const OrderedJson *value)
{
    static const Table table{{QStringLiteral("national_id"), QStringLiteral("Carte d’identité")},
                             {QStringLiteral("passport"), QStringLiteral("Passeport")},
                             {QStringLiteral("voter_card"), QStringLiteral("Carte d’électeur")},
                             {QStringLiteral("driving_license"), QStringLiteral("Permis de conduire")}};
    return labelOr(table, value, QString());
}

QString operationLabel(const OrderedJson *value)
{
    static const Table table{{QStringLiteral("transfer"), QStringLiteral("Transfert")},
                             {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
                             {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
                             {QStringLiteral("payment"), QStringLiteral("Paiement")},
                             {QStringLiteral("cash_in"), QStringLiteral("Dépôt")},
                             {QStringLiteral("cash_out"), QStringLiteral("Retrait")}};
    // Both cash_in and deposit read "Dépôt", and cash_out and withdrawal "Retrait", so the label
    // cannot be turned back into the kind. Other kinds go to the shared operation labels.
    const QString word = text(value);
    const QString label = lookup(table, word);
    if (!label.isEmpty())
        return label;
    return word.isEmpty() ? QStringLiteral("Opération") : DisplayLabels::operationKind(word);
}

QString founderStatusLabel(const QString &status)
{
    static const Table table{
        {QStringLiteral("pending_root_proposal"), QStringLiteral("En attente du premier Root")},
        {QStringLiteral("pending_root_approval"), QStringLiteral("En attente de validation par un autre Root")},
        {QStringLiteral("applied"), QStringLiteral("Changement de rôle appliqué")},
        {QStringLiteral("rejected"), QStringLiteral("Demande refusée")},
    };
    return lookup(table, status);
}

// Only strings count here, unlike in text(). The final trim removes the joining space when one
// name is missing: a first name "Ana" alone gives "Ana", and no names give an empty text.
QString name(const OrderedJson &user)
{
    const OrderedJson *firstName = user.find(u"first_name");
    const OrderedJson *lastName = user.find(u"last_name");
    const QString a = firstName && firstName->isString() ? firstName->toString() : QString();
    const QString b = lastName && lastName->isString() ? lastName->toString() : QString();
    return (a + u' ' + b).trimmed();
}

QString identity(const OrderedJson &user)
{
    for (const char *key : {"email", "phone", "user_id"}) {
        const OrderedJson *value = user.find(QString::fromLatin1(key));
        // Only a missing or null value moves on to the next key, so the order is e-mail, phone,
        // then user id.
        if (value && !value->isNull())
            return value->scalarText();
    }
    return {};
}

std::optional<int> riskScore(const QString &typed)
{
    // At most three ASCII digits are let through, so the conversion below cannot overflow. Signs
    // and decimals fail here: "-1" and "7.5" are refused, while "007" passes and gives 7.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,3}")));
    const QString trimmed = typed.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    // Three digits still reach 999, so the upper bound needs its own test: "100" is accepted,
    // "101" is not.
    if (value > 100)
        return std::nullopt;
    return value;
}

std::optional<QString> emailError(const QString &typed)
{
    // The length is measured without surrounding blanks and before the format is looked at: 150
    // characters go on to the validator, 151 get this message.
    if (typed.trimmed().size() > 150)
        return QStringLiteral("150 caractères maximum.");
    return Validators::email(typed);
}

bool isDate(const QString &text)
{
    // The shape is checked first so that each part has its full number of digits: "2024-1-5" fails
    // here. Blanks are not trimmed, so " 2024-01-05" fails too; the editor trims before it calls.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (!form.match(text).hasMatch())
        return false;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The shape alone lets "2023-02-30" through, and the validity test refuses it. Writing the
    // date back and comparing confirms that the parser read exactly the typed text.
    return date.isValid() && date.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

// Rows without a value disappear from the panel and the others keep their order, so callers can
// list every possible row without testing each one.
QVariantList rowsOf(const QList<Row> &rows)
{
    QVariantList out;
    for (const Row &row : rows) {
        if (!row.value.isEmpty())
            out.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    }
    return out;
}

} // namespace RootUserRules
