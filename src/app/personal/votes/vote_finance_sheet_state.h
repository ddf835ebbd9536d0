#pragma once

// The accounting of one vote, read-only, for the signed-in root who opened
// it: per currency the money collected for the paid ballots, the refunds,
// the net, what is still to be reconciled and the ballot counts, then the
// paged register of the ballot payments with their reconciliation state.
//
// Everything it shows belongs to the session that opened it: once the
// epoch, the user, the role or the lock changes, it shows only the sign-in
// text and drops every answer still on the way.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;

class VoteFinanceSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString voteId READ voteId WRITE setVoteId NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(bool canRead READ canRead NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool hasFinance READ hasFinance NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList currencies READ currencies NOTIFY changed)
    Q_PROPERTY(QVariantList receipts READ receipts NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool pagerShown READ pagerShown NOTIFY changed)

public:
    explicit VoteFinanceSheetState(QObject *parent = nullptr);
    VoteFinanceSheetState(HttpClient *http, AuthProvider *auth, QObject *parent = nullptr);
    ~VoteFinanceSheetState() override;

    QString voteId() const { return voteId_; }
    void setVoteId(const QString &id);
    QString actorId() const { return actorId_; }
    void setActorId(const QString &id);

    // Whether the signed-in user may open the sheet at all: signed in,
    // unlocked and root.
    static bool mayOpen(const AuthProvider *auth);
    Q_INVOKABLE bool mayOpen() const;

    bool canRead() const;
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    int page() const { return page_; }
    bool hasFinance() const { return canRead() && finance_.has_value(); }
    QString title() const;
    QVariantList currencies() const;
    QVariantList receipts() const;
    bool hasNext() const;
    bool pagerShown() const { return hasFinance() && (page_ > 1 || hasNext()); }

    static QString receiptStatusLabel(const QString &status);
    // One currency block and one receipt as the sheet shows them.
    static QVariantMap currencyBlock(const QVariantMap &currency);
    static QVariantMap receiptBlock(const QVariantMap &receipt);

    // Opens on page 1; `retry` reloads the page shown; the pager moves.
    Q_INVOKABLE void open();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // The sheet was closed: later answers are dropped.
    Q_INVOKABLE void close();
    QCoro::Task<void> load(int page);

Q_SIGNALS:
    void changed();

private:
    void start(int page);

    QPointer<HttpClient> http_;
    QPointer<AuthProvider> auth_;
    QString voteId_;
    QString actorId_;
    mutable std::optional<qint64> session_;
    std::optional<QVariantMap> finance_;
    int page_ = 1;
    bool loading_ = true;
    bool failed_ = false;
    bool shown_ = true;
};
