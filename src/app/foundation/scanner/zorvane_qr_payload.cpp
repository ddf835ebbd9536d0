/*
 * Sorts a scanned text into a kind with a value and a label. parse tries its rules in a fixed
 * order and the first match decides: dedicated token readers, versioned references, the prefix
 * table, whole-text shapes, then unknown. The type word it stores steers everything afterwards,
 * from isTransferTarget, which tells the sheet whose holder to confirm, to the sentence
 * displayLabel picks. raw_ keeps the complete trimmed text whatever the value becomes.
 */
#include "zorvane_qr_payload.h"

#include "client/core/identifiers.h"
#include "foundation/shell/launch_links.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QRegularExpression>

#include <array>

namespace {

// A rule that recognises a lower-case prefix (compared on ASCII letters in
// any case); its value is the rest of the text, trimmed again.
struct PrefixRule {
    // The views point at string literals, which lets the table be constexpr.
    QStringView prefix;
    // One of the words in kinds(); several prefixes may share it, as the two organization forms
    // do.
    QStringView type;
    QStringView label;
};

// Shared by the table, the versioned references and bare account numbers.
constexpr QStringView accountLabel = u"Compte ZORVANE";

// In their order after the versioned references. The agency form
// "zorvane-ag-" keeps its prefix in the value and the account forms are
// normalised: both are handled where the table is walked.
constexpr std::array<PrefixRule, 19> prefixRules{{
    {u"zorvane:transfer:", u"transfer", u"Destinataire ZORVANE"},
    {u"zorvane:user:", u"user", u"Utilisateur ZORVANE"},
    {u"zorvane:phone:", u"phone", u"Telephone"},
    {u"zorvane:account:", u"account", accountLabel},
    {u"zorvane:compte:", u"account", accountLabel},
    {u"zorvane:code:", u"code", u"Code ZORVANE"},
    {u"zorvane-ag-", u"agency", u"Agence ZORVANE"},
    {u"zorvane:agency:", u"agency", u"Agence ZORVANE"},
    {u"zorvane:cabine:", u"cabine", u"Cabine ZORVANE"},
    {u"zorvane:bank_branch:", u"bank_branch", u"Guichet ZORVANE"},
    {u"zorvane-branch:", u"bank_branch", u"Guichet ZORVANE"},
    {u"zorvane:organization:", u"organization", u"Organisation ZORVANE"},
    {u"zorvane:org:", u"organization", u"Organisation ZORVANE"},
    {u"zorvane:withdrawal:", u"withdrawal", u"Ticket retrait"},
    {u"zorvane:cash:", u"cash", u"Ticket cash"},
    {u"zorvane:payment:", u"payment", u"Paiement ZORVANE"},
    {u"zorvane:tontine:", u"tontine", u"Invitation tontine"},
    {u"zorvane:group_purchase:", u"group_purchase", u"Achat groupe"},
    {u"zorvane:group-purchase:", u"group_purchase", u"Achat groupe"},
}};

QRegularExpression whole(const QString &pattern)
{
    // Without the anchors a match inside a longer text would count, and any text containing six
    // digits in a row would pass for a share code.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// The kind of a versioned public reference ("account", "user" or
// "transfer"), read on the ASCII letters only so that look-alike letters
// of other scripts never make a kind word.
std::optional<QString> versionedKind(QStringView text)
{
    static const QRegularExpression versioned(QStringLiteral("\\Azorvane:(account|user|transfer):v[0-9]+:"));
    // isVersioned decides whether the text is a reference at all; the pattern then only extracts
    // the word, so an accepted text starting with "zorvane:user:v2:" gives "user".
    if (!ZorvanePublicReference::isVersioned(text))
        return std::nullopt;
    const QRegularExpressionMatch match = versioned.match(QrText::asciiLower(text));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString accountValue(const QString &rest)
{
    // A rest that is not a recognised number is kept as written, so the payload still has type
    // account and the service can judge it.
    return ZorvaneAccountNumber::isRecognized(rest) ? ZorvaneAccountNumber::normalize(rest) : rest;
}

} // namespace

ZorvaneQrPayload::ZorvaneQrPayload(QString raw, QString type, QString value, QString label)
    : raw_(std::move(raw))
    , type_(std::move(type))
    , value_(std::move(value))
    , label_(std::move(label))
{
}

const QStringList &ZorvaneQrPayload::kinds()
{
    // Holds each type that parse can give. A new rule with a new word needs its entry here, and a
    // look at isTransferTarget and displayLabel, which compare the same words.
    static const QStringList words{
        QStringLiteral("staff_badge"), QStringLiteral("gift_card"),   QStringLiteral("ticket"),
        QStringLiteral("transport_boarding"), QStringLiteral("ticket_event"), QStringLiteral("cagnotte"),
        QStringLiteral("account"),     QStringLiteral("user"),        QStringLiteral("transfer"),
        QStringLiteral("phone"),       QStringLiteral("code"),        QStringLiteral("agency"),
        QStringLiteral("cabine"),      QStringLiteral("bank_branch"), QStringLiteral("organization"),
        QStringLiteral("withdrawal"),  QStringLiteral("cash"),        QStringLiteral("payment"),
        QStringLiteral("tontine"),     QStringLiteral("group_purchase"), QStringLiteral("uuid"),
        QStringLiteral("unknown"),
    };
    return words;
}

std::optional<ZorvaneQrPayload> ZorvaneQrPayload::parse(QStringView text)
{
    static const QRegularExpression uuid =
        whole(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    static const QRegularExpression phone = whole(QStringLiteral("\\+243[0-9]{9}"));
    static const QRegularExpression shareCode = whole(QStringLiteral("[0-9]{6}"));

    // Captured by the lambda below, so the rules and the stored raw text work on the same trimmed
    // form.
    const QString raw = text.trimmed().toString();
    if (raw.isEmpty())
        return std::nullopt;
    // Every rule decides with a value; an empty one ends the reading.
    auto payload = [&raw](QStringView type, QString value, QStringView label) -> std::optional<ZorvaneQrPayload> {
        // A rule that matched with nothing behind it yields no payload instead of falling on to
        // unknown: when the table sees "zorvane:cash:" alone, the rest is empty and parse returns
        // none.
        if (value.isEmpty())
            return std::nullopt;
        return ZorvaneQrPayload(raw, type.toString(), std::move(value), label.toString());
    };

    // Only the namespace is tested, so a damaged badge is still typed as a badge and cannot slip
    // through as another kind. The sheet tests completeness itself.
    if (ProfessionalBadgeQr::hasNamespace(raw))
        return payload(u"staff_badge", raw, u"Badge professionnel Zorvane");
    if (const auto token = GiftCardQr::tokenFrom(raw))
        return payload(u"gift_card", *token, u"Bon cadeau privé Zorvane");
    // Should two link readers accept the same text, the earlier one fixes the kind, so the private
    // ticket and boarding forms stay ahead of the event form.
    if (const auto token = TicketingLinks::ticketToken(raw))
        return payload(u"ticket", *token, u"Billet privé Zorvane");
    if (const auto token = TicketingLinks::boardingToken(raw))
        return payload(u"transport_boarding", *token, u"Code d’embarquement Zorvane");
    if (const auto token = TicketingLinks::tokenFrom(raw))
        return payload(u"ticket_event", *token, u"Événement Zorvane");
    if (const auto token = CagnotteLinks::tokenFrom(raw))
        return payload(u"cagnotte", *token, u"Cagnotte Zorvane");
    // Must come before the table, whose account, user and transfer prefixes also fit these
    // references and would cut them. The value stays the whole reference, which the service and
    // the recipient check need.
    if (const auto kind = versionedKind(raw))
        return payload(*kind, raw, accountLabel);

    for (const PrefixRule &rule : prefixRules) {
        // No prefix in the table is the beginning of another, so at most one row fits a text. A
        // new row that breaks this has to stand before the shorter one.
        if (!QrText::startsWithAsciiInsensitive(raw, rule.prefix))
            continue;
        if (rule.prefix == u"zorvane-ag-")
            return payload(rule.type, raw, rule.label);
        // The prefix length is cut off whatever the case of the letters: "ZORVANE:CASH: 77" loses
        // 13 characters and gives type cash with value "77".
        const QString rest = QStringView(raw).mid(rule.prefix.size()).trimmed().toString();
        if (rule.type == u"account")
            return payload(rule.type, accountValue(rest), rule.label);
        return payload(rule.type, rest, rule.label);
    }

    if (uuid.match(raw).hasMatch())
        return payload(u"uuid", raw, u"Identifiant");
    // Accepts +243 followed by nine digits and nothing else. A number behind the "zorvane:phone:"
    // prefix returned earlier without this test.
    if (phone.match(raw).hasMatch())
        return payload(u"phone", raw, u"Telephone");
    // The value becomes the normalised number, while raw_ keeps the scanned spelling.
    const QString number = ZorvaneAccountNumber::normalize(raw);
    if (ZorvaneAccountNumber::isRecognized(number))
        return payload(u"account", number, accountLabel);
    if (shareCode.match(raw).hasMatch())
        return payload(u"code", raw, u"Code ZORVANE");
    // Any other text is still a payload, so a sheet that takes no badges finishes with it without
    // asking the service.
    return payload(u"unknown", raw, u"Code QR");
}

ZorvaneQrPayload ZorvaneQrPayload::withIdentity(const ZorvaneQrIdentity &identity) const
{
    // Works on a copy, so the unconfirmed payload keeps showing its cautious label.
    ZorvaneQrPayload confirmed = *this;
    confirmed.identity_ = identity;
    return confirmed;
}

bool ZorvaneQrPayload::isTransferTarget() const
{
    // The sheet confirms the holder for these kinds, and displayLabel calls them unverified until
    // an identity is attached. Adding a word here changes both.
    return type_ == u"transfer" || type_ == u"user" || type_ == u"phone" || type_ == u"account" || type_ == u"code"
        || type_ == u"uuid";
}

QString ZorvaneQrPayload::displayLabel() const
{
    // A confirmed holder wins over every kind. Below this point only fixed sentences are returned,
    // so an unconfirmed number or token is never displayed from here.
    if (identity_)
        return identity_->summary();
    if (isTransferTarget())
        return QStringLiteral("Identité à vérifier");
    if (type_ == u"cash" || type_ == u"withdrawal")
        return QStringLiteral("Ticket de guichet reconnu");
    if (type_ == u"tontine")
        return QStringLiteral("Invitation à une tontine reconnue");
    if (type_ == u"group_purchase")
        return QStringLiteral("Invitation à un achat groupé reconnue");
    if (type_ == u"cagnotte")
        return QStringLiteral("Invitation à une cagnotte reconnue");
    if (type_ == u"ticket_event")
        return QStringLiteral("Événement Zorvane reconnu");
    if (type_ == u"ticket")
        return QStringLiteral("Billet privé : contrôle requis");
    if (type_ == u"transport_boarding")
        return QStringLiteral("QR d’embarquement : contrôle requis");
    if (type_ == u"gift_card")
        return QStringLiteral("Bon cadeau privé : accord du bénéficiaire requis");
    if (type_ == u"staff_badge")
        return QStringLiteral("Badge professionnel Zorvane");
    if (type_ == u"organization")
        return QStringLiteral("Organisation à vérifier");
    if (type_ == u"agency" || type_ == u"cabine" || type_ == u"bank_branch")
        return QStringLiteral("Point de service à vérifier");
    if (type_ == u"payment")
        return QStringLiteral("Paiement à vérifier");
    // Of the words in kinds(), only unknown gets this far.
    return QStringLiteral("Code reconnu. Vérifiez les informations de l’opération.");
}
