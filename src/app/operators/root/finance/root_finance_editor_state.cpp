/*
 * Holds the state of one finance form and turns it into a save request. open() loads a row, or
 * defaults, into texts keyed by field name; fields() and the getters show them to QML, which
 * writes back through setText() and the setters. body() then walks the same field lists to build
 * the JSON that saveNow() hands to the root provider. open() also notes the session epoch and
 * raises a generation counter, and a save relies on both to tie its answer to the opening that
 * sent it.
 */
#include "root_finance_editor_state.h"

#include "root_finance_rules.h"

#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/money_input.h"

using RootFinanceRules::SaveEnd;
using RootFinanceRules::awaitSave;

namespace {

// One row of a form: `key` is both the JSON name read from the row and the one sent back, and
// `fallback` is the text used when the row has no value. Keys are plain ASCII and read as Latin-1;
// labels, sections and fallbacks hold accents or may do so, and are read as UTF-8.
struct Field {
    const char *key;
    const char *label;
    const char *section;
    bool grouped;
    const char *fallback;
};

// The order here is the order on screen and also the order of the keys in the body. body() inserts
// "fee_mode" right after "currency", so moving that entry moves the mode too.
const QList<Field> &feeFields()
{
    static const QList<Field> fields{
        {"operation_type", "Opération", "Application de la règle", false, "transfer"},
        {"tier_code", "Niveau du compte", "Application de la règle", false, "all"},
        {"currency", "Devise", "Application de la règle", false, "USD"},
        {"percentage_rate", "Taux %", "Calcul des frais", false, "0.0000"},
        {"fixed_amount", "Montant fixe", "Calcul des frais", false, "0"},
        {"min_fee", "Frais minimum", "", true, "0"},
        {"max_fee", "Frais maximum", "", true, ""},
        {"zorvane_share_percent", "Part ZORVANE %", "", true, "100"},
        {"partner_share_percent", "Part partenaire %", "", true, "0"},
        {"agency_share_percent", "Part agence %", "", true, "0"},
        {"cabine_share_percent", "Part cabine %", "", true, "0"},
    };
    return fields;
}

const QList<Field> &rateFields()
{
    static const QList<Field> fields{
        {"reference_rate", "Cours du jour (FC pour 1 USD)", "", false, ""},
        {"margin_percent", "Majoration FC vers USD (%)", "", false, "5"},
        {"source", "Source du cours", "", false, "root"},
    };
    return fields;
}

const QList<Field> &limitFields()
{
    static const QList<Field> fields{
        {"tier_code", "Niveau du compte", "Application de la limite", false, "basic"},
        {"operation_type", "Opération", "Application de la limite", false, "transfer"},
        {"currency", "Devise", "Application de la limite", false, "USD"},
        {"min_amount", "Minimum", "Plafonds", false, "0"},
        {"max_per_transaction", "Max par operation", "Plafonds", false, "0"},
        {"max_daily", "Max journalier", "Plafonds", false, "0"},
        {"max_monthly", "Max mensuel", "Plafonds", false, "0"},
        {"max_daily_count", "Nombre journalier", "", true, "0"},
        {"requires_kyc_level", "Niveau KYC requis", "", true, "1"},
    };
    return fields;
}

// Any kind other than "rate" and "limit" gets the fee list, the same default that open() applies
// to `kind_`.
const QList<Field> &fieldsOf(const QString &kind)
{
    if (kind == u"rate")
        return rateFields();
    if (kind == u"limit")
        return limitFields();
    return feeFields();
}

const char *const feeModes[] = {"percentage", "fixed", "mixed"};

// What a field holds: an amount in the rule's currency, a percentage or
// rate (a decimal of no currency), or a plain value (a code, a count).
enum class Holds { Amount, Decimal, Plain };

// Decides how a text is formatted in open() and normalised in body(). The amounts are listed one
// by one because a "max_" prefix would also catch "max_daily_count", which is a count. A new
// amount key must be added here, or it is sent just as typed.
Holds holds(QStringView key)
{
    static const QStringList amounts{QStringLiteral("fixed_amount"), QStringLiteral("min_fee"),
                                     QStringLiteral("max_fee"), QStringLiteral("min_amount"),
                                     QStringLiteral("max_per_transaction"), QStringLiteral("max_daily"),
                                     QStringLiteral("max_monthly")};
    if (amounts.contains(key))
        return Holds::Amount;
    if (key.endsWith(u"_percent") || key == u"percentage_rate" || key == u"reference_rate")
        return Holds::Decimal;
    return Holds::Plain;
}

} // namespace

