#pragma once

// The tontine list page: the cards of the holder's list, the two figures,
// the loading, empty and error states, the 18-second silent refresh, and
// the creation and invitation flows under the page's actor guard.

#include "tontine_actor_guard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class AuthProvider;
class OrderedJson;
class QTimer;
class TontineProvider;

class TontinesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool flowRunning READ flowRunning NOTIFY changed)
    Q_PROPERTY(bool sheetStale READ sheetStale NOTIFY changed)
    Q_PROPERTY(QVariantMap createErrors READ createErrors NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit TontinesScreenState(QObject *parent = nullptr);
    TontinesScreenState(TontineProvider *holder, AuthProvider *auth, std::chrono::milliseconds refreshEvery,
                        QObject *parent = nullptr);
    ~TontinesScreenState() override;

    QVariantList rows() const;
    int groupCount() const;
    int activeCount() const;
    QString errorText() const;
    bool showLoading() const;
    bool showEmpty() const;
    bool refreshing() const { return refreshing_; }
    bool flowRunning() const { return guard_.busy(); }
    bool sheetStale() const { return flow_ && !guard_.isCurrent(*flow_); }
    QVariantMap createErrors() const { return createErrors_; }
    // The page's route is the top-most one (written by the router).
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    // A visible load (pull, error banner, first frame).
    Q_INVOKABLE void refresh();
    // Starts the creation flow: creationRequested() asks the page to open
    // the sheet; nothing while another flow runs.
    Q_INVOKABLE void startCreation();
    Q_INVOKABLE QVariantMap creationDefaults() const;
    Q_INVOKABLE bool creationShows(const QVariantMap &form, const QString &field) const;
    // "Creer": the shown fields are checked; true when the sheet may close
    // (the body has been handed to the holder).
    Q_INVOKABLE bool submitCreation(const QVariantMap &form);
    Q_INVOKABLE void cancelCreation();
    // The invitation flow with the shared scanner: scanRequested() asks the
    // page to open it; its payload (the text as read, and whether the
    // scanner classified it as a tontine invitation) or its dismissal ends
    // the wait. Nothing while another flow runs.
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void joinScanned(const QString &payload, bool isTontineInvitation);
    Q_INVOKABLE void cancelScan();
    // The invitation flow with a text at hand (the chat's invitation).
    Q_INVOKABLE void joinWith(const QString &payload);

Q_SIGNALS:
    void changed();
    void creationRequested();
    void scanRequested();
    // `tone`: the OperationFeedbackTone of a write's told outcome; -1 for
    // the page's own notices, whose tone `failure` gives.
    void notice(const QString &text, bool failure, int tone = -1);
    void navigate(const QString &route);

private:
    void sessionChanged();
    void tick();
    QCoro::Task<void> load(bool silent);
    // The indicator of a load that is not silent.
    void setRefreshing(bool refreshing);
    QCoro::Task<void> create(qint64 generation, OrderedJson body);
    QCoro::Task<void> join(qint64 generation, QString payload);

    QPointer<TontineProvider> holder_;
    QPointer<AuthProvider> auth_;
    TontineActorGuard guard_;
    std::optional<qint64> flow_;
    std::optional<qint64> scanFlow_;
    bool pageCurrent_ = true;
    QVariantMap createErrors_;
    bool refreshing_ = false;
    QTimer *timer_ = nullptr;
};
