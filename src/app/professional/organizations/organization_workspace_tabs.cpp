// The tabs of the organization workspace: members and their rights, the
// payment definitions and the fee dialog, the education counter, the
// movements and the withdrawal, the documents and the publication, each in
// its own organization_workspace_*.cpp. Every request goes through the
// organization holder; notices say the outcome. Here: what the tabs share
// (the scope, the PIN, the amount typed) and the members tab.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- shared

void OrganizationDetailScreenState::setAuth(AuthProvider *auth)
{
    auth_ = auth;
}

AuthProvider *OrganizationDetailScreenState::auth() const
{
    return auth_.data();
}

OrganizationDetailScreenState::Scope OrganizationDetailScreenState::scope() const
{
    Scope out;
    if (AuthProvider *who = auth()) {
        out.userId = who->userIdText();
        out.userType = who->userTypeText();
        out.session = who->sessionGeneration();
    }
    out.generation = holder_ ? holder_->generation() : -1;
    out.orgId = orgId_;
    return out;
}

bool OrganizationDetailScreenState::holds(const Scope &scope) const
{
    if (!holder_ || holder_->generation() != scope.generation || orgId_ != scope.orgId)
        return false;
    AuthProvider *who = auth();
    if (!who)
        return scope.userId.isEmpty();
    return who->isAuthenticated() && !who->isLocked() && who->userIdText() == scope.userId
        && who->userTypeText() == scope.userType && who->sessionGeneration() == scope.session;
}

QString OrganizationDetailScreenState::fallback(const QString &text) const
{
    return orText(holder_ ? holder_->errorText() : QString(), text);
}

QCoro::Task<std::optional<QString>> OrganizationDetailScreenState::askPin(QString title, QString subtitle)
{
    if (!pinAsk_)
        co_return std::nullopt;
    co_return co_await pinAsk_(std::move(title), std::move(subtitle));
}

std::optional<QString> OrganizationDetailScreenState::parsedAmount(const QString &text)
{
    std::optional<QString> exact = normalizeMoneyInput(text);
    if (!exact)
        return std::nullopt;
    // "1250.5000" goes as 1250.5: the same number, its own digits.
    QString digits = *exact;
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits;
}

// ---- members

QVariantList OrganizationDetailScreenState::staffRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &member : holder_->staffMembers()) {
        const QString role = textOf(member, u"role");
        const QString shown = orText(role, QStringLiteral("operator"));
        const bool active = truthy(member, u"is_active", true);
        const QStringList keys = permissionsFrom(member);
        QStringList labels;
        for (const QString &key : keys.mid(0, 4))
            labels.append(permissionLabel(key));
        QString name = (textOf(member, u"first_name") + u' ' + textOf(member, u"last_name")).trimmed();
        if (name.isEmpty())
            name = textOf(member, u"display_name").trimmed();
        out.append(QVariantMap{
            {"staffId", textOf(member, u"staff_id")},
            {"title", orText(name, QStringLiteral("-"))},
            {"email", textOf(member, u"email")},
            {"initials", initialsOf(member)},
            {"role", shown},
            {"badge", capitalize(shown) + (active ? QString() : QStringLiteral(" (inactif)"))},
            {"badgeColor", roleColor(shown)},
            {"active", active},
            {"permissions", keys},
            {"permissionLabels", labels},
            {"hasMenu", role != u"owner"},
        });
    }
    return out;
}

void OrganizationDetailScreenState::staffAction(const QString &staffId, const QString &action)
{
    if (staffId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    if (action == u"remove") {
        QCoro::Task<void> task = staffChange(staffId, std::nullopt, std::nullopt, std::nullopt, true);
        Q_UNUSED(task);
    } else if (action == u"activate" || action == u"deactivate") {
        QCoro::Task<void> task = staffChange(staffId, std::nullopt, action == u"activate", std::nullopt, false);
        Q_UNUSED(task);
    }
}

void OrganizationDetailScreenState::changeStaffRole(const QString &staffId, const QString &role)
{
    bool offered = false;
    for (const QVariant &choice : staffRoleChoices())
        offered = offered || choice.toMap().value(QStringLiteral("value")).toString() == role;
    if (staffId.isEmpty() || !offered || !holder_ || orgId_.isEmpty())
        return;
    QCoro::Task<void> task = staffChange(staffId, role, std::nullopt, std::nullopt, false);
    Q_UNUSED(task);
}

void OrganizationDetailScreenState::changeStaffPermissions(const QString &staffId, const QStringList &keys)
{
    if (staffId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    QCoro::Task<void> task = staffChange(staffId, std::nullopt, std::nullopt, keys, false);
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::staffChange(QString staffId, std::optional<QString> role,
                                                             std::optional<bool> active,
                                                             std::optional<QStringList> permissions, bool remove)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    bool done = false;
    try {
        if (remove)
            done = co_await holder->removeStaff(id, staffId);
        else
            done = co_await holder->updateStaff(id, staffId, role, active, permissions);
        if (done && holder)
            co_await holder->loadStaff(id);
    } catch (...) {
        done = false;
    }
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(QStringLiteral("Staff mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Action impossible")), true);
}
