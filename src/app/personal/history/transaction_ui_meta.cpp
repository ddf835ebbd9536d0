/*
 * Turns a history entry into a type, a status, a label and the texts of its row. resolve reads the
 * operation type and status words first, and searches the description and reference for keywords
 * when those words are not recognised. describeEntry adds amount, date and detail to that result
 * in a map, and describe is the way in for QML values. No state is kept between calls.
 */
#include "transaction_ui_meta.h"

#include "foundation/shell/formatter.h"

#include <initializer_list>

namespace {

// The match is case-sensitive and also succeeds inside a longer word, so both the text and the
// word lists have to be lower-case.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        if (text.contains(QStringView(word)))
            return true;
    }
    return false;
}

// The first list with a match wins, so the order of the tests settles texts holding several
// keywords: "retrait par transfert" is a withdrawal because those words are tried before the
// transfer words. With no keyword the direction decides: a credit counts as a deposit, a debit as
// a transfer.
TransactionUiMeta::Type legacyType(const QString &search, bool credit)
{
    using Type = TransactionUiMeta::Type;
    if (containsAny(search, {u"depot", u"dépôt", u"deposit", u"cashin", u"cash_in"}))
        return Type::deposit;
    if (containsAny(search, {u"retrait", u"withdraw", u"cashout", u"cash_out"}))
        return Type::withdraw;
    if (containsAny(search, {u"transfert", u"transfer", u"envoye", u"envoyé", u"recu de", u"reçu de",
                             u"received from", u"send"}))
        return Type::transfer;
    if (containsAny(search, {u"paiement", u"payment", u"bill", u"facture", u"airtime"}))
        return Type::payment;
    return credit ? Type::deposit : Type::transfer;
}

// The first match wins here too: a text with both "attente" and "error" is pending. A text without
// any of these words counts as a success.
TransactionUiMeta::Status legacyStatus(const QString &search)
{
    using Status = TransactionUiMeta::Status;
    if (containsAny(search, {u"pending", u"attente", u"processing", u"bloque"}))
        return Status::pending;
    if (containsAny(search, {u"failed", u"echec", u"error", u"reject"}))
        return Status::failed;
    if (containsAny(search, {u"cancelled", u"annule", u"annulee"}))
        return Status::cancelled;
    return Status::success;
}

// Used by resolve when kindLabel has no label for the kind. The type `other` comes only from
// "exchange", which has its own label there, so resolve does not bring it here.
QString labelFor(TransactionUiMeta::Type type, const QString &description)
{
    using Type = TransactionUiMeta::Type;
    switch (type) {
    case Type::deposit:
        return QStringLiteral("Dépôt");
    case Type::withdraw:
        return QStringLiteral("Retrait");
    case Type::payment:
        return QStringLiteral("Paiement");
    case Type::transfer:
    case Type::other:
        break;
    }
    const QString lower = description.toLower();
    if (lower == u"transfert money et frais")
        return QStringLiteral("Transfert Money et frais");
    if (lower == u"transfert money reçu")
        return QStringLiteral("Transfert Money reçu");
    return QStringLiteral("Transfert");
}

// Operations the service names precisely get their own label rather than
// the one of the broad type they are counted under (a ticket refund is a
// credit, not a deposit; an exchange is not a transfer to someone).
QString kindLabel(const QString &kind)
{
    static const struct {
        const char16_t *kind;
        const char16_t *label;
    } labels[] = {
        {u"exchange", u"Change de devise"},
        {u"ticket_refund", u"Remboursement de billet"},
        {u"ticket_purchase", u"Achat de billet"},
        {u"ticket_payout", u"Recette billetterie"},
        {u"family_disbursement", u"Allocation familiale"},
        {u"bill_payment", u"Paiement de facture"},
        {u"merchant_payment", u"Paiement marchand"},
        {u"bill_refund", u"Remboursement de facture"},
        {u"weekend_pass_refund", u"Remboursement de pass"},
        {u"weekend_pass_purchase", u"Achat de pass"},
        {u"rent_payment", u"Loyer"},
        {u"tontine_contribution", u"Cotisation de tontine"},
        {u"tontine_refund", u"Remboursement de tontine"},
        {u"tontine_payout", u"Versement de tontine"},
        {u"tontine_request_payout", u"Demande de tontine payée"},
        {u"cagnotte_contribution", u"Participation à une cagnotte"},
        {u"cagnotte_refund", u"Remboursement de cagnotte"},
        {u"cagnotte_payout", u"Versement de cagnotte"},
        {u"group_purchase_contribution", u"Achat groupé"},
        {u"group_purchase_refund", u"Remboursement d’achat groupé"},
        {u"group_purchase_payout", u"Versement d’achat groupé"},
        {u"escrow_hold", u"Séquestre"},
        {u"escrow_release", u"Séquestre libéré"},
        {u"escrow_refund", u"Remboursement de séquestre"},
        {u"gift_purchase", u"Achat de carte cadeau"},
        {u"gift_redeem", u"Paiement par carte cadeau"},
        {u"gift_return", u"Retour de carte cadeau"},
        {u"tirage_tokens", u"Achat de jetons"},
        {u"tirage_prize", u"Gain de tirage"},
        {u"vote_payment", u"Vote payant"},
        {u"salary", u"Salaire"},
        {u"airtime_purchase", u"Achat de crédit"},
        {u"shared_expense_payment", u"Dépense partagée"},
        {u"reversal", u"Annulation"},
    };
    // The comparison is exact and resolve passes the kind trimmed and lower-cased, so a new key
    // must be written in lower case. The empty result sends resolve on to labelFor.
    for (const auto &entry : labels) {
        if (kind == QStringView(entry.kind))
            return QString::fromUtf16(entry.label);
    }
    return QString();
}

} // namespace

