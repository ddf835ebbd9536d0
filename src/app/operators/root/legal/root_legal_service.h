#pragma once

// The client of the legal space's endpoints: the legal dossier (the legal
// file in Markdown, the four reserved-account designations, the catalogue
// of regulatory obligations and the treasury record), the pages of the
// treasury's occurrence register, and the requests of the legal space.
// Stateless beyond the shared HTTP client; every answer is checked before
// anything of it is handed on, and every request is bound to the signed-in
// root (`expected_actor_id`) and asks for no caching.

#include "client/json/ordered_json.h"

#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;

// One reserved-account designation, its texts trimmed.
struct RootLegalReserve {
    QString key;
    QString label;
    std::optional<QString> reference;
    std::optional<QString> holder;
    std::optional<QString> description;
    bool reserved = false;

    // Throws JsonFormatError "Désignation de réserve incomplète.".
    static RootLegalReserve fromJson(const OrderedJson &map);
    // The trimmed text of a string that is not blank; nothing otherwise.
    static std::optional<QString> text(const OrderedJson &value);
};

struct RootLegalDossier {
    QString markdown; // as received, never blank
    QList<RootLegalReserve> accounts; // exactly four, four keys
    QList<OrderedJson> obligations;
    OrderedJson treasury = OrderedJson::object();
};

// A list's elements that are objects (others skipped); anything else empty.
QList<OrderedJson> legalRows(const OrderedJson &value);
// An object as it is; anything else the empty object.
OrderedJson legalRecord(const OrderedJson &value);

class RootLegalService
{
public:
    static constexpr qint64 registerPageSize = 50;

    explicit RootLegalService(HttpClient &http);

    // Format errors (JsonFormatError) for an answer that fails the checks.
    QCoro::Task<RootLegalDossier> load(QString actorId);
    QCoro::Task<QList<OrderedJson>> occurrences(QString actorId, OrderedJson query);
    // POST /v1/root/legal/<action> with the body unchanged, through the
    // write door: the request is held as the item "legal:<action>" while
    // its outcome is not confirmed. Never throws.
    QCoro::Task<WriteOutcome> submit(QString actorId, QString action, OrderedJson body);
    // The dossier was read again: its requests left open take actions again.
    void dossierRead();
    static inline const QString itemFamily = QStringLiteral("legal:");

    // The checks of a dossier answer, on their own.
    static RootLegalDossier readDossier(const OrderedJson &answer);

private:
    HttpClient &http_;
};
