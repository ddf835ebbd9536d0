/*
 * Converts, checks and labels values for the finance pages, with no state beyond constant tables
 * and patterns. Number conversions go through roundedDecimal(), which moves the point and rounds
 * on the digits of the text itself. The choice builders share keepCurrent() so that a stored value
 * stays selectable. For a bank field, bankFieldError() judges the typed text and bankFieldWire()
 * then gives the form to send, both driven by the bankFields() table. awaitSave() turns an
 * exception from a save into a plain result.
 */
#include "root_finance_rules.h"

#include "foundation/shell/display_labels.h"

#include "professional/bankdesk/partner_bank.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <exception>

namespace {

// Takes an optional sign, at least one digit and an optional point: "12." and "+3" match, while
// ".5", "1e-3" and "1 000" do not. `\z` also refuses a trailing newline, which `$` would let
// through.
const QRegularExpression &plainDecimal()
{
    static const QRegularExpression pattern(QStringLiteral("\\A([+-]?)([0-9]+)(?:\\.([0-9]*))?\\z"));
    return pattern;
}

bool whole(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

} // namespace

bool RootFinanceRules::isActive(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    // The number is compared as written, so 1.0 does not count as active.
    if (value.isNumber())
        return value.numberText() == u"1";
    return value.isString() && value.toString() == u"1";
}

QList<OrderedJson> RootFinanceRules::objectRows(const OrderedJson &answer, QStringView key)
{
    QList<OrderedJson> rows;
    const OrderedJson *list = answer.isObject() ? answer.find(key) : nullptr;
    if (!list || !list->isArray())
        return rows;
    // Elements that are not objects are skipped, so a position in the result may differ from the
    // position in the answer.
    for (const OrderedJson &element : list->elements())
        if (element.isObject())
            rows.append(element);
    return rows;
}

QString RootFinanceRules::textOf(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.isObject() ? row.find(key) : nullptr;
    return value ? value->scalarText() : QString();
}

QString RootFinanceRules::orText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

QVariantMap RootFinanceRules::chip(const QString &text, const QString &tone)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("tone"), tone}};
}

// Joins the digits, tracks where the point falls and rounds by hand. For "0.025" with shift 2 and
// 4 decimals, the digits "0025" have their point at 1 + 2 = 3, are padded to "00250000" and give
// "2.5000". A leading "+" is dropped.
std::optional<QString> RootFinanceRules::roundedDecimal(const QString &text, int shift, int decimals)
{
    const QRegularExpressionMatch m = plainDecimal().match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = m.captured(1) == u"-";
    QString digits = m.captured(2) + m.captured(3);
    // The point's place from the left, moved by `shift` (a power of ten).
    int point = int(m.captured(2).size()) + shift;
    // A negative shift can push the point left of the first digit. "2.5" with shift -2 starts at
    // point -1 and becomes "0025" with the point at 1, so an integer digit always exists.
    while (point < 1) {
        digits.prepend(u'0');
        ++point;
    }
    // Pads one digit beyond those kept, so the rounding digit read below always exists.
    while (digits.size() < point + decimals + 1)
        digits.append(u'0');
    // Keep `decimals` after the point; the next digit rounds, halves away
    // from zero.
    QString kept = digits.left(point + decimals);
    const bool up = digits.at(point + decimals) >= u'5';
    if (up) {
        int i = int(kept.size()) - 1;
        // Carries the rounding to the left: each 9 becomes 0 until a smaller digit takes the one.
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // Every kept digit was a 9. "99.5" with no decimals goes from "99" to "00", then "100",
        // and the point moves right with the added digit.
        if (i < 0) {
            kept.prepend(u'1');
            ++point;
        }
    }
    QString integer = kept.left(point);
    // Leading zeros come from the input or from the shift; the last one stays, so "000.50" gives
    // "0.50".
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    const QString fraction = kept.mid(point);
    QString result = decimals > 0 ? integer + u'.' + fraction : integer;
    static const QRegularExpression zero(QStringLiteral("\\A[0.]+\\z"));
    // A value that rounds to zero loses its sign: "-0.001" with 2 decimals is "0.00", not "-0.00".
    if (negative && !whole(zero, result))
        result.prepend(u'-');
    return result;
}

