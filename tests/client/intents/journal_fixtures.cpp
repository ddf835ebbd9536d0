/*
 * Builds the scopes, bodies, records and document texts that journal tests start from, and turns a
 * thrown refusal into a plain value to compare. Records are made directly from the model and then
 * serialised into a document, so a test can begin from a stored state without going through the
 * journal.
 */
#include "journal_fixtures.h"

#include "client/intents/financial_intent_pending_exception.h"

Refusal refusalOf(const std::function<void()> &action)
{
    Refusal refusal;
    try {
        action();
    } catch (const FinancialIntentPendingException &error) {
        // The pending type is caught first, so the general handler cannot take it and report it as
        // an ordinary refusal. Other exception types pass through to the test.
        refusal = {true, true, error.errorCode().value_or(QString()), error.message()};
    } catch (const WalletException &error) {
        refusal = {true, false, error.errorCode().value_or(QString()), error.message()};
    }
    return refusal;
}

FinancialIntentScope testScope(const QString &actor, const QString &role, std::optional<QString> account)
{
    return FinancialIntentScope(actor, role, std::move(account), 1);
}

OrderedJson parseJson(const QString &text)
{
    const auto value = OrderedJson::parse(text.toUtf8());
    Q_ASSERT(value);
    return *value;
}

OrderedJson transferBody(const QString &amount, const QString &phone)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
    body.set(QStringLiteral("recipient_phone"), phone);
    body.set(QStringLiteral("recipient_confirmed"), true);
    return body;
}

// The serial keeps records apart and in order. Serial 2 gives amount 3.0000, merchant-2, a key
// ending in 000002 and times two seconds after the given start.
FinancialIntent makeIntent(const FinancialIntentScope &scope, int serial, const QDateTime &created,
                           FinancialIntentState state, bool acknowledged)
{
    FinancialIntentDetails details;
    details.state = state;
    details.acknowledged = acknowledged;
    // A prepared intent has not been sent yet, so its count is zero; the other states are given
    // one attempt.
    details.attempts = state == FinancialIntentState::prepared ? 0 : 1;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), QStringLiteral("%1.0000").arg(serial + 1));
    body.set(QStringLiteral("currency"), QStringLiteral("CDF"));
    body.set(QStringLiteral("merchant_id"), QStringLiteral("merchant-%1").arg(serial));
    return FinancialIntent(scope, FinancialIntentKind::payment,
                           QStringLiteral("seed-%1-%2").arg(scope.actorId()).arg(serial, 6, 10, QLatin1Char('0')), body,
                           OrderedJson::object(), created.addSecs(serial), created.addSecs(serial), details);
}

QString documentText(const std::vector<FinancialIntent> &intents, int version, const QStringList &archives)
{
    QByteArray out = "{\"version\":" + QByteArray::number(version) + ",\"intents\":[";
    for (size_t i = 0; i < intents.size(); ++i) {
        if (i)
            out += ',';
        out += intents[i].toJson().serialize();
    }
    out += ']';
    // Version 1 documents have no archives member, so archives passed along with that version are
    // left out.
    if (version >= 2)
        out += ",\"archives\":[" + archives.join(u',').toUtf8() + ']';
    out += '}';
    return QString::fromUtf8(out);
}
