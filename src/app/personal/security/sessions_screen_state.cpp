/*
 * Keeps the sessions as raw JSON objects in sessions_, which cards() turns into display rows each
 * time it is read. load() starts doLoad(), which fills the list and the current token id together.
 * Closing runs in a fixed order: requestClose() records the token and asks, answerConfirmation()
 * takes the record back, and revoke() calls the service, then signs out or reloads after a delay.
 * Both coroutines compare the session epoch before and after waiting, so a result belonging to an
 * earlier session is dropped.
 */
#include "personal/security/sessions_screen_state.h"
#include "foundation/shell/formatter.h"
#include "client/json/json_objects.h"

#include "foundation/auth/account_settings_service.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"

#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

namespace {

// Counts code points rather than UTF-16 units, so a character stored as a surrogate pair counts
// once, not twice.
qsizetype codePoints(const QString &text)
{
    return text.toUcs4().size();
}

// The client part of a device name, from the user agent in lower case.
QString clientOf(const QString &agent)
{
    // Our own HTTP layer sends Qt's bare default agent.
    if (agent.contains(u"zorvane") || agent.contains(u"qtnetwork") || agent == u"mozilla/5.0")
        return QStringLiteral("Application Zorvane");
    // The order of these tests matters: an Edge agent also contains chrome/ and safari/, and a
    // Chrome agent also contains safari/, so the more specific mark has to be tried first.
    if (agent.contains(u"edg/"))
        return QStringLiteral("Microsoft Edge");
    if (agent.contains(u"chrome/"))
        return QStringLiteral("Chrome");
    if (agent.contains(u"firefox/"))
        return QStringLiteral("Firefox");
    if (agent.contains(u"safari/"))
        return QStringLiteral("Safari");
    return QStringLiteral("Session Zorvane");
}

QString platformOf(const QString &agent)
{
    if (agent.contains(u"android"))
        return QStringLiteral("Android");
    if (agent.contains(u"iphone") || agent.contains(u"ipad"))
        return QStringLiteral("iOS");
    if (agent.contains(u"windows"))
        return QStringLiteral("Windows");
    if (agent.contains(u"macintosh"))
        return QStringLiteral("macOS");
    return QString();
}

} // namespace

SessionsScreenState::SessionsScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
}

SessionsScreenState::~SessionsScreenState() = default;

std::optional<QDateTime> SessionsScreenState::sessionDate(const QJsonValue &value)
{
    QString text = jsonValueText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "2024-05-01 10:30:00" becomes "2024-05-01T10:30:00", then gets a "Z" below and is read as
    // UTC. A time ending in "+02:00" or "+0200" keeps its own offset.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0)
        text[space] = QLatin1Char('T');
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})\\z"));
    if (!zone.match(text).hasMatch())
        text.append(QLatin1Char('Z'));
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toLocalTime();
}

QString SessionsScreenState::dateLabel(const std::optional<QDateTime> &date)
{
    if (!date)
        return QStringLiteral("Non renseignée");
    return Formatter::formatKinshasa(*date, QStringLiteral("dd/MM/yyyy · HH:mm"));
}

QString SessionsScreenState::deviceName(const QJsonObject &session)
{
    const QString info = jsonValueText(session.value(QLatin1String("device_info"))).trimmed();
    // The name is used as it stands only when it is short plain text: 79 characters pass, 80 do
    // not. The word null, or text opening with a brace as a JSON object does, falls through to the
    // user agent.
    if (!info.isEmpty() && info != u"null" && !info.startsWith(QLatin1Char('{')) && codePoints(info) < 80)
        return info;
    const QString agent = jsonValueText(session.value(QLatin1String("user_agent"))).toLower();
    const QString platform = platformOf(agent);
    const QString client = clientOf(agent);
    return platform.isEmpty() ? client : client + QStringLiteral(" · ") + platform;
}

bool SessionsScreenState::isActive(const QJsonObject &session, const QDateTime &now)
{
    if (settingEnabled(session.value(QLatin1String("is_revoked"))))
        return false;
    // A missing or unreadable expiry counts as inactive, and so does one exactly equal to now.
    const std::optional<QDateTime> expires = sessionDate(session.value(QLatin1String("expires_at")));
    return expires && *expires > now;
}

QDateTime SessionsScreenState::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

