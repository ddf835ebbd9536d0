// Loans of the sandbox before they exist: the other person checked, the
// terms quoted with their fingerprint, and the proposal signed with the
// transaction PIN (once per idempotency key). The agreement then lives in
// the trust feature's table, proposed, until the other party decides.
//
// The other person is named by a contact (a contact is any other demo user
// but the staff, as the contacts route lists them), by the 15-digit number
// of his account, or by the text of his Zorvane QR; he must hold a personal
// money account and must not be the caller. The caller's own account is one
// of the accounts the client offers him: the personal money accounts the
// money-accounts route lists for him (his account, when it is a money
// product); any other is refused.
//
// The service computes the amounts: the interest from the fixed rate, the
// total due, the commission kept on the interest and what the lender nets.
// Every amount is rounded to what its currency moves by (the cent, the
// franc), so that the borrower can always repay exactly what is due.
// Nothing needs demo rows: Amani and Bintou hold personal accounts in USD
// and CDF and are contacts of each other.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// The commission the service keeps on the interest repaid, in percent.
constexpr qint64 proposalCommissionPercent = 10;
// The highest fixed rate, in percent (the capabilities' max_interest_percent).
constexpr qint64 proposalMaxRatePercent = 20;
// The largest amount lent, in whole units: its interest still fits 64 bits.
constexpr qint64 proposalMaxPrincipalWhole = 1000000000LL;
constexpr int proposalNoteLength = 200;

SandboxRefusal proposalUnknownPerson(const QString &message)
{
    return refusal(404, message, QStringLiteral("counterparty_not_found"));
}

// The user a 15-digit account number belongs to.
std::optional<SandboxUser> proposalUserByNumber(SandboxContext &c, const QString &number)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id FROM users WHERE account_number = ?"), {number});
    return q.next() ? c.userById(q.value(0).toString()) : std::nullopt;
}

// The other party named by the body's target: `contact_id`, or
// `counterparty_reference` with `counterparty_source` `number` or `qr`.
SandboxUser proposalCounterparty(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const QString contact = body.value(QLatin1String("contact_id")).toString().trimmed();
    const QString reference = body.value(QLatin1String("counterparty_reference")).toString().trimmed();
    const QString source = body.value(QLatin1String("counterparty_source")).toString();
    std::optional<SandboxUser> user;
    if (!contact.isEmpty()) {
        user = c.userById(contact.toLower());
        // The staff are nobody's contacts.
        if (!user || user->userType == u"admin" || user->userType == u"root")
            throw proposalUnknownPerson(QStringLiteral("Ce contact n’est plus disponible. Choisissez-le de nouveau."));
    } else if (source == u"number") {
        static const QRegularExpression proposalNumberPattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
        if (!proposalNumberPattern.match(reference).hasMatch())
            throw refusal(400, QStringLiteral("Saisissez un numéro de compte Zorvane valide."),
                          QStringLiteral("invalid_account_number"));
        user = proposalUserByNumber(c, reference);
        if (!user)
            throw proposalUnknownPerson(QStringLiteral("Aucun compte Zorvane ne porte ce numéro."));
    } else if (source == u"qr") {
        const bool personalCode = reference.startsWith(QLatin1String("ZORVANE:USER:"), Qt::CaseInsensitive)
            || reference.startsWith(QLatin1String("ZORVANE:ACCOUNT:"), Qt::CaseInsensitive);
        if (personalCode)
            user = c.findRecipient(reference);
        if (!user)
            throw proposalUnknownPerson(QStringLiteral("Ce QR ne correspond à aucun compte Money personnel Zorvane."));
    } else {
        throw refusal(400, QStringLiteral("Choisissez la personne : un contact, un QR ou un numéro de compte."),
                      QStringLiteral("counterparty_required"));
    }
    if (user->id == caller.user.id)
        throw refusal(422, QStringLiteral("Vous ne pouvez pas conclure un prêt avec vous-même."),
                      QStringLiteral("self_counterparty"));
    if (user->product != u"money")
        throw refusal(422, QStringLiteral("Ce compte n’est pas un compte Money personnel : choisissez une personne."),
                      QStringLiteral("counterparty_not_personal"));
    return *user;
}

// The caller's account named by `own_account_id`: one of the personal money
// accounts the money-accounts route lists for him.
void requireProposalOwnAccount(const SandboxCaller &caller, const QJsonValue &value)
{
    if (caller.user.product != u"money" || !value.isString() || value.toString() != caller.user.accountId)
        throw refusal(422,
                      QStringLiteral("Ce compte ne fait pas partie de vos comptes Money personnels actifs. "
                                     "Choisissez un autre compte."),
                      QStringLiteral("own_account_invalid"));
}

