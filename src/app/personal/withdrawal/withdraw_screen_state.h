#pragma once

// The cash withdrawal page: a destination (a cash point or a bank counter,
// from the service's lists or a scanned QR), a currency and an amount; the
// quote; its review while valid; the transaction PIN; the confirmation sent
// once as a financial intent under a key made for that quote and reused on
// every retry; the ticket it produces. In beneficiary mode the cash is
// collected by a named relative at a cash point.
//
// Every answer is applied only while the scope it was asked in holds: the
// same user, role, lock state, source account and context version, and the
// same operation generation. A change of any of them empties the page.

#include "foundation/auth/one_shot_timer.h"
#include "foundation/moneystep/money_step.h"
#include "personal/withdrawal/withdrawal_page_parts.h"
#include "personal/withdrawal/withdrawal_ticket_view.h"
#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ApiWithdrawalDataSource;

class WithdrawScreenState : public QObject, private WithdrawalPageParts
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool beneficiaryMode READ beneficiaryMode WRITE setBeneficiaryMode NOTIFY changed)
    // A scanned point (zorvaneQrPayload) to resolve when the page opens.
    Q_PROPERTY(QVariant initialPayload READ initialPayload WRITE setInitialPayload NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString historyRoute READ historyRoute NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(bool qrConfirmed READ qrConfirmed NOTIFY changed)
    Q_PROPERTY(QString channel READ channel NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QString listError READ listError NOTIFY changed)
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY changed)
    Q_PROPERTY(QString pointListLabel READ pointListLabel NOTIFY changed)
    Q_PROPERTY(QVariantList points READ points NOTIFY changed)
    Q_PROPERTY(QString pointId READ pointId NOTIFY changed)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY changed)
    Q_PROPERTY(QString branchId READ branchId NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    // The form's refusal of a withdrawal with no point chosen, told beside
    // the list of points (never in the page's error banner).
    Q_PROPERTY(QString pointError READ pointError NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString amountHint READ amountHint NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName WRITE setBeneficiaryName NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(QString submitIcon READ submitIcon NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    Q_PROPERTY(QString validationText READ validationText NOTIFY changed)
    Q_PROPERTY(QVariantList quoteRows READ quoteRows NOTIFY changed)
    Q_PROPERTY(QString reviewIntro READ reviewIntro NOTIFY changed)
    Q_PROPERTY(QStringList reviewLines READ reviewLines NOTIFY changed)
    Q_PROPERTY(QStringList accountLines READ accountLines NOTIFY changed)
    Q_PROPERTY(bool recovery READ recovery NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(bool expiredNotice READ expiredNotice NOTIFY changed)
    Q_PROPERTY(bool confirmationAttempted READ confirmationAttempted NOTIFY changed)
    Q_PROPERTY(QString editLabel READ editLabel NOTIFY changed)
    Q_PROPERTY(WithdrawalTicketView ticket READ ticket NOTIFY changed)
    Q_PROPERTY(bool ticketCurrent READ ticketCurrent NOTIFY changed)
    Q_PROPERTY(QString ticketBanner READ ticketBanner NOTIFY changed)
    Q_PROPERTY(QString ticketRoute READ ticketRoute NOTIFY changed)
    Q_PROPERTY(QString confirmationKey READ confirmationKey NOTIFY changed)
    // The confirmation's told outcome (a refusal beside the quote, the
    // success above the ticket) and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    enum class Phase { Form, Review, Ticket };
    Q_ENUM(Phase)

    using Clock = std::function<QDateTime()>;

    explicit WithdrawScreenState(QObject *parent = nullptr);
    WithdrawScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, OneShotTimerFactory timers,
                        QObject *parent = nullptr);
    ~WithdrawScreenState() override;

    bool beneficiaryMode() const { return beneficiaryMode_; }
    // Fixed for the page's life: taken only before the first scope capture.
    void setBeneficiaryMode(bool on);
    QVariant initialPayload() const;
    void setInitialPayload(const QVariant &payload);

    Phase phase() const;
    QString title() const;
    QString historyRoute() const;
    bool busy() const { return busy_; }
    bool scanning() const { return scanning_; }
    QString errorText() const { return error_ && *error_ != choosePointText ? *error_ : QString(); }
    QString pointError() const { return error_ && *error_ == choosePointText ? *error_ : QString(); }
    bool pinMissing() const { return pinMissing_; }
    QString accountLine() const;
    bool qrConfirmed() const { return qrConfirmed_; }
    const QString &channel() const { return channel_; }
    const QString &currency() const { return currency_; }
    bool listLoading() const { return listLoading_; }
    QString listError() const { return listError_.value_or(QString()); }
    QString emptyListText() const;
    QString pointListLabel() const;
    QVariantList points() const;
    const QString &pointId() const { return pointId_; }
    QVariantList branches() const;
    const QString &branchId() const { return branchId_; }
    QString hintText() const;
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString amountError() const;
    QString amountLabel() const;
    QString amountHint() const;
    const QString &beneficiaryName() const { return beneficiaryName_; }
    void setBeneficiaryName(const QString &text);
    QString nameError() const;
    QString submitLabel() const;
    QString submitIcon() const;
    bool submitEnabled() const;
    QString validationText() const;
    QVariantList quoteRows() const;
    QString reviewIntro() const;
    QStringList reviewLines() const;
    QStringList accountLines() const;
    bool recovery() const { return recovery_; }
    bool expired() const;
    bool expiredNotice() const { return quote_ && expired() && !attempted_; }
    bool confirmationAttempted() const { return attempted_; }
    QString editLabel() const;
    WithdrawalTicketView ticket() const;
    bool ticketCurrent() const;
    QString ticketBanner() const;
    QString ticketRoute() const;
    QString confirmationKey() const { return key_.value_or(QString()); }
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void chooseChannel(const QString &channel);
    Q_INVOKABLE void choosePoint(const QString &pointId);
    Q_INVOKABLE void chooseBranch(const QString &branchId);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void reloadDestinations();
    // Starts a scan: the page opens the scanner sheet (scanRequested) and
    // gives back its payload (acceptScan) or its closing (scanClosed).
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void acceptScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void scanClosed();
    // The action button: a quote in the form, the confirmation in review.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void another();
    Q_INVOKABLE void dismissPinMissing();

    static inline const QString incompleteQuoteText = QStringLiteral("Le devis reçu est incomplet. Aucun ticket n’a été créé.");
    static inline const QString missingTicketText =
        QStringLiteral("Confirmation reçue sans ticket. Consultez vos tickets avant toute nouvelle demande.");
    static inline const QString choosePointText = QStringLiteral("Choisissez un point de retrait disponible.");

Q_SIGNALS:
    void changed();
    // A refusal for a too low identity level, with the service's kyc_data.
    void kycRefused(const QVariantMap &kycData);
    void scanRequested();
    // A transient message for the page (a failed acknowledgement).
    void notice(const QString &text);

private:
    struct Scope {
        QString user;
        QString role;
        bool locked = true;
        std::optional<QString> account;
        qint64 version = 0;
        friend bool operator==(const Scope &, const Scope &) = default;
    };
    Scope scopeNow() const;
    void dependenciesChanged();
    void resetAll();
    bool current(const QString &user, qint64 generation) const;
    void clearDestinationSelection();
    std::vector<OrderedJson> pointsOf(const QString &channel) const;
    QString pointIdOf(const OrderedJson &point) const;
    OrderedJson chosenPoint() const;
    void startExpiryTimer();
    void cancelExpiryTimer();
    QString quoteField(QStringView key) const;
    bool formValid() const;
    // The confirmation as a money step: the quote's amount, fee and total,
    // the point (or the relative) who hands the cash, the account debited.
    MoneyStep step() const;

    QCoro::Task<> loadDestinations();
    QCoro::Task<> scan(ZorvaneQrPayload payload, QString user, qint64 generation, QString currency);
    QCoro::Task<> doPrepare();
    QCoro::Task<> doConfirm();
    QCoro::Task<> doAnother();

    std::unique_ptr<ApiWithdrawalDataSource> source_;
    bool beneficiaryMode_ = false;
    std::optional<ZorvaneQrPayload> initialPayload_;
    bool initialScanUsed_ = false;

    std::optional<Scope> scope_;
    qint64 generation_ = 0;
    qint64 destinationGeneration_ = 0;
    QString currency_ = QStringLiteral("USD");
    QString channel_ = QStringLiteral("cabine");
    std::optional<OrderedJson> destinations_;
    std::optional<QString> listError_;
    bool listLoading_ = false;
    QString pointId_;
    QString branchId_;
    bool qrConfirmed_ = false;
    std::optional<ZorvaneQrPayload> scannedPayload_;
    bool busy_ = false;
    bool scanning_ = false;
    qint64 scanGeneration_ = -1;
    QString scanUser_;
    QString scanCurrency_;
    std::optional<QString> error_;
    bool pinMissing_ = false;
    QString amountText_;
    bool amountTouched_ = false;
    QString beneficiaryName_;
    bool nameTouched_ = false;

    std::optional<OrderedJson> quote_;
    std::optional<QString> key_;
    bool attempted_ = false;
    bool recovery_ = false;
    std::optional<OrderedJson> ticket_;
    std::optional<QString> intentKey_;
    OneShotTimer *expiryTimer_ = nullptr;
    QString expiryQuoteId_;
    QString expiryUser_;
    MoneyStepOutcome *outcome_ = nullptr;
    // What the last confirmation's send failed with, for its recovery.
    std::exception_ptr failure_;
};