bool SessionsScreenState::isCurrent(const QJsonObject &session) const
{
    // An unknown or empty current id matches nothing. Without that test, a session lacking a jti
    // would compare equal to an empty id and be marked as this device.
    return currentJti_ && !currentJti_->isEmpty() && jsonValueText(session.value(QLatin1String("jti"))) == *currentJti_;
}

void SessionsScreenState::setHistoryTab(bool history)
{
    if (historyTab_ == history)
        return;
    historyTab_ = history;
    Q_EMIT changed();
}

int SessionsScreenState::activeCount() const
{
    const QDateTime moment = now();
    int count = 0;
    for (const QJsonObject &session : sessions_)
        count += isActive(session, moment) ? 1 : 0;
    return count;
}

QString SessionsScreenState::activeTabLabel() const
{
    return QStringLiteral("Actives (%1)").arg(activeCount());
}

QVariantList SessionsScreenState::cards() const
{
    // The clock is read once, so all the cards are judged against the same instant.
    const QDateTime moment = now();
    QVariantList list;
    for (const QJsonObject &session : sessions_) {
        const bool active = isActive(session, moment);
        // Equal values mean the wrong tab: with historyTab_ false an inactive session is skipped,
        // with it true an active one is.
        if (active == historyTab_)
            continue;
        const bool current = active && isCurrent(session);
        const QString tokenId = jsonValueText(session.value(QLatin1String("token_id")));
        const bool closingThis = closingTokenId_ && !tokenId.isEmpty() && *closingTokenId_ == tokenId;
        QString status;
        // The order decides the label: a session both revoked and expired reads as closed, and the
        // expired label also covers one with no readable expiry.
        if (current)
            status = QStringLiteral("Cet appareil · session actuelle");
        else if (settingEnabled(session.value(QLatin1String("is_revoked"))))
            status = QStringLiteral("Session fermée");
        else if (!active)
            status = QStringLiteral("Session expirée");
        else
            status = QStringLiteral("Session active");
        QJsonValue lastActivity = session.value(QLatin1String("last_activity_at"));
        if (jsonValueText(lastActivity).trimmed().isEmpty())
            lastActivity = session.value(QLatin1String("created_at"));
        // While a close is in flight canClose is false on every card, but only the card being
        // closed shows "Fermeture…". A session without a token id cannot be closed, since the
        // request names it by that id.
        list.append(QVariantMap{
            {QStringLiteral("tokenId"), tokenId},
            {QStringLiteral("deviceName"), deviceName(session)},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusCurrent"), current},
            {QStringLiteral("lastActivity"), dateLabel(sessionDate(lastActivity))},
            {QStringLiteral("openedAt"), dateLabel(sessionDate(session.value(QLatin1String("created_at"))))},
            {QStringLiteral("expiresAt"), dateLabel(sessionDate(session.value(QLatin1String("expires_at"))))},
            {QStringLiteral("ipAddress"), jsonValueText(session.value(QLatin1String("ip_address"))).trimmed()},
            {QStringLiteral("active"), active},
            {QStringLiteral("current"), current},
            {QStringLiteral("closing"), closingThis},
            {QStringLiteral("canClose"), active && !closing() && !tokenId.isEmpty() && !sessionChanged()},
            {QStringLiteral("closeLabel"),
             closingThis ? QStringLiteral("Fermeture…")
                         : (current ? QStringLiteral("Déconnecter cet appareil") : QStringLiteral("Fermer cette session"))},
        });
    }
    return list;
}

void SessionsScreenState::load()
{
    if (reading_ || sessionChanged())
        return;
    doLoad();
}

