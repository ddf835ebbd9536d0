/*
 * Drives the user list, the role change and the information sheet. Typing waits on a timer before
 * load(), while a role choice, enter and clear call load() directly; loadUsers() then hands the
 * page controller a loader with the query frozen in it. changeRoleOf() is the long path: sheet,
 * confirmation, write, reload, with the session keys checked again after each wait and the user
 * marked in busy_ throughout. The information sheet works on its own copy of a row and has its own
 * guard.
 */
#include "admin_users_screen_state.h"

#include "admin_labels.h"
#include "admin_page_controller.h"
#include "admin_prompt.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

using AdminLabels::textOf;

namespace {

QString nameOf(const OrderedJson &row)
{
    // Trimming removes the joining blank when one of the two names is missing, and leaves an empty
    // text when both are, which is what rows() tests for.
    return (textOf(row, "first_name") + u' ' + textOf(row, "last_name")).trimmed();
}

QString contactOf(const OrderedJson &row)
{
    const QString email = textOf(row, "email");
    return email.isEmpty() ? textOf(row, "phone") : email;
}

QString subjectOf(const OrderedJson &row)
{
    const QString email = textOf(row, "email");
    // The sheets must name the account being changed, so the id stands in when there is no email;
    // contactOf() falls back to the phone instead.
    return email.isEmpty() ? textOf(row, "user_id") : email;
}

} // namespace

AdminUsersScreenState::AdminUsersScreenState(QObject *parent)
    : AdminUsersScreenState(appAdmin(), appAuth(), parent)
{
}

AdminUsersScreenState::AdminUsersScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : AdminListScreen(admin, auth, parent)
    , roleSheet_(new AdminPrompt(this))
    , infoGuard_(new AdminSessionGuard(admin, auth, this))
{
    // Single shot together with a restart at each key gives one load per pause in typing, not one
    // per key.
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { load(); });
}

AdminUsersScreenState::~AdminUsersScreenState()
{
    searchTimer_.stop();
}

