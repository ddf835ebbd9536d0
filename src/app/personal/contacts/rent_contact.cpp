#include "personal/contacts/rent_contact.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"

#include <QRegularExpression>
#include <QHash>

RentContact::RentContact(QString contactId, QString contactUserId, QString displayName, QString accountNumber)
    : contactId_(std::move(contactId))
    , contactUserId_(std::move(contactUserId))
    , displayName_(std::move(displayName))
    , accountNumber_(std::move(accountNumber))
{
}

QString RentContact::accountLine() const
{
    return QStringLiteral("Compte Zorvane · ••••") + accountNumber_.right(4);
}

QList<RentContact> RentContact::fromContactsAnswer(const OrderedJson &answer, const QString &callerId)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    const OrderedJson rows = answer.value(u"contacts");
    if (!rows.isArray())
        throw WalletException(QStringLiteral("Les informations de ce loyer sont incomplètes. Actualisez pour vérifier."));
    const auto text = [](const OrderedJson &row, QStringView key) {
        const OrderedJson value = row.value(key);
        return value.isString() ? value.toString().trimmed() : QString();
    };
    QList<RentContact> contacts;
    QHash<QString, qsizetype> placeOf;
    for (const OrderedJson &row : rows.elements()) {
        if (!row.isObject())
            continue;
        const QString id = text(row, u"contact_id");
        const QString userId = text(row, u"contact_user_id");
        const QString account = text(row, u"contact_account_number");
        QString name = (text(row, u"first_name") + u' ' + text(row, u"last_name")).trimmed();
        if (name.isEmpty())
            name = text(row, u"display_name");
        if (id.isEmpty() || userId.isEmpty() || userId == callerId || !digits.match(account).hasMatch()
            || name.isEmpty())
            continue;
        // A later row for the same contact brings its newer data to the
        // place where the contact first stood.
        const auto place = placeOf.constFind(id);
        if (place != placeOf.cend()) {
            contacts[*place] = RentContact(id, userId, name, account);
            continue;
        }
        placeOf.insert(id, contacts.size());
        contacts.append(RentContact(id, userId, name, account));
    }
    return contacts;
}

QCoro::Task<QList<RentContact>> RentContact::load(const WalletService &service, QString callerId, QString search)
{
    const OrderedJson answer = co_await service.listContacts(search.trimmed());
    co_return fromContactsAnswer(answer, callerId);
}
