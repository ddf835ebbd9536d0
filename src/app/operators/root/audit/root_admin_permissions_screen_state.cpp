/*
 * Backs a page of on/off switches, one per role and capability, by reading a matrix of rights from
 * the root provider and writing single changes back. doLoad fills permissions_ through readMatrix,
 * doToggle changes one entry ahead of the service's reply, and granted and subtitle answer from
 * that same hash. Both coroutines announce their steps through changed, which also advances
 * revision_. After a suspension they check that the object still exists before touching its
 * members, and doLoad also compares generation_ so that the latest read wins.
 */
#include "root_admin_permissions_screen_state.h"

#include "foundation/auth/admin_permissions_provider.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"
#include "client/outcomes/unsettled_items.h"

#include <QPointer>
#include <QVariantMap>

namespace {

// A row added here reaches capabilities(), readMatrix and the check in toggle together, since they
// walk this table or the keys built from it.
struct PermissionCapability {
    const char *key;
    const char *label;
    const char *description;
};

// In the order the page lists them; the key is the wire value.
const PermissionCapability permissionCapabilities[] = {
    {"dashboard", "Tableau de bord", "Voir le panneau d administration operationnelle."},
    {"users", "Utilisateurs", "Lister les utilisateurs et modifier les roles admin."},
    {"banks", "Banques", "Gerer les banques, agences bancaires et guichetiers."},
    {"agencies", "Agences", "Suivre et changer le statut des agences Zorvane."},
    {"transactions", "Transactions", "Consulter les operations et historiques de la plateforme."},
    {"kyc", "KYC", "Traiter les validations identite."},
    {"billing", "Facturation", "Gerer les frais, regles et revenus."},
    {"debug", "Diagnostic", "Acceder aux outils de diagnostic technique."},
};

// The first text is the wire name and the second the one shown; the number of rows is also the
// total that subtitle prints.
const std::pair<const char *, const char *> permissionRoles[] = {
    {"admin", "Admin"}, {"superadmin", "Super admin"}, {"root", "Root"}};

} // namespace

const QString RootAdminPermissionsScreenState::loadFailure =
    QStringLiteral("Impossible de charger les droits admin. Actualisez pour réessayer.");

// An empty answer makes readMatrix fill the hash with default grants, so the switches have a state
// before load() runs. loading_ starts true, which makes doToggle turn changes away until a read
// has ended.
RootAdminPermissionsScreenState::RootAdminPermissionsScreenState(QObject *parent)
    : QObject(parent)
    , permissions_(readMatrix(OrderedJson()))
{
    // Slots run in the order they were connected, so this one raises revision_ before a QML
    // binding on changed reads it.
    connect(this, &RootAdminPermissionsScreenState::changed, this, [this] { ++revision_; });
}

RootAdminPermissionsScreenState::~RootAdminPermissionsScreenState()
{
    ++generation_;
}

const QStringList &RootAdminPermissionsScreenState::capabilityKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const PermissionCapability &capability : permissionCapabilities)
            list << QString::fromLatin1(capability.key);
        return list;
    }();
    return keys;
}

const QStringList &RootAdminPermissionsScreenState::roleNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto &role : permissionRoles)
            list << QString::fromLatin1(role.first);
        return list;
    }();
    return names;
}

bool RootAdminPermissionsScreenState::defaultGrant(const QString &role, const QString &capability)
{
    // Withholds one pair out of the 24, admin with billing. Names are not checked, so an unknown
    // role or capability would also give true here.
    return role != u"admin" || capability != u"billing";
}

QString RootAdminPermissionsScreenState::keyOf(const QString &role, const QString &capability)
{
    // Role admin and capability kyc give "admin:kyc"; permissions_ and saving_ are both indexed by
    // this form.
    return role + u':' + capability;
}

QHash<QString, bool> RootAdminPermissionsScreenState::readMatrix(const OrderedJson &answer)
{
    // The loops run over the known names, not over the answer, so the hash gets 24 entries
    // whatever arrives and extra roles are ignored. If the matrix holds just kyc false for admin,
    // admin:kyc is false, admin:users takes the default true and admin:billing the default false.
    const OrderedJson *matrix = answer.isObject() ? answer.find(u"matrix") : nullptr;
    QHash<QString, bool> read;
    for (const QString &role : roleNames()) {
        const OrderedJson *entry = matrix && matrix->isObject() ? matrix->find(role) : nullptr;
        for (const QString &capability : capabilityKeys()) {
            const OrderedJson *value = entry && entry->isObject() ? entry->find(capability) : nullptr;
            // Given: only the boolean true grants ("true" or 1 do not).
            read.insert(keyOf(role, capability),
                        value ? value->isBool() && value->toBool() : defaultGrant(role, capability));
        }
    }
    return read;
}

QVariantList RootAdminPermissionsScreenState::capabilities() const
{
    QVariantList list;
    for (const PermissionCapability &capability : permissionCapabilities)
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(capability.key)},
                                {QStringLiteral("label"), QString::fromUtf8(capability.label)},
                                {QStringLiteral("description"), QString::fromUtf8(capability.description)}});
    return list;
}

QVariantList RootAdminPermissionsScreenState::roles() const
{
    QVariantList list;
    for (const auto &role : permissionRoles)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(role.first)},
                                {QStringLiteral("label"), QString::fromUtf8(role.second)}});
    return list;
}