std::optional<qint64> AdminUsersScreenState::publicUserNumber(const OrderedJson &value)
{
    // Anchored, so the whole text has to be ASCII digits: "42" passes, while "-42", "4.2" and
    // "42a" do not.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    QString text;
    if (value.isNumber()) {
        text = value.numberText();
        if (!digits.match(text).hasMatch())
            return std::nullopt; // negative, fractional or exponent forms
    } else if (value.isString()) {
        text = value.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Digits alone are not enough: "0" is refused, and so is a text too large for 64 bits, for
    // which toLongLong() clears ok. Leading zeros are accepted, so "007" reads as 7.
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

void AdminUsersScreenState::setSearch(const QString &text)
{
    if (search_ == text)
        return;
    search_ = text;
    // Starting a running timer begins its delay again. The text is kept as typed, blanks included;
    // loadUsers() trims its own copy.
    searchTimer_.start();
    Q_EMIT changed();
}

void AdminUsersScreenState::setRoleFilter(const QString &word)
{
    // An unknown word changes nothing. A known one loads at once and takes the search text as it
    // stands, even if the timer is still waiting.
    if (!AdminLabels::isRoleFilter(word))
        return;
    roleFilter_ = word;
    Q_EMIT changed();
    load();
}

QVariantList AdminUsersScreenState::roleFilters() const
{
    return AdminLabels::roleFilters();
}

QVariantList AdminUsersScreenState::rows() const
{
    QVariantList list;
    for (const OrderedJson &row : this->list()->items()) {
        const QString userId = textOf(row, "user_id");
        const std::optional<qint64> number = publicUserNumber(row.value(u"user_number"));
        const QString name = nameOf(row);
        const QString contact = contactOf(row);
        const AdminLabels::RolePresentation role = AdminLabels::role(textOf(row, "user_type"));
        list.append(QVariantMap{
            {QStringLiteral("userId"), userId},
            {QStringLiteral("numberLine"), number ? QStringLiteral("Utilisateur n°") + QString::number(*number) : QString()},
            {QStringLiteral("main"), name.isEmpty() ? contact : name},
            {QStringLiteral("second"), name.isEmpty() ? textOf(row, "phone") : contact},
            {QStringLiteral("roleLabel"), role.card},
            {QStringLiteral("roleName"), role.sheet},
            {QStringLiteral("tone"), role.tone},
            {QStringLiteral("icon"), role.icon},
            {QStringLiteral("busy"), busy_.contains(userId)},
        });
    }
    return list;
}

bool AdminUsersScreenState::pendingShown() const
{
    // True only while there is nothing to show yet; a reload over rows already present is reported
    // by searchBusy() alone.
    return this->list()->isLoading() && this->list()->count() == 0;
}



bool AdminUsersScreenState::searchBusy() const
{
    return this->list()->isLoading();
}

QCoro::Task<void> AdminUsersScreenState::loadUsers()
{
    if (!admin_)
        co_return;
    const QString search = search_.trimmed();
    const QString role = roleFilter_;
    QPointer<AdminProvider> holder = admin_;
    AdminPageController::Loader loader = [holder, search, role](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        AdminPageFilters filters;
        // A search of blanks only is trimmed to nothing and sent as no filter.
        if (!search.isEmpty())
            filters.search = search;
        if (role != u"all")
            filters.role = role;
        return holder->readPage(QStringLiteral("users"), limit, offset, filters);
    };
    // Built from the trimmed text, so " kin" and "kin" with role "all" both give "kin|all".
    const QString queryKey = search + u'|' + role;
    co_await this->list()->reload(QStringLiteral("users"), std::move(loader), queryKey);
}

void AdminUsersScreenState::load()
{
    loadUsers();
}

void AdminUsersScreenState::submitSearch()
{
    // Returns before the timer is stopped, so a search typed during a load still runs when its
    // delay ends.
    if (this->list()->isLoading())
        return;
    searchTimer_.stop();
    load();
}

void AdminUsersScreenState::clearSearch()
{
    if (this->list()->isLoading())
        return;
    searchTimer_.stop();
    // Cleared directly, since setSearch() would start the timer again and cause a second load.
    search_.clear();
    Q_EMIT changed();
    load();
}

QVariantList AdminUsersScreenState::sheetRows() const
{
    QVariantList list;
    for (const QString &word : AdminLabels::sheetRoles()) {
        const AdminLabels::RolePresentation role = AdminLabels::role(word);
        list.append(QVariantMap{{QStringLiteral("word"), word},
                                {QStringLiteral("label"), role.sheet},
                                {QStringLiteral("tone"), role.tone},
                                {QStringLiteral("icon"), role.icon},
                                {QStringLiteral("current"), word == sheetCurrent_}});
    }
    return list;
}

void AdminUsersScreenState::changeRole(const QString &userId)
{
    changeRoleOf(userId);
}

// The id is taken by value because the coroutine outlives the call from changeRole(); a reference
// could dangle after the first wait.
QCoro::Task<void> AdminUsersScreenState::changeRoleOf(QString userId)
{
    const std::optional<OrderedJson> found = rowOf("user_id", userId);
    // One change at a time for a user: a second request during the sheet, the confirmation or the
    // write is ignored.
    if (!found || busy_.contains(userId) || !admin_)
        co_return;
    // A copy, because the list may be reloaded during the waits while the subject and the id must
    // remain those of the chosen row.
    const OrderedJson row = *found;
    const AdminViewerKey key = captureKeys();
    QPointer<AdminUsersScreenState> self(this);
    busy_.insert(userId);
    Q_EMIT changed();

    const QString typed = textOf(row, "user_type");
    // An account without a type counts as "individual", both for the mark in the sheet and for the
    // comparison below.
    const QString current = typed.isEmpty() ? QStringLiteral("individual") : typed;
    sheetSubject_ = subjectOf(row);
    sheetCurrent_ = current;
    Q_EMIT changed();
    try {
        AdminPrompt::Question sheet;
        sheet.title = QStringLiteral("Attribuer un rôle");
        sheet.subject = sheetSubject_;
        const std::optional<QString> chosen = co_await roleSheet_->ask(sheet);
        if (!self)
            co_return;
        // The current role cannot be chosen: nothing is asked again for it.
        if (chosen && *chosen != current && AdminLabels::sheetRoles().contains(*chosen) && stillCurrent(key)) {
            const QString change = AdminLabels::role(current).sheet + QStringLiteral(" → ") + AdminLabels::role(*chosen).sheet;
            const bool confirmed = co_await confirmAdminChange(
                confirmation(), change, QStringLiteral("Les droits de cet utilisateur seront modifiés."), subjectOf(row),
                QStringLiteral("Changer le rôle ?"), QStringLiteral("Changer le rôle"));
            // The object may be gone after the wait, so self is tested before any member is used.
            // A refusal or a changed session skips the write and goes on to the clean-up at the
            // end.
            if (self && confirmed && stillCurrent(key)) {
                QPointer<AdminProvider> holder = admin_;
                QCoro::Task<WriteOutcome> changing = holder->updateUserRole(textOf(row, "user_id"), *chosen);
                const WriteOutcome outcome = co_await std::move(changing);
                if (self && holder && stillCurrent(key)) {
                    showSnack(AdminProvider::outcomeText(outcome,
                                                         QStringLiteral("Rôle changé en ") + AdminLabels::role(*chosen).sheet));
                    // A refusal changed nothing; any other end is read again.
                    if (!outcome.isRefused())
                        load();
                }
            }
        }
    } catch (const std::exception &) {
        if (self && stillCurrent(key))
            showSnack(QStringLiteral("Le rôle n’a pas pu être modifié."));
    }
    // All endings with the object still alive meet here, errors and refusals included; otherwise
    // the row would stay busy.
    if (!self)
        co_return;
    busy_.remove(userId);
    Q_EMIT changed();
}

void AdminUsersScreenState::openInformation(const QString &userId)
{
    const std::optional<OrderedJson> row = rowOf("user_id", userId);
    if (!row)
        return;
    // The keys are captured before the row is stored, so the sheet is tied to the session it was
    // opened in. The row is copied and does not follow later reloads.
    infoGuard_->capture();
    info_ = std::make_shared<const OrderedJson>(*row);
    Q_EMIT changed();
}

void AdminUsersScreenState::closeInformation()
{
    info_.reset();
    Q_EMIT changed();
}

QVariantList AdminUsersScreenState::infoRows() const
{
    QVariantList list;
    if (!info_)
        return list;
    const OrderedJson &row = *info_;
    auto add = [&list](const QString &label, const QString &value) {
        list.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), AdminLabels::orUnavailable(value)}});
    };
    // The number line is left out when there is no valid number; the other lines remain and go
    // through orUnavailable().
    if (const std::optional<qint64> number = publicUserNumber(row.value(u"user_number")))
        add(QStringLiteral("N° utilisateur"), QString::number(*number));
    add(QStringLiteral("Nom"), nameOf(row));
    add(QStringLiteral("Email"), textOf(row, "email"));
    add(QStringLiteral("Téléphone"), textOf(row, "phone"));
    add(QStringLiteral("Rôle"), AdminLabels::role(textOf(row, "user_type")).card);
    add(QStringLiteral("Création"), AdminLabels::serviceDate(textOf(row, "created_at")));
    return list;
}

QString AdminUsersScreenState::infoUuid() const
{
    return info_ ? AdminLabels::orUnavailable(textOf(*info_, "user_id")) : QString();
}

QString AdminUsersScreenState::protectionRoute(const QString &userId) const
{
    // Encoding keeps the id a single query value: "a b&c" becomes "a%20b%26c", where a bare "&"
    // would begin another parameter.
    return QStringLiteral("/account-security/cases?user_id=") + QString::fromUtf8(QUrl::toPercentEncoding(userId));
}
