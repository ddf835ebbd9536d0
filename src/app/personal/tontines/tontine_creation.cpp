/*
 * Works on one map of form texts, keyed by field name. The selected type and approval mode decide
 * through shows which fields appear, and errors drops the message of a hidden field. The body is
 * built without consulting either, so a caller that wants valid input has to look at errors first.
 */
#include "tontine_creation.h"

#include "client/json/ordered_json.h"
#include "foundation/shell/money_input.h"
#include "tontine_rules.h"

#include <QStringList>

namespace TontineCreation {

namespace {

// An absent field reads as an empty text, so the helpers below need no separate test for it.
QString text(const QVariantMap &form, const char *key)
{
    return form.value(QString::fromLatin1(key)).toString();
}

// Text that is not a whole number gives the fallback: with a fallback of 12, both an empty text
// and "abc" give 12.
qint64 wholeOr(const QVariantMap &form, const char *key, qint64 fallback)
{
    return TontineRules::wholeNumber(text(form, key)).value_or(fallback);
}

bool blank(const QVariantMap &form, const char *key)
{
    return text(form, key).trimmed().isEmpty();
}

// A blank field leaves its key out of the body instead of sending an empty text.
void putText(OrderedJson &body, const QString &key, const QVariantMap &form, const char *field)
{
    if (!blank(form, field))
        body.set(key, OrderedJson(text(form, field).trimmed()));
}

void putDecimal(OrderedJson &body, const QString &key, const QVariantMap &form, const char *field)
{
    if (blank(form, field))
        return;
    const std::optional<QString> value = TontineRules::nonNegativeDecimal(text(form, field));
    // The key is kept even when the text is not a non-negative decimal; it then carries a default
    // OrderedJson in place of the typed text.
    body.set(key, value ? OrderedJson(*value) : OrderedJson());
}

} // namespace

// Numbers are held as texts because the form's fields are read as texts. The name and the
// contribution have no start value.
QVariantMap defaults()
{
    return QVariantMap{{"tontineType", "rotating"}, {"currency", "USD"},        {"cycleFrequency", "monthly"},
                       {"visibility", "private"},   {"approvalMode", "manager"}, {"auctionRule", "highest_discount"},
                       {"maxMembers", "12"},        {"minApprovals", "1"},       {"quorum", "1"},
                       {"loanInterest", "0"}};
}

// A field without a rule here is shown. For example internal_credit shows loanInterest and maxLoan
// but hides targetAmount, while mixed shows all three.
bool shows(const QVariantMap &form, const QString &field)
{
    const QString type = text(form, "tontineType");
    const QString mode = text(form, "approvalMode");
    if (field == u"minApprovals" || field == u"quorum")
        return mode == u"member_vote";
    if (field == u"approvalHours")
        return mode != u"manager";
    if (field == u"targetAmount")
        return QStringList{"collective_savings", "investment", "merchant_stock", "school", "locked", "mixed"}.contains(type);
    if (field == u"lockUntil")
        return type == u"locked";
    if (field == u"loanInterest" || field == u"maxLoan")
        return type == u"internal_credit" || type == u"mixed";
    if (field == u"auctionRule")
        return type == u"auction";
    if (field == u"purpose")
        return QStringList{"investment", "merchant_stock", "school"}.contains(type);
    if (field == u"product" || field == u"supplier")
        return type == u"merchant_stock";
    return true;
}

QVariantMap errors(const QVariantMap &form)
{
    QVariantMap out;
    // A rule runs on hidden fields too, but its message is kept only for a shown one: a quorum of
    // "0" is not reported while the approval mode is "manager".
    const auto check = [&out, &form](const char *field, const std::optional<QString> &message) {
        if (message && shows(form, QString::fromLatin1(field)))
            out.insert(QString::fromLatin1(field), *message);
    };
    check("name", TontineRules::required(text(form, "name")));
    check("contribution", TontineRules::positive(text(form, "contribution")));
    check("maxMembers", TontineRules::boundedInt(text(form, "maxMembers"), 2, 200));
    check("cycleCount", TontineRules::boundedInt(text(form, "cycleCount"), 0, 260, true));
    check("minApprovals", TontineRules::positiveInt(text(form, "minApprovals")));
    check("quorum", TontineRules::positiveInt(text(form, "quorum")));
    check("targetAmount", TontineRules::optionalMoney(text(form, "targetAmount")));
    check("loanInterest", TontineRules::optionalMoney(text(form, "loanInterest")));
    check("maxLoan", TontineRules::optionalMoney(text(form, "maxLoan")));
    return out;
}

OrderedJson body(const QVariantMap &form)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("name"), OrderedJson(text(form, "name").trimmed()));
    body.set(QStringLiteral("tontine_type"), OrderedJson(text(form, "tontineType")));
    body.set(QStringLiteral("description"), OrderedJson(text(form, "description").trimmed()));
    // An amount that cannot be read is sent as an empty text, so the key is present in every body.
    body.set(QStringLiteral("contribution_amount"),
             OrderedJson(financialAmountInput(text(form, "contribution")).value_or(QString())));
    body.set(QStringLiteral("currency"), OrderedJson(text(form, "currency")));
    body.set(QStringLiteral("cycle_frequency"), OrderedJson(text(form, "cycleFrequency")));
    // The fallbacks 12, 1 and 1 for the members, approvals and quorum repeat the start values in
    // defaults and must change with them.
    body.set(QStringLiteral("max_members"), OrderedJson::integer(wholeOr(form, "maxMembers", 12)));
    if (!blank(form, "cycleCount"))
        body.set(QStringLiteral("cycle_count"), OrderedJson::integer(wholeOr(form, "cycleCount", 0)));
    body.set(QStringLiteral("visibility"), OrderedJson(text(form, "visibility")));
    body.set(QStringLiteral("approval_mode"), OrderedJson(text(form, "approvalMode")));
    body.set(QStringLiteral("min_approval_count"), OrderedJson::integer(wholeOr(form, "minApprovals", 1)));
    body.set(QStringLiteral("quorum_count"), OrderedJson::integer(wholeOr(form, "quorum", 1)));
    if (!blank(form, "approvalHours"))
        body.set(QStringLiteral("default_approval_hours"), OrderedJson::integer(wholeOr(form, "approvalHours", 0)));
    putDecimal(body, QStringLiteral("target_amount"), form, "targetAmount");
    putText(body, QStringLiteral("closing_date"), form, "closingDate");
    putText(body, QStringLiteral("lock_until"), form, "lockUntil");
    putDecimal(body, QStringLiteral("loan_interest_rate"), form, "loanInterest");
    putDecimal(body, QStringLiteral("max_loan_amount"), form, "maxLoan");
    // Sent for every type, not just an auction: an untouched rotating form still carries
    // "highest_discount".
    body.set(QStringLiteral("auction_rule"), OrderedJson(text(form, "auctionRule")));
    putText(body, QStringLiteral("purpose_label"), form, "purpose");
    putText(body, QStringLiteral("product_name"), form, "product");
    putText(body, QStringLiteral("supplier_name"), form, "supplier");
    putText(body, QStringLiteral("rules_text"), form, "rules");
    return body;
}

} // namespace TontineCreation
