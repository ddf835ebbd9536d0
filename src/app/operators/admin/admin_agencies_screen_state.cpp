/*
 * Turns the loaded agency rows into the cards, summary tiles and filter choices the view binds to,
 * and carries a status change from sheet to confirmation to service. Both filters feed
 * loadAgencies, which hands the list controller a page loader built for that filter pair; the
 * getters then recompute their lists from the controller's items. Choosing a filter records it,
 * emits changed and reloads. A status change waits three times, and after each wait it checks that
 * this object still exists and the viewer captured at the start is still current before going on.
 */
#include "admin_agencies_screen_state.h"

#include "admin_labels.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"

#include <QLocale>
#include <QVariantMap>

using AdminLabels::textOf;

namespace {

// Holds both the order of the status sheet and the list of accepted words: chooseStatus and
// changeStatusOf refuse a status missing from it. A new status needs an entry here as well as a
// label and a tone.
const QStringList sheetStatuses = {QStringLiteral("pending_deposit"), QStringLiteral("active"),
                                   QStringLiteral("suspended"), QStringLiteral("closed")};

QVariantMap pill(const QString &icon, const QString &text)
{
    return QVariantMap{{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}};
}

// Counts and amounts missing from a row are shown as "0", so a pill reads "0 routes" rather than "
// routes".
QString orZero(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// One decimal, French comma, no trailing ",0".
QString oneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    // Tested before the point becomes a comma, since the ending looked for is ".0". 12.04 gives
    // "12.0", then "12"; 1.25 million, already divided, keeps its decimal and gets the comma.
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text.replace(u'.', u',');
}

} // namespace

// Used when QML creates the object: the application's shared holders are passed to the other
// constructor.
AdminAgenciesScreenState::AdminAgenciesScreenState(QObject *parent)
    : AdminAgenciesScreenState(appAdmin(), appAuth(), parent)
{
}

// The sheet is a prompt of its own, apart from confirmation(), because a status change asks two
// questions in turn. As a child of this object it is deleted with it.
AdminAgenciesScreenState::AdminAgenciesScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : AdminListScreen(admin, auth, parent)
    , statusSheet_(new AdminPrompt(this))
{
}

AdminAgenciesScreenState::~AdminAgenciesScreenState() = default;

QString AdminAgenciesScreenState::statusLabel(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Active");
    if (status == u"suspended")
        return QStringLiteral("Suspendue");
    if (status == u"closed")
        return QStringLiteral("Fermée");
    return QStringLiteral("Dépôt requis");
}

// Tests the same words as statusLabel and falls back on the same case, pending deposit, so a
// card's label and colour agree even for an unknown word.
QString AdminAgenciesScreenState::statusTone(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("success");
    if (status == u"suspended")
        return QStringLiteral("warning");
    if (status == u"closed")
        return QStringLiteral("danger");
    return QStringLiteral("primary");
}

// The unit is picked from the raw value, then the quotient is rounded: 12000 gives 12.0, shown "12
// k USD", and 1234567 gives 1.2, shown "1,2 M USD". Below 1000 the decimals are dropped.
QString AdminAgenciesScreenState::compactVolume(double value)
{
    const QString currency = QStringLiteral(" USD");
    if (value >= 1000000.0)
        return oneDecimal(value / 1000000.0) + QStringLiteral(" M") + currency;
    if (value >= 1000.0)
        return oneDecimal(value / 1000.0) + QStringLiteral(" k") + currency;
    return QString::number(value, 'f', 0) + currency;
}

