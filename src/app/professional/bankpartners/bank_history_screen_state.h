#pragma once

// The desk's cash operations (deposits and withdrawals) with three filters
// and a summary of what is shown. The screen holds its own list, read with
// its own wallet service; two guards keep it: the scope (user, role, the
// wallet holder's reset epoch) and a generation bumped by every scope
// change and every load, so that only the newest load's answer is shown.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class WalletService;

class BankHistoryScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE chooseType NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE chooseStatus NOTIFY changed)
    Q_PROPERTY(QString currencyFilter READ currencyFilter WRITE chooseCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions CONSTANT)
    Q_PROPERTY(QString operationsTile READ operationsTile NOTIFY changed)
    Q_PROPERTY(QString depositsTile READ depositsTile NOTIFY changed)
    Q_PROPERTY(QString withdrawalsTile READ withdrawalsTile NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    // The generation whose cards may print (-1: none may).
    Q_PROPERTY(qint64 printGeneration READ printGeneration NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit BankHistoryScreenState(QObject *parent = nullptr);
    explicit BankHistoryScreenState(PaymentHolders holders, QObject *parent = nullptr);
    ~BankHistoryScreenState() override;

    bool loading() const { return loading_; }
    const QString &errorText() const { return error_; }
    const QString &typeFilter() const { return type_; }
    const QString &statusFilter() const { return status_; }
    const QString &currencyFilter() const { return currency_; }
    static QVariantList typeOptions();
    static QVariantList statusOptions();
    static QVariantList currencyOptions();
    QString operationsTile() const { return QString::number(total_); }
    QString depositsTile() const;
    QString withdrawalsTile() const;
    const QVariantList &cards() const { return cards_; }
    qint64 printGeneration() const;
    qint64 total() const { return total_; }
    qint64 generation() const { return generation_; }
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    Q_INVOKABLE void chooseType(const QString &value);
    Q_INVOKABLE void chooseStatus(const QString &value);
    Q_INVOKABLE void chooseCurrency(const QString &value);
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    // Whether a card drawn under that generation may still print.
    Q_INVOKABLE bool canPrint(qint64 generation) const;

Q_SIGNALS:
    void changed();
    // Only when the cards differ (the page's repeater keeps its cards).
    void cardsChanged();

private:
    struct Scope {
        QString userId;
        QString role;
        qint64 walletEpoch = 0;
        friend bool operator==(const Scope &, const Scope &) = default;
    };
    std::optional<Scope> readScope() const;
    bool scopeIsCurrent(const std::optional<Scope> &scope) const;
    void scopeChanged();
    void choose(QString &filter, const QString &value);
    QString sumOf(QStringView type) const;
    QVariantList readCards() const;
    // After the operations changed.
    void update();

    PaymentHolders holders_;
    std::unique_ptr<WalletService> service_;
    std::optional<Scope> scope_;
    bool scopeRead_ = false;
    qint64 generation_ = 0;
    QString type_ = QStringLiteral("all");
    QString status_ = QStringLiteral("all");
    QString currency_ = QStringLiteral("all");
    bool loading_ = false;
    QString error_;
    qint64 total_ = 0;
    QList<OrderedJson> operations_;
    QVariantList cards_;
    bool pageCurrent_ = true;
};
