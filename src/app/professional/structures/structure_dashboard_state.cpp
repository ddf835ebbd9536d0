#include "structure_dashboard_state.h"

#include "client/outcomes/outcome_members.h"
#include "client/records/record_readers.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "client/records/agency_dashboard.h"
#include "client/records/cabine_dashboard.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

using outcome_members::textOf;

StructureDashboardState::StructureDashboardState(WalletDesk::Structure kind, QObject *parent)
    : StructureDashboardState(
          kind, PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

StructureDashboardState::StructureDashboardState(WalletDesk::Structure kind, PaymentHolders holders, PinAsk askPin,
                                                 Clock clock, QObject *parent)
    : QObject(parent), kind_(kind), holders_(std::move(holders)), askPin_(std::move(askPin)), clock_(std::move(clock))
{
    holders_.listen(this, [this] { followReset(); });
}

StructureDashboardState::~StructureDashboardState() = default;

void StructureDashboardState::followReset()
{
    // The holder drops the answers in flight when it is reset (another
    // account bound): an open page loads again.
    const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
    if (started_ && generation != generation_) {
        generation_ = generation;
        start();
    }
    Q_EMIT changed();
}

void StructureDashboardState::setTab(const QString &tab)
{
    if (tab_ == tab || !(tab == u"overview" || tab == u"locations" || tab == u"transfers"))
        return;
    tab_ = tab;
    Q_EMIT changed();
}

bool StructureDashboardState::loading() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingAgency();
}

QString StructureDashboardState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

const StructureDashboard *StructureDashboardState::dashboard() const
{
    if (!holders_.wallet)
        return nullptr;
    const WalletDesk *desk = holders_.wallet->desk();
    if (kind_ == WalletDesk::Structure::Agency)
        return desk->agencyDashboard() ? &*desk->agencyDashboard() : nullptr;
    return desk->cabineDashboard() ? &*desk->cabineDashboard() : nullptr;
}

QString StructureDashboardState::selectedId() const
{
    if (!holders_.wallet)
        return QString();
    const WalletDesk *desk = holders_.wallet->desk();
    return kind_ == WalletDesk::Structure::Agency ? desk->selectedAgencyIdText() : desk->selectedCabineIdText();
}

static const QList<OrderedJson> &listOf(const WalletDesk *desk, WalletDesk::Structure kind)
{
    return kind == WalletDesk::Structure::Agency ? desk->myAgencies() : desk->myCabines();
}

OrderedJson StructureDashboardState::selectedRow() const
{
    if (!holders_.wallet)
        return OrderedJson::object();
    const QString selected = selectedId();
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        if (textOf(row, u"agency_id") == selected)
            return row;
    }
    return OrderedJson::object();
}

QVariantList StructureDashboardState::choices(const QString &unnamed) const
{
    QVariantList out;
    if (!holders_.wallet || listOf(holders_.wallet->desk(), kind_).size() < 2)
        return out;
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        const QString name = textOf(row, u"agency_name");
        out.append(QVariantMap{{QStringLiteral("text"), name.isEmpty() ? unnamed : name},
                               {QStringLiteral("value"), textOf(row, u"agency_id")}});
    }
    return out;
}

void StructureDashboardState::choose(const QString &id)
{
    if (!holders_.wallet || id == selectedId())
        return;
    chosenHere_ = true;
    if (kind_ == WalletDesk::Structure::Agency)
        holders_.wallet->desk()->chooseAgency(id);
    else
        holders_.wallet->desk()->chooseCabine(id);
}

void StructureDashboardState::keepActiveSelection()
{
    if (chosenHere_ || !holders_.wallet)
        return;
    if (textOf(selectedRow(), u"status") == u"active")
        return;
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        if (textOf(row, u"status") != u"active")
            continue;
        const QString id = textOf(row, u"agency_id");
        if (id.isEmpty() || id == selectedId())
            return;
        if (kind_ == WalletDesk::Structure::Agency)
            holders_.wallet->desk()->chooseAgency(id);
        else
            holders_.wallet->desk()->chooseCabine(id);
        return;
    }
}

void StructureDashboardState::readOwnBalance()
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        return;
    const std::function<QCoro::Task<void>()> run = [wallet]() -> QCoro::Task<void> {
        const QPointer<WalletProvider> holder = wallet;
        try {
            if (holder) {
                QCoro::Task<void> reading = holder->loadBalance(true);
                co_await std::move(reading);
            }
        } catch (...) {
            // The service's refusal after the PIN still says it.
        }
    };
    QCoro::Task<void> running = run();
    Q_UNUSED(running);
}

void StructureDashboardState::start()
{
    started_ = true;
    generation_ = holders_.wallet ? holders_.wallet->generation() : 0;
    const QString before = selectedId();
    keepActiveSelection();
    if (hasDashboard() || selectedId() != before)
        return;
    QCoro::Task<void> running = loadTask(false);
    Q_UNUSED(running);
}

void StructureDashboardState::refresh()
{
    QCoro::Task<void> running = loadTask(false);
    Q_UNUSED(running);
}

void StructureDashboardState::reshown()
{
    if (!started_ || loading())
        return;
    const QString before = selectedId();
    keepActiveSelection();
    // Another structure chosen loads its own dashboard.
    if (selectedId() == before)
        refresh();
}

void StructureDashboardState::retry()
{
    QCoro::Task<void> running = loadTask(true);
    Q_UNUSED(running);
}

QCoro::Task<void> StructureDashboardState::loadTask(bool force)
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    QPointer<StructureDashboardState> self(this);
    try {
        QCoro::Task<void> loading = wallet->desk()->loadStructureDashboard(kind_, force);
        co_await std::move(loading);
        if (self && wallet)
            self->keepActiveSelection();
    } catch (...) {
        // The desk keeps its own error text; nothing reaches the page.
    }
}