RootFinanceEditorState::RootFinanceEditorState(QObject *parent)
    : QObject(parent)
{
}

RootFinanceEditorState::~RootFinanceEditorState()
{
    // Outdates the generation held by a save that is still waiting, as dismiss() does.
    ++generation_;
}

// Resets the whole form, so one object can serve several openings in turn. `changed` is emitted
// last, when every member already belongs to the new opening.
void RootFinanceEditorState::open(const QString &kind, std::optional<OrderedJson> row)
{
    root_ = RootProvider::current();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    kind_ = kind == u"rate" || kind == u"limit" ? kind : QStringLiteral("fee");
    // The rates have no row to edit: one passed in is dropped, and the fields start from their
    // fallbacks.
    row_ = kind_ == u"rate" ? std::nullopt : std::move(row);
    // A save from an earlier opening still holds the old number, so its answer can be told from
    // one meant for this form.
    ++generation_;
    texts_.clear();
    const OrderedJson *currency = row_ ? row_->find(u"currency") : nullptr;
    // Amounts are formatted for the row's own currency, so it has to be known before the loop
    // below. A new rule, or a null currency, counts as USD.
    const QString currencyCode = currency && !currency->isNull() ? currency->scalarText().trimmed() : QStringLiteral("USD");
    // Values of the service shown as a person types them ("5000.0000" USD
    // is "5000", a 60.00 % share "60"); the exact value goes back on save.
    for (const Field &field : fieldsOf(kind_)) {
        const QString key = QString::fromLatin1(field.key);
        const OrderedJson *value = row_ ? row_->find(key) : nullptr;
        QString text = QString::fromUtf8(field.fallback);
        // The service keeps this rate as a fraction while the form shows a percentage: 0.025
        // becomes "2.50" here before decimalForField. It ignores the fallback, since a missing
        // value already reads "0.0000".
        if (key == u"percentage_rate")
            text = RootFinanceRules::ratePercentText(value ? *value : OrderedJson());
        else if (value && !value->isNull())
            text = value->scalarText();
        if (holds(key) == Holds::Amount)
            text = amountForField(text, currencyCode);
        else if (holds(key) == Holds::Decimal)
            text = decimalForField(text);
        texts_.insert(key, text);
    }
    const OrderedJson *mode = row_ ? row_->find(u"fee_mode") : nullptr;
    // The mode is kept as received, even when it is not one of `feeModes`, so that saving without
    // touching it sends the same word back.
    feeMode_ = mode && !mode->isNull() ? mode->scalarText() : QStringLiteral("percentage");
    const OrderedJson *active = row_ ? row_->find(u"is_active") : nullptr;
    // A row without the flag opens as active, but a flag that is present and null reads as
    // inactive through isActive().
    active_ = active ? RootFinanceRules::isActive(*active) : true;
    saving_ = false;
    shown_ = true;
    error_.clear();
    Q_EMIT changed();
}

QString RootFinanceEditorState::title() const
{
    if (kind_ == u"rate")
        return QStringLiteral("Cours du jour et marge");
    if (kind_ == u"limit")
        return row_ ? QStringLiteral("Modifier limite") : QStringLiteral("Nouvelle limite");
    return row_ ? QStringLiteral("Modifier frais") : QStringLiteral("Nouvelle règle de frais");
}

QString RootFinanceEditorState::saveLabel() const
{
    if (kind_ == u"rate")
        return saving_ ? QStringLiteral("Publication…") : QStringLiteral("Publier les deux cours");
    return saving_ ? QStringLiteral("Enregistrement…") : QStringLiteral("Enregistrer");
}