QJsonObject proposalParty(const SandboxUser &user)
{
    return QJsonObject{{"user_id", user.id},
                       {"account_id", user.accountId},
                       {"display_name", user.name().trimmed()},
                       {"account_number", user.accountNumber}};
}

// numerator / denominator, rounded half up to a multiple of `step`.
qint64 proposalRounded(qint64 numerator, qint64 denominator, qint64 step)
{
    const qint64 scale = denominator * step;
    return (numerator + scale / 2) / scale * step;
}

// The agreement a proposal body gives, with the fingerprint of its terms.
QJsonObject proposalTerms(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const QString role = body.value(QLatin1String("my_role")).toString();
    if (role != u"lender" && role != u"borrower")
        throw refusal(400, QStringLiteral("Indiquez si vous prêtez ou si vous empruntez."), QStringLiteral("invalid_role"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    requireProposalOwnAccount(caller, body.value(QLatin1String("own_account_id")));
    const std::optional<qint64> principal = SandboxMoney::parse(body.value(QLatin1String("principal")));
    if (!principal)
        throw refusal(400, QStringLiteral("Saisissez un montant valide."), QStringLiteral("invalid_amount"));
    if (*principal > proposalMaxPrincipalWhole * SandboxMoney::unitsPerWhole)
        throw refusal(422, QStringLiteral("Ce montant dépasse ce qu’un prêt peut couvrir."), QStringLiteral("amount_too_high"));
    requireCurrencyStep(*principal, currency);

    const QJsonValue rateValue = body.value(QLatin1String("interest_percent"));
    const QString rate = rateValue.toString();
    static const QRegularExpression proposalRatePattern(QStringLiteral("^\\d{1,3}(?:\\.\\d{1,4})?$"));
    const std::optional<qint64> rateUnits = SandboxMoney::parseText(rate, true);
    if (!rateValue.isString() || !proposalRatePattern.match(rate).hasMatch() || !rateUnits)
        throw refusal(400, QStringLiteral("Saisissez un taux valide."), QStringLiteral("invalid_rate"));
    if (*rateUnits > proposalMaxRatePercent * SandboxMoney::unitsPerWhole)
        throw refusal(422, QStringLiteral("Le taux d’intérêt ne peut dépasser %1 %.").arg(proposalMaxRatePercent),
                      QStringLiteral("interest_too_high"));

    const QDate due = QDate::fromString(body.value(QLatin1String("due_date")).toString(), QStringLiteral("yyyy-MM-dd"));
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    if (!due.isValid() || due <= today || due > today.addDays(1).addYears(10))
        throw refusal(422, QStringLiteral("Choisissez une échéance entre demain et dans dix ans."),
                      QStringLiteral("invalid_due_date"));
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    if (note.size() > proposalNoteLength)
        throw refusal(400, QStringLiteral("Le motif ne peut dépasser 200 caractères."), QStringLiteral("note_too_long"));
    const QJsonValue automatic = body.value(QLatin1String("automatic_collection"));
    if (!automatic.isBool() && !automatic.isUndefined())
        throw refusal(400, QStringLiteral("Remboursement automatique : oui ou non."), QStringLiteral("invalid_request"));

    const SandboxUser other = proposalCounterparty(c, caller, body);
    const qint64 step = currencyStep(currency);
    // principal (units) × rate (units of a percent) / (100 % × units per whole).
    const qint64 interest = proposalRounded(*principal * *rateUnits, 100 * SandboxMoney::unitsPerWhole, step);
    const qint64 total = *principal + interest;
    const qint64 commission = proposalRounded(interest * proposalCommissionPercent, 100, step);
    const bool lending = role == u"lender";
    const QJsonObject me = proposalParty(caller.user);
    const QJsonObject them = proposalParty(other);
    QJsonObject agreement{{"is_overdue", false},
                          {"my_role", role},
                          {"proposer_user_id", caller.user.id},
                          {"lender", lending ? me : them},
                          {"borrower", lending ? them : me},
                          {"currency", currency},
                          {"principal", SandboxMoney::text(*principal)},
                          {"interest_percent", rate},
                          {"interest_amount", SandboxMoney::text(interest)},
                          {"total_due", SandboxMoney::text(total)},
                          {"commission_percent", QString::number(proposalCommissionPercent)},
                          {"max_commission_amount", SandboxMoney::text(commission)},
                          {"lender_net_total", SandboxMoney::text(total - commission)},
                          {"due_date", due.toString(Qt::ISODate)},
                          {"note", note},
                          {"automatic_collection", automatic.toBool()},
                          {"repaid_amount", SandboxMoney::text(0)},
                          {"remaining_amount", SandboxMoney::text(total)},
                          {"commission_paid_amount", SandboxMoney::text(0)}};
    // The fingerprint covers who lends to whom from which account and every
    // amount and condition; not the names, which are no term.
    QJsonObject terms = agreement;
    terms.remove(QStringLiteral("is_overdue"));
    terms.remove(QStringLiteral("my_role"));
    for (const QString &party : {QStringLiteral("lender"), QStringLiteral("borrower")}) {
        const QJsonObject map = agreement.value(party).toObject();
        terms.insert(party, QJsonObject{{"user_id", map.value("user_id")}, {"account_id", map.value("account_id")}});
    }
    const QByteArray print = QCryptographicHash::hash(QJsonDocument(terms).toJson(QJsonDocument::Compact),
                                                      QCryptographicHash::Sha256);
    agreement.insert("terms_hash", QString::fromLatin1(print.toHex()));
    return agreement;
}

// POST /v1/debts/resolve-counterparty
SandboxReply resolveProposalCounterparty(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireCurrency(c.body().value(QLatin1String("currency")));
    const SandboxUser user = proposalCounterparty(c, caller, c.body());
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"counterparty", proposalParty(user)}}}});
}