QString RootFinanceRules::ratePercentText(const OrderedJson &value)
{
    const QString text = value.isNumber() ? value.numberText() : value.isString() ? value.toString().trimmed() : QString();
    // A number may come in exponent form; only plain decimals are read.
    std::optional<QString> percent = roundedDecimal(text, 2, 4);
    if (!percent)
        return QStringLiteral("0.0000");
    QString magnitude = *percent;
    if (magnitude.startsWith(u'-'))
        magnitude.remove(0, 1);
    // From 1 % up the percentage has 2 decimals.
    if (!magnitude.startsWith(QStringLiteral("0."))) {
        // Rounds again from the original text, not from the 4 decimals. 0.01234996 gives "1.23"
        // this way, while rounding its "1.2350" a second time would give "1.24".
        std::optional<QString> two = roundedDecimal(text, 2, 2);
        return two.value_or(QStringLiteral("0.00"));
    }
    return *percent;
}

namespace {

const char *const tierCodes[] = {"basic", "silver", "gold", "platinum", "diamond", "prestige", "elite", "divin"};
const char *const operationKinds[] = {"transfer",        "withdrawal",  "deposit",      "exchange",
                                      "payment",         "merchant_payment", "bill_payment", "airtime",
                                      "international_transfer", "mobile_money"};

QVariantMap choiceOf(const QString &value, const QString &text)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

// Keeps a stored code that the list does not know, so opening and saving a rule does not force
// another choice. It goes last, leaving the positions of the usual choices unchanged, and an empty
// value adds nothing. The comparison is case-sensitive.
void keepCurrent(QVariantList &choices, const QString &current, const QString &text)
{
    if (current.isEmpty())
        return;
    for (const QVariant &choice : std::as_const(choices))
        if (choice.toMap().value(QStringLiteral("value")).toString() == current)
            return;
    choices.append(choiceOf(current, text));
}

} // namespace

