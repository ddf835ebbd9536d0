/*
 * Turns one finance read into display cards for four tabs: fee rules, exchange rates, limits and
 * revenue. loadNow awaits the provider's answer, checks its shape, then either fills the four row
 * lists or empties them and keeps an error text. The cards are rebuilt from the selected tab's
 * list on each call to cards(), so the row lists are the state to keep right. A single changed
 * signal announces tab, rows, notice and loading alike, and the provider's own changed signal is
 * relayed through it. After an editor saves, saved() stores its message and starts a new read.
 */
#include "root_finance_screen_state.h"

#include "root_finance_editor_state.h"
#include "root_finance_rules.h"

#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"

#include <QTimer>
#include <QVariantMap>

using RootFinanceRules::chip;
using RootFinanceRules::orText;
using RootFinanceRules::textOf;

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// A share of the split, "0 %" when absent.
QString shareOf(const OrderedJson &row, QStringView key)
{
    const QString share = textOf(row, key);
    return financialPercentText(share.isEmpty() ? QStringLiteral("0") : share);
}

// The currency comes from the row itself, so amounts of two rows on the same tab may be in
// different currencies.
QString moneyOf(const OrderedJson &row, QStringView key)
{
    return financialMoneyText(row.value(key).scalarText(), textOf(row, u"currency"));
}

// "Transfert · USD": the operation as a person reads it, then its currency.
QString ruleTitle(const OrderedJson &row)
{
    // An empty type bypasses operationKind and becomes a dash: a row with only the currency USD is
    // titled "— · USD".
    const QString type = textOf(row, u"operation_type");
    return orDash(type.isEmpty() ? QString() : DisplayLabels::operationKind(type)) + QStringLiteral(" · ")
        + orDash(textOf(row, u"currency"));
}

QVariantMap card(const QString &title, const QString &subtitle, const QString &icon, const QString &tone,
                 const QVariantList &chips, bool editable)
{
    return {{QStringLiteral("title"), title},         {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("icon"), icon},           {QStringLiteral("tone"), tone},
            {QStringLiteral("chips"), chips},         {QStringLiteral("editable"), editable}};
}

QVariantMap feeCard(const OrderedJson &row)
{
    const QString mode = textOf(row, u"fee_mode");
    // Worked out before the mode is known, because three of the four branches below use it; the
    // fixed branch ignores it.
    const QString rate = financialPercentText(RootFinanceRules::ratePercentText(row.value(u"percentage_rate")));
    QString how;
    // A mode outside the three known words still gets a card: its readable name, then both the
    // rate and the fixed amount, so neither figure is hidden.
    if (mode == u"fixed")
        how = QStringLiteral("Montant fixe ") + moneyOf(row, u"fixed_amount");
    else if (mode == u"mixed")
        how = QStringLiteral("Mixte ") + rate + QStringLiteral(" + ") + moneyOf(row, u"fixed_amount");
    else if (mode == u"percentage")
        how = QStringLiteral("Pourcentage ") + rate;
    else
        how = DisplayLabels::readable(mode) + u' ' + rate + QStringLiteral(" + ") + moneyOf(row, u"fixed_amount");
    // The bounds the rule has: a minimum given, a maximum above zero.
    QString bounds;
    // Only an absent minimum is left out. A minimum of zero is still shown, unlike a maximum of
    // zero.
    if (!textOf(row, u"min_fee").isEmpty())
        bounds += QStringLiteral(" · minimum ") + moneyOf(row, u"min_fee");
    // The maximum is compared in its four-decimal form, so the test does not depend on how many
    // zeros the row's text carries.
    const QString max = textOf(row, u"max_fee");
    if (!max.isEmpty() && RootFinanceRules::roundedDecimal(max, 0, 4) != QStringLiteral("0.0000"))
        bounds += QStringLiteral(" · maximum ") + moneyOf(row, u"max_fee");
    // The four shares are always listed, a missing one as zero, so the chips keep the same places
    // from card to card.
    const QVariantList chips{chip(RootFinanceRules::tierLabel(textOf(row, u"tier_code")), QStringLiteral("primary")),
                             chip(QStringLiteral("Zorvane ") + shareOf(row, u"zorvane_share_percent"), QStringLiteral("accent")),
                             chip(QStringLiteral("Agence ") + shareOf(row, u"agency_share_percent"), QStringLiteral("success")),
                             chip(QStringLiteral("Cabine ") + shareOf(row, u"cabine_share_percent"), QStringLiteral("warning")),
                             chip(QStringLiteral("Partenaire ") + shareOf(row, u"partner_share_percent"), QStringLiteral("primary")),
                             RootFinanceRules::isActive(row.value(u"is_active"))
                                 ? chip(QStringLiteral("Active"), QStringLiteral("success"))
                                 : chip(QStringLiteral("Inactive"), QStringLiteral("danger"))};
    return card(ruleTitle(row), how + bounds, QStringLiteral("percent"), QStringLiteral("warning"),
                chips, true);
}