// POST /v1/debts/quote
SandboxReply quoteProposal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok(
        {{"success", true}, {"data", QJsonObject{{"agreement", proposalTerms(c, caller, c.body())}}}});
}

// POST /v1/debts: the proposal signed with the PIN (checked by the
// once-per-key execution) and the fingerprint of the quoted terms.
SandboxReply signProposal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("debt_propose"), c.body(), QStringLiteral("transaction_pin"), [&] {
        QJsonObject agreement = proposalTerms(c, caller, c.body());
        const QJsonValue signedHash = c.body().value(QLatin1String("terms_hash"));
        if (!signedHash.isString() || signedHash.toString() != agreement.value("terms_hash").toString())
            throw refusal(409, QStringLiteral("Les conditions ont changé. Actualisez avant de signer."),
                          QStringLiteral("debt_terms_changed"));
        const QString id = newId();
        const QString lender = agreement.value("lender").toObject().value("user_id").toString();
        const QString borrower = agreement.value("borrower").toObject().value("user_id").toString();
        const auto text = [&](const char *key) { return agreement.value(QLatin1String(key)).toString(); };
        c.store().exec(QStringLiteral("INSERT INTO trust_debts (id, lender_id, borrower_id, proposer_id, currency,"
                                      " principal, interest_percent, interest_amount, total_due, commission_percent,"
                                      " max_commission_amount, lender_net_total, due_date, note, automatic_collection,"
                                      " status, repaid_amount, remaining_amount, terms_hash, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'proposed', ?, ?, ?, ?)"),
                       {id, lender, borrower, caller.user.id, text("currency"), text("principal"),
                        text("interest_percent"), text("interest_amount"), text("total_due"),
                        text("commission_percent"), text("max_commission_amount"), text("lender_net_total"),
                        text("due_date"), text("note"), agreement.value("automatic_collection").toBool() ? 1 : 0,
                        text("repaid_amount"), text("remaining_amount"), text("terms_hash"), SandboxStore::now()});
        agreement.insert("debt_id", id);
        agreement.insert("status", QStringLiteral("proposed"));
        const bool lending = caller.user.id == lender;
        c.notify(lending ? borrower : lender, QStringLiteral("debt_proposed"), QStringLiteral("Dette"),
                 (lending ? QStringLiteral("%1 vous propose un prêt.") : QStringLiteral("%1 vous demande un prêt."))
                     .arg(caller.user.name().trimmed()));
        c.console(QStringLiteral("Dette ") + id + QStringLiteral(" proposée par ") + caller.user.email + u' '
                  + SandboxMoney::shown(SandboxMoney::parseText(text("principal")).value_or(0), text("currency")));
        return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"agreement", agreement}}}});
    });
}

const SandboxFeatureRegistration loanProposalsRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("debt-proposals");
    feature.routes = {{"POST", "/v1/debts/resolve-counterparty", resolveProposalCounterparty},
                      {"POST", "/v1/debts/quote", quoteProposal},
                      {"POST", "/v1/debts", signProposal}};
    return feature;
}()};

} // namespace