TransactionUiMeta::TransactionUiMeta(Type type, Status status, QString label)
    : type_(type)
    , status_(status)
    , label_(std::move(label))
{
}

// The space keeps the end of the description and the start of the reference from forming a keyword
// together, as "de" and "pot12" would form "depot".
QString TransactionUiMeta::searchText(const Transaction &transaction)
{
    return transaction.description().trimmed().toLower() + u' ' + transaction.referenceText().toLower();
}

TransactionUiMeta TransactionUiMeta::resolve(const Transaction &transaction,
                                             const std::optional<QString> &operationStatus)
{
    const QString search = searchText(transaction);

    Type type;
    const QString kind = transaction.operationTypeText().trimmed().toLower();
    if (kind == u"deposit")
        type = Type::deposit;
    else if (kind == u"withdraw" || kind == u"withdrawal")
        type = Type::withdraw;
    else if (kind == u"transfer")
        type = Type::transfer;
    else if (kind == u"payment")
        type = Type::payment;
    else if (kind == u"exchange")
        type = Type::other; // between the holder's own two currencies
    else
        type = legacyType(search, transaction.isCredit());

    Status status;
    // value_or looks only at whether the optional is set, so a given status replaces the entry's
    // own even when blank. "blocked" counts as pending and "reversed" as cancelled; a blank or
    // unlisted word leaves the decision to the keywords of the description and reference.
    const QString word = operationStatus.value_or(transaction.operationStatusText()).trimmed().toLower();
    if (word == u"completed" || word == u"success")
        status = Status::success;
    else if (word == u"pending" || word == u"blocked")
        status = Status::pending;
    else if (word == u"failed")
        status = Status::failed;
    else if (word == u"cancelled" || word == u"reversed")
        status = Status::cancelled;
    else
        status = legacyStatus(search);

    // The label can be narrower than the type. Kind "salary" is none of the words tested above, so
    // a credit without keywords becomes a deposit through legacyType, yet it reads "Salaire".
    QString label = kindLabel(kind);
    if (label.isEmpty())
        label = labelFor(type, transaction.description());
    return TransactionUiMeta(type, status, label);
}

QString TransactionUiMeta::statusLabel() const
{
    switch (status_) {
    case Status::success:
        return QStringLiteral("Reussi");
    case Status::pending:
        return QStringLiteral("En attente");
    case Status::failed:
        return QStringLiteral("Echoue");
    case Status::cancelled:
        break;
    }
    return QStringLiteral("Annule");
}

QString TransactionUiMeta::statusRole() const
{
    switch (status_) {
    case Status::success:
        return QStringLiteral("success");
    case Status::pending:
        return QStringLiteral("warning");
    case Status::failed:
        return QStringLiteral("danger");
    case Status::cancelled:
        break;
    }
    return QStringLiteral("info");
}

QVariantMap TransactionDisplay::describeEntry(const Transaction &transaction, const std::optional<QString> &operationStatus)
{
    const TransactionUiMeta meta = TransactionUiMeta::resolve(transaction, operationStatus);
    QVariantMap shown;
    shown.insert(QStringLiteral("label"), meta.label());
    shown.insert(QStringLiteral("statusLabel"), meta.statusLabel());
    shown.insert(QStringLiteral("statusRole"), meta.statusRole());
    shown.insert(QStringLiteral("credit"), transaction.isCredit());
    // The description names the counterparty ("Transfert envoyé — Bintou
    // Kalala"); it is shown when it says more than the label.
    const QString description = transaction.description().trimmed();
    // A description "dépôt" under the label "Dépôt" gives an empty detail, while "Dépôt agence" is
    // kept whole.
    shown.insert(QStringLiteral("detailText"),
                 description.compare(meta.label(), Qt::CaseInsensitive) == 0 ? QString() : description);
    shown.insert(QStringLiteral("amountText"),
                 Formatter::formatRelativeAmount(transaction.isCredit(), transaction.currency(), transaction.amount()));
    // The conversion comes before the formatting because the calendar day depends on the time
    // zone.
    const QDateTime at = transaction.createdAt();
    shown.insert(QStringLiteral("dateText"),
                 at.isValid() ? Formatter::toKinshasaTime(at).toString(QStringLiteral("dd/MM/yyyy")) : QString());
    return shown;
}

QVariantMap TransactionDisplay::describe(const QVariant &transaction, const QString &operationStatus) const
{
    if (!transaction.canConvert<Transaction>())
        return {};
    // An empty string, the default argument, must become an unset optional; passed on as it is, it
    // would replace the entry's own status with a blank word.
    std::optional<QString> status;
    if (!operationStatus.isEmpty())
        status = operationStatus;
    return describeEntry(transaction.value<Transaction>(), status);
}
