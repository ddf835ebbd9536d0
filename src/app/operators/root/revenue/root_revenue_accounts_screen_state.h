/*
 * Declares the state behind two QML pages, both built on RevenuePageState, which calls their
 * clear() and load() overrides. QML reads the properties, which are computed on demand from the
 * held answers, and a single changed() signal tells it to read them again. Account id, search and
 * filters can be written from QML; the invokable methods page through the journal, apply its
 * filters, retry reads and copy the number. The choice lists are constant and need no signal.
 */
#pragma once

// The company's revenue accounts, read only: the overview with its totals,
// counts, search and filter, and the sheet of one account with its
// positions, its journal one page at a time under confirmed filters, and
// its assignment versions.

#include "revenue_page_state.h"

#include <QDate>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Holds one overview answer and derives lists and counts from it. Search and filter narrow the
// accounts shown, but not the totals or the counts line.
class RootRevenueAccountsScreenState : public RevenuePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY changed)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY changed)
    Q_PROPERTY(QVariant generatedAt READ generatedAt NOTIFY changed)
    Q_PROPERTY(QVariantList totals READ totals NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(bool noAccounts READ noAccounts NOTIFY changed)
    Q_PROPERTY(QString shownLine READ shownLine NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // [{value, text}]
    Q_PROPERTY(QVariantList filterItems READ filterItems CONSTANT)

public:
    static inline const QString path = QStringLiteral("/v1/root/revenue-accounts/overview");

    // Uses the app's shared auth, client and current root provider; the other constructor takes
    // them as arguments, so they can be supplied from outside.
    explicit RootRevenueAccountsScreenState(QObject *parent = nullptr);
    RootRevenueAccountsScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent = nullptr);

    bool hasOverview() const { return overview_.has_value(); }
    QString countsLine() const;
    QVariant generatedAt() const;
    QVariantList totals() const;
    QVariantList accounts() const;
    bool noAccounts() const;
    QString shownLine() const;
    QString search() const { return search_; }
    void setSearch(const QString &search);
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    QVariantList filterItems() const;

protected:
    void clear() override;
    QCoro::Task<void> load(bool silent) override;

private:
    // Computed again at each call from overview_, search_ and filter_; nothing filtered is stored
    // that could go out of date.
    QVariantList kept() const;

    // The last accepted answer, with its accounts, totals and counts already checked for type.
    // Empty until the first success and after clear().
    std::optional<QVariantMap> overview_;
    QString search_;
    QString filter_ = QStringLiteral("all");
};

