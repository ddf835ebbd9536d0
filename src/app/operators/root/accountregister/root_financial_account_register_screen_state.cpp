#include "root_financial_account_register_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "root_financial_account_register_service.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "operators/root/control/root_change_review.h"
#include "foundation/shell/wallet_app.h"

#include <QHash>
#include <QPointer>

namespace {

QVariantMap chip(const QString &label, const QString &tone)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("tone"), tone}};
}

const QList<std::pair<QString, QString>> &scopeTable()
{
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("all"), QStringLiteral("Tous")},          {QStringLiteral("company"), QStringLiteral("Société")},
        {QStringLiteral("personal"), QStringLiteral("Personnels")}, {QStringLiteral("partner"), QStringLiteral("Partenaires")},
        {QStringLiteral("reserve"), QStringLiteral("Réserves")},    {QStringLiteral("review"), QStringLiteral("À vérifier")}};
    return table;
}

} // namespace

QString FinancialRegisterTexts::scopeLabel(const QString &scope)
{
    for (const auto &[key, label] : scopeTable())
        if (key == scope)
            return label;
    return scope;
}

QString FinancialRegisterTexts::statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("active"), QStringLiteral("Actif")},       {QStringLiteral("reserved"), QStringLiteral("Réservé")},
        {QStringLiteral("closed"), QStringLiteral("Fermé")},       {QStringLiteral("frozen"), QStringLiteral("Restreint")},
        {QStringLiteral("blocked"), QStringLiteral("Restreint")},  {QStringLiteral("suspended"), QStringLiteral("Restreint")},
        {QStringLiteral("inactive"), QStringLiteral("Inactif")}};
    return labels.value(status, QStringLiteral("Statut à vérifier"));
}

QString FinancialRegisterTexts::tariffLabel(const QString &mode)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("company_exempt"), QStringLiteral("Tarif zéro vers un compte admissible de la même société Zorvane")},
        {QStringLiteral("company_eligible"), QStringLiteral("Tarif zéro interne sous conditions")},
        {QStringLiteral("standard"), QStringLiteral("Barème standard selon le transfert")},
        {QStringLiteral("unassigned"), QStringLiteral("Compte non affecté")},
        {QStringLiteral("review"), QStringLiteral("Règle à vérifier")}};
    return labels.value(mode, QStringLiteral("Règle à vérifier"));
}

QVariantMap FinancialRegisterTexts::accountRow(const FinancialRegisterAccount &a)
{
    const QString unknown = QStringLiteral("Non renseigné");
    QVariantList chips{chip(scopeLabel(a.scope), QStringLiteral("accent"))};
    if (a.reservedFeeExempt)
        chips << chip(QStringLiteral("Exonéré des frais Zorvane"), QStringLiteral("success"));
    if (a.hasBilling())
        chips << chip(QStringLiteral("Contrats à revoir"), QStringLiteral("warning"));
    QStringList lines{QStringLiteral("Titulaire : ") + a.holderName.value_or(unknown),
                      QStringLiteral("Usage : ") + a.usage.value_or(unknown),
                      QStringLiteral("Statut : ") + statusLabel(a.status)};
    if (!a.reservedFeeExempt)
        lines << QStringLiteral("Frais de transfert · ") + tariffLabel(a.tariffMode);
    lines << QStringLiteral("Mandats actifs : %1 · Dépense : %2 · Approbation : %3")
                 .arg(a.activeMandates)
                 .arg(a.canSpend)
                 .arg(a.canApprove);
    if (a.hasBilling())
        lines << QStringLiteral("Contrats : %1 · Factures ouvertes : %2 · Changements programmés : %3")
                     .arg(a.contracts)
                     .arg(a.openInvoices)
                     .arg(a.scheduledChanges);
    return {{QStringLiteral("accountId"), a.accountId},
            {QStringLiteral("title"), ZorvaneAccountNumber::format(a.accountNumber)},
            {QStringLiteral("label"), a.label},
            {QStringLiteral("holder"), a.holderName.value_or(QString())},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("lines"), lines}};
}

RootFinancialAccountRegisterScreenState::RootFinancialAccountRegisterScreenState(QObject *parent)
    : QObject(parent)
{
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { startLoad(false); });
    if (AuthProvider *auth = registerViewer())
        connect(auth, &AuthProvider::changed, this, &RootFinancialAccountRegisterScreenState::scopeChanged);
    if (RootProvider *root = RootProvider::current())
        connect(root, &RootProvider::changed, this, &RootFinancialAccountRegisterScreenState::scopeChanged);
    if (WalletApp *app = WalletApp::current()) {
        connect(&app->client(), &HttpClient::sessionEpochChanged, this, &RootFinancialAccountRegisterScreenState::scopeChanged);
        service_ = std::make_unique<RootFinancialAccountRegisterService>(app->client());
    }
    scopeChanged();
}

