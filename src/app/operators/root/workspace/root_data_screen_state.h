#pragma once

// The state of the one generic page of the root control center: it reads
// one answer through the root holder (the page's source), keeps what was
// accepted, and shows the loading box, the error panel or the page's
// sections. Silent background ticks never double a load; an answer of an
// older load, of an older root session or for another holder is dropped;
// the same data is never rebuilt; a new root session empties the page
// without loading. A service error the holder records during a load is the
// page's error, whatever the reader answered: before any data the error
// panel shows above the page's empty sections; after data the last data
// stays and a visible refresh tells it once as a transient message.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BackgroundPageRefresh;
#include "root_provider.h"

class RootDataScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Which reader of the holder the page shows: "workQueue", "alerts",
    // "dataQuality", "supportCenter", "businessRules", "accounting",
    // "cashClosures", "entityHealth", "documentCenter", "decisionHistory",
    // "validationCenter", "viewAsUser" (userId), "entityDetail" (entityType,
    // entityId), "sensitiveApprovals" (status).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QVariantMap parameters READ parameters WRITE setParameters NOTIFY changed)
    // The page is shown (the QML binds it to its visibility).
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY changed)
    Q_PROPERTY(RootProvider *holder READ holder WRITE setHolder NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY fetchingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // The error panel is drawn: an error while nothing was ever accepted.
    Q_PROPERTY(bool showsErrorPanel READ showsErrorPanel NOTIFY changed)
    Q_PROPERTY(QVariantMap data READ data NOTIFY changed)
    Q_PROPERTY(qint64 sessionEpoch READ observedEpoch NOTIFY changed)

public:
    using Loader = std::function<QCoro::Task<OrderedJson>(RootProvider &)>;
    static const QString loadFailure;

    explicit RootDataScreenState(QObject *parent = nullptr);
    ~RootDataScreenState() override;

    QString source() const { return source_; }
    void setSource(const QString &source);
    QVariantMap parameters() const { return parameters_; }
    void setParameters(const QVariantMap &parameters);
    bool isActive() const { return active_; }
    void setActive(bool active);
    RootProvider *holder() const { return holder_; }
    // Binds the page to a holder; replacing a bound one empties the page and
    // loads again after the current event.
    void setHolder(RootProvider *holder);
    // A reader of its own in place of the source's (pages with their own
    // request, tests).
    void setLoader(Loader loader) { loader_ = std::move(loader); }

    bool isLoading() const { return loading_; }
    bool isLoaded() const { return loaded_; }
    bool isFetching() const { return fetching_; }
    QString errorText() const { return error_.value_or(QString()); }
    const std::optional<QString> &error() const { return error_; }
    bool showsErrorPanel() const { return error_.has_value() && !loaded_; }
    QVariantMap data() const { return data_; }
    qint64 observedEpoch() const { return observedEpoch_; }
    int rebuilds() const { return rebuilds_; }

    // Binds the running application's holder when none is bound, then loads.
    Q_INVOKABLE void start();
    // A visible load (the refresh button, a section after its action).
    Q_INVOKABLE void reload();
    QCoro::Task<void> load(bool silent = false);

Q_SIGNALS:
    void changed();
    void fetchingChanged();
    // A failed visible refresh over shown data: told once, not kept.
    void transientMessage(const QString &text);

private:
    void resetPage(bool loadingState);
    void sessionChanged();
    void rebuild();
    Loader loaderOf(const QString &source) const;

    QString source_;
    QVariantMap parameters_;
    bool active_ = true;
    QPointer<RootProvider> holder_;
    QMetaObject::Connection holderConnection_;
    Loader loader_;
    bool loading_ = true;
    bool loaded_ = false;
    bool fetching_ = false;
    std::optional<QString> error_;
    QVariantMap data_;
    qint64 observedEpoch_ = -1;
    qint64 generation_ = 0;
    int rebuilds_ = 0;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
};
