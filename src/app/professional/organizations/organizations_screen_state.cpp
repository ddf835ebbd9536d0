/*
 * Turns the organization holder's data into the rows, chips and state flags a QML page binds to,
 * and turns taps into filter changes, loads and navigation. Rows and flags are not cached: they
 * are worked out from the holder at each read, and the one changed signal, raised here by the
 * filters and relayed from the holder, tells QML to read them again. Loads are started here, but
 * their results are read back from the holder. A null holder is accepted: the rows stay empty and
 * the loading, error, empty and no-match flags are false.
 */
#include "organizations_screen_state.h"

#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "organization_provider.h"
#include "organization_texts.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>
#include <QUrl>

using namespace OrganizationTexts;

namespace {

QVariantMap chip(const QString &value, const QString &label)
{
    return QVariantMap{{"value", value}, {"label", label}};
}

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

OrganizationsScreenState::OrganizationsScreenState(QObject *parent)
    : OrganizationsScreenState(WalletApp::current()
                                   ? WalletApp::current()->holderAs<OrganizationProvider>(HolderSlot::organizations)
                                   : nullptr,
                               parent)
{
}

OrganizationsScreenState::OrganizationsScreenState(OrganizationProvider *holder, QObject *parent)
    : QObject(parent)
    , holder_(holder)
{
    if (holder_) {
        connect(holder_, &OrganizationProvider::changed, this, &OrganizationsScreenState::changed);
        // An answer in flight was dropped with the reset: the open page
        // loads again.
        connect(holder_, &OrganizationProvider::wasReset, this, [this] {
            // The zero timer lets the code that raised the reset finish first. The page flag is
            // read when the timer fires, so a page left in between does not load.
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_)
                    load();
            });
        });
    }
    // Runs from the event loop, once the constructor has returned. Having this as its context, the
    // timer is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

OrganizationsScreenState::~OrganizationsScreenState() = default;

void OrganizationsScreenState::setSearch(const QString &text)
{
    // Writing the same text back raises no signal, so a field bound in both directions does not
    // loop.
    if (search_ == text)
        return;
    search_ = text;
    Q_EMIT changed();
}

void OrganizationsScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

QVariantList OrganizationsScreenState::rows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    // A search made of blanks becomes empty and matches everything; otherwise the text must occur
    // in the name or the legal name, whatever the case.
    const QString query = search_.trimmed().toLower();
    int index = 0;
    for (const OrderedJson &organization : holder_->myOrganizations()) {
        const QString name = textOf(organization, u"name");
        const QString legal = textOf(organization, u"legal_name");
        // The defaults are set before the filters run, so an organization without a status counts
        // as pending: the "pending" chip keeps it and the "active" chip drops it.
        const QString type = orDefault(textOf(organization, u"organization_type"), QStringLiteral("company"));
        const QString role = orDefault(textOf(organization, u"my_role"), QStringLiteral("member"));
        const QString status = orDefault(textOf(organization, u"status"), QStringLiteral("pending"));
        if (!query.isEmpty() && !name.toLower().contains(query) && !legal.toLower().contains(query))
            continue;
        if (statusFilter_ != u"all" && statusFilter_ != status)
            continue;
        // The chips offer groups, not raw types, so the type goes through typeGroup() before it is
        // compared.
        if (typeFilter_ != u"all" && typeFilter_ != typeGroup(type))
            continue;
        if (roleFilter_ != u"all" && roleFilter_ != role)
            continue;
        const QString number = textOf(organization, ZorvaneAccountNumber::jsonKey);
        // The placeholder name is put in after the search has run, so typing "Organisation" does
        // not find a nameless entry through it.
        out.append(QVariantMap{
            {"organizationId", textOf(organization, u"organization_id")},
            {"name", orDefault(name, QStringLiteral("Organisation"))},
            {"line", listTypeLabel(type) + QStringLiteral("  ·  Rôle : ") + capitalize(role)},
            {"icon", typeIcon(type)},
            {"accountNumber", number.isEmpty() ? QString() : ZorvaneAccountNumber::format(number)},
            {"statusLabel", listStatusLabel(status)},
            {"statusRole", statusRole(status)},
            // Cards slide in one after another; only the first ten wait.
            {"delay", qMin(index, 10) * 100},
        });
        // Counts kept rows only, so filtered ones leave no gap in the delays: the third kept row
        // gets 200 even if others were skipped before it.
        ++index;
    }
    return out;
}

