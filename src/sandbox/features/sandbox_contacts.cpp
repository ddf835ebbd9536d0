// The contacts: the other demo users (never the staff accounts), searched
// by name, phone, account number or e-mail, with the caller's favourite
// marks (kept by the contact invitations' feature, beside the requests).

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
        QSqlQuery favorite = c.store().exec(
            QStringLiteral("SELECT 1 FROM contact_favorites WHERE user_id = ? AND contact_id = ?"), {caller.user.id, user->id});
        contact.insert(QStringLiteral("is_favorite"), favorite.next());
        list.append(contact);
    }
    return SandboxReply::ok({{QStringLiteral("contacts"), list}, {QStringLiteral("total"), list.size()}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("contacts");
    feature.routes = {
        {"GET", "/v1/contacts", contacts},
    };
    return feature;
}()};

} // namespace