double AdminAgenciesScreenState::volumeOf(const OrderedJson *value)
{
    if (!value || value->isNull())
        return 0.0;
    QString text = value->scalarText().trimmed();
    text.remove(u' ');
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

// The words are what chooseStatus accepts: "all", which sends no status filter, and the four of
// sheetStatuses.
QVariantList AdminAgenciesScreenState::statusFilters() const
{
    QVariantList list;
    const QList<std::pair<QString, QString>> words = {
        {QStringLiteral("all"), QStringLiteral("Toutes")},         {QStringLiteral("pending_deposit"), QStringLiteral("En dépôt")},
        {QStringLiteral("active"), QStringLiteral("Actives")},     {QStringLiteral("suspended"), QStringLiteral("Suspendues")},
        {QStringLiteral("closed"), QStringLiteral("Fermées")}};
    for (const auto &[word, label] : words)
        list.append(QVariantMap{{QStringLiteral("word"), word}, {QStringLiteral("label"), label}});
    return list;
}

// These words must match the ones chooseType tests, otherwise a choice shown here would be ignored
// without a message.
QVariantList AdminAgenciesScreenState::typeFilters() const
{
    QVariantList list;
    const QList<std::pair<QString, QString>> words = {{QStringLiteral("all"), QStringLiteral("Toutes structures")},
                                                      {QStringLiteral("agency"), QStringLiteral("Agences internationales")},
                                                      {QStringLiteral("cabine"), QStringLiteral("Cabines nationales")}};
    for (const auto &[word, label] : words)
        list.append(QVariantMap{{QStringLiteral("word"), word}, {QStringLiteral("label"), label}});
    return list;
}

QVariantList AdminAgenciesScreenState::overview() const
{
    int agencies = 0;
    int cabines = 0;
    int active = 0;
    double volume = 0.0;
    // Counts what the controller holds now, so the figures grow as further pages arrive. A row
    // whose type is missing or unknown counts as a cabine, as in rows().
    for (const OrderedJson &row : this->list()->items()) {
        if (textOf(row, "agency_type") == u"agency")
            ++agencies;
        else
            ++cabines;
        if (textOf(row, "status") == u"active")
            ++active;
        // Transfers and cash are added into one figure: 1200 and "300,5" give 1500.5, shown "1,5 k
        // USD". A double is enough for this rounded tile; the deposit in rows() stays text and
        // goes through financialMoneyText.
        volume += volumeOf(row.find(u"transfer_volume")) + volumeOf(row.find(u"cash_volume"));
    }
    auto tile = [](const QString &label, const QString &value, const QString &tone, const QString &icon) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("tone"), tone},
                           {QStringLiteral("icon"), icon}};
    };
    return {tile(QStringLiteral("Agences"), QString::number(agencies), QStringLiteral("primary"), QStringLiteral("public")),
            tile(QStringLiteral("Cabines"), QString::number(cabines), QStringLiteral("success"), QStringLiteral("storefront")),
            tile(QStringLiteral("Actives"), QString::number(active), QStringLiteral("accent"), QStringLiteral("check_circle")),
            tile(QStringLiteral("Volume"), compactVolume(volume), QStringLiteral("warning"), QStringLiteral("trending_up"))};
}

QString AdminAgenciesScreenState::shownText() const
{
    return QString::number(this->list()->count()) + QStringLiteral(" structures affichées");
}

QVariantList AdminAgenciesScreenState::rows() const
{
    QVariantList list;
    // `this->` is required here because the local variable named list hides the accessor.
    for (const OrderedJson &row : this->list()->items()) {
        const QString id = textOf(row, "agency_id");
        const bool agency = textOf(row, "agency_type") == u"agency";
        // A row without a status is treated as awaiting its deposit. changeStatusOf applies the
        // same default, so the sheet marks as current the status the card shows.
        const QString status = textOf(row, "status").isEmpty() ? QStringLiteral("pending_deposit") : textOf(row, "status");
        QString subtitle = textOf(row, "owner_email");
        if (subtitle.isEmpty())
            subtitle = textOf(row, "owner_phone");
        const QString bank = textOf(row, "bank_name");
        const QString depositCurrency =
            textOf(row, "security_deposit_currency").isEmpty() ? QStringLiteral("USD") : textOf(row, "security_deposit_currency");
        // The third pill depends on the type: routes for an agency, cash operations for a cabine.
        // The others are the same for both, with a fallback text when the bank or a count is
        // missing.
        const QVariantList pills = {
            pill(agency ? QStringLiteral("public") : QStringLiteral("storefront"),
                 agency ? QStringLiteral("Agence internationale") : QStringLiteral("Cabine nationale")),
            pill(QStringLiteral("account_balance"), bank.isEmpty() ? QStringLiteral("Sans banque") : bank),
            agency ? pill(QStringLiteral("alt_route"), orZero(textOf(row, "route_count")) + QStringLiteral(" routes"))
                   : pill(QStringLiteral("payments"), orZero(textOf(row, "cash_operation_count")) + QStringLiteral(" ops cash")),
            pill(QStringLiteral("place"), orZero(textOf(row, "location_count")) + QStringLiteral(" points de service")),
            pill(QStringLiteral("badge"), orZero(textOf(row, "staff_count")) + QStringLiteral(" agents")),
            pill(QStringLiteral("savings"),
                 financialMoneyText(orZero(textOf(row, "security_deposit_amount")), depositCurrency)),
        };
        // The key and the expanded mark follow the agency's id, not its position, so an open card
        // stays open when a reload moves it.
        list.append(QVariantMap{{QStringLiteral("agencyId"), id},
                                {QStringLiteral("key"), QStringLiteral("agency-") + id},
                                {QStringLiteral("title"), textOf(row, "agency_name").isEmpty() ? QStringLiteral("Agence")
                                                                                               : textOf(row, "agency_name")},
                                {QStringLiteral("subtitle"), subtitle},
                                {QStringLiteral("statusLabel"), statusLabel(status)},
                                {QStringLiteral("statusTone"), statusTone(status)},
                                {QStringLiteral("pills"), pills},
                                {QStringLiteral("expanded"), expanded_.contains(id)}});
    }
    return list;
}




// The mark comes from sheetCurrent_, which changeStatusOf sets just before it opens the sheet.
QVariantList AdminAgenciesScreenState::sheetRows() const
{
    QVariantList list;
    for (const QString &word : sheetStatuses)
        list.append(QVariantMap{{QStringLiteral("word"), word},
                                {QStringLiteral("label"), statusLabel(word)},
                                {QStringLiteral("tone"), statusTone(word)},
                                {QStringLiteral("current"), word == sheetCurrent_}});
    return list;
}