QVariantList OrganizationsScreenState::publicActions() const
{
    const qsizetype count = holder_ ? holder_->publicOrganizations().size() : 0;
    return QVariantList{
        QVariantMap{{"title", "Commerce"}, {"subtitle", "Creer societe"}, {"icon", "add_business"},
                    {"accent", "#2563EB"}, {"route", createRoute(QStringLiteral("company"))}},
        QVariantMap{{"title", "Ecole"}, {"subtitle", "Creer ecole"}, {"icon", "school"},
                    {"accent", "#7C3AED"}, {"route", createRoute(QStringLiteral("primary_school"))}},
        QVariantMap{{"title", "Institution"}, {"subtitle", "Creer institution"}, {"icon", "apartment"},
                    {"accent", "#0F766E"}, {"route", createRoute(QStringLiteral("public_institution"))}},
        QVariantMap{{"title", "Factures"}, {"subtitle", QString::number(count) + QStringLiteral(" actives")},
                    {"icon", "account_balance"}, {"accent", "#EA580C"}, {"route", "/public-institutions"}},
        QVariantMap{{"title", "Banques"}, {"subtitle", "Comptes virtuels"}, {"icon", "account_balance_wallet"},
                    {"accent", "#059669"}, {"route", "/my-banks?from=organizations"}},
        QVariantMap{{"title", "Agences"}, {"subtitle", "Points Zorvane"}, {"icon", "storefront"},
                    {"accent", "#DB2777"}, {"route", "/agent-locator"}},
    };
}

QVariantList OrganizationsScreenState::statusChips() const
{
    return {chip("all", "Tous"), chip("active", "Actives"), chip("pending", "En attente"),
            chip("suspended", "Suspendues"), chip("closed", "Fermees")};
}

QVariantList OrganizationsScreenState::typeChips() const
{
    // There is no "all" chip here: tapping the chosen chip again goes back to "all", see
    // chooseType().
    return {chip("commerce", "Commerces"), chip("institution", "Institutions")};
}

QVariantList OrganizationsScreenState::roleChips() const
{
    return {chip("all", "Tous roles"), chip("owner", "Owner"), chip("admin", "Admin"), chip("cashier", "Caissier"),
            chip("manager", "Manager")};
}

bool OrganizationsScreenState::showLoading() const
{
    // A reload with organizations already listed does not count as loading, so the list stays on
    // screen meanwhile.
    return holder_ && holder_->isLoading() && holder_->myOrganizations().isEmpty();
}

bool OrganizationsScreenState::showError() const
{
    return holder_ && !showLoading() && holder_->errorMessage() && holder_->myOrganizations().isEmpty();
}

bool OrganizationsScreenState::showEmpty() const
{
    // Loading, error and empty exclude one another, in that order: each one tests that the earlier
    // ones are false.
    return holder_ && !showLoading() && !showError() && holder_->myOrganizations().isEmpty();
}

bool OrganizationsScreenState::showNoMatch() const
{
    return holder_ && !holder_->myOrganizations().isEmpty() && rows().isEmpty();
}

QString OrganizationsScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

void OrganizationsScreenState::load()
{
    if (!holder_)
        return;
    // A QCoro task starts at the call and goes on when its handle is dropped, so both loads run
    // side by side and neither is waited for.
    QCoro::Task<void> mine = holder_->loadMyOrganizations();
    QCoro::Task<void> directory = holder_->loadPublicOrganizations(std::nullopt, std::nullopt);
    Q_UNUSED(mine);
    Q_UNUSED(directory);
}

void OrganizationsScreenState::retry()
{
    if (!holder_)
        return;
    QCoro::Task<void> mine = holder_->loadMyOrganizations();
    Q_UNUSED(mine);
}

void OrganizationsScreenState::chooseStatus(const QString &value)
{
    // Stored as given: a value that no organization has empties rows() and turns showNoMatch() on.
    statusFilter_ = value;
    Q_EMIT changed();
}

void OrganizationsScreenState::chooseType(const QString &value)
{
    // Works as a switch: "commerce" chosen once filters on it, chosen again it returns to "all",
    // and "institution" replaces it directly.
    typeFilter_ = typeFilter_ == value ? QStringLiteral("all") : value;
    Q_EMIT changed();
}

void OrganizationsScreenState::chooseRole(const QString &value)
{
    roleFilter_ = value;
    Q_EMIT changed();
}

QString OrganizationsScreenState::createRoute(const QString &type)
{
    // For "primary_school" the result is "/organizations/create?type=primary_school". The encoding
    // keeps a character such as & inside the type instead of starting another parameter.
    QString route = QStringLiteral("/organizations/create");
    if (!type.isEmpty())
        route += QStringLiteral("?type=") + QString::fromUtf8(QUrl::toPercentEncoding(type));
    return route;
}

void OrganizationsScreenState::open(const QString &organizationId)
{
    if (organizationId.isEmpty()) {
        Q_EMIT notice(QStringLiteral("Organisation invalide"), true);
        return;
    }
    // The id is one encoded segment: "x/payroll" opens the workspace of
    // "x/payroll", never the payroll of "x".
    Q_EMIT navigate(QStringLiteral("/organizations/") + QString::fromUtf8(QUrl::toPercentEncoding(organizationId)));
}
