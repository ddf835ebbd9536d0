#pragma once

// The administration page of the selected agency: its header and figures,
// the action chips, the counters, the fee routes (international agencies
// only) and the staff, read from the agency dashboard of the wallet holder
// and from the page's own staff read. What the user may change is the
// service's word alone: the staff answer's `can_manage` flag, read as
// exactly the boolean true.

#include "client/json/ordered_json.h"
#include "foundation/wallet/wallet_provider.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class HttpClient;
class WalletDesk;
class WalletService;

// What a staff read belongs to: the selected agency, the wallet holder's
// generation and the session epoch. An answer read under another stamp is
// dropped.
struct AgencyStaffStamp {
    QString agencyId;
    qint64 walletGeneration = 0;
    qint64 sessionEpoch = 0;
    friend bool operator==(const AgencyStaffStamp &, const AgencyStaffStamp &) = default;
};

class AgencyAdminScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(QString walletError READ walletError NOTIFY changed)
    Q_PROPERTY(QString staffError READ staffError NOTIFY changed)
    Q_PROPERTY(QString agencyName READ agencyName NOTIFY changed)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(bool international READ international NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(QVariantList locations READ locationRows NOTIFY changed)
    Q_PROPERTY(QVariantList counterChoices READ counterChoices NOTIFY changed)
    Q_PROPERTY(QVariantList routes READ routeRows NOTIFY changed)
    Q_PROPERTY(QVariantList staff READ staffRows NOTIFY changed)

public:
    explicit AgencyAdminScreenState(QObject *parent = nullptr);
    AgencyAdminScreenState(WalletProvider *wallet, HttpClient *client, QObject *parent = nullptr);
    ~AgencyAdminScreenState() override;

    bool syncing() const;
    QString walletError() const;
    const QString &staffError() const { return staffError_; }
    QString agencyName() const;
    QString headerLine() const;
    QVariantList stats() const;
    bool international() const;
    bool canManage() const;
    QVariantList locationRows() const;
    QVariantList counterChoices() const;
    QVariantList routeRows() const;
    QVariantList staffRows() const;

    QList<OrderedJson> staffList() const { return listOf(u"staff"); }
    QList<OrderedJson> locationList() const;
    QList<OrderedJson> routeList() const;
    AgencyStaffStamp stamp() const;
    WalletProvider *wallet() const { return wallet_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadStaff();
    Q_INVOKABLE void removeStaff(const QString &staffId);
    // Adds the scanned person with a role and a counter; answers through
    // staffAdded / staffAddFailed. `qrText` is the scanned QR's raw text.
    Q_INVOKABLE void addStaff(const QString &qrText, const QString &userId, const QString &role, const QString &locationId);

Q_SIGNALS:
    void changed();
    void staffAdded();
    void staffAddFailed(const QString &text);

private:
    WalletDesk *desk() const;
    OrderedJson agencyMap() const;
    QList<OrderedJson> listOf(QStringView key) const;
    QCoro::Task<> doLoad();
    QCoro::Task<> doLoadStaff();
    QCoro::Task<> doRemove(QString staffId);
    QCoro::Task<> doAdd(QString qrText, QString userId, QString role, QString locationId);

    QPointer<WalletProvider> wallet_;
    HttpClient *client_ = nullptr;
    std::unique_ptr<WalletService> service_;
    std::optional<OrderedJson> staffData_;
    bool loadingStaff_ = false;
    int staffReads_ = 0;
    QString staffError_;
    bool adding_ = false;
};

// The dialogs of the page: one state per open dialog, dropped when it
// closes. Each locks while busy and reports `done` when it succeeded.
class AgencyAdminDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base des dialogues")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    using QObject::QObject;
    bool busy() const { return busy_; }
    const QString &error() const { return error_; }

Q_SIGNALS:
    void changed();
    void done();

protected:
    WalletDesk *desk() const;
    WalletProvider *walletProvider() const;
    void setError(const QString &text);
    void finish(bool saved, const QString &fallback);
    QCoro::Task<> save(OrderedJson body, bool route);

    QPointer<WalletProvider> wallet_;
    bool busy_ = false;
    QString error_;
};

// "Ajouter un guichet".
class AgencyLocationDialogState : public AgencyAdminDialogState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString country MEMBER country_ NOTIFY changed)
    Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
    Q_PROPERTY(QString city MEMBER city_ NOTIFY changed)
    Q_PROPERTY(QString province MEMBER province_ NOTIFY changed)
    Q_PROPERTY(QString commune MEMBER commune_ NOTIFY changed)
    Q_PROPERTY(QString avenue MEMBER avenue_ NOTIFY changed)
    Q_PROPERTY(QString address MEMBER address_ NOTIFY changed)
public:
    explicit AgencyLocationDialogState(QObject *parent = nullptr);
    explicit AgencyLocationDialogState(WalletProvider *wallet, QObject *parent = nullptr);
    Q_INVOKABLE void submit();

private:
    QString country_ = QStringLiteral("CD");
    QString name_, city_, province_, commune_, avenue_, address_;
};

// "Frais par pays".
class AgencyRouteDialogState : public AgencyAdminDialogState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString originCountry MEMBER originCountry_ NOTIFY changed)
    Q_PROPERTY(QString destinationCountry MEMBER destinationCountry_ NOTIFY changed)
    Q_PROPERTY(QString originCity MEMBER originCity_ NOTIFY changed)
    Q_PROPERTY(QString destinationCity MEMBER destinationCity_ NOTIFY changed)
    Q_PROPERTY(QString feeMode READ feeMode WRITE setFeeMode NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString percentFee MEMBER percentFee_ NOTIFY changed)
    Q_PROPERTY(QString fixedFee MEMBER fixedFee_ NOTIFY changed)
    Q_PROPERTY(QString minAmount MEMBER minAmount_ NOTIFY changed)
    Q_PROPERTY(QString maxAmount MEMBER maxAmount_ NOTIFY changed)
public:
    explicit AgencyRouteDialogState(QObject *parent = nullptr);
    explicit AgencyRouteDialogState(WalletProvider *wallet, QObject *parent = nullptr);
    const QString &feeMode() const { return feeMode_; }
    void setFeeMode(const QString &value);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &value);
    Q_INVOKABLE void submit();

private:
    QString originCountry_ = QStringLiteral("CD");
    QString destinationCountry_, originCity_, destinationCity_;
    QString feeMode_ = QStringLiteral("percent");
    QString currency_ = QStringLiteral("USD");
    QString percentFee_, fixedFee_;
    QString minAmount_ = QStringLiteral("0");
    QString maxAmount_ = QStringLiteral("999999999");
};

// "Retrait international": agency_payout_dialog_state.h.