QCoro::Task<> SessionsScreenState::doLoad()
{
    reading_ = true;
    loading_ = true;
    setErrorText(QString());
    Q_EMIT changed();
    // The page can be destroyed during the waits below: self tells whether it still exists, and
    // epoch records which session asked.
    QPointer<SessionsScreenState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    const qint64 epoch = sessionEpoch();
    // Results are gathered in locals and published only after the checks below. If the jti call
    // throws after the list has arrived, the former list and id both stay in place.
    QList<QJsonObject> read;
    std::optional<QString> jti;
    QString failure;
    bool ok = false;
    try {
        const QJsonObject answer = co_await api->sessions();
        jti = co_await api->currentSessionJti();
        const QJsonValue list = answer.value(QLatin1String("sessions"));
        // An empty list is a valid answer; anything that is not a list counts as a failed read.
        if (!list.isArray())
            throw std::runtime_error("sessions is not a list");
        for (const QJsonValue &item : list.toArray()) {
            if (item.isObject())
                read.append(item.toObject());
        }
        ok = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared before the epoch test, so that a dropped answer still lets the next load() through.
    reading_ = false;
    loading_ = false;
    // An answer for another session is not shown.
    if (sessionEpoch() == epoch && !sessionChanged()) {
        if (ok) {
            sessions_ = read;
            currentJti_ = jti;
        }
        setErrorText(failure);
    }
    Q_EMIT changed();
}

std::optional<QJsonObject> SessionsScreenState::sessionOf(const QString &tokenId) const
{
    for (const QJsonObject &session : sessions_) {
        if (jsonValueText(session.value(QLatin1String("token_id"))) == tokenId)
            return session;
    }
    return std::nullopt;
}

void SessionsScreenState::requestClose(const QString &tokenId)
{
    if (closing() || confirmTokenId_ || tokenId.isEmpty() || sessionChanged())
        return;
    // The card may be out of date: if its session has left the list or expired since it was drawn,
    // no dialog opens.
    const std::optional<QJsonObject> session = sessionOf(tokenId);
    if (!session || !isActive(*session, now()))
        return;
    // Recorded before the signal, so a slot that answers at once finds it. confirmCurrent_ keeps
    // the result of isCurrent() as it was when asked, even if the list is reloaded while the
    // dialog is open.
    confirmTokenId_ = tokenId;
    confirmCurrent_ = isCurrent(*session);
    if (confirmCurrent_)
        Q_EMIT confirmationRequested(QStringLiteral("Déconnecter cet appareil ?"),
                                     QStringLiteral("Vous utilisez cette session. Vous devrez vous reconnecter avec "
                                                    "votre e-mail et votre mot de passe."),
                                     QStringLiteral("Déconnecter cet appareil"));
    else
        Q_EMIT confirmationRequested(QStringLiteral("Fermer cette session ?"),
                                     QStringLiteral("L’appareil concerné devra se reconnecter pour utiliser votre compte."),
                                     QStringLiteral("Fermer la session"));
}

void SessionsScreenState::answerConfirmation(bool confirmed)
{
    if (!confirmTokenId_)
        return;
    // The pending close is taken out before the other tests, so a refusal also frees the page for
    // another request, and a repeated answer finds nothing to do.
    const QString tokenId = *confirmTokenId_;
    const bool current = confirmCurrent_;
    confirmTokenId_.reset();
    confirmCurrent_ = false;
    if (!confirmed || closing() || !sameUser())
        return;
    revoke(tokenId, current);
}

QCoro::Task<> SessionsScreenState::revoke(QString tokenId, bool current)
{
    closingTokenId_ = tokenId;
    setErrorText(QString());
    Q_EMIT changed();
    QPointer<SessionsScreenState> self(this);
    QPointer<AuthProvider> holder(auth());
    std::shared_ptr<AccountSettingsService> api = service();
    const qint64 epoch = sessionEpoch();
    QString failure;
    bool ok = false;
    try {
        co_await api->revokeSession(tokenId);
        ok = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reset before the outcome is examined: on any path that left it set, closing() would stay
    // true and keep the close buttons and the refresh off.
    closingTokenId_.reset();
    if (sessionEpoch() != epoch || sessionChanged()) {
        Q_EMIT changed();
        co_return;
    }
    if (!ok) {
        setErrorText(failure);
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    if (current) {
        // This device's session is closed: sign out here too.
        if (holder) {
            try {
                // Nothing after this wait touches the page, which may be gone by then.
                co_await holder->logout();
            } catch (...) {
                // The holder ends the session locally whatever the service says.
            }
        }
        co_return;
    }
    showNotice(QStringLiteral("Session fermée."));
    // The message shows for its 4 seconds, then the list is read again.
    if (!reloadTimer_) {
        // Made on first use and connected once, so later closes do not add further loads to one
        // timeout.
        reloadTimer_ = makeTimer();
        connect(reloadTimer_, &OneShotTimer::timeout, this, [this] {
            if (!sessionChanged())
                load();
        });
    }
    reloadTimer_->start(std::chrono::seconds(4));
}

void SessionsScreenState::onUserChanged()
{
    // Nothing of the former user stays on screen.
    sessions_.clear();
    currentJti_.reset();
    // With the pending close dropped, a late answer to a dialog still open returns without closing
    // anything.
    confirmTokenId_.reset();
    setErrorText(QString());
    Q_EMIT changed();
}
