/*
 * Turns the service's personnel records and keys into what the pages show, by way of constant
 * tables of keys and French labels that one lookup template and one option-list template read. The
 * text readers take a value that may be missing and give empty text, so a caller can chain them
 * without testing first. The session test and the failure text stand apart from the tables: one
 * answers from the live sign-in state at each call, the other turns a caught exception into a
 * message.
 */
#include "personnel_rules.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "personal/transfers/public_user_number.h"

#include <QVariantMap>

namespace PersonnelRules {

namespace {

struct KeyLabel {
    const char *key;
    const char *label;
};

// Row order matters: roleKeys() and the role filter both follow it.
const KeyLabel roleTable[] = {
    {"root", "Root"},
    {"superadmin", "Superadministrateur"},
    {"admin", "Administrateur"},
    {"superuser", "Superutilisateur"},
    {"bank_admin", "Gérant de banque"},
    {"bank_staff", "Guichetier de banque"},
    {"agency_admin", "Responsable de cabine ou d’agence"},
    {"agency", "Agent de cabine ou d’agence"},
    {"merchant", "Marchand"},
    {"individual", "Particulier"},
};

const KeyLabel statusTable[] = {
    {"active", "Actif"}, {"inactive", "Inactif"}, {"restricted", "Accès restreint"}, {"unavailable", "Indisponible"}};

// Kept apart from statusTable: these labels are plural, "all" is added, and "unavailable" has a
// label there but no filter here.
const KeyLabel statusFilterTable[] = {
    {"all", "Tous les statuts"}, {"active", "Actifs"}, {"inactive", "Inactifs"}, {"restricted", "Accès restreint"}};

const KeyLabel groupTable[] = {
    {"root", "Root"},
    {"superadmin", "Superadministration"},
    {"administrator", "Administration"},
    {"bank_manager", "Gérance de banque"},
    {"bank_teller", "Guichet bancaire"},
    {"cabine_operator", "Guichet de cabine"},
    {"reserve", "Réserve"},
};

// Several keys share a label, as "manager" and "bank_admin" do, so a label can't be mapped back to
// its key.
const KeyLabel functionTable[] = {
    {"manager", "Gérance"},       {"bank_admin", "Gérance"},     {"teller", "Guichet bancaire"},
    {"bank_staff", "Guichet bancaire"}, {"cashier", "Guichet de cabine"}, {"supervisor", "Supervision"},
    {"operator", "Opération"},    {"owner", "Responsable"},
};

// Taking the array by reference keeps its size, so the tables need no end marker. Keys match
// exactly, case included: "Admin" finds nothing and gives the empty text.
template <std::size_t N>
QString labelIn(const KeyLabel (&table)[N], const QString &key)
{
    for (const KeyLabel &entry : table)
        if (key == QLatin1String(entry.key))
            return QString::fromUtf8(entry.label);
    return {};
}

template <std::size_t N>
QVariantList optionsOf(const KeyLabel (&table)[N])
{
    QVariantList list;
    for (const KeyLabel &entry : table)
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(entry.key)},
                                {QStringLiteral("label"), QString::fromUtf8(entry.label)}});
    return list;
}

} // namespace

QString text(const OrderedJson *value)
{
    if (!value || value->isNull())
        return {};
    return value->scalarText().trimmed();
}

QString text(const OrderedJson &object, QStringView key)
{
    // A value that is not an object becomes a null pointer, which the other overload reads as
    // empty text.
    return text(object.isObject() ? object.find(key) : nullptr);
}

std::optional<int> staffNumber(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = publicUserNumber(*value);
    // 1000 is kept and 1001 gives no number; the cap comes before the narrowing to int.
    if (!number || *number > 1000)
        return std::nullopt;
    return int(*number);
}

QString name(const OrderedJson &entry, int number)
{
    const QString shown = text(entry, u"display_name");
    return shown.isEmpty() ? QStringLiteral("Identité n°") + QString::number(number) : shown;
}

const QStringList &roleKeys()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList keys = [] {
        QStringList list;
        for (const KeyLabel &entry : roleTable)
            list << QString::fromLatin1(entry.key);
        return list;
    }();
    return keys;
}

QString roleLabel(const QString &key)
{
    return labelIn(roleTable, key);
}

QString statusLabel(const QString &key)
{
    return labelIn(statusTable, key);
}

QString slotGroupLabel(const QString &key)
{
    return labelIn(groupTable, key);
}

QString assignmentLabel(const QString &role)
{
    const QString label = labelIn(functionTable, role);
    return label.isEmpty() ? role.trimmed() : label;
}

QString structureScope(const QString &userType)
{
    // The plain "agency" role has no scope, unlike "agency_admin".
    if (userType == u"bank_admin" || userType == u"bank_staff")
        return QStringLiteral("bank");
    if (userType == u"agency_admin")
        return QStringLiteral("cabine");
    return {};
}

QVariantList roleFilterOptions()
{
    QVariantList list{QVariantMap{{QStringLiteral("key"), QStringLiteral("all")}, {QStringLiteral("label"), QStringLiteral("Tous les rôles")}}};
    list.append(optionsOf(roleTable));
    return list;
}

QVariantList statusFilterOptions()
{
    return optionsOf(statusFilterTable);
}

bool hasSession(const AuthProvider *auth, const QString &viewer)
{
    // The empty viewer is refused before the comparison, otherwise it would match an equally empty
    // user id.
    return auth && !viewer.isEmpty() && auth->userIdText() == viewer && auth->isInitialized() && auth->isAuthenticated()
        && !auth->isLocked() && AppPermissions::parseRole(auth->userTypeText()) == AppRole::root;
}

QString errorText(std::exception_ptr failure)
{
    // The pointer must hold an exception, since rethrowing a null one is undefined. The catch-all
    // has to stay last.
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message();
    } catch (const WalletDataFormatError &e) {
        return e.message();
    } catch (...) {
        return failedText;
    }
}

} // namespace PersonnelRules
