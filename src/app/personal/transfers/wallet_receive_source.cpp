/*
 * Answers a receive page's questions by forwarding them to a wallet holder it does not own, and
 * gives an empty value, zero or no work once that holder is gone. Nothing read is kept here, so a
 * caller that wants fresh values reads again when its listener runs. Reloads are started and left
 * to finish on their own; what they change is seen through the holder, not through a return value.
 */
#include "wallet_receive_source.h"

#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QDebug>

namespace {

// A reload started from the page never fails (the holder keeps its error
// text); a stray exception stops here.
QCoro::Task<void> runReload(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qDebug() << "[ReceiveScreen] reload:" << error.what();
    } catch (...) {
        qDebug() << "[ReceiveScreen] reload failed";
    }
}

void detach(QCoro::Task<void> task)
{
    // A QCoro task starts at the call and goes on after its handle is destroyed, so dropping
    // `running` at the end of this function does not cancel the reload.
    QCoro::Task<void> running = runReload(std::move(task));
    Q_UNUSED(running);
}

} // namespace

WalletReceiveSource::WalletReceiveSource(WalletProvider *wallet)
    : wallet_(wallet)
{
}

WalletReceiveSource::~WalletReceiveSource() = default;

QMetaObject::Connection WalletReceiveSource::listen(QObject *context, std::function<void()> listener)
{
    return wallet_ ? wallet_->listen(context, std::move(listener)) : QMetaObject::Connection();
}

qint64 WalletReceiveSource::accountGeneration() const
{
    return wallet_ ? wallet_->generation() : 0;
}

OrderedJson WalletReceiveSource::dashboardProfile() const
{
    // The dashboard and its profile can each be absent while the wallet exists; the result is then
    // a default value, not an object lacking its keys.
    if (!wallet_ || !wallet_->dashboard() || !wallet_->dashboard()->profile())
        return OrderedJson();
    const DashboardProfile &profile = *wallet_->dashboard()->profile();
    OrderedJson out = OrderedJson::object();
    // The user id is set whenever a profile exists, the account number only when the profile has
    // one.
    out.set(QStringLiteral("user_id"), OrderedJson(profile.userId()));
    if (profile.accountNumber())
        out.set(QStringLiteral("zorvane_account_number"), OrderedJson(*profile.accountNumber()));
    return out;
}

QList<OrderedJson> WalletReceiveSource::agencies() const
{
    return wallet_ ? wallet_->desk()->myAgencies() : QList<OrderedJson>();
}

QList<OrderedJson> WalletReceiveSource::cabines() const
{
    return wallet_ ? wallet_->desk()->myCabines() : QList<OrderedJson>();
}

std::optional<QString> WalletReceiveSource::selectedAgencyId() const
{
    return wallet_ ? wallet_->desk()->selectedAgencyId() : std::nullopt;
}

std::optional<QString> WalletReceiveSource::selectedCabineId() const
{
    return wallet_ ? wallet_->desk()->selectedCabineId() : std::nullopt;
}

QString WalletReceiveSource::errorText() const
{
    return wallet_ ? wallet_->errorText() : QString();
}

QCoro::Task<std::optional<OrderedJson>> WalletReceiveSource::generateZorvaneShareCode()
{
    QPointer<WalletProvider> wallet = wallet_;
    if (!wallet)
        co_return std::nullopt;
    QCoro::Task<std::optional<OrderedJson>> asking = wallet->generateZorvaneShareCode();
    co_return co_await std::move(asking);
}

void WalletReceiveSource::reloadAgencies()
{
    if (wallet_)
        detach(wallet_->desk()->loadMyAgencies());
}

void WalletReceiveSource::reloadCabines()
{
    if (wallet_)
        detach(wallet_->desk()->loadMyCabines());
}

void WalletReceiveSource::reloadDashboardSilently()
{
    if (wallet_)
        detach(wallet_->loadDashboard(true));
}
