// The contacts: the other demo users (never the staff accounts), searched
// by name, phone, account number or e-mail. Nobody asks a demo user for
// contact, so the list of requests is empty.

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

SandboxReply contacts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxRequest &request = c.request();
    const QString search = request.queryValue(QStringLiteral("search")).trimmed().toLower();
    // instr() keeps the search text a plain text: no pattern characters.
    QSqlQuery query = c.store().exec(
        QStringLiteral("SELECT id FROM users WHERE id <> ? AND user_type NOT IN ('admin', 'root') AND (? = ''"
                       " OR instr(lower(first_name || ' ' || last_name), ?) > 0 OR instr(phone, ?) > 0"
                       " OR instr(account_number, ?) > 0 OR instr(email, ?) > 0) ORDER BY first_name"),
        {caller.user.id, search, search, search, search, search});
    QJsonArray list;
    while (query.next()) {
        const std::optional<SandboxUser> user = c.userById(query.value(0).toString());
        if (!user)
            continue;
        QJsonObject contact = SandboxContext::publicUser(*user);
        contact.insert(QStringLiteral("contact_id"), user->id);
        // The contact as a user of the service: the pickers that pay or
        // lend to a contact read these.
        contact.insert(QStringLiteral("contact_user_id"), user->id);
        contact.insert(QStringLiteral("contact_account_number"), user->accountNumber);
        contact.insert(QStringLiteral("phone"), user->phone);
        contact.insert(QStringLiteral("is_favorite"), false);
        list.append(contact);
    }
    return SandboxReply::ok({{QStringLiteral("contacts"), list}, {QStringLiteral("total"), list.size()}});
}

SandboxReply contactRequests(SandboxContext &c)
{
    c.authenticate();
    return SandboxReply::ok({{QStringLiteral("requests"), QJsonArray{}}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("contacts");
    feature.routes = {
        {"GET", "/v1/contacts", contacts},
        {"GET", "/v1/contacts/requests", contactRequests},
    };
    return feature;
}()};

} // namespace
