#pragma once

// The history page: the movements of the active account in the selected
// currency, split into tabs, narrowed by a status filter and a search over
// the rows already loaded, and by a day range sent to the service; paged on
// demand; the offline copy when the service cannot be reached. A change of
// actor, account, role, currency or context resets every filter and reloads
// page one. The detail sheet of one entry (receipt, quick cancellation,
// dispute) lives here too and closes itself on such a change.

#include "client/json/ordered_json.h"
#include "client/records/transaction.h"
#include "personal/payments/payment_context.h"
#include "history_rules.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BackgroundPageRefresh;
class MoneyStepOutcome;
Q_MOC_INCLUDE("foundation/moneystep/money_step.h")
class FileSelector;
class QAbstractItemModel;
class TransactionRowsModel;
class OfflineWalletProvider;
class TransactionHistoryProvider;

class TransactionsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Filters
    Q_PROPERTY(int tab READ tabValue WRITE setTabValue NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool hasDateRange READ hasDateRange NOTIFY changed)
    Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY changed)
    Q_PROPERTY(QString dateRangeError READ dateRangeError NOTIFY changed)
    Q_PROPERTY(bool dateRangeOpen READ dateRangeOpen NOTIFY changed)
    // The days the period's pickers offer (noon of each, in local time, as
    // a date picker reads a day), and the period shown when it opens.
    Q_PROPERTY(QDateTime rangeFirstDay READ rangeFirstDay NOTIFY changed)
    Q_PROPERTY(QDateTime rangeLastDay READ rangeLastDay NOTIFY changed)
    Q_PROPERTY(QString rangeStartText READ rangeStartText NOTIFY changed)
    Q_PROPERTY(QString rangeEndText READ rangeEndText NOTIFY changed)
    Q_PROPERTY(bool localFiltersActive READ localFiltersActive NOTIFY changed)
    // The currency whose movements are listed ("USD" or "CDF"), the one
    // home's balance card shows; the page's own switch changes it for both.
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString currencyText READ currencyText NOTIFY changed)
    // What the page shows
    Q_PROPERTY(bool dataVisible READ dataVisible NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    Q_PROPERTY(bool cachedMode READ cachedMode NOTIFY changed)
    Q_PROPERTY(QString freshnessTitle READ freshnessTitle NOTIFY changed)
    Q_PROPERTY(QString freshnessText READ freshnessText NOTIFY changed)
    // The shown rows as the list's model (empty unless the body is the list).
    Q_PROPERTY(QAbstractItemModel *rowsModel READ rowsModel CONSTANT)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool rowsTappable READ rowsTappable NOTIFY changed)
    Q_PROPERTY(bool showFooter READ showFooter NOTIFY changed)
    Q_PROPERTY(bool visibleLoad READ visibleLoad NOTIFY changed)
    Q_PROPERTY(bool moreAvailable READ moreAvailable NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool canOpenStatements READ canOpenStatements NOTIFY changed)
    // Detail sheet
    Q_PROPERTY(bool detailOpen READ detailOpen NOTIFY detailChanged)
    Q_PROPERTY(QString detailAmountText READ detailAmountText NOTIFY detailChanged)
    Q_PROPERTY(bool detailCredit READ detailCredit NOTIFY detailChanged)
    Q_PROPERTY(QVariantList detailLines READ detailLines NOTIFY detailChanged)
    Q_PROPERTY(QVariantList receiptLines READ receiptLines NOTIFY detailChanged)
    Q_PROPERTY(QVariantList idLines READ idLines NOTIFY detailChanged)
    Q_PROPERTY(bool receiptLoading READ receiptLoading NOTIFY detailChanged)
    Q_PROPERTY(bool detailIsTransfer READ detailIsTransfer NOTIFY detailChanged)
    Q_PROPERTY(bool detailHasReceipt READ detailHasReceipt NOTIFY detailChanged)
    Q_PROPERTY(bool canQuickCancel READ canQuickCancel NOTIFY detailChanged)
    // "Demander de l’assistance": a known user and an entry id of digits.
    Q_PROPERTY(bool canAskSupport READ canAskSupport NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap supportEntry READ supportEntry NOTIFY detailChanged)
    Q_PROPERTY(QString supportAccountId READ supportAccountId NOTIFY changed)
    Q_PROPERTY(bool supportScopeValid READ supportScopeValid NOTIFY detailChanged)
    Q_PROPERTY(bool showReceiptActions READ showReceiptActions NOTIFY detailChanged)
    Q_PROPERTY(QVariant confirmedReceipt READ confirmedReceipt NOTIFY detailChanged)
    // Receipt dialog
    Q_PROPERTY(bool receiptDialogOpen READ receiptDialogOpen NOTIFY detailChanged)
    Q_PROPERTY(QVariantList receiptDialogLines READ receiptDialogLines NOTIFY detailChanged)
    Q_PROPERTY(QString receiptDialogTitle READ receiptDialogTitle NOTIFY detailChanged)
    // Quick cancellation and dispute
    Q_PROPERTY(bool disputeOpen READ disputeOpen NOTIFY detailChanged)
    Q_PROPERTY(QString disputeReason READ disputeReason WRITE setDisputeReason NOTIFY detailChanged)
    Q_PROPERTY(QString proofButtonText READ proofButtonText NOTIFY detailChanged)
    Q_PROPERTY(QString proofError READ proofError NOTIFY detailChanged)
    Q_PROPERTY(bool working READ working NOTIFY detailChanged)
    // The quick cancellation's told outcome, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    enum class Body { Skeleton, List, Empty, Error };
    Q_ENUM(Body)

    using Clock = std::function<QDateTime()>;
    struct Holders {
        PaymentHolders payment;
        QPointer<OfflineWalletProvider> offline;
        QPointer<TransactionHistoryProvider> history;
        QPointer<FileSelector> files;
    };

    // The scope the rows belong to: two keys that differ mean that the
    // filters reset and the history reloads.
    struct ScopeKey {
        PaymentSession session;
        QString currency;
        qint64 accountsGeneration = 0;
        friend bool operator==(const ScopeKey &, const ScopeKey &) = default;
    };

    static constexpr int nearEndPixels = 220;
    static const QDate firstSelectableDate;

    explicit TransactionsScreenState(QObject *parent = nullptr);
    TransactionsScreenState(Holders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~TransactionsScreenState() override;

    // Filters
    HistoryRules::Tab tab() const { return tab_; }
    int tabValue() const { return int(tab_); }
    void setTabValue(int value);
    const QString &statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString &value);
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    bool hasDateRange() const { return rangeStart_.has_value() && rangeEnd_.has_value(); }
    QString dateRangeText() const;
    const QString &dateRangeError() const { return dateRangeError_; }
    bool localFiltersActive() const;
    Q_INVOKABLE QString tabLabel(int value) const;
    QString currency() const;
    // "Opérations en USD" / "Opérations en CDF", as home's card names them.
    QString currencyText() const;
    // The page's USD/FC switch: lists the other currency's movements (and
    // home's card follows); nothing while signed out or for another word.
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE QString tabKey(int value) const;

    // What the page shows
    bool dataVisible() const;
    bool offline() const;
    bool cachedMode() const;
    QString freshnessTitle() const;
    QString freshnessText() const;
    QList<Transaction> shownEntries() const;
    QAbstractItemModel *rowsModel() const;
    Body body() const;
    bool rowsTappable() const { return dataVisible() && !offline() && !cachedMode(); }
    bool showFooter() const;
    bool visibleLoad() const;
    bool moreAvailable() const;
    QString errorText() const;
    QString emptyTitle() const;
    QString emptyText() const;
    bool canOpenStatements() const { return dataVisible() && !offline(); }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();
    // The list scrolled: `remaining` logical pixels are left below the view.
    Q_INVOKABLE void listScrolled(double remaining);
    // The period dialog: opened under the current scope, applied only if
    // the scope is still the same. The texts are "dd/MM/yyyy"; false (and
    // dateRangeError) when they are not a range between the first
    // selectable day and today.
    Q_INVOKABLE void openDateRange();
    Q_INVOKABLE void closeDateRange();
    Q_INVOKABLE bool applyDateRange(const QString &start, const QString &end);
    bool dateRangeOpen() const { return rangeKey_.has_value(); }
    QDateTime rangeFirstDay() const;
    QDateTime rangeLastDay() const;
    QString rangeStartText() const;
    QString rangeEndText() const;
    // A day a picker gave, in the dialog's "dd/MM/yyyy".
    Q_INVOKABLE static QString dayText(const QDateTime &day);
    Q_INVOKABLE void clearDateFilter();
    Q_INVOKABLE void clearLocalFilters();
    // The empty panel's reset: the local filters and the range.
    Q_INVOKABLE void resetFilters();
    Q_INVOKABLE void openStatements();
    Q_INVOKABLE void openRecovery();
    // The silent refresh the shell's background sync runs.
    QCoro::Task<void> refreshPageInBackground();

    // Detail sheet
    Q_INVOKABLE void openDetail(int row);
    void openDetailFor(const Transaction &entry);
    Q_INVOKABLE void closeDetail();
    bool detailOpen() const { return detail_.has_value(); }
    QString detailAmountText() const;
    bool detailCredit() const { return detail_ && detail_->isCredit(); }
    QVariantList detailLines() const;
    QVariantList receiptLines() const;
    QVariantList idLines() const;
    bool receiptLoading() const { return receiptLoading_; }
    bool detailIsTransfer() const;
    bool detailHasReceipt() const { return detail_ && HistoryRules::hasReceipt(*detail_); }
    QString receiptDialogTitle() const;
    bool canQuickCancel() const;
    bool canAskSupport() const;
    // {entryId, reference, amount, currency, createdAt} of the entry shown.
    QVariantMap supportEntry() const;
    QString supportAccountId() const;
    bool supportScopeValid() const { return detail_.has_value() && sameScope(); }
    // A ticket was opened about the entry shown: under the same scope the
    // sheet closes and the ticket's page opens.
    Q_INVOKABLE void openSupportTicket(const QString &ticketId);
    bool showReceiptActions() const;
    QVariant confirmedReceipt() const;
    const std::optional<OrderedJson> &transferReceipt() const { return receipt_; }

    Q_INVOKABLE void showReceipt();
    Q_INVOKABLE void closeReceiptDialog();
    bool receiptDialogOpen() const { return receiptDialogOpen_; }
    QVariantList receiptDialogLines() const;

    // "Annuler rapidement": the transfer read again, what comes back
    // reviewed, then the PIN (when the person has one), on the shared road.
    Q_INVOKABLE void requestCancel();
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void openDispute();
    Q_INVOKABLE void closeDispute();
    Q_INVOKABLE void chooseProof();
    // Closes the dialog and sends; nothing while the reason is blank.
    Q_INVOKABLE void sendDispute();
    bool disputeOpen() const { return disputeOpen_; }
    const QString &disputeReason() const { return disputeReason_; }
    void setDisputeReason(const QString &text);
    QString proofButtonText() const;
    const QString &proofError() const { return proofError_; }
    bool working() const { return working_; }

