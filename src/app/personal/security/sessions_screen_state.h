#pragma once

// The signed-in sessions of the user as the service lists them: the active
// ones (not closed and not expired) and the history, the one of this device
// marked by the id of its access token, and the closing of a session after
// a confirmation. Closing this device's session signs it out.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QVariantList>

#include <functional>
#include <optional>

class SessionsScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool historyTab READ historyTab WRITE setHistoryTab NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(QString activeTabLabel READ activeTabLabel NOTIFY changed)
    // A close is in flight: every close button and the refresh are off.
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)
    // The cards of the selected tab: {tokenId, deviceName, status,
    // statusCurrent, lastActivity, openedAt, expiresAt, ipAddress, active,
    // current, closing, canClose, closeLabel}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    explicit SessionsScreenState(QObject *parent = nullptr);
    ~SessionsScreenState() override;

    void setClock(Clock clock) { clock_ = std::move(clock); }

    // A date of the service: the first space becomes "T", a time without
    // zone is UTC; none when empty or unreadable. In the device's time.
    static std::optional<QDateTime> sessionDate(const QJsonValue &value);
    // "Non renseignée", or "dd/MM/yyyy · HH:mm" in Kinshasa time.
    static QString dateLabel(const std::optional<QDateTime> &date);
    // The device name the user recognises (see the rules in the source).
    static QString deviceName(const QJsonObject &session);
    // Not closed, and an expiry after `now`.
    static bool isActive(const QJsonObject &session, const QDateTime &now);

    bool loading() const { return loading_; }
    bool historyTab() const { return historyTab_; }
    void setHistoryTab(bool history);
    int activeCount() const;
    QString activeTabLabel() const;
    bool closing() const { return closingTokenId_.has_value(); }
    bool canRefresh() const { return !loading_ && !closing(); }
    QVariantList cards() const;
    const std::optional<QString> &currentJti() const { return currentJti_; }

    Q_INVOKABLE void load();
    // A card's close button: asks the confirmation (confirmationRequested).
    Q_INVOKABLE void requestClose(const QString &tokenId);
    // The user's answer to that confirmation.
    Q_INVOKABLE void answerConfirmation(bool confirmed);

    QCoro::Task<> doLoad();
    QCoro::Task<> revoke(QString tokenId, bool current);

Q_SIGNALS:
    // The page opens the yes/no dialog with these texts.
    void confirmationRequested(const QString &title, const QString &message, const QString &confirmLabel);

protected:
    void onUserChanged() override;

private:
    QDateTime now() const;
    bool isCurrent(const QJsonObject &session) const;
    std::optional<QJsonObject> sessionOf(const QString &tokenId) const;

    Clock clock_;
    QList<QJsonObject> sessions_;
    std::optional<QString> currentJti_;
    std::optional<QString> closingTokenId_;
    // The close waiting for its confirmation.
    std::optional<QString> confirmTokenId_;
    bool confirmCurrent_ = false;
    bool loading_ = true;
    bool reading_ = false;
    bool historyTab_ = false;
    // After "Session fermée.", the reload once the message has been read.
    OneShotTimer *reloadTimer_ = nullptr;
};
