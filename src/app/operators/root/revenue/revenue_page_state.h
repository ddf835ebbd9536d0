#pragma once

// What every root revenue page shares: who is looking (the viewer key,
// compared before and after every wait), whether that viewer may read
// (an active root: signed in, root role, not locked), the generation that
// drops a late answer, the loading and failure flags, the short notice of
// a load the operator started, and the background refresh of the page.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class BackgroundPageRefresh;
class HttpClient;
class RootProvider;

class RevenuePageState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canRead READ canRead NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The short message of a load the operator started; empty after 4 s.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    static constexpr int noticeMs = 4000;

    ~RevenuePageState() override;

    bool canRead() const;
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    QString notice() const { return notice_; }
    // The viewer key of the present session and of this page's argument.
    QString viewer() const;

    // The operator's load (refresh button, retry, pull-down).
    Q_INVOKABLE void reload();
    // What the page sync calls in the background.
    QCoro::Task<void> refreshPageInBackground();

Q_SIGNALS:
    void changed();

protected:
    RevenuePageState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent);
    // Call at the end of the subclass's constructor: the first viewer, and
    // its first load.
    void start();
    // Drop everything the page holds (the viewer changed).
    virtual void clear() = 0;
    virtual QCoro::Task<void> load(bool silent) = 0;
    // Added to the viewer key (the page's argument).
    virtual QString argument() const { return {}; }

    // A new viewer or argument: empties the page, and loads it again for a
    // reader.
    void applyScope();
    // Raised by every load, reset and the end of the page.
    qint64 bump() { return ++generation_; }
    qint64 generation() const { return generation_; }
    const QString &scope() const { return scope_; }
    // The answer of a wait started at (generation, scope) may be used.
    bool current(qint64 generation, const QString &scope) const;
    void setLoading(bool loading);
    void setFailed(bool failed);
    void say(const QString &text);
    // The running application's holders (none in a bare test).
    static AuthProvider *appAuth();
    static HttpClient *appClient();
    // Ends a load of the page's one answer: keeps `answer` when there is
    // one, else marks the failure and, for the operator's load over shown
    // data, tells `notice`.
    void settle(std::optional<QVariantMap> &held, std::optional<QVariantMap> answer, bool silent, const QString &notice);
    HttpClient *client() const;
    RootProvider *rootHolder() const;

private:
    QPointer<AuthProvider> auth_;
    QPointer<RootProvider> root_;
    QPointer<HttpClient> client_;
    QString scope_;
    bool scoped_ = false;
    qint64 generation_ = 0;
    bool loading_ = false;
    bool failed_ = false;
    QString notice_;
    QTimer noticeTimer_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
};

// The texts of the revenue components that QML asks for.
class RevenueFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RevenueFormat(QObject *parent = nullptr);
    // "Situation du DD/MM/YYYY à HH:MM · UTC".
    Q_INVOKABLE static QString snapshot(const QVariant &generatedAt);
    // The account id as one encoded path segment.
    Q_INVOKABLE static QString segment(const QString &id);
};