Q_SIGNALS:
    void changed();
    void detailChanged();
    // A short notice for the page's feedback area.
    void notice(const QString &text, bool failure);
    void navigate(const QString &route);
    // The tab strip goes back to its first tab (scope change, filters
    // cleared).
    void tabsReset();

private:
    ScopeKey readKey() const;
    bool ready() const;
    bool sameScope() const;
    bool mayLoad() const;
    void dependenciesChanged();
    void closeAllSheets();
    void clearDisputeInput();
    QCoro::Task<> refreshFromServer();
    void launch(QCoro::Task<> task, QString fallback = QString());
    QCoro::Task<> runDetached(QCoro::Task<> task, QString fallback);
    QCoro::Task<> loadReceipt(Transaction entry, ScopeKey key, quint64 ticket, bool forDialog);
    QCoro::Task<> doCancel(Transaction entry, ScopeKey key);
    QCoro::Task<> doChooseProof(quint64 ticket);
    QCoro::Task<> doDispute(Transaction entry, ScopeKey key, QString reason, std::optional<QByteArray> proof,
                            QString proofName);
    TransactionUiMeta detailMeta() const;
    void setWorking(bool on);

    Holders holders_;
    PinAsk askPin_;
    Clock clock_;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;

    HistoryRules::Tab tab_ = HistoryRules::Tab::recent;
    QString statusFilter_ = QStringLiteral("all");
    QString searchText_;
    std::optional<QDate> rangeStart_;
    std::optional<QDate> rangeEnd_;
    QString dateRangeError_;
    std::optional<ScopeKey> rangeKey_;
    std::optional<ScopeKey> lastKey_;
    quint64 scopeGeneration_ = 0;
    bool scopePending_ = true;

    std::optional<Transaction> detail_;
    ScopeKey detailKey_;
    quint64 detailTicket_ = 0;
    std::optional<OrderedJson> receipt_;
    bool receiptLoading_ = false;
    bool receiptDialogOpen_ = false;
    bool disputeOpen_ = false;
    std::optional<Transaction> actionEntry_;
    QString disputeReason_;
    std::optional<QByteArray> proofBytes_;
    QString proofName_;
    QString proofError_;
    bool working_ = false;
    // The filtered rows, kept until the next change (a long history is
    // read by several bindings at each change).
    mutable std::optional<QList<Transaction>> shownCache_;
    TransactionRowsModel *rowsModel_ = nullptr;
    void syncRowsModel();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
