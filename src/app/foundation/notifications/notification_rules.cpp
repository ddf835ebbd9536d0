#include "notification_rules.h"

#include "foundation/support/transaction_support_service.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/publication_reference.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace NotificationRules {

namespace {

QString pathWithQuery(const QString &path, const QString &key, const QString &value)
{
    return path + QLatin1Char('?') + key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

std::optional<Destination> destinationOf(const OrderedJson &entry, bool userPermission, bool rootPermission)
{
    static const QRegularExpression debtId(QStringLiteral("^[a-f0-9]{8}(?:-[a-f0-9]{4}){3}-[a-f0-9]{12}$"));
    static const QRegularExpression changeId(QStringLiteral("^[a-f0-9-]{36}$"));
    const QString type = entry.value(u"type").scalarText();
    const OrderedJson data = entry.value(u"data").isObject() ? entry.value(u"data") : OrderedJson::object();
    const QString event = data.value(u"event").scalarText();
    auto push = [](QString route) { return std::optional<Destination>(Destination{std::move(route), false}); };

    if (event == QLatin1String("debt_proposed") || event == QLatin1String("debt_accepted")) {
        const OrderedJson id = data.value(u"debt_id");
        if (userPermission && id.isString() && debtId.match(id.toString()).hasMatch())
            return push(QStringLiteral("/debts/") + id.toString());
        return std::nullopt;
    }
    if (event == QLatin1String("root_self_profile_review"))
        return rootPermission ? push(QStringLiteral("/root/sensitive-approvals")) : std::nullopt;
    if (event == QLatin1String("root_critical_account_change")) {
        const OrderedJson id = data.value(u"change_id");
        if (rootPermission && id.isString() && changeId.match(id.toString()).hasMatch())
            return push(pathWithQuery(QStringLiteral("/root/audit"), QStringLiteral("critical_change"), id.toString()));
        return std::nullopt;
    }
    if (event == QLatin1String("account_critical_change"))
        return push(QStringLiteral("/settings/phone-protection"));
    if (event == QLatin1String("transaction_support_update") && TransactionSupportService::isReference(data.value(u"reference")))
        return push(pathWithQuery(QStringLiteral("/support-tickets"), QStringLiteral("dossier"), data.value(u"reference").toString()));
    if (type == QLatin1String("rappel") && event == QLatin1String("discover_deadline_reminder")) {
        // A vote or a collection pot of the discovery directory, its reference in its kind's form.
        const OrderedJson kind = data.value(u"kind");
        const OrderedJson reference = data.value(u"reference");
        if (kind.isString() && reference.isString()
            && (kind.toString() == QLatin1String("vote") || kind.toString() == QLatin1String("cagnotte"))
            && PublicationReference::matches(kind.toString(), reference.toString()))
            return push(QStringLiteral("/discover/") + kind.toString() + QLatin1Char('/') + reference.toString());
    }
    if (type == QLatin1String("transaction") || event.contains(QLatin1String("transfer")))
        return push(QStringLiteral("/transactions"));
    if (type == QLatin1String("message") || event == QLatin1String("chat_message"))
        return Destination{QStringLiteral("/chat"), true};
    if (event.contains(QLatin1String("mobile_money")))
        return push(QStringLiteral("/mobile-money"));
    if (type == QLatin1String("securite"))
        return push(QStringLiteral("/settings"));
    return std::nullopt;
}

QString badgeText(qint64 count)
{
    if (count <= 0)
        return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString titleOf(const OrderedJson &entry)
{
    const OrderedJson *title = entry.find(u"title");
    if (!title || title->isNull())
        return QStringLiteral("Notification");
    return title->scalarText();
}

QString messageOf(const OrderedJson &entry)
{
    // The service's words, its amounts in the shared form.
    return serviceMessageMoney(entry.value(u"message").scalarText());
}

QString dateOf(const OrderedJson &entry)
{
    const QString sent = entry.value(u"sent_at").scalarText();
    if (sent.isEmpty())
        return {};
    // Business time, as everywhere else; a time written without zone is
    // already Kinshasa time.
    const QDateTime at = Formatter::readServiceTime(sent, Formatter::ZonelessTime::kinshasa);
    if (!at.isValid())
        return sent;
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM HH:mm"));
}

QString typeIcon(const QString &type)
{
    if (type == QLatin1String("transaction"))
        return QStringLiteral("receipt");
    if (type == QLatin1String("securite"))
        return QStringLiteral("lock");
    if (type == QLatin1String("administratif"))
        return QStringLiteral("admin_panel_settings");
    if (type == QLatin1String("message"))
        return QStringLiteral("mark_chat_unread");
    if (type == QLatin1String("rappel"))
        return QStringLiteral("schedule");
    return QStringLiteral("notifications");
}

QString typeColorRole(const QString &type)
{
    if (type == QLatin1String("transaction"))
        return QStringLiteral("success");
    if (type == QLatin1String("securite"))
        return QStringLiteral("warning");
    if (type == QLatin1String("administratif"))
        return QStringLiteral("primary");
    if (type == QLatin1String("message"))
        return QStringLiteral("accent");
    return QStringLiteral("info");
}

} // namespace NotificationRules