// A course in francs for one dollar: "2 850,00 FC".
QString courseOf(const OrderedJson &row, QStringView key)
{
    return financialMoneyText(row.value(key).scalarText(), u"FC");
}

QVariantMap rateCard(const OrderedJson &row)
{
    const QString title = textOf(row, u"base_currency") + QStringLiteral(" / ") + textOf(row, u"quote_currency");
    const QString subtitle = QStringLiteral("Cours moyen ") + courseOf(row, u"mid_rate") + QStringLiteral(" · achat ")
        + courseOf(row, u"buy_rate") + QStringLiteral(" · vente ") + courseOf(row, u"sell_rate");
    // A rate that names no source is labelled "Root".
    const QString source = textOf(row, u"source");
    const QVariantList chips{chip(source.isEmpty() ? QStringLiteral("Root") : source, QStringLiteral("primary")),
                             RootFinanceRules::isActive(row.value(u"is_active"))
                                 ? chip(QStringLiteral("Actif"), QStringLiteral("success"))
                                 : chip(QStringLiteral("Expiré"), QStringLiteral("danger"))};
    // The false marks the card as not editable, which agrees with bindEditor: it hands no existing
    // row to the rate editor.
    return card(title, subtitle, QStringLiteral("currency_exchange"), QStringLiteral("accent"), chips, false);
}

QVariantMap limitCard(const OrderedJson &row)
{
    const QString subtitle = QStringLiteral("Par opération ") + moneyOf(row, u"max_per_transaction")
        + QStringLiteral(" · par jour ") + moneyOf(row, u"max_daily") + QStringLiteral(" · par mois ")
        + moneyOf(row, u"max_monthly");
    const QVariantList chips{chip(RootFinanceRules::tierLabel(textOf(row, u"tier_code")), QStringLiteral("primary")),
                             chip(QStringLiteral("KYC niveau ") + orDash(textOf(row, u"requires_kyc_level")),
                                  QStringLiteral("accent"))};
    return card(ruleTitle(row), subtitle, QStringLiteral("rule"), QStringLiteral("success"), chips, true);
}

QVariantMap revenueCard(const OrderedJson &row)
{
    // Compared as text: "1" gives "1 opération", "12" gives "12 opérations", and a missing count
    // gives "— opérations".
    const QString count = orDash(textOf(row, u"count"));
    const QString subtitle = count + (count == u"1" ? QStringLiteral(" opération") : QStringLiteral(" opérations"))
        + QStringLiteral(" · volume ") + moneyOf(row, u"volume") + QStringLiteral(" · frais ") + moneyOf(row, u"fees");
    const QVariantList chips{chip(orDash(textOf(row, u"currency")), QStringLiteral("accent"))};
    return card(ruleTitle(row), subtitle, QStringLiteral("query_stats"), QStringLiteral("primary"), chips, false);
}

// A key among the four that holds something other than a list: the read
// is not shown as partly valid.
bool wellShaped(const OrderedJson &answer)
{
    if (!answer.isObject())
        return false;
    // A key that is missing or null passes and counts as an empty list. An answer of {"limits":
    // {}} fails, because an object stands where a list is expected.
    for (const char *key : {"fee_rules", "exchange_rates", "limits", "revenue_summary"}) {
        const OrderedJson *value = answer.find(QString::fromLatin1(key));
        if (value && !value->isNull() && !value->isArray())
            return false;
    }
    return true;
}

} // namespace

RootFinanceScreenState::RootFinanceScreenState(QObject *parent)
    : QObject(parent)
    , root_(RootProvider::current())
{
    // errorText() reads the provider's text, so a change over there must refresh the bindings here
    // too.
    if (root_)
        connect(root_, &RootProvider::changed, this, &RootFinanceScreenState::changed);
    // The zero timer puts the first read off until the event loop runs, when construction is over
    // and listeners can be connected to changed. With this as context, the call is dropped if the
    // object is gone by then.
    QTimer::singleShot(0, this, &RootFinanceScreenState::load);
}

RootFinanceScreenState::~RootFinanceScreenState()
{
    alive_ = false;
    ++generation_;
}

void RootFinanceScreenState::setTab(int tab)
{
    // Values outside 0 to 3 are ignored. emptyText() indexes its array with tab_ unchecked and
    // relies on this range.
    if (tab < 0 || tab > 3 || tab == tab_)
        return;
    tab_ = tab;
    Q_EMIT changed();
}

int RootFinanceScreenState::count() const
{
    switch (tab_) {
    case 0:
        return int(feeRules_.size());
    case 1:
        return int(rates_.size());
    case 2:
        return int(limits_.size());
    default:
        return int(revenue_.size());
    }
}

QString RootFinanceScreenState::countText() const
{
    return QString::number(count()) + QStringLiteral(" éléments");
}

QString RootFinanceScreenState::addLabel() const
{
    switch (tab_) {
    case 0:
        return QStringLiteral("Ajouter des frais");
    case 1:
        return QStringLiteral("Ajouter un taux");
    case 2:
        return QStringLiteral("Ajouter une limite");
    default:
        return QString();
    }
}