bool RootAdminPermissionsScreenState::granted(const QString &role, const QString &capability) const
{
    // A pair outside the tables reads as not granted here, unlike in defaultGrant.
    return permissions_.value(keyOf(role, capability), false);
}

bool RootAdminPermissionsScreenState::isSaving(const QString &role, const QString &capability) const
{
    return saving_.contains(keyOf(role, capability));
}

QString RootAdminPermissionsScreenState::subtitle(const QString &capability) const
{
    if (loading_)
        return QStringLiteral("Chargement des accès…");
    // With the default grants, billing counts superadmin and root, which gives 2 out of 3.
    int count = 0;
    for (const QString &role : roleNames())
        count += granted(role, capability) ? 1 : 0;
    return QString::number(count) + QStringLiteral(" rôles autorisés sur ") + QString::number(roleNames().size());
}

void RootAdminPermissionsScreenState::setExpanded(const QString &capability, bool open)
{
    if (open == expanded_.contains(capability))
        return;
    if (open)
        expanded_.insert(capability);
    else
        expanded_.remove(capability);
    Q_EMIT changed();
}

RootProvider *RootAdminPermissionsScreenState::holder() const
{
    // Asked again at each use instead of being stored, because the provider may have changed or
    // gone after a suspension; callers test for null.
    return RootProvider::current();
}

void RootAdminPermissionsScreenState::load()
{
    // A QCoro task starts when called and runs on after its Task object is destroyed, so dropping
    // it here does not cancel the read.
    QCoro::Task<void> running = doLoad();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAdminPermissionsScreenState::doLoad()
{
    // A later call takes a higher number; an earlier read that comes back afterwards sees the
    // mismatch and leaves the state alone.
    const qint64 generation = ++generation_;
    QPointer<RootAdminPermissionsScreenState> self(this);
    loading_ = true;
    message_.clear();
    Q_EMIT changed();
    RootProvider *root = holder();
    OrderedJson answer;
    // Without a provider the read counts as failed at once and goes on without suspending, so
    // loading_ still returns to false.
    bool failed = !root;
    bool dropped = false;
    if (root) {
        const qint64 epoch = root->sessionEpoch();
        try {
            QCoro::Task<OrderedJson> read = root->adminPermissions();
            answer = co_await std::move(read);
        } catch (...) {
            failed = true;
        }
        RootProvider *now = holder();
        // A failed read is not repeated, nor is one whose provider has gone or been disposed;
        // those go on to the message below.
        dropped = !failed && now && !now->isDisposed() && now->sessionEpoch() != epoch;
    }
    // self is tested first, because generation_ is a member and must not be read once the object
    // is gone.
    if (!self || generation != generation_)
        co_return;
    // The root session moved on while the matrix was read (its money
    // context settling just after sign-in): the holder dropped the answer,
    // and the defaults it leaves could show a withdrawn right as granted.
    // Read again under the session now current.
    if (dropped) {
        load();
        co_return;
    }
    permissions_ = readMatrix(answer);
    RootProvider *current = holder();
    message_ = failed ? loadFailure : (current ? current->errorText() : QString());
    loading_ = false;
    Q_EMIT changed();
}

void RootAdminPermissionsScreenState::toggle(const QString &role, const QString &capability, bool value)
{
    if (!roleNames().contains(role) || !capabilityKeys().contains(capability))
        return;
    QCoro::Task<void> running = doToggle(role, capability, value);
    Q_UNUSED(running);
}

// The strings are taken by value because the coroutine still needs them after toggle, with the
// references it was given, has returned.
QCoro::Task<void> RootAdminPermissionsScreenState::doToggle(QString role, QString capability, bool value)
{
    const QString key = keyOf(role, capability);
    // A change made during a read would be overwritten when doLoad replaces permissions_, so it is
    // turned away. Saves for different pairs may run side by side.
    if (loading_ || saving_.contains(key))
        co_return;
    QPointer<RootAdminPermissionsScreenState> self(this);
    saving_.insert(key);
    permissions_.insert(key, value);
    Q_EMIT changed();
    RootProvider *root = holder();
    const bool failed = !root;
    WriteOutcome outcome;
    if (root) {
        QCoro::Task<WriteOutcome> save = root->saveAdminPermission(capability, value, role);
        outcome = co_await std::move(save);
    }
    // Left meanwhile: the service keeps what it saved, the page is gone.
    if (!self)
        co_return;
    saving_.remove(key);
    if (outcome.isApplied()) {
        if (WalletApp *app = WalletApp::current())
            if (AdminPermissionsProvider *own = app->adminPermissions())
                own->reset();
    } else if (failed || outcome.isRefused()) {
        // The previous state is taken to be the opposite of value, so a caller must pass the
        // flipped state and not repeat the one already shown.
        permissions_.insert(key, !value);
        RootProvider *current = holder();
        message_ = failed ? QStringLiteral("La modification n’a pas pu être enregistrée.")
                          : (current ? current->errorText() : QString());
    } else {
        // Held for a second root, or perhaps saved: the matrix is read
        // again (which releases a right left to check) and tells what holds.
        const QString told = outcome.isHeld() ? outcome.text() : UnsettledItems::resultToVerify();
        Q_EMIT changed();
        QCoro::Task<void> reading = doLoad();
        co_await std::move(reading);
        if (!self)
            co_return;
        // told was composed before the read because doLoad clears message_; an error text left by
        // that read takes precedence over it.
        if (message_.isEmpty())
            message_ = told;
    }
    Q_EMIT changed();
}
