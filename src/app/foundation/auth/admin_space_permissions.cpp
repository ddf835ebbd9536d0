/*
 * Answers which admin-space capabilities a role may use, and supplies the catalogue and labels
 * that go with them. The decision first turns away roles outside isAdmin, then takes the flag
 * loaded for the role and uses the default only where no flag was loaded. The key list is derived
 * from the catalogue, so both keep the same order. Nothing changes after the catalogue's first
 * build.
 */
#include "foundation/auth/admin_space_permissions.h"

const QList<AdminSpaceCapability> &AdminSpacePermissions::capabilities()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. defaultCapability compares with the word billing, so renaming that key takes a change
    // in both places.
    static const QList<AdminSpaceCapability> catalogue{
        {QStringLiteral("dashboard"), QStringLiteral("Tableau de bord"),
         QStringLiteral("Voir le panneau d administration operationnelle."), QStringLiteral("dashboard")},
        {QStringLiteral("users"), QStringLiteral("Utilisateurs"),
         QStringLiteral("Lister les utilisateurs et modifier les roles admin."), QStringLiteral("people")},
        {QStringLiteral("banks"), QStringLiteral("Banques"),
         QStringLiteral("Gerer les banques, agences bancaires et guichetiers."), QStringLiteral("account_balance")},
        {QStringLiteral("agencies"), QStringLiteral("Agences"),
         QStringLiteral("Suivre et changer le statut des agences Zorvane."), QStringLiteral("storefront")},
        {QStringLiteral("transactions"), QStringLiteral("Transactions"),
         QStringLiteral("Consulter les operations et historiques de la plateforme."), QStringLiteral("receipt_long")},
        {QStringLiteral("kyc"), QStringLiteral("KYC"), QStringLiteral("Traiter les validations identite."),
         QStringLiteral("verified_user")},
        {QStringLiteral("billing"), QStringLiteral("Facturation"), QStringLiteral("Gerer les frais, regles et revenus."),
         QStringLiteral("request_quote")},
        {QStringLiteral("debug"), QStringLiteral("Diagnostic"),
         QStringLiteral("Acceder aux outils de diagnostic technique."), QStringLiteral("bug_report_outlined")},
    };
    return catalogue;
}

QStringList AdminSpacePermissions::capabilityKeys()
{
    QStringList keys;
    for (const AdminSpaceCapability &capability : capabilities())
        keys.append(capability.key());
    return keys;
}

bool AdminSpacePermissions::decide(AppRole role, const QString &key, std::optional<bool> loadedForRole)
{
    if (!AppPermissions::isAdmin(role))
        return false;
    // A loaded false wins over the default: superadmin with false loaded for users gets false, and
    // with nothing loaded gets true.
    return loadedForRole.value_or(defaultCapability(role, key));
}

bool AdminSpacePermissions::defaultCapability(AppRole role, const QString &key)
{
    switch (role) {
    case AppRole::root:
    case AppRole::superadmin:
        return true;
    case AppRole::admin:
        // Keys are not checked against the catalogue, so an unlisted key gives true for admin.
        return key != QLatin1String("billing");
    default:
        return false;
    }
}

QString AdminSpacePermissions::roleLabel(AppRole role)
{
    switch (role) {
    case AppRole::admin:
        return QStringLiteral("Admin");
    case AppRole::superadmin:
        return QStringLiteral("Super admin");
    case AppRole::root:
        return QStringLiteral("Root");
    // roleWord has no word for unknown and would give an empty label.
    case AppRole::unknown:
        return QStringLiteral("unknown");
    default:
        return AppPermissions::roleWord(role);
    }
}
