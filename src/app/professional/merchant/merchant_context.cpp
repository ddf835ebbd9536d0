/*
 * Gives the merchant pages their view of the running application's session, and turns service
 * failures and payment rows into the French text they show. A page takes a session snapshot before
 * it waits and compares it with a fresh one afterwards. Failures pass one test for a missing
 * profile, which chooses between an empty text and the service's words. The row texts fall back to
 * fixed values, such as USD for a blank currency.
 */
#include "professional/merchant/merchant_context.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"

MerchantContext MerchantContext::fromApp(QObject *screen)
{
    MerchantContext context;
    if (WalletApp *app = WalletApp::current()) {
        context.auth = app->authProvider();
        context.client = &app->client();
    }
    context.askPin = pinDialogAsk(screen);
    return context;
}

MerchantSession MerchantContext::session() const
{
    MerchantSession s;
    // Without a holder the defaults of MerchantSession stand, signed out and locked, so usable()
    // is false.
    if (auth) {
        s.userId = auth->userIdText();
        s.userType = auth->userTypeText();
        s.signedIn = auth->isAuthenticated();
        s.locked = auth->isLocked();
    }
    if (client)
        s.epoch = client->sessionEpoch();
    return s;
}

void showMerchantFailure(std::exception_ptr failure, const QString &prefix, bool &profileMissing, QString &text)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        // A refusal sets the flag to true or false, while the handlers below leave the caller's
        // earlier value in place.
        profileMissing = isMerchantProfileRequired(error);
        text = profileMissing ? QString() : error.message();
    } catch (const std::exception &error) {
        text = prefix + QString::fromUtf8(error.what());
    } catch (...) {
        text = prefix + QStringLiteral("erreur inconnue");
    }
}

bool isMerchantProfileRequired(const WalletException &error)
{
    if (error.statusCode().value_or(0) != 404)
        return false;
    const QString code = error.errorCode().value_or(QString()).trimmed();
    // A code, when there is one, decides alone: a 404 with another code is not a missing profile
    // even if its message says "marchand introuvable".
    if (!code.isEmpty())
        return code == u"merchant_profile_required";
    const QString message = error.message().trimmed().toLower();
    return message == QStringLiteral("marchand non trouvé") || message == QStringLiteral("marchand introuvable");
}

MerchantLoadFailure merchantLoadFailure(const std::exception_ptr &failure, const QString &prefix)
{
    // profileMissing stays empty unless the service itself refused, so a caller can tell "nothing
    // known about the profile" from false.
    MerchantLoadFailure out;
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        out.profileMissing = isMerchantProfileRequired(error);
        out.errorText = *out.profileMissing ? QString() : error.message();
    } catch (const std::exception &error) {
        out.errorText = prefix + QString::fromUtf8(error.what());
    } catch (...) {
        out.errorText = prefix + QStringLiteral("erreur inconnue");
    }
    return out;
}

namespace MerchantTexts {

QString textOf(const OrderedJson &object, QStringView key)
{
    return object.value(key).scalarText();
}

QString exactAmount(const OrderedJson &value)
{
    // Objects, lists, booleans and null skip the parse and show as "0", as does a text that
    // normalizeMoneyInput rejects.
    if (value.isNumber() || value.isString()) {
        if (const std::optional<QString> exact = normalizeMoneyInput(value.scalarText(), true))
            return *exact;
    }
    return QStringLiteral("0");
}

QString currencySign(const QString &currency)
{
    // The code is trimmed but its case is kept: " CDF " gives "FC", while "cdf" stays "cdf".
    const QString code = currency.trimmed().isEmpty() ? QStringLiteral("USD") : currency.trimmed();
    return code == u"CDF" ? QStringLiteral("FC") : code;
}

QString money(const OrderedJson &value, const QString &currency)
{
    return financialMoneyText(exactAmount(value), currencySign(currency));
}

QString currencyOf(const OrderedJson &row)
{
    const QString currency = row.value(u"currency").scalarText().trimmed();
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

bool isPaid(const OrderedJson &row)
{
    return row.value(u"status").scalarText() == u"completed";
}

QString statusLabel(const OrderedJson &row)
{
    const QString status = row.value(u"status").scalarText().trimmed();
    // A word outside this list falls through to "Non payé", so an unknown status does not read as
    // paid.
    if (status.isEmpty() || status == u"pending")
        return QStringLiteral("En attente");
    if (status == u"completed")
        return QStringLiteral("Payé");
    if (status == u"expired")
        return QStringLiteral("Expiré");
    if (status == u"cancelled")
        return QStringLiteral("Annulé");
    if (status == u"failed")
        return QStringLiteral("Échoué");
    return QStringLiteral("Non payé");
}

QString dateOf(const OrderedJson &row)
{
    QString text = row.value(u"paid_at").scalarText().trimmed();
    if (text.isEmpty())
        text = row.value(u"created_at").scalarText().trimmed();
    if (text.isEmpty())
        return QStringLiteral("-");
    return Formatter::formatServiceTime(text);
}

} // namespace MerchantTexts