void StructureDashboardState::setFundingAmount(const QString &text)
{
    if (funding_.setAmount(text))
        Q_EMIT changed();
}

QString StructureDashboardState::fundingAmountError() const
{
    const std::optional<QString> amount = normalizeMoneyInput(funding_.amount);
    if (!amount || !holders_.wallet)
        return QString();
    const std::optional<QString> balance = holders_.wallet->exactBalanceFor(funding_.currency);
    const std::optional<int> order = balance ? RecordReaders::compareDecimalTexts(*amount, *balance) : std::nullopt;
    if (!order || *order <= 0)
        return QString();
    return QStringLiteral("Solde insuffisant : disponible ") + financialMoneyText(*balance, funding_.currency) + u'.';
}

std::optional<QString> StructureDashboardState::checkedFundingAmount(QString *refusal) const
{
    const std::optional<QString> amount = exactFundingAmount(refusal);
    if (!amount)
        return std::nullopt;
    const QString limit = fundingAmountError();
    if (!limit.isEmpty()) {
        *refusal = limit;
        return std::nullopt;
    }
    return amount;
}

// The review's figures and who receives, as the PIN card restates them.
QString StructureDashboardState::fundingRestated(const QString &amount) const
{
    const QString money = financialMoneyText(amount, funding_.currency);
    return QStringList{QStringLiteral("Montant ") + money,
                       QStringLiteral("Frais ") + financialMoneyText(QStringLiteral("0"), funding_.currency),
                       QStringLiteral("Total débité ") + money,
                       // The number is never cut at its grouping space.
                       QStringLiteral("Reçu par ") + fundedName() + QStringLiteral(" · ")
                           + QString(funding_.account).replace(u' ', QChar(0x00A0))}
        .join(QStringLiteral(" · "));
}

QString StructureDashboardState::fundedName() const
{
    const QString name = textOf(selectedRow(), u"agency_name");
    if (!name.isEmpty())
        return name;
    return kind_ == WalletDesk::Structure::Agency ? QStringLiteral("Agence") : QStringLiteral("Cabine");
}

void StructureDashboardState::submitFunding()
{
    if (!funding_.open || funding_.busy || !holders_.wallet || reviewing_)
        return;
    // The balance's refusal already stands at the field: said once, there.
    if (!fundingAmountError().isEmpty())
        return;
    QString refusal = QStringLiteral("Montant invalide.");
    const std::optional<QString> amount = checkedFundingAmount(&refusal);
    if (!amount) {
        funding_.error = refusal;
        Q_EMIT changed();
        return;
    }
    funding_.error.clear();
    const QString name = fundedName();
    const QString money = financialMoneyText(*amount, funding_.currency);
    const auto line = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    const QVariantList rows{line(QStringLiteral("Montant"), money),
                            line(QStringLiteral("Frais"), financialMoneyText(QStringLiteral("0"), funding_.currency)),
                            line(QStringLiteral("Total débité"), money),
                            line(QStringLiteral("Payé par"), QStringLiteral("Mon compte personnel")),
                            // The account on a line of its own: the number is never cut
                            // at its grouping space, as if "243" were a country code.
                            line(QStringLiteral("Reçu par"), name + u'\n' + funding_.account)};
    reviewing_ = funding_.dialog;
    Q_EMIT changed();
    Q_EMIT fundingReviewRequested(rows);
}

void StructureDashboardState::answerFundingReview(bool confirmed)
{
    const std::optional<qint64> asked = reviewing_;
    reviewing_.reset();
    // An answer for an earlier opening of the dialog changes nothing.
    if (!confirmed || !asked || *asked != funding_.dialog || !funding_.open)
        return;
    QCoro::Task<void> running = fundingTask();
    Q_UNUSED(running);
}

QCoro::Task<void> StructureDashboardState::fundingTask()
{
    if (!funding_.open || funding_.busy || !holders_.wallet)
        co_return;
    QString refusal = QStringLiteral("Montant invalide.");
    const std::optional<QString> amount = checkedFundingAmount(&refusal);
    if (!amount) {
        funding_.error = refusal;
        Q_EMIT changed();
        co_return;
    }
    QPointer<StructureDashboardState> self(this);
    const qint64 dialog = funding_.dialog;
    const PaymentSession session = holders_.session();
    StructureFundingStep step = funding_.step(this, holders_, askPin_, kind_, *amount, [this] { Q_EMIT changed(); });
    step.restated = fundingRestated(*amount);
    QCoro::Task<StructureFunding> funding = fundStructure(std::move(step));
    const StructureFunding result = co_await std::move(funding);
    if (!self)
        co_return;
    if (!result.sent) {
        if (!result.error.isEmpty()) {
            funding_.error = result.error;
            Q_EMIT changed();
        }
        co_return;
    }
    const bool done = result.done;
    const QString operationKey = result.operationKey;
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (funding_.dialog != dialog || !wallet || !(holders_.session() == session)) {
        // The dialog was closed, or another session is shown: the answer
        // changes nothing on screen, and the dialog of this opening goes
        // without a word.
        if (funding_.dialog == dialog) {
            funding_.busy = false;
            funding_.open = false;
            ++funding_.dialog;
            Q_EMIT changed();
        }
        co_return;
    }
    funding_.busy = false;
    if (done) {
        funding_.open = false;
        ++funding_.dialog;
        fundingDone(operationKey);
        co_return;
    }
    const QString error = wallet->errorText();
    funding_.error = error.isEmpty() ? QStringLiteral("Alimentation impossible.") : error;
    Q_EMIT changed();
    Q_EMIT fundingFailed(operationKey);
}
