// Cash points of their owners: registered, completed and activated through
// the structure family of /v1/cabine (the structures feature serves it on
// the same records as the agencies). Demo rows: Amani owns a cash point
// registered and waiting for its dossier.

#include "sandbox_feature.h"
#include "sandbox_store.h"

namespace {

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cabines");
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        store.exec(QStringLiteral("INSERT OR IGNORE INTO agencies (id, owner_user_id, name, agency_type, legal_name, status,"
                                  " tier, country_code, city, province, commune, avenue, address_line, registration_number,"
                                  " account_number, balance_units, opening_fee_paid, approved_at, activation_completed_at,"
                                  " created_at) VALUES (?, ?, 'Cabine Kintambo', 'cabine', '', 'pending_deposit', NULL, 'CD',"
                                  " 'Kinshasa', 'Kinshasa', 'Kintambo', 'Avenue Lukusa', '', NULL, NULL, 0, 0, NULL, NULL, ?)"),
                   {QStringLiteral("c4b10000-0001-4a00-8000-000000000001"), amani.id, SandboxStore::seedTime()});
    };
    return feature;
}()};

} // namespace
