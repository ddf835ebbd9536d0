#pragma once

// What the family pages read and drive, and the snapshot a dialog or a
// step of theirs is bound to.

#include "foundation/groupfinance/group_finance_session.h"
#include "foundation/moneystep/money_step_context.h"

#include <QPointer>

#include <functional>
#include <optional>

class GroupFinanceGuard;

using FamilyContext = MoneyStepContext;
using FamilySession = GroupFinanceSession;

// What a step of a household page captured when it started: the page's
// generation, the session, and the check that the page is still there,
// the generation current and the money context unchanged. None without an
// actor or an active money account.
struct FamilyStep {
    qint64 generation = 0;
    FamilySession session;
    std::function<bool()> still;

    static std::optional<FamilyStep> begin(QPointer<QObject> page, QPointer<GroupFinanceGuard> guard,
                                           const FamilyContext &context);
};