// Rebuilds the whole list on each read from `texts_`, so typed text survives a refresh caused by
// another member.
QVariantList RootFinanceEditorState::fields() const
{
    QVariantList out;
    for (const Field &field : fieldsOf(kind_)) {
        const QString key = QString::fromLatin1(field.key);
        const QString text = texts_.value(key);
        // The values of a fixed list are chosen from it, never typed.
        QVariantList choices;
        if (key == u"operation_type")
            choices = RootFinanceRules::operationChoices(text.trimmed());
        else if (key == u"tier_code")
            choices = RootFinanceRules::tierChoices(kind_ == u"fee", text.trimmed());
        else if (key == u"currency")
            choices = RootFinanceRules::currencyChoices(text.trimmed());
        // Stays -1 for a typed field, whose choices are empty, and for an empty value. An unlisted
        // code still finds its place, because the choice builders append the current value.
        int chosen = -1;
        for (int i = 0; i < choices.size(); ++i)
            if (choices.at(i).toMap().value(QStringLiteral("value")).toString() == text.trimmed())
                chosen = i;
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), QString::fromUtf8(field.label)},
                               {QStringLiteral("section"), QString::fromUtf8(field.section)},
                               {QStringLiteral("grouped"), field.grouped},
                               {QStringLiteral("amount"), holds(key) != Holds::Plain},
                               {QStringLiteral("choices"), choices},
                               {QStringLiteral("choiceIndex"), chosen},
                               {QStringLiteral("text"), text}});
    }
    return out;
}

void RootFinanceEditorState::setFeeMode(const QString &mode)
{
    // An empty mode is ignored, so a selector with nothing chosen cannot erase the current one.
    if (mode.isEmpty() || mode == feeMode_)
        return;
    feeMode_ = mode;
    Q_EMIT changed();
}

int RootFinanceEditorState::feeModeIndex() const
{
    // The bound must equal the size of `feeModes`. An unknown mode gives -1, which leaves the
    // selector without a choice.
    for (int i = 0; i < 3; ++i)
        if (feeMode_ == QLatin1String(feeModes[i]))
            return i;
    return -1;
}

void RootFinanceEditorState::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Q_EMIT changed();
}

// Typing rebuilds nothing but the field itself.
void RootFinanceEditorState::setText(const QString &key, const QString &text)
{
    // No signal is sent, so `choices` and `choiceIndex` in fields() follow a new text only at the
    // next `changed`.
    texts_.insert(key, text);
}

QString RootFinanceEditorState::fallbackError() const
{
    if (kind_ == u"rate")
        return QStringLiteral("Les cours n’ont pas pu être publiés. Réessayez.");
    if (kind_ == u"limit")
        return QStringLiteral("La limite n’a pas pu être enregistrée. Réessayez.");
    return QStringLiteral("La règle n’a pas pu être enregistrée. Réessayez.");
}

// Reads the current texts without changing them, so a refused form can be corrected and sent
// again. Only `error_` is written, at the first field that fails.
std::optional<OrderedJson> RootFinanceEditorState::body()
{
    OrderedJson body = OrderedJson::object();
    const auto trimmed = [this](const char *key) { return texts_.value(QString::fromLatin1(key)).trimmed(); };
    // The rates use a fixed currency pair and return before the loop. Their two numbers only have
    // the comma turned into a point, and no field is refused here.
    if (kind_ == u"rate") {
        body.set(QStringLiteral("base_currency"), OrderedJson(QStringLiteral("USD")));
        body.set(QStringLiteral("quote_currency"), OrderedJson(QStringLiteral("CDF")));
        body.set(QStringLiteral("reference_rate"), OrderedJson(trimmed("reference_rate").replace(u',', u'.')));
        body.set(QStringLiteral("margin_percent"), OrderedJson(trimmed("margin_percent").replace(u',', u'.')));
        body.set(QStringLiteral("source"), OrderedJson(trimmed("source")));
        return body;
    }
    const char *idKey = kind_ == u"limit" ? "limit_id" : "fee_rule_id";
    if (row_) {
        const OrderedJson *id = row_->find(QString::fromLatin1(idKey));
        // The identifier is copied as a JSON value, not as text, so a number stays a number.
        // Without one the body describes a new rule.
        if (id && !id->isNull())
            body.set(QString::fromLatin1(idKey), *id);
    }
    for (const Field &field : fieldsOf(kind_)) {
        const QString key = QString::fromLatin1(field.key);
        QString value = texts_.value(key).trimmed();
        if (key == u"currency")
            value = value.toUpper();
        if (key == u"percentage_rate") {
            // Handled before the general decimal case because it also changes scale: "2,5" typed
            // becomes "0.025000". An empty text is refused here, unlike an empty maximum.
            const std::optional<QString> fraction = RootFinanceRules::rateDecimalForApi(value);
            if (!fraction) {
                error_ = QStringLiteral("Saisissez un nombre valide.");
                return std::nullopt;
            }
            value = *fraction;
        } else if (holds(key) != Holds::Plain && !value.isEmpty()) {
            // Typed with a comma or grouped ("1 500,5"): an amount is sent as
            // its exact decimal text ("1500.5000"), a share as its shortest
            // ("12.5"); an empty maximum stays empty.
            const std::optional<QString> exact = normalizeMoneyInput(value, true);
            if (!exact) {
                error_ = holds(key) == Holds::Amount ? QStringLiteral("Saisissez un montant valide.")
                                                     : QStringLiteral("Saisissez un nombre valide.");
                return std::nullopt;
            }
            value = holds(key) == Holds::Amount ? *exact : decimalForField(*exact).replace(u',', u'.');
        }
        body.set(key, OrderedJson(value));
        // The mode goes between the currency and the rate.
        if (kind_ == u"fee" && key == u"currency")
            body.set(QStringLiteral("fee_mode"), OrderedJson(feeMode_));
    }
    // Only fee rules carry the flag; a limit is sent without it.
    if (kind_ == u"fee")
        body.set(QStringLiteral("is_active"), OrderedJson(active_));
    return body;
}

