// The receiving QR code of the signed-in user, and the reading of a QR
// text: a demo user's code, any way of naming a demo user, a cash point's
// withdrawal ticket, or a merchant's payment request.

#include "sandbox_feature.h"
#include "sandbox_money.h"
#include "sandbox_qr_sharing.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

SandboxReply qrGenerate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject answer = SandboxContext::publicUser(caller.user);
    answer.insert(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    answer.insert(QStringLiteral("qr_data"), QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(caller.user.id, caller.user.accountNumber));
    return SandboxReply::ok(answer);
}

// The holder of a withdrawal ticket shown at a cash point, for that cash
// point's staff only (in the sandbox, the cash point's own demo user).
std::optional<SandboxUser> ticketHolder(SandboxContext &c, const SandboxCaller &caller, const QString &code,
                                        const QString &agencyId)
{
    if (agencyId.isEmpty() || agencyId != caller.user.id)
        throw SandboxRefusal{SandboxReply::refusal(403, QStringLiteral("Seule la cabine du ticket peut le lire."),
                                                   QStringLiteral("cabine_staff_required"))};
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id FROM tickets WHERE code = ? AND channel = 'cabine'"
                                                " AND agency_id = ? AND status IN ('issued', 'claimed')"),
                                 {code, agencyId});
    if (!q.next())
        return std::nullopt;
    return c.userById(q.value(0).toString());
}

// "ZORVANE:MERCHANT:<payment code>", the text of a merchant's payment
// request: the request and its merchant, as the checkout shows them, for
// the person who pays it.
SandboxReply merchantPayment(SandboxContext &c, const QString &code)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT r.payment_code, r.amount_units, r.currency, r.status, r.description, p.merchant_id,"
                       " p.business_name, p.city FROM merchant_payment_requests r"
                       " JOIN merchant_profiles p ON p.user_id = r.merchant_user_id WHERE r.payment_code = ?"),
        {code});
    if (!q.next())
        return SandboxReply::refusal(404, QStringLiteral("Demande de paiement introuvable."),
                                     QStringLiteral("payment_not_found"));
    const QJsonValue description = q.value(4).isNull() ? QJsonValue() : QJsonValue(q.value(4).toString());
    return SandboxReply::ok({
        {QStringLiteral("qr_type"), QStringLiteral("MERCHANT")},
        {QStringLiteral("valid"), true},
        {QStringLiteral("payment"),
         QJsonObject{{QStringLiteral("payment_code"), q.value(0).toString()},
                     {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                     {QStringLiteral("currency"), q.value(2).toString()},
                     {QStringLiteral("status"), q.value(3).toString()},
                     {QStringLiteral("description"), description}}},
        {QStringLiteral("merchant"),
         QJsonObject{{QStringLiteral("merchant_id"), q.value(5).toString()},
                     {QStringLiteral("business_name"), q.value(6).toString()},
                     {QStringLiteral("city"), q.value(7).toString()}}},
    });
}

SandboxReply qrScan(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QJsonValue data = body.value(QLatin1String("qr_data"));
    if (!data.isString() || data.toString().trimmed().isEmpty() || data.toString().size() > 512)
        return SandboxReply::refusal(400, QStringLiteral("Code QR illisible."), QStringLiteral("qr_invalid"));
    static const QString withdrawalPrefix = QStringLiteral("ZORVANE:WITHDRAWAL:");
    const QString text = data.toString().trimmed();
    static const QString merchantPrefix = QStringLiteral("ZORVANE:MERCHANT:");
    if (text.startsWith(merchantPrefix, Qt::CaseInsensitive))
        return merchantPayment(c, text.mid(merchantPrefix.size()).trimmed());
    const bool ticket = text.startsWith(withdrawalPrefix, Qt::CaseInsensitive);
    const std::optional<SandboxUser> user =
        ticket ? ticketHolder(c, caller, text.mid(withdrawalPrefix.size()).trimmed(),
                              body.value(QLatin1String("agency_id")).toString().trimmed())
               : c.findRecipient(text);
    if (!user)
        return SandboxReply::refusal(404, QStringLiteral("Code QR non reconnu dans le bac à sable."), QStringLiteral("qr_not_found"));
    QJsonObject answer = SandboxContext::publicUser(*user);
    answer.insert(QStringLiteral("qr_type"), ticket ? QStringLiteral("withdrawal_ticket") : QStringLiteral("transfer_recipient"));
    answer.insert(QStringLiteral("valid"), true);
    answer.insert(QStringLiteral("recipient"), SandboxContext::publicUser(*user));
    // The holder as the service confirms it, which the scanning pages show
    // before any payment: the name and account number, the phone number
    // when the holder was named by it (the person typed it: it tells them
    // nothing new), and the photo when the holder shows it to the people
    // who scan his QR.
    QJsonObject identity{
        {QStringLiteral("display_name"), user->name()},
        {QStringLiteral("zorvane_account_number"), user->accountNumber},
        {QStringLiteral("phone"), !ticket && SandboxContext::namesByPhone(text, *user) ? QJsonValue(user->phone) : QJsonValue()},
    };
    SandboxQrSharing::addPhoto(c, caller.user, *user, identity);
    answer.insert(QStringLiteral("identity"), identity);
    return SandboxReply::ok(answer);
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("qr");
    feature.routes = {
        {"POST", "/v1/qr/generate", qrGenerate},
        {"POST", "/v1/qr/scan", qrScan},
    };
    return feature;
}()};

} // namespace
