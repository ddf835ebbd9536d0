#pragma once

// "Organisations et institutions": the registry of banks, agencies and
// cash points, commerces and institutions, read in one answer and shown in
// four tabs with one shared search and two filters per tab. A section the
// service could not give keeps its last list under a failure line. The
// writes: a bank or an agency created, a bank's opening or closing proposed
// for a second root (its card marked pending at once), an agency closed or
// reactivated, a commerce or institution request decided with its note.
// Every write reports its outcome; a refused creation keeps its dialog and
// its fields, and none can be sent twice while it runs.

#include "client/json/ordered_json.h"
#include "root_network_notice.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootEntitiesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeTab READ routeTab WRITE setRouteTab NOTIFY changed)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // The filter chips of the selected tab.
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY changed)
    Q_PROPERTY(QVariantList bankOptions READ bankOptions NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)
    Q_PROPERTY(QString createError READ createError NOTIFY changed)
    // {open, title, name, lines, sending, error, reasonError}
    Q_PROPERTY(QVariantMap bankDialog READ bankDialog NOTIFY changed)
    // {open, title, transition, label, required, error, sending}
    Q_PROPERTY(QVariantMap noteDialog READ noteDialog NOTIFY changed)
    Q_PROPERTY(QString snackText READ snackText NOTIFY changed)
    Q_PROPERTY(QString snackAction READ snackAction NOTIFY changed)

public:
    static const QString readFailure;
    static const QString incompleteSection;
    static const QString bankCreated;
    static const QString agencyCreated;
    static const QString createFallback;
    static const QString proposalFallback;
    static const QString proposalFailure;
    static const QString pendingProposal;
    static const QString statusFallback;

    explicit RootEntitiesScreenState(QObject *parent = nullptr);
    ~RootEntitiesScreenState() override;

    QString routeTab() const { return routeTab_; }
    void setRouteTab(const QString &tab);
    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    QString searchText() const { return search_; }
    void setSearchText(const QString &text);
    bool loading() const { return loading_; }
    bool showProgress() const { return loading_ && !entries_.isEmpty(); }
    bool addEnabled() const { return selectedTab_ == 0 || selectedTab_ == 1; }
    int revision() const { return revision_; }
    QVariantMap filters() const;
    QVariantList bankOptions() const;
    bool creating() const { return creating_; }
    QString createError() const { return createError_; }
    QVariantMap bankDialog() const;
    QVariantMap noteDialog() const;
    QString snackText() const { return notice_.text(); }
    QString snackAction() const { return notice_.action(); }
    const QHash<QString, bool> &pendingBankMarkers() const { return markers_; }

    // The view of one tab: {mode: spinner | unavailable | list, error,
    // truncated, countText, noResult, emptyState, cards}.
    Q_INVOKABLE QVariantMap section(int tab) const;
    Q_INVOKABLE void start();
    Q_INVOKABLE void load();
    Q_INVOKABLE void setStatusFilter(const QString &value);
    Q_INVOKABLE void setCategoryFilter(const QString &value);
    Q_INVOKABLE void clearFilters();
    // True when the request was sent (a blank required field sends nothing).
    Q_INVOKABLE bool createBank(const QString &name, const QString &legalName, const QString &phone, const QString &email);
    Q_INVOKABLE bool createAgency(const QString &ownerId, const QString &name, const QString &legalName,
                                  const QString &bankId, const QString &status);
    Q_INVOKABLE void clearCreateError();
    // A card's menu choice ("primary" or "secondary") on the entry it showed.
    Q_INVOKABLE void cardAction(int tab, const QVariantMap &entry, const QString &which);
    Q_INVOKABLE void submitBankProposal(const QString &reason);
    Q_INVOKABLE void cancelBankDialog();
    Q_INVOKABLE void confirmNote(const QString &note);
    Q_INVOKABLE void cancelNote();
    Q_INVOKABLE void dismissSnack();
    Q_INVOKABLE void triggerSnackAction();
    // Back from the sensitive approvals: the registry is read again.
    Q_INVOKABLE void returnedFromApprovals();

Q_SIGNALS:
    void changed();
    void approvalsRequested();
    void created();

private:
    struct PendingNote {
        QString entityId;
        QString kind;
        QString title;
        QString current;
        QString target;
    };
    struct BankProposal {
        QString bankId;
        QString name;
        bool active = false;
        bool subscriptionActive = false;
    };

    QCoro::Task<void> doLoad();
    QCoro::Task<void> doCreate(bool bank, OrderedJson body);
    QCoro::Task<void> doBankProposal(BankProposal proposal, QString reason);
    QCoro::Task<void> doAgencyStatus(QString agencyId, QString target);
    QCoro::Task<void> doEntityStatus(PendingNote note, QString text);
    void apply(const OrderedJson &answer);
    void showSnack(const QString &text, const QString &action = QString());
    void touch();
    QList<OrderedJson> kept(int tab) const;
    bool filtering(int tab) const;
    QVariantMap card(int tab, const OrderedJson &entry) const;

    QString routeTab_;
    bool started_ = false;
    int selectedTab_ = 0;
    QString search_;
    bool loading_ = false;
    int revision_ = 0;
    QHash<QString, QList<OrderedJson>> entries_;
    QHash<QString, QStringList> searchTexts_;
    QHash<QString, QString> errors_;
    QSet<QString> truncated_;
    QHash<int, QString> statusFilters_;
    QHash<int, QString> categoryFilters_;
    QHash<QString, bool> markers_;
    bool creating_ = false;
    QString createError_;
    std::optional<BankProposal> bankProposal_;
    bool proposing_ = false;
    QString proposalError_;
    QString reasonError_;
    std::optional<PendingNote> note_;
    QString noteError_;
    QSet<QString> acting_;
    RootNetworkNotice notice_{[this] { touch(); }};
};