QString RootFinanceRules::tierLabel(const QString &code)
{
    const QString word = code.trimmed();
    // Also protects `at(0)` below, which needs at least one character.
    if (word.isEmpty())
        return QStringLiteral("—");
    if (word.compare(u"all", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tous les niveaux");
    return word.at(0).toUpper() + word.mid(1).toLower();
}

QVariantList RootFinanceRules::tierChoices(bool withAll, const QString &current)
{
    QVariantList choices;
    if (withAll)
        choices.append(choiceOf(QStringLiteral("all"), tierLabel(QStringLiteral("all"))));
    for (const char *code : tierCodes)
        choices.append(choiceOf(QString::fromLatin1(code), tierLabel(QString::fromLatin1(code))));
    keepCurrent(choices, current, tierLabel(current));
    return choices;
}

QVariantList RootFinanceRules::operationChoices(const QString &current)
{
    QVariantList choices;
    for (const char *kind : operationKinds)
        choices.append(choiceOf(QString::fromLatin1(kind), DisplayLabels::operationKind(QString::fromLatin1(kind))));
    keepCurrent(choices, current, DisplayLabels::operationKind(current));
    return choices;
}

QVariantList RootFinanceRules::currencyChoices(const QString &current)
{
    QVariantList choices{choiceOf(QStringLiteral("USD"), QStringLiteral("Dollar américain (USD)")),
                         choiceOf(QStringLiteral("CDF"), QStringLiteral("Franc congolais (CDF)"))};
    // Capitals are applied before the search, so "usd" finds the USD entry instead of adding a
    // second one.
    keepCurrent(choices, current.toUpper(), current.toUpper());
    return choices;
}

// Six decimals of a fraction match four decimals of a percentage: "0.00005" typed rounds up to
// "0.000001", and "100" gives "1.000000".
std::optional<QString> RootFinanceRules::rateDecimalForApi(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(u',', u'.');
    if (text.isEmpty())
        return std::nullopt;
    return roundedDecimal(text, -2, 6);
}

// The numbers after the label are the longest text, the integer digits and the decimals. For a
// decimal field the longest text counts the separator as well: 13 + 1 + 2 = 16. A text field with
// a fallback has to spell out 0, 0 to reach the last member.
const QList<RootFinanceRules::BankField> &RootFinanceRules::bankFields()
{
    static const QList<BankField> fields{
        {"bank_name", "Nom du partenaire *", 150},
        {"country_code", "Code pays (2 lettres) *", 2, 0, 0, "CD"},
        {"legal_name", "Raison sociale", 180},
        {"bank_organization_id", "Organisation juridique bancaire", 36},
        {"license_number", "Numéro d’agrément (si applicable)", 80},
        {"settlement_account_code", "Code de compte de règlement", 120},
        {"swift_bic", "SWIFT / BIC (si applicable)", 11},
        {"pool_account_iban", "IBAN (si applicable)", 34},
        {"pool_account_usd", "Compte bancaire Zorvane en USD", 160},
        {"pool_account_cdf", "Compte bancaire Zorvane en CDF", 160},
        {"subscription_fee_monthly", "Frais d’abonnement mensuel", 16, 13, 2, "0"},
        {"onboarding_fee_amount", "Frais de création Zorvane", 19, 14, 4, "0"},
        {"onboarding_fee_currency", "Devise des frais de création *", 3, 0, 0, "USD"},
        {"zorvane_revenue_share_pct", "Part Zorvane (%)", 6, 3, 2, "0"},
        {"contact_email", "Email de contact", 150},
        {"contact_phone", "Téléphone de contact", 30},
        {"website_url", "Site web", 255},
        {"logo_url", "URL du logo", 255},
        {"api_base_url", "URL API (facultatif)", 255},
        {"api_auth_type", "Type d’authentification API", 20},
    };
    return fields;
}

// The pointer refers to the static list, so it stays valid and must not be deleted; an unknown key
// gives null.
const RootFinanceRules::BankField *RootFinanceRules::bankField(QStringView key)
{
    for (const BankField &field : bankFields())
        if (key == QLatin1String(field.key))
            return &field;
    return nullptr;
}

// Checks run from general to specific, and the first failure is the one reported. The required
// fields are tested before the early return for empty text, otherwise an empty name would pass. An
// unknown key yields no error.
QString RootFinanceRules::bankFieldError(QStringView key, const QString &typed)
{
    const BankField *field = bankField(key);
    if (!field)
        return QString();
    const QString v = typed.trimmed();
    static const QRegularExpression control(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]"));
    // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once
    // against the limit.
    const qsizetype codePoints = v.toUcs4().size();
    if (codePoints > field->max || v.contains(control))
        return QString::number(field->max) + QStringLiteral(" caractères maximum, sans retour à la ligne.");
    if (key == u"bank_name" && v.isEmpty())
        return QStringLiteral("Nom du partenaire requis.");
    static const QRegularExpression country(QStringLiteral("\\A[A-Za-z]{2}\\z"));
    if (key == u"country_code" && !whole(country, v))
        return QStringLiteral("Saisissez un code pays de deux lettres, par exemple CD.");
    if (key == u"onboarding_fee_currency" && v.toUpper() != u"USD" && v.toUpper() != u"CDF")
        return QStringLiteral("Choisissez USD ou CDF.");
    if (field->integerDigits > 0) {
        QString n = v.isEmpty() ? QStringLiteral("0") : v;
        n.replace(u',', u'.');
        // Built per call because the digit counts come from the field. With 3 and 2 it accepts
        // "0", "7.5" and "100.00", and refuses "007", "12." and "-1". The first digit is matched
        // apart, hence the minus one.
        const QRegularExpression number(QStringLiteral("\\A(?:0|[1-9][0-9]{0,%1})(?:\\.[0-9]{1,%2})?\\z")
                                            .arg(field->integerDigits - 1)
                                            .arg(field->decimals));
        if (!whole(number, n))
            return QStringLiteral("Saisissez un nombre positif ou nul, avec %1 décimales maximum.").arg(field->decimals);
        if (key == u"zorvane_revenue_share_pct") {
            // The pattern alone would let 999.99 through. Comparing whole hundredths keeps the
            // test exact: "100" gives 10000 and passes, "100.01" gives 10001 and is refused.
            const std::optional<QString> hundredths = roundedDecimal(n, 2, 0);
            if (hundredths && hundredths->toLongLong() > 10000)
                return QStringLiteral("Le pourcentage doit être compris entre 0 et 100.");
        }
        return QString();
    }
    // What remains is optional, so an empty text is valid; the checks below only judge text that
    // was entered.
    if (v.isEmpty())
        return QString();
    // Eight characters, with a group of three that is there in full or not at all, so 9 or 10
    // characters are refused.
    static const QRegularExpression bic(QStringLiteral("\\A[A-Za-z]{6}[A-Za-z0-9]{2}(?:[A-Za-z0-9]{3})?\\z"));
    if (key == u"swift_bic" && !whole(bic, v))
        return QStringLiteral("Code SWIFT / BIC invalide (8 ou 11 caractères).");
    // Checks the shape only: one "@", no spaces, and a dot with text on both sides after it.
    static const QRegularExpression email(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
    if (key == u"contact_email" && !whole(email, v))
        return QStringLiteral("Adresse email invalide.");
    if (key == u"website_url" || key == u"logo_url" || key == u"api_base_url") {
        const QUrl url(v, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // The host is tested as well as the scheme, since a URL can parse without one. A bare
        // domain name has no scheme and is refused.
        if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
            return QStringLiteral("Saisissez une URL complète HTTP ou HTTPS.");
    }
    return QString();
}

// Only rewrites and does not validate, so the text should have passed bankFieldError() first. The
// two agree: an empty decimal is judged as "0" and sent as "0", and a currency accepted in lower
// case is sent in capitals.
QString RootFinanceRules::bankFieldWire(QStringView key, const QString &value)
{
    const BankField *field = bankField(key);
    QString v = value.trimmed();
    if (field && field->integerDigits > 0) {
        if (v.isEmpty())
            return QStringLiteral("0");
        v.replace(u',', u'.');
    }
    if (key == u"country_code" || key == u"onboarding_fee_currency" || key == u"swift_bic")
        v = v.toUpper();
    return v;
}

QString RootFinanceRules::bankStatusLabel(const OrderedJson &bank, const QString &word)
{
    // "certified" alone does not settle the label: a provisional bank is shown as activated or
    // still being configured.
    if (word == u"certified") {
        if (!PartnerBankRules::isProvisional(&bank))
            return QStringLiteral("Certifiée");
        const OrderedJson *active = bank.find(u"is_active");
        // Here the flag counts only as the boolean true, which is narrower than isActive(); the
        // subscription word "active" is enough as well.
        const bool on = (active && active->isBool() && active->toBool()) || textOf(bank, u"subscription_status") == u"active";
        return on ? QStringLiteral("Activée provisoirement") : QStringLiteral("Configuration provisoire");
    }
    static const QList<std::pair<QString, QString>> labels{
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
        {QStringLiteral("terminated"), QStringLiteral("Résilié")},
        {QStringLiteral("pending_payment"), QStringLiteral("Paiement en attente")},
        {QStringLiteral("pending_review"), QStringLiteral("En révision")},
        {QStringLiteral("rejected"), QStringLiteral("Rejetée")},
        {QStringLiteral("paid"), QStringLiteral("Payé")},
        {QStringLiteral("partial"), QStringLiteral("Partiel")},
        {QStringLiteral("waived"), QStringLiteral("Dispensé")},
        // The service's subscription word for a bank on trial.
        {QStringLiteral("trial"), QStringLiteral("Essai")},
    };
    for (const auto &[key, label] : labels)
        if (key == word)
            return label;
    // An unlisted word is shown as received rather than hidden.
    return word;
}

QVariantList RootFinanceRules::filterOptions(const QList<FilterKey> &keys)
{
    QVariantList out;
    for (const auto &[word, label] : keys)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(word)},
                               {QStringLiteral("text"), QString::fromUtf8(label)}});
    return out;
}

// An unknown key selects the first filter, so the first entry of a list acts as its default. Use
// knownFilter() to tell a real match at 0 from this fallback.
int RootFinanceRules::filterIndex(const QList<FilterKey> &keys, const QString &key)
{
    for (int i = 0; i < keys.size(); ++i)
        if (key == QLatin1String(keys.at(i).first))
            return i;
    return 0;
}

bool RootFinanceRules::knownFilter(const QList<FilterKey> &keys, const QString &key)
{
    for (const auto &[word, label] : keys)
        if (key == QLatin1String(word))
            return true;
    return false;
}

QString RootFinanceRules::subscriptionTone(const QString &word)
{
    if (word == u"active")
        return QStringLiteral("success");
    if (word == u"suspended")
        return QStringLiteral("warning");
    if (word == u"terminated")
        return QStringLiteral("danger");
    // Any other word is neutral, such as "trial" or an empty text.
    return QStringLiteral("accent");
}

QString RootFinanceRules::certificationTone(const QString &word)
{
    if (word == u"certified")
        return QStringLiteral("success");
    if (word == u"suspended" || word == u"pending_review")
        return QStringLiteral("warning");
    if (word == u"rejected")
        return QStringLiteral("danger");
    return QStringLiteral("accent");
}

// Returns the rounded text for display together with a zero flag taken from the unrounded value,
// so the two can differ on purpose.
RootFinanceRules::Difference RootFinanceRules::reconciliationDifference(const OrderedJson &value)
{
    const QString text = value.isNumber() ? value.numberText() : value.isString() ? value.toString().trimmed() : QString();
    const std::optional<QString> rounded = roundedDecimal(text, 0, 2);
    if (!rounded)
        return {QStringLiteral("+0.00"), true};
    // Exactly zero: every digit of the value as sent.
    static const QRegularExpression zero(QStringLiteral("\\A[+-]?[0.]+\\z"));
    // A gap too small to show still counts as a gap: "0.004" displays "+0.00" but is not zero.
    const bool isZero = whole(zero, text);
    const bool negative = rounded->startsWith(u'-');
    // roundedDecimal() never returns a plus sign, so adding one here cannot double it: "+12.5"
    // becomes "+12.50".
    return {negative ? *rounded : u'+' + *rounded, isZero};
}

QString RootFinanceRules::reconciliationTone(const QString &status)
{
    if (status == u"matched")
        return QStringLiteral("success");
    if (status == u"mismatched")
        return QStringLiteral("danger");
    if (status == u"resolved")
        return QStringLiteral("accent");
    // An unknown status gives "warning", unlike the bank tones above, which fall back to "accent".
    return QStringLiteral("warning");
}

// Lets the caller carry on after a failure and tidy up its form in one place. Only exceptions
// derived from std::exception are turned into a result; others pass through.
QCoro::Task<RootFinanceRules::SaveEnd> RootFinanceRules::awaitSave(QCoro::Task<bool> save)
{
    SaveEnd end;
    try {
        end.confirmed = co_await std::move(save);
    } catch (const std::exception &) {
        // The assignment above did not happen, so `confirmed` is still false.
        end.failed = true;
    }
    co_return end;
}
