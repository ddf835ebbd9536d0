/*
 * Builds the JSON of a legal dossier from small functions and serves it to a signed-in
 * application. dossier() puts the designations, the obligations and the treasury together under
 * `data`, and World keeps the result in `answer`. The main route reads `answer` anew at each
 * request, so a test changes what the page sees by assigning it before a load or a refresh; the
 * register route is fixed when World is built. The tests address obligations, occurrences and
 * approvals by position, so the order of the arrays is part of the contract.
 */
#pragma once

// The legal space's world over the fake wallet service: root-1 signed in
// and unlocked, and a dossier with its four designations, a catalogue (a
// monthly payable obligation with an assignment, a documentary one, one in
// monitoring) and an installed treasury with occurrences and approvals.

#include "app/operators/root/workspace/root_app_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace RootLegalFixture {

// The tests read the first and the last entry. The first has a reference, a holder and a
// description, which become its three lines; the last has none of them and must give an empty
// list. All four are needed: with one removed the page reports the dossier as unavailable.
inline QJsonArray designations()
{
    return {QJsonObject{{"key", "client_cdf"}, {"label", "Cantonnement CDF"}, {"state", "reserved"},
                        {"reference", "ZRV-CANT-CDF"}, {"holder", "Zorvane SA"}, {"description", "Fonds des clients."}},
            QJsonObject{{"key", "client_usd"}, {"label", "Cantonnement USD"}, {"state", "reserved"}, {"reference", "ZRV-CANT-USD"}},
            QJsonObject{{"key", "reserve"}, {"label", "Réserve réglementaire"}, {"state", "reserved"}, {"reference", "ZRV-REG"}},
            QJsonObject{{"key", "guarantee"}, {"label", "Fonds de garantie"}, {"state", "unavailable"}}};
}

// Index 0 is payable and confirmed, 1 documentary, 2 payable but in monitoring. The first two can
// be prepared and the third cannot, so its status decides there and not its type. Only the first
// has a beneficiary_key that matches the assignment in treasury().
inline QJsonArray obligations()
{
    return {QJsonObject{{"key", "bcc_fee"}, {"label", "Redevance BCC"}, {"authority", "Banque Centrale du Congo"},
                        {"beneficiary_key", "bcc_recurring"}, {"type", "payable"}, {"frequency", "monthly"},
                        {"verification_status", "confirmed"}, {"explanation", "Redevance mensuelle."},
                        {"sources", QJsonArray{QJsonObject{{"label", "Instruction"}, {"url", "https://www.bcc.cd/i"}},
                                               QJsonObject{{"label", "Copie"}, {"url", "http://www.bcc.cd/i"}}}}},
            QJsonObject{{"key", "dgi_declaration"}, {"label", "Déclaration annuelle"}, {"authority", "DGI"},
                        {"beneficiary_key", "dgi"}, {"type", "documentary"}, {"frequency", "annual"}},
            QJsonObject{{"key", "inpp_levy"}, {"label", "Contribution INPP"}, {"authority", "INPP"},
                        {"beneficiary_key", "inpp"}, {"type", "payable"}, {"verification_status", "monitoring"}}};
}

// Everything but the id, the status and the due date is the same for all occurrences: they belong
// to `bcc_fee` for the period 2026-11.
inline QJsonObject occurrence(const QString &id, const QString &status, const QString &due = QStringLiteral("2026-12-20"))
{
    return {{"occurrence_id", id}, {"status", status}, {"obligation_key", "bcc_fee"}, {"period_key", "2026-11"},
            {"legal_due_date", due}, {"amount", "1250.00"}, {"currency", "CDF"}};
}

// The two approvals differ in who asked. ap-1 comes from root-2, so the signed-in root-1 may
// decide it; ap-2 is root-1's own and may not be decided. The hash "h1" has to come back in the
// body of the decision on ap-1.
inline QJsonObject treasury()
{
    return {{"installed", true},
            {"execution_enabled", false},
            {"overview", QJsonObject{{"assignments", QJsonArray{QJsonObject{{"beneficiary_key", "bcc_recurring"},
                                                                            {"beneficiary_name", "BCC · Frais récurrents"},
                                                                            {"account_reference", "ZRV-OBL-BCC"}}}},
                                     {"rules", QJsonArray{}},
                                     {"eligible_sources", QJsonArray{QJsonObject{{"account_id", "src-1"},
                                                                                 {"account_reference", "ZRV-REC-1"},
                                                                                 {"label", "Recettes CDF"}}}},
                                     {"eligible_reserves", QJsonArray{QJsonObject{{"account_id", "res-1"},
                                                                                  {"account_reference", "ZRV-OBL-INPP"}}}},
                                     {"control", QJsonObject{{"is_paused", false}}}}},
            {"occurrences", QJsonArray{occurrence("occ-1", "draft"), occurrence("occ-2", "approved")}},
            {"approvals", QJsonArray{QJsonObject{{"approval_id", "ap-1"}, {"status", "pending"}, {"payload_hash", "h1"},
                                                 {"requested_by", "root-2"}, {"summary", "Validation · Redevance BCC"},
                                                 {"payload", QJsonObject{{"reason", "Avis vérifié"}}}},
                                     QJsonObject{{"approval_id", "ap-2"}, {"status", "pending"}, {"payload_hash", "h2"},
                                                 {"requested_by", "root-1"}, {"action", "pause_global"},
                                                 {"payload", QJsonObject{{"is_paused", true}}}}}}};
}

// Without the treasury, the `catalogue` and `treasury` keys are absent rather than empty, and the
// page then shows the plain dossier. The Markdown begins and ends with a line break so that a copy
// which trims it would be noticed.
inline QJsonObject dossier(bool withTreasury = true)
{
    QJsonObject data{{"markdown", "\n# Dossier juridique\n\nTexte du dossier.\n"}, {"accounts", designations()}};
    if (withTreasury) {
        data.insert(QStringLiteral("catalogue"), QJsonObject{{"obligations", obligations()}});
        data.insert(QStringLiteral("treasury"), treasury());
    }
    return {{"success", true}, {"data", data}};
}

// The route's handler captures `this`, so a World has to stay where it was built: a copy's handler
// would go on reading the first one's `answer`.
struct World {
    RootAppFixture app;
    // Starts as the full dossier with its treasury; tests that need another one assign it before
    // loading the page.
    QJsonObject answer = dossier();

    World()
    {
        app.service().on("GET", "/v1/root/legal", [this](const RecordedRequest &) { return FakeResponse::json(answer); });
        // One page of the register: a funding, a settled occurrence, and a
        // draft the register leaves out.
        QJsonObject funded = occurrence(QStringLiteral("occ-3"), QStringLiteral("funded"));
        // Only a funded occurrence gets this reference, and only the reconciled one below gets a
        // settlement, so each kind of register line is present once.
        funded.insert(QStringLiteral("funding_reference"), QStringLiteral("FIN-3"));
        QJsonObject settled = occurrence(QStringLiteral("occ-4"), QStringLiteral("reconciled"));
        settled.insert(QStringLiteral("settlement"), QJsonObject{{"official_reference", "Q-4"}, {"bank_reference", "VIR-4"}});
        app.service().on("GET", "/v1/root/legal/occurrences",
                         FakeResponse::json({{"success", true}, {"data", QJsonArray{funded, settled, occurrence(QStringLiteral("occ-5"), QStringLiteral("draft"))}}}));
    }
};

} // namespace RootLegalFixture