RootFinancialAccountRegisterScreenState::~RootFinancialAccountRegisterScreenState()
{
    ++generation_;
    searchTimer_.stop();
}

bool RootFinancialAccountRegisterScreenState::allowed() const
{
    return isRootRegisterViewer(registerViewer());
}

bool RootFinancialAccountRegisterScreenState::isCurrent(quint64 generation) const
{
    return generation == generation_ && service_ && allowed() && viewerScope_ == rootTierViewerScope();
}

void RootFinancialAccountRegisterScreenState::scopeChanged()
{
    const QString scope = rootTierViewerScope();
    if (viewerScope_ == scope)
        return;
    viewerScope_ = scope;
    const AuthProvider *auth = registerViewer();
    actorId_ = allowed() && auth ? auth->userId().value_or(QString()) : QString();
    ++generation_;
    ++request_;
    searchTimer_.stop();
    searchText_.clear();
    filter_ = QStringLiteral("all");
    accounts_.clear();
    policy_.reset();
    exemptThrough_.reset();
    error_.clear();
    loading_ = allowed();
    hasMore_ = proposing_ = approvalsOpen_ = false;
    nextOffset_ = total_ = 0;
    Q_EMIT changed();
    const quint64 generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
        if (isCurrent(generation))
            startLoad(false);
    });
}

void RootFinancialAccountRegisterScreenState::startLoad(bool append)
{
    QCoro::Task<void> running = load(append);
    Q_UNUSED(running);
}

QCoro::Task<void> RootFinancialAccountRegisterScreenState::load(bool append)
{
    if (!isCurrent(generation_))
        co_return;
    searchTimer_.stop();
    const quint64 generation = generation_;
    const quint64 request = ++request_;
    const QString actor = actorId_;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    QPointer<RootFinancialAccountRegisterScreenState> self(this);
    const auto applies = [&] { return self && isCurrent(generation) && request_ == request; };
    try {
        QCoro::Task<FinancialAccountRegisterPage> reading =
            service_->page(actor, append ? nextOffset_ : 0, filter_, searchText_);
        const FinancialAccountRegisterPage page = co_await std::move(reading);
        if (!applies())
            co_return;
        policy_ = page.policy;
        exemptThrough_ = page.reservedFeeExemptThrough;
        if (append) {
            for (const FinancialRegisterAccount &row : page.accounts) {
                bool replaced = false;
                for (FinancialRegisterAccount &shown : accounts_) {
                    if (shown.accountId == row.accountId) {
                        shown = row;
                        replaced = true;
                    }
                }
                if (!replaced)
                    accounts_.append(row);
            }
        } else {
            accounts_ = page.accounts;
        }
        total_ = page.total;
        nextOffset_ = page.offset + page.accounts.size();
        hasMore_ = page.hasMore;
    } catch (...) {
        if (!applies())
            co_return;
        error_ = RootAccountTiersService::failure(std::current_exception());
    }
    loading_ = false;
    Q_EMIT changed();
}

void RootFinancialAccountRegisterScreenState::resetList()
{
    searchTimer_.stop();
    ++request_;
    accounts_.clear();
    nextOffset_ = total_ = 0;
    hasMore_ = false;
    error_.clear();
    loading_ = true;
    Q_EMIT changed();
}

void RootFinancialAccountRegisterScreenState::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    if (!isCurrent(generation_)) {
        Q_EMIT changed();
        return;
    }
    resetList();
    searchTimer_.start();
}

void RootFinancialAccountRegisterScreenState::search()
{
    startLoad(false);
}

void RootFinancialAccountRegisterScreenState::clearSearch()
{
    searchText_.clear();
    if (isCurrent(generation_))
        resetList();
    startLoad(false);
}

void RootFinancialAccountRegisterScreenState::selectFilter(const QString &scope)
{
    if (scope == filter_ || !RootFinancialAccountRegisterService::isScope(scope) || !isCurrent(generation_))
        return;
    filter_ = scope;
    resetList();
    startLoad(false);
}

void RootFinancialAccountRegisterScreenState::refresh()
{
    startLoad(false);
}

void RootFinancialAccountRegisterScreenState::loadMore()
{
    if (loading_ || !showMore())
        return;
    startLoad(true);
}

QVariantList RootFinancialAccountRegisterScreenState::scopes() const
{
    QVariantList list;
    for (const auto &[key, label] : scopeTable())
        list.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    return list;
}

QString RootFinancialAccountRegisterScreenState::countText() const
{
    if (loading_ || !error_.isEmpty())
        return QString();
    return QString::number(total_) + QStringLiteral(" compte(s) correspondant aux filtres");
}

QVariantList RootFinancialAccountRegisterScreenState::accountRows() const
{
    QVariantList rows;
    for (const FinancialRegisterAccount &account : accounts_)
        rows.append(FinancialRegisterTexts::accountRow(account));
    return rows;
}