// Joins two independent reads for one account: the sheet, using the base class's loading and
// failed flags, and the journal, using the flags kept here. Setting accountId is what selects the
// data.
class RootRevenueAccountDetailScreenState : public RevenuePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY changed)
    Q_PROPERTY(bool hasSheet READ hasSheet NOTIFY changed)
    Q_PROPERTY(bool sheetFailed READ failed NOTIFY changed)
    Q_PROPERTY(bool sheetLoading READ loading NOTIFY changed)
    // {title, number, status, integrity, copyable, rawNumber, issues: [text], generatedAt}
    Q_PROPERTY(QVariantMap account READ account NOTIFY changed)
    Q_PROPERTY(QVariantList positions READ positions NOTIFY changed)
    Q_PROPERTY(QVariantList assignments READ assignments NOTIFY changed)
    Q_PROPERTY(bool journalLoading READ journalLoading NOTIFY changed)
    Q_PROPERTY(bool journalFailed READ journalFailed NOTIFY changed)
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY changed)
    Q_PROPERTY(QVariant pageGeneratedAt READ pageGeneratedAt NOTIFY changed)
    Q_PROPERTY(QString confirmedLine READ confirmedLine NOTIFY changed)
    // [{title, facts: [fact]}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList movements READ movements NOTIFY changed)
    Q_PROPERTY(QString rangeLine READ rangeLine NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(QString consultedLine READ consultedLine NOTIFY changed)
    Q_PROPERTY(QString pendingCurrency READ pendingCurrency WRITE setPendingCurrency NOTIFY changed)
    Q_PROPERTY(QString pendingDirection READ pendingDirection WRITE setPendingDirection NOTIFY changed)
    Q_PROPERTY(QString fromButton READ fromButton NOTIFY changed)
    Q_PROPERTY(QString toButton READ toButton NOTIFY changed)
    Q_PROPERTY(QVariantList currencyItems READ currencyItems CONSTANT)
    Q_PROPERTY(QVariantList directionItems READ directionItems CONSTANT)

public:
    // Sent as the limit of each journal request and used as the step of next() and previous(), so
    // the two must stay equal.
    static constexpr int pageSize = 30;

    explicit RootRevenueAccountDetailScreenState(QObject *parent = nullptr);
    RootRevenueAccountDetailScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent = nullptr);

    QString accountId() const { return accountId_; }
    void setAccountId(const QString &id);
    QString path() const;
    bool hasSheet() const { return sheet_.has_value(); }
    QVariantMap account() const;
    QVariantList positions() const;
    QVariantList assignments() const;
    bool journalLoading() const { return journalLoading_; }
    bool journalFailed() const { return journalFailed_; }
    bool hasPage() const { return page_.has_value(); }
    QVariant pageGeneratedAt() const;
    QString confirmedLine() const;
    QVariantList summary() const;
    QVariantList movements() const;
    QString rangeLine() const;
    bool canPrevious() const;
    bool canNext() const;
    QString consultedLine() const;
    QString pendingCurrency() const { return pendingCurrency_; }
    void setPendingCurrency(const QString &value);
    QString pendingDirection() const { return pendingDirection_; }
    void setPendingDirection(const QString &value);
    QDate pendingFrom() const { return pendingFrom_; }
    void setPendingFrom(const QDate &day);
    QDate pendingTo() const { return pendingTo_; }
    void setPendingTo(const QDate &day);
    QString fromButton() const;
    QString toButton() const;
    QVariantList currencyItems() const;
    QVariantList directionItems() const;
    // The filters of the last page received, without limit and offset.
    QVariantMap confirmedFilters() const { return confirmed_; }

    // YYYY-MM-DD from the date's own fields.
    static QString day(const QDate &date);

    // A day of the picker, from its own calendar fields.
    Q_INVOKABLE void chooseDay(bool start, int year, int month, int day);
    // [year, month, day] of the pending start or end day, or [].
    Q_INVOKABLE QVariantList pendingDay(bool start) const;
    // Sends the pending choices from the first page on, unless the start day is after the end day.
    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Asks again for the held offset under the confirmed filters, not the pending ones.
    Q_INVOKABLE void retryHistory();
    Q_INVOKABLE void retrySheet();
    // Puts the number, as sent, on the clipboard.
    Q_INVOKABLE void copyNumber();

    // Both reads can be awaited. A call that finds its own read already running, or no account id,
    // finishes at once.
    QCoro::Task<void> loadDetail(bool silent);
    QCoro::Task<void> loadHistory(std::optional<int> offset, std::optional<QVariantMap> query, bool silent);

protected:
    void clear() override;
    QCoro::Task<void> load(bool silent) override;
    // Makes the account id part of what the base class works with, so it must return the new id
    // before applyScope() is called.
    QString argument() const override { return accountId_; }

private:
    void history(std::optional<int> offset, std::optional<QVariantMap> query);
    int heldOffset() const;

    QString accountId_;
    std::optional<QVariantMap> sheet_;
    // Its offset is the base for paging and its filters feed confirmedLine(). It survives a failed
    // read.
    std::optional<QVariantMap> page_;
    bool journalLoading_ = false;
    bool journalFailed_ = false;
    // Raised by each journal read and by clear(); an answer carrying an older number is dropped.
    qint64 journalGeneration_ = 0;
    // An empty text means no restriction, as does an invalid date in the two fields below. These
    // are the user's choices, not yet those of the page shown.
    QString pendingCurrency_;
    QString pendingDirection_;
    QDate pendingFrom_;
    QDate pendingTo_;
    // Replaced only when a page arrives, together with page_.
    QVariantMap confirmed_;
};
