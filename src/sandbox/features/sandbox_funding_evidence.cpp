// Funding evidence: the proof images operators attach to a money flow (a
// cash point's proof of delivery, a bank desk's deposit ticket). POST
// /v1/funding-evidence takes one multipart form, the field `purpose` and
// the image under `file` (JPEG or PNG by its first bytes, 5 Mo at most),
// and answers its `evidence_id`; GET /v1/funding-evidence/{id} gives the
// image back to the one who sent it.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

constexpr qint64 maxBytes = 5 * 1024 * 1024;

// POST /v1/funding-evidence
SandboxReply upload(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxForm *form = c.form();
    if (!form)
        throw refusal(400, QStringLiteral("Justificatif attendu en formulaire."), QStringLiteral("invalid_evidence"));
    const QString purpose = form->text("purpose").trimmed();
    const SandboxFormPart *file = form->part("file");
    static const QStringList purposes{QStringLiteral("airtime_order"), QStringLiteral("bank_deposit"),
                                      QStringLiteral("bank_withdrawal"), QStringLiteral("company_funding"),
                                      QStringLiteral("bill_payment")};
    if (!purposes.contains(purpose))
        throw refusal(400, QStringLiteral("Usage du justificatif non reconnu."), QStringLiteral("invalid_purpose"));
    if (!file || file->data.isEmpty() || file->data.size() > maxBytes || !isFormPicture(file->data))
        throw refusal(400, QStringLiteral("Image JPEG/PNG lisible, 5 Mo maximum."), QStringLiteral("invalid_evidence"));
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO funding_evidence (id, user_id, purpose, file_name, bytes, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, purpose, QString::fromUtf8(file->fileName).left(200), file->data,
                    SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("evidence_id"), id}, {QStringLiteral("purpose"), purpose}});
}

// GET /v1/funding-evidence/{id}: to the one who sent it, to root, who
// controls the bank deposits other people record, to the company
// treasury's managers, who check each other's funding tickets, and to the
// officers who check each other's bill settlements.
SandboxReply download(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString &type = caller.user.userType;
    const bool root = type == u"root";
    const bool treasury = root || type == u"bank_staff" || type == u"bank_admin" || type == u"superuser";
    const bool billOfficer = root || type == u"admin" || type == u"superadmin";
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bytes FROM funding_evidence WHERE id = ? AND (user_id = ? OR"
                                                " (? AND purpose IN ('bank_deposit', 'bank_withdrawal'))"
                                                " OR (? AND purpose = 'company_funding')"
                                                " OR (? AND purpose = 'bill_payment'))"),
                                 {c.param(u"id"), caller.user.id, root, treasury, billOfficer});
    if (!q.next())
        throw refusal(404, QStringLiteral("Justificatif introuvable."), QStringLiteral("evidence_not_found"));
    SandboxReply reply;
    reply.bytes = q.value(0).toByteArray();
    reply.contentType = formPictureType(reply.bytes);
    return reply;
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("funding_evidence");
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS funding_evidence (id TEXT PRIMARY KEY,"
                                     " user_id TEXT NOT NULL, purpose TEXT NOT NULL, file_name TEXT NOT NULL,"
                                     " bytes BLOB NOT NULL, created_at TEXT NOT NULL)")};
    // The image and the form around it.
    feature.routes = {{"POST", "/v1/funding-evidence", upload, maxBytes + 64 * 1024},
                      {"GET", "/v1/funding-evidence/{id}", download}};
    return feature;
}()};

} // namespace
