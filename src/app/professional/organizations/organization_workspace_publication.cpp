// The publication tab of the organization workspace: its settings and
// their saving.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- publication

QVariantMap OrganizationDetailScreenState::publicationSettings() const
{
    // Without a loaded organization the map is empty, so the page finds none of its keys. A
    // missing flag reads as false.
    const std::optional<OrderedJson> org = organization();
    if (!org)
        return {};
    return QVariantMap{
        {"can_receive_payments", truthy(*org, u"can_receive_payments", false)},
        {"is_public_institution", truthy(*org, u"is_public_institution", false)},
        {"contact_email", textOf(*org, u"contact_email")},
        {"contact_phone", textOf(*org, u"contact_phone")},
        {"website_url", textOf(*org, u"website_url")},
        {"logo_url", textOf(*org, u"logo_url")},
    };
}

// Takes nothing while another change is running or no organization is loaded.
void OrganizationDetailScreenState::savePublication(const QVariantMap &settings)
{
    if (busy_ || !hasOrganization())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("can_receive_payments"), OrderedJson(settings.value(QStringLiteral("can_receive_payments")).toBool()));
    body.set(QStringLiteral("is_public_institution"), OrderedJson(settings.value(QStringLiteral("is_public_institution")).toBool()));
    // These four texts go out even when empty, so a field cleared by the user reaches the request
    // as an empty text.
    for (const char *key : {"contact_email", "contact_phone", "website_url", "logo_url"})
        body.set(QString::fromLatin1(key), OrderedJson(formText(settings, key)));
    // The coroutine goes on after its Task handle is dropped; the outcome comes back as a notice.
    QCoro::Task<void> task = publicationTask(std::move(body));
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::publicationTask(OrderedJson body)
{
    const QString id = orgId_;
    QCoro::Task<std::optional<bool>> sending = sendUpdate(id, std::move(body));
    const std::optional<bool> saved = co_await std::move(sending);
    // Ends without a notice when the update gave no result, or when another organization was
    // opened during the wait.
    if (!saved || orgId_ != id)
        co_return;
    if (*saved)
        Q_EMIT notice(QStringLiteral("Parametres mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Mise a jour impossible")), true);
}
