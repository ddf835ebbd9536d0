/*
 * Builds the bodies that describe an owner's cash points and the requirements for opening one.
 * myCabines mixes well-formed and irregular records in a single list, and quote answers for the
 * same record id that pending uses by default, so the two can be used together.
 */
#pragma once

// The owner's cash point records over the fake wallet service: one waiting
// for its dossier, one active, and records the cash point list leaves out.

#include "app/professional/structures/structures_fixture.h"

#include <QJsonArray>

namespace CabinesFixture {

// The balances fit exactly: 40 held plus 60 in the personal wallet makes the minimum of 100.
inline QJsonObject pending(const QString &id = QStringLiteral("cb-1"))
{
    return {{"agency_id", id},
            {"agency_name", "Cabine Limete"},
            {"agency_type", "cabine"},
            {"status", "pending_deposit"},
            {"legal_name", "Limete Cash SARL"},
            {"location_country_code", "cd"},
            {"location_city", "Kinshasa"},
            {"commune", "Limete"},
            {"address", "12, avenue Kasa-Vubu"},
            {"requirements", QJsonObject{{"activation_form_completed", false},
                                         {"agency_tier_ok", false},
                                         {"root_approved", false},
                                         {"fee_currency", "USD"},
                                         {"minimum_capital_amount", "100"},
                                         {"current_balance", "40"},
                                         {"personal_wallet_balance", "60"},
                                         {"missing", QJsonArray{"Formulaire complementaire", "Validation Root"}}}}};
}

// The type is spelt unevenly on purpose of the cases: the active record has "CABIN " with a
// trailing space under structure_type, while cb-3 marks itself international with the text "oui".
// ag-9 is an agency, not a cash point.
inline QJsonObject myCabines()
{
    QJsonObject active{{"agency_id", "cb-2"},
                       {"agency_name", "Cabine Matonge"},
                       {"structure_type", "CABIN "},
                       {"status", "active"},
                       {"agency_tier_code", "platinum"},
                       {"zorvane_account_number", "243000000000033"}};
    QJsonObject international{{"agency_id", "cb-3"}, {"agency_type", "cabine"}, {"is_international_enabled", "oui"}};
    QJsonObject agency{{"agency_id", "ag-9"}, {"agency_type", "agency"}, {"status", "active"}};
    return {{"success", true}, {"cabines", QJsonArray{pending(), international, active, agency}}};
}

// Carries the id cb-1, the default of pending().
inline QJsonObject quote(const QString &tier, const QJsonObject &requirements)
{
    return {{"success", true}, {"agency_id", "cb-1"}, {"agency_tier_code", tier}, {"requirements", requirements}};
}

} // namespace CabinesFixture
