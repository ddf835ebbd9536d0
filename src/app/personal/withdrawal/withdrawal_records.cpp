#include "personal/withdrawal/withdrawal_records.h"
#include "foundation/shell/formatter.h"

#include "personal/withdrawal/cash_answer.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include <QVariantMap>

namespace Withdrawal {

OrderedJson map(const OrderedJson &value)
{
    return value.isObject() ? value : OrderedJson::object();
}

OrderedJson member(const OrderedJson &record, QStringView key)
{
    return map(record.isObject() ? record.value(key) : OrderedJson());
}

QString text(const OrderedJson &value)
{
    if (value.isString() || value.isNumber() || value.isBool())
        return CashAnswer::asText(value);
    return {};
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (...) {
        return unavailableText;
    }
}

QString field(const OrderedJson &record, QStringView key)
{
    return record.isObject() ? text(record.value(key)) : QString();
}

bool flag(const OrderedJson &record, QStringView key)
{
    return record.isObject() && record.value(key).toBool(false);
}

std::optional<QDateTime> instant(const OrderedJson &value)
{
    const QString written = text(value).trimmed();
    if (written.isEmpty())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(written, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString dateText(const OrderedJson &value)
{
    const std::optional<QDateTime> at = instant(value);
    if (!at)
        return QStringLiteral("Date indisponible");
    const QDateTime local = Formatter::toKinshasaTime(*at);
    const QDate day = local.date();
    const QTime time = local.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(day.day()) + u'/' + two(day.month()) + u'/' + QString::number(day.year()) + QStringLiteral(" à ")
        + two(time.hour()) + u':' + two(time.minute());
}

QString statusLabel(const OrderedJson &ticket)
{
    const QString status = field(ticket, u"status");
    const QString payout = field(ticket, u"payout_state");
    if (status != u"paid" && payout == u"claimed")
        return QStringLiteral("Remise prise en charge");
    if (status != u"paid" && payout == u"uncertain")
        return QStringLiteral("Remise à rapprocher");
    if (flag(ticket, u"beneficiary_claim_released") && flag(ticket, u"can_cancel")
        && field(ticket, u"funds_status") == u"reserved")
        return QStringLiteral("Remise interrompue");
    if (status == u"issued" || status == u"printed")
        return QStringLiteral("Prêt à présenter");
    if (status == u"presented" || status == u"approved")
        return QStringLiteral("Présenté au guichet");
    if (status == u"paid")
        return QStringLiteral("Payé");
    if (status == u"expired")
        return QStringLiteral("Expiré");
    if (status == u"cancelled")
        return QStringLiteral("Annulé");
    return QStringLiteral("Statut à vérifier");
}

bool ticketUsable(const OrderedJson &ticket, const QDateTime &now)
{
    if (!flag(ticket, u"is_usable"))
        return false;
    const QString payout = field(ticket, u"payout_state");
    if (payout == u"claimed" || payout == u"uncertain")
        return false;
    const std::optional<QDateTime> expires = instant(ticket.isObject() ? ticket.value(u"expires_at") : OrderedJson());
    return expires && *expires > now;
}

QList<AmountRow> amountRows(const OrderedJson &record)
{
    const QString currency = field(record, u"currency");
    OrderedJson breakdown = member(record, u"fee_snapshot");
    if (!record.isObject() || !record.value(u"fee_snapshot").isObject())
        breakdown = member(record, u"fee_allocation");
    auto share = [&](QStringView own, QStringView inBreakdown) -> std::optional<QString> {
        const OrderedJson *value = record.isObject() ? record.find(own) : nullptr;
        if (value && !value->isNull())
            return text(*value);
        const OrderedJson *nested = breakdown.find(inBreakdown);
        if (nested && !nested->isNull())
            return text(*nested);
        return std::nullopt;
    };
    auto money = [&](const QString &value) { return financialMoneyText(value, currency); };
    QList<AmountRow> rows;
    rows.append({QStringLiteral("Espèces à recevoir"), money(field(record, u"amount"))});
    rows.append({QStringLiteral("Frais"), money(field(record, u"fee_amount"))});
    if (const std::optional<QString> platform = share(u"zorvane_fee_amount", u"zorvane_amount"))
        rows.append({QStringLiteral("Part Zorvane"), money(*platform)});
    if (const std::optional<QString> partner = share(u"partner_fee_amount", u"partner_amount")) {
        const bool cabine = field(record, u"channel") == u"cabine";
        rows.append({cabine ? QStringLiteral("Commission de la cabine") : QStringLiteral("Part de la banque payeuse"),
                     money(*partner)});
    }
    AmountRow line;
    line.divider = true;
    rows.append(line);
    rows.append({QStringLiteral("Total réservé"), money(field(record, u"total_debited")), true});
    return rows;
}

QVariantList amountRowList(const OrderedJson &record)
{
    QVariantList list;
    for (const AmountRow &row : amountRows(record))
        list.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("value"), row.value},
                                {QStringLiteral("emphasised"), row.emphasised},
                                {QStringLiteral("divider"), row.divider}});
    return list;
}

AmountCheck checkAmount(const QString &typed, const QString &currency)
{
    static const QString invalid = QStringLiteral("Saisissez un montant positif valide.");
    const std::optional<QString> exact = normalizeMoneyInput(typed);
    if (!exact)
        return {std::nullopt, invalid};
    const qsizetype point = exact->indexOf(u'.');
    if (point > 14)
        return {std::nullopt, invalid};
    const QStringView decimals = QStringView(*exact).mid(point + 1);
    if (currency == u"CDF" && decimals != u"0000")
        return {std::nullopt, QStringLiteral("Saisissez un nombre entier de francs.")};
    if (currency != u"CDF" && decimals.mid(2) != u"00")
        return {std::nullopt, QStringLiteral("Utilisez au maximum deux décimales.")};
    return {exact, QString()};
}

} // namespace Withdrawal
