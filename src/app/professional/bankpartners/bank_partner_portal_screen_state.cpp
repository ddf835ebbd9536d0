/*
 * Turns the partner portal held by the wallet provider's desk into one content map of texts,
 * metrics and sections for display. load only starts the request; the result comes back through
 * the provider's changed signal, which makes rebuild read the desk again. The portal is not copied
 * as such: the read methods fetch it through portal() or part(), and content_ keeps just the
 * finished display values. walletGeneration_ remembers the provider generation of the last load,
 * so that a reset can be noticed and the portal requested again.
 */
#include "professional/bankpartners/bank_partner_portal_screen_state.h"

#include "professional/bankpartners/bank_rules.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

using BankRules::text;

namespace {

// An object unchanged; anything else an empty object.
OrderedJson mapOf(const OrderedJson &value)
{
    // Lets callers read keys without checking first: a missing part behaves like an object whose
    // keys are all absent.
    return value.isObject() ? value : OrderedJson::object();
}

// `first`, else `second` when `first` is absent or null: a first key that
// is there but empty gives the fallback.
QString textElse(const OrderedJson &object, QStringView first, QStringView second, const QString &fallback)
{
    OrderedJson value = object.value(first);
    if (value.isNull())
        value = object.value(second);
    return text(value, fallback);
}

// Only a null or absent first key gives way to the second. With total_amount 0 and amount 25 the
// result is 0, not 25. A missing currency counts as USD.
QString amountElse(const OrderedJson &object, QStringView first, QStringView second)
{
    OrderedJson value = object.value(first);
    if (value.isNull())
        value = object.value(second);
    return BankRules::strictMoneyIn(value, text(object.value(u"currency"), QStringLiteral("USD")));
}

// The fallback is returned as it is, without going through DisplayLabels, so callers must pass a
// text that is ready to show.
QString statusWord(const OrderedJson &value, const QString &fallback)
{
    const QString word = text(value);
    return word.isEmpty() ? fallback : DisplayLabels::status(word);
}

QString portalStaffName(const OrderedJson &staff)
{
    // The trim removes the joining space when one name is missing: an empty first name and "Doe"
    // give "Doe". Two empty names leave nothing, and the contact details are used instead.
    const QString name = (text(staff.value(u"first_name")) + u' ' + text(staff.value(u"last_name"))).trimmed();
    if (!name.isEmpty())
        return name;
    return textElse(staff, u"email", u"phone", QStringLiteral("Agent banque"));
}

QVariantMap row(const QString &title, const QString &subtitle, const QString &right)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("right"), right}};
}

// The text in `empty` is included whether or not there are rows, so the choice to show it is left
// to the reader of the map.
QVariantMap section(const QString &title, const QString &icon, const QString &role, const QVariantList &rows,
                    const QString &empty)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("icon"), icon}, {QStringLiteral("role"), role},
            {QStringLiteral("rows"), rows}, {QStringLiteral("empty"), empty}};
}

} // namespace

BankPartnerPortalScreenState::BankPartnerPortalScreenState(QObject *parent)
    : BankPartnerPortalScreenState(PaymentHolders::fromApp(), parent)
{
}

BankPartnerPortalScreenState::BankPartnerPortalScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // Without a wallet there is no signal to follow: load does nothing, and the content consists
    // of the default texts.
    if (holders_.wallet) {
        connect(holders_.wallet, &WalletProvider::changed, this, [this] {
            // A reset drops the portal and the load in flight: load again while shown.
            if (walletGeneration_ >= 0 && holders_.wallet->generation() != walletGeneration_ && pageCurrent_)
                load();
            // Rebuilt before changed is emitted, so that whoever reacts to the signal finds the
            // new content. changed goes out every time, because loading and errorText are read
            // straight from the wallet and have no stored copy to compare.
            rebuild();
            Q_EMIT changed();
        });
    }
    rebuild();
}

void BankPartnerPortalScreenState::rebuild()
{
    const QVariantMap content{{QStringLiteral("hasPortal"), portal().has_value()},
                              {QStringLiteral("bankName"), readBankName()},
                              {QStringLiteral("bankLine"), readBankLine()},
                              {QStringLiteral("metrics"), readMetrics()},
                              {QStringLiteral("apiOperational"), readApiOperational()},
                              {QStringLiteral("apiRows"), readApiRows()},
                              {QStringLiteral("sections"), readSections()}};
    // The provider also signals changes that do not concern the portal. Comparing the finished
    // values keeps those from announcing new content.
    if (content == content_)
        return;
    content_ = content;
    Q_EMIT contentChanged();
}

void BankPartnerPortalScreenState::setBankId(const QString &id)
{
    if (bankId_ == id)
        return;
    // Choosing a bank does not load it; the new id takes effect at the next load().
    bankId_ = id;
    Q_EMIT changed();
}

void BankPartnerPortalScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    // Becoming current loads nothing by itself. After a reset that happened while the page was
    // hidden, walletGeneration_ still holds the old number, so the wallet's next change signal
    // triggers the load.
    pageCurrent_ = current;
    Q_EMIT changed();
}

void BankPartnerPortalScreenState::load()
{
    if (!holders_.wallet)
        return;
    // Stored before the desk is asked. If the last load ran at generation 3 and a reset moves the
    // provider to 4, the listener calls load, which stores 4 here; a change signal raised during
    // the request then finds equal numbers and does not load again.
    walletGeneration_ = holders_.wallet->generation();
    // An empty id is passed on as no bank at all, not as an empty string.
    const std::optional<QString> bank = bankId_.isEmpty() ? std::nullopt : std::optional<QString>(bankId_);
    // The task is not awaited, as the outcome is read from the desk and the provider when changed
    // is emitted.
    QCoro::Task<void> running = holders_.wallet->desk()->loadBankPartnerPortal(bank);
    Q_UNUSED(running);
}

bool BankPartnerPortalScreenState::loading() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingBankDashboard();
}

QString BankPartnerPortalScreenState::errorText() const
{
    // This is the provider's general error text; no separate one is kept for the portal.
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

std::optional<OrderedJson> BankPartnerPortalScreenState::portal() const
{
    if (!holders_.wallet)
        return std::nullopt;
    return holders_.wallet->desk()->bankPartnerPortal();
}

OrderedJson BankPartnerPortalScreenState::part(QStringView key) const
{
    // With no portal held, the result is an empty object and the readers fall back to their
    // defaults. The content then looks filled, with "Banque" as the name and "0" tickets, so
    // hasPortal is what tells defaults from real data.
    const std::optional<OrderedJson> held = portal();
    return held ? mapOf(held->value(key)) : OrderedJson::object();
}

QString BankPartnerPortalScreenState::readBankName() const
{
    const OrderedJson bank = part(u"bank");
    // Here an empty bank_name does give way to name, unlike textElse, where only a null or absent
    // first key does.
    const QString name = text(bank.value(u"bank_name"));
    return name.isEmpty() ? text(bank.value(u"name"), QStringLiteral("Banque")) : name;
}

QString BankPartnerPortalScreenState::readBankLine() const
{
    const OrderedJson bank = part(u"bank");
    // Translated beforehand because statusWord returns its fallback unchanged. A bank with no
    // fields reads "CD", then this label twice.
    const QString pending = DisplayLabels::status(u"pending");
    return text(bank.value(u"country_code"), QStringLiteral("CD")) + QStringLiteral(" - ")
        + statusWord(bank.value(u"subscription_status"), pending) + QStringLiteral(" - ")
        + statusWord(bank.value(u"certification_status"), pending);
}

QVariantList BankPartnerPortalScreenState::readMetrics() const
{
    const OrderedJson summary = part(u"summary");
    // Counts are shown as the service's own text with "0" when missing, while money goes through
    // perCurrency because one summary can hold several currencies.
    const auto metric = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {metric(QStringLiteral("Tickets"), text(summary.value(u"total_tickets"), QStringLiteral("0"))),
            metric(QStringLiteral("En attente"), text(summary.value(u"pending_tickets"), QStringLiteral("0"))),
            metric(QStringLiteral("Depots"), BankRules::perCurrency(summary, u"total_deposits")),
            metric(QStringLiteral("Retraits"), BankRules::perCurrency(summary, u"total_withdrawals")),
            metric(QStringLiteral("Frais"), BankRules::perCurrency(summary, u"total_fees"))};
}

bool BankPartnerPortalScreenState::readApiOperational() const
{
    // Needs the exact word: a missing status, or any other one, counts as not operational.
    return text(part(u"api_status").value(u"status")) == u"operational";
}

QVariantList BankPartnerPortalScreenState::readApiRows() const
{
    const OrderedJson api = part(u"api_status");
    const OrderedJson account = part(u"settlement_account");
    const QString dash = QStringLiteral("-");
    const auto pair = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // Tested for emptiness before formatting, so a bank that was never synchronised shows a dash
    // and the formatter gets no empty text.
    const QString synced = text(api.value(u"last_sync_at"));
    return {pair(QStringLiteral("Etat API"), statusWord(api.value(u"status"), dash)),
            pair(QStringLiteral("Webhook"), statusWord(api.value(u"webhook_status"), dash)),
            pair(QStringLiteral("Auth"), text(api.value(u"auth_type"), dash)),
            pair(QStringLiteral("Compte reglement"), textElse(account, u"account_code", u"pool_account_iban", dash)),
            pair(QStringLiteral("Derniere synchro"), synced.isEmpty() ? dash : Formatter::formatServiceTime(synced))};
}

QVariantList BankPartnerPortalScreenState::readSections() const
{
    const std::optional<OrderedJson> held = portal();
    // No portal gives no sections at all, whereas a portal with empty lists still gives the five
    // sections, each with its sentence for the empty case.
    if (!held)
        return {};
    const auto listOf = [&held](QStringView key) { return BankRules::objects(held->value(key)); };

    QVariantList settlements;
    for (const OrderedJson &s : listOf(u"settlements")) {
        // The currency is settled once per entry, so the three amounts of a row share it. An entry
        // in USD with 4 operations gets the title "USD", "Ops 4" and the fees below it, and
        // deposits (D) and withdrawals (R) on the right.
        const QString currency = text(s.value(u"currency"), QStringLiteral("USD"));
        settlements.append(row(currency,
                               QStringLiteral("Ops ") + BankRules::wholeNumber(s.value(u"operations"))
                                   + QStringLiteral(" - frais ") + BankRules::strictMoneyIn(s.value(u"fee_total"), currency),
                               QStringLiteral("D ") + BankRules::strictMoneyIn(s.value(u"deposit_total"), currency)
                                   + QStringLiteral(" / R ")
                                   + BankRules::strictMoneyIn(s.value(u"withdrawal_total"), currency)));
    }
    QVariantList incidents;
    // The level is translated like a status, and each missing field becomes a dash so that the row
    // keeps its three texts.
    for (const OrderedJson &i : listOf(u"incidents"))
        incidents.append(row(text(i.value(u"title"), QStringLiteral("-")), text(i.value(u"detail"), QStringLiteral("-")),
                             statusWord(i.value(u"level"), QStringLiteral("-"))));
    QVariantList reconciliations;
    for (const OrderedJson &r : listOf(u"reconciliations")) {
        const QString currency = text(r.value(u"currency"), QStringLiteral("USD"));
        const QString day = text(r.value(u"recon_date"));
        // The difference comes from the answer and is not computed from the two balances, so the
        // row shows what the service recorded even where a subtraction would give another figure.
        reconciliations.append(row(day.isEmpty() ? QStringLiteral("-") : Formatter::formatServiceTime(day),
                                   QStringLiteral("Ledger ") + BankRules::strictMoneyIn(r.value(u"pool_balance_ledger"), currency)
                                       + QStringLiteral(" - banque ")
                                       + BankRules::strictMoneyIn(r.value(u"pool_balance_bank"), currency),
                                   statusWord(r.value(u"status"), QStringLiteral("-")) + u' '
                                       + BankRules::strictMoneyIn(r.value(u"difference"), currency)));
    }
    QVariantList staff;
    // Takes the first 12 in the order of the answer, without sorting: 30 staff give 12 rows, 5
    // give 5. A missing role is shown as teller, and a missing branch as covering all of them.
    for (const OrderedJson &s : listOf(u"staff").mid(0, 12))
        staff.append(row(portalStaffName(s),
                         DisplayLabels::role(text(s.value(u"role"), QStringLiteral("teller"))) + QStringLiteral(" - ")
                             + text(s.value(u"branch_name"), QStringLiteral("Toutes agences")),
                         BankRules::isLooseTrue(s.value(u"is_active")) ? QStringLiteral("actif") : QStringLiteral("inactif")));
    QVariantList tickets;
    // Also cut to the first 12 as received, so which tickets appear depends on the service's
    // order. The operation type is tested before it is translated, which turns an empty one into a
    // dash.
    for (const OrderedJson &t : listOf(u"recent_tickets").mid(0, 12))
        tickets.append(row(text(t.value(u"ticket_code"), QStringLiteral("-")) + QStringLiteral(" - ")
                               + (text(t.value(u"operation_type")).isEmpty()
                                      ? QStringLiteral("-")
                                      : DisplayLabels::operationKind(text(t.value(u"operation_type")))),
                           textElse(t, u"customer_label", u"customer_phone", QStringLiteral("Client")) + QStringLiteral(" - ")
                               + text(t.value(u"branch_name"), QStringLiteral("Guichet")),
                           amountElse(t, u"total_amount", u"amount")));

    // The order of this list is the order of the sections in the content. The third argument is a
    // colour role name, not a colour.
    return {section(QStringLiteral("Settlement 30 jours"), QStringLiteral("payments"), QStringLiteral("primary"), settlements,
                    QStringLiteral("Aucun settlement pret.")),
            section(QStringLiteral("Incidents"), QStringLiteral("report_problem"), QStringLiteral("warning"), incidents,
                    QStringLiteral("Aucun incident actif.")),
            section(QStringLiteral("Rapprochements"), QStringLiteral("compare_arrows"), QStringLiteral("info"), reconciliations,
                    QStringLiteral("Aucun rapprochement recent.")),
            section(QStringLiteral("Personnel banque"), QStringLiteral("badge"), QStringLiteral("textSecondary"), staff,
                    QStringLiteral("Aucun personnel rattache.")),
            section(QStringLiteral("Tickets recents"), QStringLiteral("confirmation_number"), QStringLiteral("primary"), tickets,
                    QStringLiteral("Aucun ticket recent."))};
}