QString RootFinancialAccountRegisterScreenState::exemptText() const
{
    if (!exemptThrough_ || *exemptThrough_ <= 0)
        return QString();
    return QStringLiteral("Comptes actifs du registre, séquence 1 à ") + QString::number(*exemptThrough_)
        + QStringLiteral(". Les commissions des partenaires peuvent s’appliquer.");
}

QVariantList RootFinancialAccountRegisterScreenState::policyChips() const
{
    QVariantList chips;
    if (!policy_)
        return chips;
    chips << (policy_->enabled ? chip(QStringLiteral("Tarif zéro actif"), QStringLiteral("success"))
                               : chip(QStringLiteral("Tarif zéro inactif"), QStringLiteral("secondary")));
    if (policy_->scheduled)
        chips << chip(policy_->scheduled->enabled ? QStringLiteral("Activation programmée") : QStringLiteral("Suspension programmée"),
                      QStringLiteral("warning"));
    if (policy_->pending)
        chips << chip(QStringLiteral("En attente de validation"), QStringLiteral("warning"));
    return chips;
}

QStringList RootFinancialAccountRegisterScreenState::policyLines() const
{
    QStringList lines;
    if (!policy_)
        return lines;
    if (!error_.isEmpty())
        lines << QStringLiteral("Dernier état connu. Actualisez avant de proposer un changement.");
    if (policy_->scheduled)
        lines << QStringLiteral("Échéance : ") + formatAccountPolicyDate(policy_->scheduled->effectiveAt)
                     + QStringLiteral(". La règle actuelle s’applique jusque-là.");
    if (const std::optional<PendingFeePolicy> &pending = policy_->pending) {
        lines << (pending->requestedBySelf ? QStringLiteral("Votre proposition attend un autre Root.")
                                           : QStringLiteral("Une proposition attend la double validation."));
        lines << (pending->enabled ? QStringLiteral("Activer") : QStringLiteral("Suspendre")) + QStringLiteral(" le tarif zéro le ")
                     + formatAccountPolicyDate(pending->effectiveAt) + u'.';
        lines << QStringLiteral("Motif : ") + pending->reason;
    }
    if (policy_->billingProtected) {
        lines << (policy_->billingProtectedFrom
                      ? QStringLiteral("Abonnements et migrations gérés par l’administration depuis le ")
                            + formatAccountPolicyDate(*policy_->billingProtectedFrom) + u'.'
                      : QStringLiteral("Abonnements et migrations gérés par l’administration."));
    } else if (policy_->billingProtectedFrom) {
        lines << QStringLiteral("Gestion administrative des abonnements et migrations prévue le ")
                     + formatAccountPolicyDate(*policy_->billingProtectedFrom) + u'.';
    }
    return lines;
}

QString RootFinancialAccountRegisterScreenState::proposeLabel() const
{
    return policy_ && policy_->scheduled ? QStringLiteral("Proposer une autre date ou règle") : QStringLiteral("Proposer une règle");
}

bool RootFinancialAccountRegisterScreenState::canPropose() const
{
    return allowed() && policy_ && !policy_->pending && !loading_ && !proposing_ && error_.isEmpty();
}

void RootFinancialAccountRegisterScreenState::propose()
{
    if (!isCurrent(generation_) || !canPropose())
        return;
    const AuthProvider *auth = registerViewer();
    if (!auth || auth->transactionPinStatus() != AuthEnums::TransactionPinStatus::present) {
        Q_EMIT notice(QStringLiteral("Configurez votre PIN de transaction dans Sécurité."));
        return;
    }
    dialogGeneration_ = generation_;
    proposing_ = true;
    Q_EMIT changed();
    QVariantMap policy{{QStringLiteral("version"), policy_->version}, {QStringLiteral("enabled"), policy_->enabled}};
    if (policy_->scheduled)
        policy.insert(QStringLiteral("scheduledEnabled"), policy_->scheduled->enabled);
    Q_EMIT proposalRequested(policy, actorId_, viewerScope());
}

void RootFinancialAccountRegisterScreenState::proposalClosed(const QString &approvalId)
{
    if (!proposing_ || !isCurrent(dialogGeneration_))
        return;
    proposing_ = false;
    Q_EMIT changed();
    if (!approvalId.isEmpty())
        Q_EMIT notice(QStringLiteral("Proposition enregistrée. Elle attend la validation d’un autre Root."));
    startLoad(false);
}

void RootFinancialAccountRegisterScreenState::openApprovals()
{
    approvalsGeneration_ = generation_;
    approvalsOpen_ = true;
}

void RootFinancialAccountRegisterScreenState::returnedFromApprovals()
{
    if (!approvalsOpen_)
        return;
    approvalsOpen_ = false;
    if (isCurrent(approvalsGeneration_))
        startLoad(false);
}
