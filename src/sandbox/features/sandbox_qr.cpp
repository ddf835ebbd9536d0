// The receiving QR code of the signed-in user, and the reading of a QR
// text: a demo user's code, or any way of naming a demo user.

#include "sandbox_feature.h"
#include "sandbox_store.h"

namespace {

SandboxReply qrGenerate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject answer = SandboxContext::publicUser(caller.user);
    answer.insert(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    answer.insert(QStringLiteral("qr_data"), QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(caller.user.id, caller.user.accountNumber));
    return SandboxReply::ok(answer);
}

SandboxReply qrScan(SandboxContext &c)
{
    c.authenticate();
    const QJsonObject &body = c.body();
    const QJsonValue data = body.value(QLatin1String("qr_data"));
    if (!data.isString() || data.toString().trimmed().isEmpty() || data.toString().size() > 512)
        return SandboxReply::refusal(400, QStringLiteral("Code QR illisible."), QStringLiteral("qr_invalid"));
    const std::optional<SandboxUser> user = c.findRecipient(data.toString());
    if (!user)
        return SandboxReply::refusal(404, QStringLiteral("Code QR non reconnu dans le bac à sable."), QStringLiteral("qr_not_found"));
    QJsonObject answer = SandboxContext::publicUser(*user);
    answer.insert(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    answer.insert(QStringLiteral("valid"), true);
    answer.insert(QStringLiteral("recipient"), SandboxContext::publicUser(*user));
    // The holder as the service confirms it, which the scanning pages show
    // before any payment: the name and account number; the sandbox shares
    // no phone number and no photo.
    answer.insert(QStringLiteral("identity"), QJsonObject{
        {QStringLiteral("display_name"), user->name()},
        {QStringLiteral("zorvane_account_number"), user->accountNumber},
        {QStringLiteral("phone"), QJsonValue()},
        {QStringLiteral("photo_visible"), false},
    });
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