void RootFinanceEditorState::save()
{
    // QCoro starts the coroutine at once, and dropping the task does not cancel it: the frame
    // lives on until saveNow() ends.
    QCoro::Task<void> running = saveNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootFinanceEditorState::saveNow()
{
    // Stops a second click from sending the same form twice while an answer is awaited.
    if (saving_ || !shown_)
        co_return;
    // The form was filled under another root session, or its provider is gone, so nothing is sent.
    if (!root_ || root_->sessionEpoch() != epoch_) {
        shown_ = false;
        Q_EMIT closeRequested();
        co_return;
    }
    error_.clear();
    std::optional<OrderedJson> sent = body();
    const bool sending = startSave(sent);
    // Emitted whether or not the save starts: it shows either the waiting state or the error set
    // by body().
    Q_EMIT changed();
    if (!sending)
        co_return;
    // The object can be destroyed during the wait. These copies live in the coroutine frame, so
    // the answer can be checked without first reading a member.
    QPointer<RootFinanceEditorState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    const QString kind = kind_;
    QCoro::Task<SaveEnd> request = awaitSave(kind == u"rate" ? root->saveExchangeRate(*sent)
                                                 : kind == u"limit" ? root->saveLimit(*sent)
                                                                    : root->saveFeeRule(*sent));
    const SaveEnd end = co_await std::move(request);
    const auto closed = [this] {
        Q_EMIT changed();
        Q_EMIT closeRequested();
    };
    // Members may be touched again only once this check has passed.
    if (!takeAnswer(self.data(), generation, root, closed))
        co_return;
    if (end.confirmed && !end.failed) {
        shown_ = false;
        const std::optional<QString> message = RootAnswers::message(root->financeSaveResult());
        // Waiting for approval is tested before the service's message, so a success message can
        // never make a pending change look applied.
        const QString report = root->financeSaveRequiresApproval()
            ? QStringLiteral("Demande enregistrée, en attente de la validation d’un autre root. La modification n’est pas "
                             "encore appliquée.")
            : message && !message->isEmpty() ? *message : QStringLiteral("Modification enregistrée.");
        Q_EMIT changed();
        Q_EMIT saved(report);
        co_return;
    }
    // An exception leaves no text to rely on for this save, so the general message is used; a
    // plain refusal shows the provider's text if it has one.
    const QString held = end.failed ? QString() : root->errorText();
    error_ = held.isEmpty() ? fallbackError() : held;
    Q_EMIT changed();
}

// Does not cancel a request already sent. It outdates its generation and clears `saving_`, so the
// next opening starts free.
void RootFinanceEditorState::dismiss()
{
    shown_ = false;
    ++generation_;
    saving_ = false;
    Q_EMIT changed();
}
