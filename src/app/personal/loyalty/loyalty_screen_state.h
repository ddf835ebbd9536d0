#pragma once

// The loyalty page: four reads of the signed-in user's points (balance and
// tier, whether rewards can be exchanged, the last reward requests, and the
// movements by pages of 20 behind a cursor, filtered by type and searched
// by text). It only reads, and never shows a message of the service: a
// read without an answer shows its own retry or fallback line. The summary
// and the history load on their own generations (the newest answer of each
// wins); a change of user or session starts the page over.

#include "client/json/ordered_json.h"
#include "personal/savings/savings_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LoyaltyScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool summaryLoading READ summaryLoading NOTIFY changed)
    Q_PROPERTY(bool hasBalance READ hasBalance NOTIFY changed)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    Q_PROPERTY(QString tierLine READ tierLine NOTIFY changed)
    Q_PROPERTY(QString lifetimeLine READ lifetimeLine NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(QString remainingLine READ remainingLine NOTIFY changed)
    Q_PROPERTY(QString rewardsLine READ rewardsLine NOTIFY changed)
    Q_PROPERTY(QVariantList rewards READ rewardValues NOTIFY changed)
    Q_PROPERTY(QString rewardsUnavailableText READ rewardsUnavailableText NOTIFY changed)
    Q_PROPERTY(QVariantList movements READ movementValues NOTIFY changed)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY changed)
    Q_PROPERTY(bool historyFailed READ historyFailed NOTIFY changed)
    Q_PROPERTY(bool hasCursor READ hasCursor NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter NOTIFY changed)
    Q_PROPERTY(QString searchField READ searchField WRITE setSearchField NOTIFY changed)

public:
    static constexpr int pageSize = 20;

    explicit LoyaltyScreenState(QObject *parent = nullptr);
    LoyaltyScreenState(SavingsContext context, QObject *parent = nullptr);

    bool signedIn() const { return actor_.has_value(); }
    bool summaryLoading() const { return summaryLoading_; }
    bool hasBalance() const { return balance_.has_value(); }
    QString pointsText() const;
    QString tierLine() const;
    QString lifetimeLine() const;
    // 0 to 1, or -1 when no progress is shown.
    double progress() const;
    QString progressLabel() const;
    QString remainingLine() const;
    QString rewardsLine() const;
    QVariantList rewardValues() const;
    QString rewardsUnavailableText() const;
    QVariantList movementValues() const;
    int movementCount() const { return int(movements_.size()); }
    bool historyLoading() const { return historyLoading_; }
    bool historyFailed() const { return historyFailed_; }
    bool hasCursor() const { return cursor_.has_value(); }
    QString emptyText() const;
    const QString &typeFilter() const { return type_; }
    const QString &searchField() const { return field_; }
    void setSearchField(const QString &text);

    // A whole number of 0 or more, from its text.
    static std::optional<qint64> nonnegative(const OrderedJson &value);
    static QString tierLabel(const QString &word);
    // "+15 pts", "-3 pts", "0 pts"; redeem and expire always negative;
    // nothing when the points are not a whole number.
    static QString pointsOf(const OrderedJson &movement);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadSummary();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retryHistory();
    Q_INVOKABLE void applySearch(const QString &text);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectType(const QString &word);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> signedInActor() const;
    qint64 clientGeneration() const;
    bool sameSession() const;
    void sessionChanged();
    QCoro::Task<void> summary();
    QCoro::Task<void> history(bool reset);
    QCoro::Task<std::optional<OrderedJson>> read(QString path, OrderedJson query);

    SavingsContext context_;
    std::optional<QString> actor_;
    qint64 session_ = -1;
    qint64 summaryGeneration_ = 0;
    qint64 historyGeneration_ = 0;
    std::optional<OrderedJson> balance_;
    std::optional<QString> rewardsMessage_;
    std::optional<QList<OrderedJson>> requests_;
    QList<OrderedJson> movements_;
    QString type_;
    QString search_;
    QString field_;
    std::optional<QString> cursor_;
    bool summaryLoading_ = true;
    bool historyLoading_ = true;
    bool historyFailed_ = false;
};
