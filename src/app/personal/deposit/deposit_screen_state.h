#pragma once

// The customer's cash-in screen: the account's own deposit QR to show at a
// desk, or a deposit request sent to a scanned desk (currency, optional
// expected amount), and the list of earlier requests.
//
// Two generation counters guard the two halves: every QR load raises the QR
// generation; every scan, submission and listing raises the request
// generation, and so does every change of the deposit context. An answer is
// applied only while its generation is the latest and the context it was
// asked under still equals both the stored and a freshly read context.
//
// The scanner sheet is QML's: `scanPoint` asks for it (`scannerRequested`),
// its payload comes back through `acceptScannedPoint`, a dismissal through
// `scanDismissed`.

#include "personal/deposit/deposit_context.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CashDepositRequestService;
class WalletService;

class DepositScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's extra: a scanned deposit point handed over by the QR page.
    Q_PROPERTY(QVariant initialPoint READ initialPoint WRITE setInitialPoint NOTIFY initialPointChanged)

    Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(bool qrLoading READ qrLoading NOTIFY changed)
    Q_PROPERTY(QString qrError READ qrError NOTIFY changed)
    Q_PROPERTY(bool canCopyQr READ canCopyQr NOTIFY changed)

    Q_PROPERTY(bool readyForRequests READ readyForRequests NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool showsForm READ showsForm NOTIFY changed)
    Q_PROPERTY(bool hasPoint READ hasPoint NOTIFY changed)
    Q_PROPERTY(QString pointLabel READ pointLabel NOTIFY changed)
    Q_PROPERTY(QString publishedAccountNumber READ publishedAccountNumber NOTIFY changed)
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY changed)
    Q_PROPERTY(QString requestStatusLabel READ requestStatusLabel NOTIFY changed)
    Q_PROPERTY(QString requestStatusText READ requestStatusText NOTIFY changed)
    Q_PROPERTY(QString requestError READ requestError NOTIFY changed)

    Q_PROPERTY(bool requestsOpen READ requestsOpen NOTIFY changed)
    // False while the list belongs to another session than the live one:
    // the sheet then shows nothing.
    Q_PROPERTY(bool requestsVisible READ requestsVisible NOTIFY changed)
    Q_PROPERTY(QVariantList requestRows READ requestRows NOTIFY changed)

    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    explicit DepositScreenState(QObject *parent = nullptr);
    DepositScreenState(PaymentHolders holders, QObject *parent = nullptr);
    ~DepositScreenState() override;

    // The label of a request status word.
    static QString statusLabel(const QString &status);
    // The display label of a resolved point; empty when nothing can be shown.
    static QString pointLabelOf(const OrderedJson &point);
    // A resolved point names a bank branch or a cash point completely.
    static bool validPoint(const OrderedJson &point);
    // A scanned kind that may designate a deposit point.
    static bool acceptsPayload(const ZorvaneQrPayload &payload);
    // The check of the amount field for `currency`: empty when valid (an
    // empty field included), else the message.
    static QString amountCheck(const QString &text, const QString &currency);

    QVariant initialPoint() const;
    void setInitialPoint(const QVariant &value);

    const QString &qrText() const { return qrText_; }
    const QString &accountLabel() const { return accountLabel_; }
    bool qrLoading() const { return qrLoading_; }
    QString qrError() const { return qrError_.value_or(QString()); }
    bool canCopyQr() const { return !qrText_.isEmpty() && qrIsCurrent(); }

    bool readyForRequests() const { return last_ && last_->readyForRequests(); }
    const QString &currency() const { return currency_; }
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString amountError() const { return amountCheck(amountText_, currency_); }
    bool busy() const { return busy_; }
    bool submitting() const { return submitting_; }
    bool showsForm() const { return payload_.has_value() || point_.has_value(); }
    bool hasPoint() const { return point_.has_value(); }
    QString pointLabel() const { return point_ ? pointLabelOf(*point_) : QString(); }
    QString publishedAccountNumber() const;
    bool hasRequest() const { return request_.has_value(); }
    QString requestStatusLabel() const;
    QString requestStatusText() const;
    QString requestError() const { return requestError_.value_or(QString()); }

    bool requestsOpen() const { return requestsOpen_; }
    bool requestsVisible() const;
    QVariantList requestRows() const;

    const QString &noticeText() const { return notice_; }

    // The idempotency key of the current input (empty before a submission).

    Q_INVOKABLE void retryQr();
    Q_INVOKABLE void scanPoint();
    Q_INVOKABLE void acceptScannedPoint(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void scanDismissed();
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void submitRequest();
    Q_INVOKABLE void clearRequest();
    Q_INVOKABLE void showRequests();
    Q_INVOKABLE void closeRequests();
    Q_INVOKABLE void copyQr();
    Q_INVOKABLE void copyAccount();

Q_SIGNALS:
    void changed();
    void initialPointChanged();
    // Opens the scanner sheet with these texts, identity resolution off.
    void scannerRequested(const QString &title, const QString &instruction);

private:
    DepositContext readContext() const;
    void onHoldersChanged();
    void afterContextChange(qint64 qrGeneration, DepositContext context);
    void consumeInitialPoint(const DepositContext &context);
    bool isCurrent(qint64 generation, const DepositContext &context) const;
    bool requestIsCurrent(qint64 generation, const DepositContext &context) const;
    bool qrIsCurrent() const;
    void copyText(const QString &text, const QString &notice);
    void showNotice(const QString &text);
    void resetRequestPart();
    // Ends a scan, a submission or a listing that is still current: its
    // failure becomes the request error and the screen is free again.
    void endRequest(const std::optional<QString> &failure);

    QCoro::Task<> loadQr();
    QCoro::Task<> retryQrTask();
    QCoro::Task<> resolvePoint(ZorvaneQrPayload payload, qint64 generation, DepositContext context);
    QCoro::Task<> submitTask(qint64 generation, DepositContext context, std::optional<QString> amount,
                             QString currency, QString key, QString qrRaw);
    QCoro::Task<> listTask(qint64 generation, DepositContext context);

    PaymentHolders holders_;
    // Shared with the calls in flight, which may outlive the screen.
    std::shared_ptr<WalletService> wallet_;
    std::shared_ptr<CashDepositRequestService> requests_;
    // The request service; a failure without one.
    std::shared_ptr<CashDepositRequestService> requestService() const;
    std::optional<DepositContext> last_;
    bool alive_ = true;

    std::optional<ZorvaneQrPayload> initialPoint_;
    bool initialPointConsumed_ = false;

    QString qrText_;
    QString accountLabel_;
    bool qrLoading_ = true;
    std::optional<QString> qrError_;
    qint64 qrGeneration_ = 0;

    QString currency_ = QStringLiteral("USD");
    QString amountText_;
    bool busy_ = false;
    bool submitting_ = false;
    std::optional<ZorvaneQrPayload> payload_;
    std::optional<OrderedJson> point_;
    std::optional<OrderedJson> request_;
    std::optional<QString> requestError_;
    qint64 requestGeneration_ = 0;
    // The request generation of the scanner sheet now open, if any.
    std::optional<qint64> scanGeneration_;

    bool requestsOpen_ = false;
    std::optional<DepositContext> listContext_;
    std::vector<OrderedJson> listed_;
    std::optional<qint64> listGeneration_;

    QString notice_;
    QTimer noticeTimer_;
};
