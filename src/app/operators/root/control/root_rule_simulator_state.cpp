/*
 * Holds the inputs of one rule simulation, sends them through the root provider and turns the
 * answer into lists the page can show. The setters share one helper that signals an edit, while
 * changed covers the busy state, the error and the result. simulate starts the runSimulation
 * coroutine, which takes a snapshot of the inputs with body, waits, and stores the answer if the
 * root session is still the one it began in. The result, impact, warnings and sample lists are
 * computed from that one stored map, so replacing it renews them together.
 */
#include "root_rule_simulator_state.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include <QRegularExpression>

RootRuleSimulatorState::RootRuleSimulatorState(QObject *parent)
    : QObject(parent)
{
    setHolder(RootProvider::current());
}

void RootRuleSimulatorState::setHolder(RootProvider *holder)
{
    // The old connection is cut before holder_ is replaced; otherwise the former provider would go
    // on raising changed here.
    if (holderConnection_)
        disconnect(holderConnection_);
    holder_ = holder;
    if (holder)
        holderConnection_ = connect(holder, &RootProvider::changed, this, &RootRuleSimulatorState::changed);
    // Raised for a null holder too, because error() reads its text from holder_.
    Q_EMIT changed();
}

void RootRuleSimulatorState::setInput(QString &field, const QString &text)
{
    // An equal text raises no signal, so a field bound in both directions does not notify itself
    // in a loop.
    if (text == field)
        return;
    field = text;
    Q_EMIT inputsChanged();
}

void RootRuleSimulatorState::setRuleKey(const QString &text)
{
    setInput(ruleKey_, text);
}

void RootRuleSimulatorState::setSettingKey(const QString &text)
{
    setInput(settingKey_, text);
}

void RootRuleSimulatorState::setOperationType(const QString &text)
{
    setInput(operationType_, text);
}

void RootRuleSimulatorState::setValue(const QString &text)
{
    setInput(value_, text);
}

void RootRuleSimulatorState::setCurrency(const QString &currency)
{
    // The comparison is exact: "CDF" stays CDF, while "cdf", an empty text or any other code
    // becomes USD.
    setInput(currency_, currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"));
}

QString RootRuleSimulatorState::error() const
{
    // The local failure wins over the provider's message. runSimulation empties it at each start,
    // so the provider's text can show again.
    if (!failure_.isEmpty())
        return failure_;
    return holder_ ? holder_->errorText() : QString();
}

QVariantList RootRuleSimulatorState::result() const
{
    // The whole text must match: "1250.5" and "-3.1415" count as amounts, while "12.34567", ".5"
    // and "1,5" do not and are shown unchanged.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(\\.\\d{1,4})?")));
    const QString currency = RootRecordRules::text(simulation_.value(QStringLiteral("currency")));
    // An amount of the simulation's currency in the French form; any other
    // value (a setting) as its text.
    const auto value = [&](const char *key) {
        const QString text = RootRecordRules::text(simulation_.value(QLatin1String(key)));
        if (!currency.isEmpty() && decimal.match(text).hasMatch())
            return financialMoneyText(text, currency);
        return text;
    };
    const QString generated = RootRecordRules::text(simulation_.value(QStringLiteral("generated_at")));
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("valeur actuelle"), value("current_value")},
        {QStringLiteral("valeur proposée"), value("proposed_value")},
        {QStringLiteral("devise"), currency},
        {QStringLiteral("niveau"), RootRecordRules::text(simulation_.value(QStringLiteral("tier_code")))},
        {QStringLiteral("date"), generated.isEmpty() ? QString() : Formatter::formatServiceTime(generated)},
    };
    QVariantList out;
    // Rows without a text are left out, so the list can be shorter than the table above but keeps
    // its order.
    for (const auto &[label, text] : rows)
        if (!text.isEmpty())
            out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), text}});
    return out;
}

QVariantList RootRuleSimulatorState::impact() const
{
    return RootRecordRules::listOfMaps(simulation_.value(QStringLiteral("impact")));
}

QVariantList RootRuleSimulatorState::warnings() const
{
    QVariantList records;
    const QVariant value = simulation_.value(QStringLiteral("warnings"));
    // A missing value or one that is not a list gives no rows. Otherwise each warning is wrapped
    // in a map with one column, "alerte".
    if (value.typeId() != QMetaType::QVariantList)
        return records;
    for (const QVariant &warning : value.toList())
        records.append(QVariantMap{{QStringLiteral("alerte"), RootRecordRules::text(warning)}});
    return records;
}

QVariantList RootRuleSimulatorState::sample() const
{
    return RootRecordRules::listOfMaps(simulation_.value(QStringLiteral("sample")));
}

OrderedJson RootRuleSimulatorState::body() const
{
    OrderedJson body = OrderedJson::object();
    const auto optional = [&body](const char *key, const QString &text) {
        if (!text.trimmed().isEmpty())
            body.set(QString::fromLatin1(key), OrderedJson(text.trimmed()));
    };
    optional("rule_key", ruleKey_);
    optional("setting_key", settingKey_);
    optional("operation_type", operationType_);
    body.set(QStringLiteral("currency"), OrderedJson(currency_));
    body.set(QStringLiteral("value"), OrderedJson(value_.trimmed()));
    return body;
}

void RootRuleSimulatorState::simulate()
{
    // The coroutine runs at once up to its first wait and goes on after this handle is dropped, so
    // the caller never blocks.
    QCoro::Task<void> running = runSimulation();
    Q_UNUSED(running);
}

QCoro::Task<void> RootRuleSimulatorState::runSimulation()
{
    QPointer<RootProvider> root = holder_;
    // One simulation at a time: a call made during the wait is ignored, not queued.
    if (busy_ || !root)
        co_return;
    // The page may destroy this object during the wait, so members are touched again only after
    // self has been checked.
    QPointer<RootRuleSimulatorState> self(this);
    const qint64 epoch = root->sessionEpoch();
    // Built before the wait: later edits of the fields change neither what is sent nor whether the
    // answer is accepted.
    const OrderedJson request = body();
    busy_ = true;
    // Only the failure is emptied here; the previous simulation stays readable until the new
    // answer arrives.
    failure_.clear();
    Q_EMIT changed();
    root->clearError();
    QVariantMap simulation;
    bool failed = false;
    try {
        QCoro::Task<OrderedJson> sending = root->simulateBusinessRule(request);
        const OrderedJson answer = co_await std::move(sending);
        const QJsonValue value = answer.toQJson().toObject().value(QStringLiteral("simulation"));
        // Anything but an object (none after a service error) shows no
        // result.
        if (value.isObject())
            simulation = value.toObject().toVariantMap();
    } catch (...) {
        // A failure that is not a service error: no result, said in the
        // error panel, and the busy state ends below.
        failed = true;
    }
    if (!self)
        co_return;
    // Emptied even when the session has changed, so neither the earlier result nor the late one
    // stays visible in the new session.
    simulation_.clear();
    const bool current = root && root->sessionEpoch() == epoch;
    if (current)
        simulation_ = simulation;
    if (current && failed)
        failure_ = QStringLiteral("Simulation indisponible. Réessayez.");
    // Released after the result and the failure are set, so one changed signal shows the finished
    // state as a whole.
    busy_ = false;
    Q_EMIT changed();
}
