// Loans of the sandbox before they exist: the other person checked, the
// terms quoted with their fingerprint, and the proposal signed with the
// transaction PIN (once per idempotency key). The agreement then lives in
// the trust feature's table, proposed, until the other party decides.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using namespace SandboxHandlers;

// The commission the service keeps on each repayment, and its cap.
constexpr qint64 proposalCommissionPercent = 10;

SandboxUser proposalCounterparty(SandboxContext &c, const SandboxCaller &caller)
{
    const QJsonObject &body = c.body();
    QString reference = body.value(QLatin1String("contact_id")).toString().trimmed();
    if (reference.isEmpty())
        reference = body.value(QLatin1String("counterparty_reference")).toString().trimmed();
    const std::optional<SandboxUser> user = reference.isEmpty() ? std::nullopt : c.findRecipient(reference);
    if (!user || user->accountId.isEmpty())
        throw refusal(404, QStringLiteral("Ce compte Money personnel n’a pas pu être confirmé."),
                      QStringLiteral("counterparty_not_found"));
    if (user->id == caller.user.id)
        throw refusal(422, QStringLiteral("Vous ne pouvez pas vous prêter de l’argent."),
                      QStringLiteral("self_counterparty"));
    return *user;
}

QJsonObject proposalParty(const SandboxUser &user)
{
    return QJsonObject{{"user_id", user.id},
                       {"account_id", user.accountId},
                       {"display_name", (user.firstName + u' ' + user.lastName).trimmed()},
                       {"account_number", user.accountNumber}};
}

// POST /v1/debts/resolve-counterparty
SandboxReply resolveProposalCounterparty(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxUser user = proposalCounterparty(c, caller);
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"counterparty", proposalParty(user)}}}});
}

// The agreement a proposal body gives, with the fingerprint of its terms.
QJsonObject proposalTerms(SandboxContext &c, const SandboxCaller &caller)
{
    const QJsonObject &body = c.body();
    const QString role = body.value(QLatin1String("my_role")).toString();
    if (role != u"lender" && role != u"borrower")
        throw refusal(422, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    const QString currency = body.value(QLatin1String("currency")).toString();
    if (!SandboxMoney::isCurrency(currency))
        throw refusal(422, QStringLiteral("Devise non prise en charge."), QStringLiteral("invalid_currency"));
    if (body.value(QLatin1String("own_account_id")).toString() != caller.user.accountId)
        throw refusal(422, QStringLiteral("Ce compte Money personnel n’a pas pu être confirmé."),
                      QStringLiteral("invalid_account"));
    const std::optional<qint64> principal = SandboxMoney::parse(body.value(QLatin1String("principal")));
    if (!principal || *principal > SandboxMoney::maxWhole * SandboxMoney::unitsPerWhole)
        throw refusal(422, QStringLiteral("Saisissez un montant valide."), QStringLiteral("invalid_amount"));
    const QString rate = body.value(QLatin1String("interest_percent")).toString();
    static const QRegularExpression proposalRatePattern(QStringLiteral("^\\d{1,3}(?:\\.\\d{1,4})?$"));
    const std::optional<qint64> rateUnits = SandboxMoney::parseText(rate, true);
    if (!proposalRatePattern.match(rate).hasMatch() || !rateUnits || *rateUnits > 20 * SandboxMoney::unitsPerWhole)
        throw refusal(422, QStringLiteral("Le taux d’intérêt ne peut dépasser 20 %."), QStringLiteral("invalid_rate"));
    const QDate due = QDate::fromString(body.value(QLatin1String("due_date")).toString(), Qt::ISODate);
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    if (!due.isValid() || due <= today || due > today.addDays(1).addYears(10))
        throw refusal(422, QStringLiteral("Choisissez une échéance valide."), QStringLiteral("invalid_due_date"));
    const SandboxUser other = proposalCounterparty(c, caller);
    const qint64 interest = *principal * *rateUnits / (100 * SandboxMoney::unitsPerWhole);
    const qint64 total = *principal + interest;
    const qint64 commission = interest * proposalCommissionPercent / 100;
    const QJsonObject me = proposalParty(caller.user);
    const QJsonObject them = proposalParty(other);
    QJsonObject agreement{{"my_role", role},
                          {"lender", role == u"lender" ? me : them},
                          {"borrower", role == u"lender" ? them : me},
                          {"currency", currency},
                          {"principal", SandboxMoney::text(*principal)},
                          {"interest_percent", rate},
                          {"interest_amount", SandboxMoney::text(interest)},
                          {"total_due", SandboxMoney::text(total)},
                          {"commission_percent", QString::number(proposalCommissionPercent)},
                          {"max_commission_amount", SandboxMoney::text(commission)},
                          {"lender_net_total", SandboxMoney::text(total - commission)},
                          {"due_date", due.toString(Qt::ISODate)},
                          {"note", body.value(QLatin1String("note")).toString().trimmed().left(200)},
                          {"automatic_collection", body.value(QLatin1String("automatic_collection")).toBool()}};
    const QByteArray terms = QJsonDocument(agreement).toJson(QJsonDocument::Compact) + caller.user.id.toUtf8();
    agreement.insert("terms_hash", QString::fromLatin1(QCryptographicHash::hash(terms, QCryptographicHash::Sha256).toHex()));
    return agreement;
}

// POST /v1/debts/quote
SandboxReply quoteProposal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"agreement", proposalTerms(c, caller)}}}});
}

// POST /v1/debts: the proposal signed with the PIN and the quoted fingerprint.
SandboxReply signProposal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("debt_propose"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        QJsonObject agreement = proposalTerms(c, caller);
        if (c.body().value(QLatin1String("terms_hash")).toString() != agreement.value("terms_hash").toString())
            throw refusal(409, QStringLiteral("Les conditions ont changé. Actualisez avant de signer."),
                          QStringLiteral("debt_terms_changed"));
        const QString id = newId();
        const QString lender = agreement.value("lender").toObject().value("user_id").toString();
        const QString borrower = agreement.value("borrower").toObject().value("user_id").toString();
        c.store().exec(QStringLiteral("INSERT INTO trust_debts (id, lender_id, borrower_id, proposer_id, currency,"
                                      " principal, interest_percent, interest_amount, total_due, commission_percent,"
                                      " max_commission_amount, lender_net_total, due_date, note, automatic_collection,"
                                      " status, repaid_amount, remaining_amount, terms_hash, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'proposed', '0.0000', ?, ?, ?)"),
                       {id, lender, borrower, caller.user.id, agreement.value("currency").toString(),
                        agreement.value("principal").toString(), agreement.value("interest_percent").toString(),
                        agreement.value("interest_amount").toString(), agreement.value("total_due").toString(),
                        agreement.value("commission_percent").toString(),
                        agreement.value("max_commission_amount").toString(),
                        agreement.value("lender_net_total").toString(), agreement.value("due_date").toString(),
                        agreement.value("note").toString(), agreement.value("automatic_collection").toBool() ? 1 : 0,
                        agreement.value("total_due").toString(), agreement.value("terms_hash").toString(),
                        SandboxStore::now()});
        agreement.insert("debt_id", id);
        agreement.insert("status", QStringLiteral("proposed"));
        c.notify(caller.user.id == lender ? borrower : lender, QStringLiteral("debt_proposed"), QStringLiteral("Dette"),
                 QStringLiteral("Vous avez reçu une proposition de prêt."));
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