QCoro::Task<void> AdminAgenciesScreenState::loadAgencies()
{
    if (!admin_)
        co_return;
    // The filters are copied into the loader, so a later page asked through it uses the same
    // filters as the first, even if the members have changed meanwhile.
    const QString status = statusFilter_;
    const QString type = typeFilter_;
    QPointer<AdminProvider> holder = admin_;
    // A plain lambda without co_await: when the provider is gone, the exception leaves the call
    // itself and no task is returned. "all" leaves the filter unset instead of being sent as a
    // word.
    AdminPageController::Loader loader = [holder, status, type](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        AdminPageFilters filters;
        if (status != u"all")
            filters.status = status;
        if (type != u"all")
            filters.agencyType = type;
        return holder->readPage(QStringLiteral("agencies"), limit, offset, filters);
    };
    // Names the filter pair, for example "active|cabine". No accepted word contains the bar, so
    // two different pairs cannot give the same key.
    const QString queryKey = status + u'|' + type;
    co_await this->list()->reload(QStringLiteral("agencies"), std::move(loader), queryKey);
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
// without its owner.
void AdminAgenciesScreenState::load()
{
    loadAgencies();
}

// An unknown word leaves the filter, the list and the signal untouched. For a known one, changed
// comes before the reload, so the view shows the new choice while the page is still on its way.
void AdminAgenciesScreenState::chooseStatus(const QString &word)
{
    if (word != u"all" && !sheetStatuses.contains(word))
        return;
    statusFilter_ = word;
    Q_EMIT changed();
    load();
}

void AdminAgenciesScreenState::chooseType(const QString &word)
{
    if (word != u"all" && word != u"agency" && word != u"cabine")
        return;
    typeFilter_ = word;
    Q_EMIT changed();
    load();
}

// Ids stay in the set until toggled again, whether or not their row is still loaded. Nothing is
// requested from the service.
void AdminAgenciesScreenState::toggle(const QString &agencyId)
{
    if (expanded_.contains(agencyId))
        expanded_.remove(agencyId);
    else
        expanded_.insert(agencyId);
    Q_EMIT changed();
}

void AdminAgenciesScreenState::changeStatus(const QString &agencyId)
{
    changeStatusOf(agencyId);
}

// The id is taken by value because the coroutine outlives the call from changeStatus, whose
// reference may be gone after the first wait.
QCoro::Task<void> AdminAgenciesScreenState::changeStatusOf(QString agencyId)
{
    const std::optional<OrderedJson> found = rowOf("agency_id", agencyId);
    if (!found || !admin_)
        co_return;
    // A copy, so a reload during the questions cannot alter the name or the id used further down.
    const OrderedJson row = *found;
    const AdminViewerKey key = captureKeys();
    QPointer<AdminAgenciesScreenState> self(this);
    const QString current = textOf(row, "status").isEmpty() ? QStringLiteral("pending_deposit") : textOf(row, "status");
    // Set and announced before the sheet opens, so sheetRows() already marks the right line when
    // it appears.
    sheetCurrent_ = current;
    Q_EMIT changed();
    try {
        AdminPrompt::Question sheet;
        sheet.title = QStringLiteral("Statut agence");
        const std::optional<QString> chosen = co_await statusSheet_->ask(sheet);
        // The current status chosen again sends nothing and asks nothing.
        if (!self || !chosen || *chosen == current || !sheetStatuses.contains(*chosen)
            || !stillCurrent(key))
            co_return;
        // The confirmation names the agency, or its id when the name is missing, so the question
        // always points at a row's own data.
        QString subject = textOf(row, "agency_name");
        if (subject.isEmpty())
            subject = textOf(row, "agency_id");
        const QString change = statusLabel(current) + QStringLiteral(" → ") + statusLabel(*chosen);
        const bool confirmed = co_await confirmAdminChange(
            confirmation(), change, QStringLiteral("Le fonctionnement de cette agence dépend de son statut."), subject,
            QStringLiteral("Changer le statut de l’agence ?"));
        // The self test must stay first: stillCurrent is a member and may not be called once the
        // object is gone. The viewer may also have changed while the question was open, and the
        // change must not go out under another session.
        if (!self || !confirmed || !stillCurrent(key))
            co_return;
        QPointer<AdminProvider> holder = admin_;
        QCoro::Task<WriteOutcome> changing = holder->updateAgencyStatus(textOf(row, "agency_id"), *chosen);
        const WriteOutcome outcome = co_await std::move(changing);
        // Past this point the change may have been applied, but a viewer who has changed is shown
        // neither its result nor a reload.
        if (!self || !holder || !stillCurrent(key))
            co_return;
        showSnack(AdminProvider::outcomeText(outcome, QStringLiteral("Statut de l’agence mis à jour.")));
        // A refusal changed nothing; any other end is read again.
        if (!outcome.isRefused())
            load();
    } catch (const std::exception &) {
        // The exception may arrive after the object was destroyed, so the message needs the same
        // guard.
        if (self)
            showSnack(QStringLiteral("Le statut n’a pas pu être modifié."));
    }
}
