#pragma once

// The public organizations that take payments and the payment to one of
// them. The payment goes under the key the client's door keeps for its
// intent: once it may have reached the service, a lost answer is
// uncertain, and the same payment is only ever sent again under that key.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class HttpClient;

class PublicInstitutionService
{
public:
    explicit PublicInstitutionService(HttpClient &http);

    // GET /v1/public/organizations/{id}/payment-definitions: the `definitions`.
    QCoro::Task<QList<OrderedJson>> paymentDefinitions(QString organizationId) const;
    // GET /v1/public/organizations with `type` and `search` when given. The
    // names read are remembered for the payment page (`knownName`).
    QCoro::Task<QList<OrderedJson>> organizations(QString type, QString search) const;
    // POST /v1/public/organizations/{id}/payments. `amount` is the exact
    // decimal text, sent as a JSON number with those very digits.
    // `formData` is sent when it has members. The key is the door's, the
    // one it keeps for the payment's intent (this form), sent in the body
    // (`KeyPlace::Body`) or in the header. The write door reads the answer:
    // a refusal is thrown in the service's words, a result left unconfirmed
    // as a WriteNotConfirmedException.
    enum class KeyPlace { Body, Header };
    QCoro::Task<OrderedJson> pay(QString organizationId, QString definitionId, QString amount, QString currency,
                                 OrderedJson formData, QString pin,
                                 KeyPlace keyPlace = KeyPlace::Body) const;

    // The name of an organization of the public directory read in this
    // run, or the empty text.
    static QString knownName(const QString &organizationId);

private:
    QCoro::Task<OrderedJson> read(QString path, OrderedJson query = {}) const;

    HttpClient &http_;
};
