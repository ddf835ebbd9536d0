#pragma once

// The state of one publication's page: its fresh read, whether it is in
// "À revoir", whether the signed-in user follows its deadline, and where
// its service button leads.

#include "personal/discover/discover_page_base.h"

#include <QDateTime>
#include <QVariantMap>

#include <functional>

class DiscoverDetailScreenState : public DiscoverPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY changed)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(bool savedKnown READ savedKnown NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(bool canToggleSaved READ canToggleSaved NOTIFY changed)
    Q_PROPERTY(QString saveButtonText READ saveButtonText NOTIFY changed)
    Q_PROPERTY(bool showFollow READ showFollow NOTIFY changed)
    Q_PROPERTY(bool following READ following NOTIFY changed)
    Q_PROPERTY(bool canToggleFollow READ canToggleFollow NOTIFY changed)
    Q_PROPERTY(QString followButtonText READ followButtonText NOTIFY changed)
    Q_PROPERTY(QString serviceRoute READ serviceRoute NOTIFY changed)
    Q_PROPERTY(QString serviceButtonText READ serviceButtonText NOTIFY changed)

public:
    enum class LoadState { Loading, Loaded, Missing, Failed };
    Q_ENUM(LoadState)

    explicit DiscoverDetailScreenState(QObject *parent = nullptr);
    ~DiscoverDetailScreenState() override;

    // The present moment of the device clock (replaceable for tests).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QString kind() const { return kind_; }
    void setKind(const QString &kind);
    QString reference() const { return reference_; }
    void setReference(const QString &reference);
    // The route's path, for the way back after sign-in.
    QString location() const { return location_; }
    void setLocation(const QString &location);

    LoadState loadState() const { return loadState_; }
    QVariantMap card() const;
    bool savedKnown() const { return saved_.has_value(); }
    bool saved() const { return saved_.value_or(false); }
    bool canToggleSaved() const { return saved_.has_value() && !saveChanging_; }
    QString saveButtonText() const;
    bool followable() const;
    bool showFollow() const;
    bool following() const { return following_.value_or(false); }
    bool canToggleFollow() const;
    QString followButtonText() const;
    QString serviceRoute() const;
    QString serviceButtonText() const;

    // Starts the first read once kind and reference are known.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void toggleSaved();
    // Follow, or sign in first for a visitor.
    Q_INVOKABLE void followAction();
    // Opens the service, or sign in first when the service needs a session.
    Q_INVOKABLE void serviceAction();

Q_SIGNALS:
    void changed();

protected:
    void onScopeChanged() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> restore(QString scope, quint64 generation, std::optional<QString> actor);
    QCoro::Task<> doToggleFollow();
    QCoro::Task<> doToggleSaved();
    void signIn();
    bool canFollowKind() const { return kind_ == u"cagnotte" || kind_ == u"vote"; }
    bool current(quint64 generation) const { return shown() && generation_ == generation; }

    std::function<QDateTime()> clock_;
    QString kind_;
    QString reference_;
    QString location_;
    bool started_ = false;
    // The page asked to start before the router wrote the route's pair:
    // it starts once both are there.
    bool startAsked_ = false;
    quint64 readGeneration_ = 0;
    LoadState loadState_ = LoadState::Loading;
    std::optional<DiscoverItem> item_;
    std::optional<bool> saved_;
    std::optional<bool> following_;
    bool saveChanging_ = false;
    bool followChanging_ = false;
    quint64 generation_ = 0;
};