QString RootFinanceScreenState::addKind() const
{
    static const char *const kinds[] = {"fee", "rate", "limit"};
    // The array has three entries, so the test on tab_ keeps the revenue tab, 3, from reading past
    // its end.
    return tab_ < 3 ? QString::fromLatin1(kinds[tab_]) : QString();
}

QString RootFinanceScreenState::errorText() const
{
    // The provider's error comes first; the one from this screen's last read shows only when the
    // provider has none.
    const QString held = root_ ? root_->errorText() : QString();
    return held.isEmpty() ? ownError_ : held;
}

QString RootFinanceScreenState::emptyText() const
{
    static const char *const texts[] = {"Aucune règle de frais", "Aucun taux", "Aucune limite", "Aucun revenu comptabilisé"};
    return QString::fromUtf8(texts[tab_]);
}

QVariantList RootFinanceScreenState::cards() const
{
    QVariantList out;
    switch (tab_) {
    case 0:
        for (const OrderedJson &row : feeRules_)
            out.append(feeCard(row));
        break;
    case 1:
        for (const OrderedJson &row : rates_)
            out.append(rateCard(row));
        break;
    case 2:
        for (const OrderedJson &row : limits_)
            out.append(limitCard(row));
        break;
    default:
        for (const OrderedJson &row : revenue_)
            out.append(revenueCard(row));
    }
    return out;
}

void RootFinanceScreenState::load()
{
    // A QCoro coroutine starts at the call and runs on after its Task is dropped, so the local may
    // go out of scope while the read is still waiting.
    QCoro::Task<void> running = loadNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootFinanceScreenState::loadNow()
{
    QPointer<RootFinanceScreenState> self(this);
    // Numbers this read so that the latest one wins. If load runs twice, the reads hold 1 and 2;
    // when the first answer arrives, 1 no longer equals generation_ and it is dropped, leaving
    // loading_ for the second to clear.
    const quint64 generation = ++generation_;
    loading_ = true;
    ownError_.clear();
    // The old rows are kept during the wait, so the cards stay on screen beside the loading flag.
    Q_EMIT changed();
    // Without a provider this empty object stays as the answer. It passes wellShaped and gives
    // four empty lists with no error.
    OrderedJson answer = OrderedJson::object();
    QString failure;
    try {
        if (root_) {
            QCoro::Task<OrderedJson> read = root_->finance();
            answer = co_await std::move(read);
        }
    } catch (const WalletException &e) {
        // A WalletException brings its own text for the user; other standard exceptions get the
        // general sentence below.
        failure = e.message();
    } catch (const std::exception &) {
        failure = QStringLiteral("Les données financières reçues sont illisibles. Rafraîchissez la page.");
    }
    // The order matters: self is tested first, because alive_ and generation_ are members and may
    // not be read once the object is destroyed.
    if (!self || !alive_ || generation != generation_)
        co_return;
    // Checked before a list is touched, so one badly shaped key rejects the whole answer instead
    // of filling some tabs and not others.
    if (failure.isEmpty() && !wellShaped(answer))
        failure = QStringLiteral("Les données financières reçues sont illisibles. Rafraîchissez la page.");
    if (failure.isEmpty()) {
        feeRules_ = RootFinanceRules::objectRows(answer, u"fee_rules");
        rates_ = RootFinanceRules::objectRows(answer, u"exchange_rates");
        limits_ = RootFinanceRules::objectRows(answer, u"limits");
        revenue_ = RootFinanceRules::objectRows(answer, u"revenue_summary");
    } else {
        // A failed read also removes the rows of the previous one, so old figures are not shown
        // next to the error.
        feeRules_.clear();
        rates_.clear();
        limits_.clear();
        revenue_.clear();
        ownError_ = failure;
    }
    loading_ = false;
    Q_EMIT changed();
}

void RootFinanceScreenState::bindEditor(QObject *editor, const QString &kind, int index) const
{
    // An object of another type, or null, gives a null pointer here and the call does nothing.
    auto *state = qobject_cast<RootFinanceEditorState *>(editor);
    if (!state)
        return;
    // The list follows from kind, not from the selected tab. A kind of "rate" also lands on
    // limits_, but the test below then leaves the row empty.
    const QList<OrderedJson> &rows = kind == u"fee" ? feeRules_ : limits_;
    std::optional<OrderedJson> row;
    // An index outside the list opens the editor for a new row: with two fee rules, 0 and 1 edit,
    // while -1 and 2 create. The row is copied, so it does not depend on the list, which a later
    // read replaces.
    if (kind != u"rate" && index >= 0 && index < rows.size())
        row = rows.at(index);
    state->open(kind, row);
}

void RootFinanceScreenState::saved(const QString &message)
{
    // loadNow leaves notice_ alone, so the message remains while the rows are read again.
    notice_ = message;
    Q_EMIT changed();
    load();
}
