#pragma once

// The receive page's reading of the application's wallet holder: the
// account generation, the dashboard profile, the agencies and cash points
// with the selected ones (from the holder's desk), the error text and the
// share code, over one `WalletProvider`.

#include "personal/transfers/qr_receive_wallet_source.h"

#include <QPointer>

class WalletProvider;

class WalletReceiveSource final : public QrReceiveWalletSource
{
public:
    explicit WalletReceiveSource(WalletProvider *wallet);
    ~WalletReceiveSource();

    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    qint64 accountGeneration() const override;
    OrderedJson dashboardProfile() const override;
    QList<OrderedJson> agencies() const override;
    QList<OrderedJson> cabines() const override;
    std::optional<QString> selectedAgencyId() const override;
    std::optional<QString> selectedCabineId() const override;
    QString errorText() const override;
    QCoro::Task<std::optional<OrderedJson>> generateZorvaneShareCode() override;
    void reloadAgencies() override;
    void reloadCabines() override;
    void reloadDashboardSilently() override;

private:
    QPointer<WalletProvider> wallet_;
};
