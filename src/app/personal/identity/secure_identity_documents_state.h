#pragma once

// The state behind SecureIdentityDocuments: the identity documents of one
// subject, downloaded through signed short-lived links by a client of its
// own (no session token, no service header, no redirect), held in memory
// only and wiped, downloads cancelled, at every change of viewer, session
// epoch, subject or references.

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/url_launcher.h"

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class PublicReader;

class QTimer;

// Tells the loads waiting for a shared reload that it has settled.
class IdentityReloadSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

struct IdentityDocumentContent {
    QByteArray bytes;
    QString contentType;
};

class SecureIdentityDocumentsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap profile READ profileMap WRITE setProfileMap NOTIFY inputsChanged)
    Q_PROPERTY(bool allowRootReview READ allowRootReview WRITE setAllowRootReview NOTIFY inputsChanged)
    // Something may be shown: the viewer is signed in, unlocked, and the
    // subject (or root where allowed).
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString bindingKey READ bindingKeyText NOTIFY changed)
    // One entry per attached kind in display order: {key, label, loading,
    // failed, image, unreadable, pdf}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // Raised at every change of what is held (images included).
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    using Reload = std::function<QCoro::Task<QJsonObject>()>;
    static constexpr qint64 maxBytes = 15'728'640;

    explicit SecureIdentityDocumentsState(QObject *parent = nullptr);
    SecureIdentityDocumentsState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~SecureIdentityDocumentsState() override;

    const QString &userId() const { return userId_; }
    void setUserId(const QString &value);
    QVariantMap profileMap() const;
    void setProfileMap(const QVariantMap &value);
    void setProfile(const QJsonObject &value);
    bool allowRootReview() const { return allowRootReview_; }
    void setAllowRootReview(bool value);
    // Re-reads the subject's map for fresh links. By default the signed-in
    // user's own profile (GET /auth/profile); the root user detail gives its
    // own reload of the dossier.
    void setReload(Reload reload) { reload_ = std::move(reload); }
    void setClock(std::function<qint64()> nowSeconds) { now_ = std::move(nowSeconds); }
    void setLauncher(UrlLauncher *launcher) { launcher_ = launcher; }

    bool active() const { return bindingKey_.has_value(); }
    QString bindingKeyText() const { return bindingKey_.value_or(QString()); }
    QVariantList cards() const;
    int revision() const { return revision_; }
    const QString &notice() const { return notice_; }

    Q_INVOKABLE QImage imageFor(const QString &key) const;
    Q_INVOKABLE void retry(const QString &key);
    Q_INVOKABLE void openPdf(const QString &key);
    // Whether an image view opened under `key` may still show (same viewer,
    // session epoch; root still root for a root view).
    Q_INVOKABLE bool viewAllowed(const QString &key, bool rootView) const;
    // Whether the image view of the present subject is a root view.
    Q_INVOKABLE bool rootView() const;

    // The document kinds in display order.
    static const QStringList &kindKeys();
    static QString kindLabel(const QString &key);
    // The descriptor of a kind in a map: `identity_document_urls` first.
    static QJsonValue descriptorOf(const QJsonObject &map, const QString &key);

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void noticeChanged();

private:
    struct ReloadSlot;

    std::optional<QString> computeKey() const;
    bool current(quint64 generation) const;
    bool attached(const QString &key) const;
    void connectAndBind();
    void bind();
    void clear();
    void touch();
    void rebindForInputs();
    qint64 nowSeconds() const;
    QCoro::Task<std::optional<QUrl>> link(QString key, bool refresh);
    QCoro::Task<> runReload(std::shared_ptr<ReloadSlot> slot, Reload reload, QPointer<HttpClient> client,
                            QString viewer);
    QCoro::Task<IdentityDocumentContent> fetch(QUrl link);
    QCoro::Task<> load(QString key, bool refresh);
    QCoro::Task<> doOpenPdf(QString key);
    void showNotice(const QString &text);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    QPointer<UrlLauncher> launcher_;
    PublicReader *transport_ = nullptr;
    QString userId_;
    QJsonObject profile_;
    bool allowRootReview_ = false;
    Reload reload_;
    std::function<qint64()> now_;

    QHash<QString, IdentityDocumentContent> contents_;
    QHash<QString, QImage> images_;
    QHash<QString, QUrl> links_;
    QSet<QString> loading_;
    QSet<QString> failed_;
    std::shared_ptr<ReloadSlot> reloadInFlight_;
    std::optional<QString> bindingKey_;
    quint64 generation_ = 0;
    int revision_ = 0;
    QString notice_;
    QTimer *noticeTimer_ = nullptr;
};
