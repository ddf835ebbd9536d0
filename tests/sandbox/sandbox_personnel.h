#pragma once

// The salary panel of staff number 7 as root reaches it: the staff page of
// admin@'s professional identity, opened once the root session settled (the
// page keeps to the session it was opened in), on its "Salaire" tab.

#include "sandbox/sandbox_screens.h"

#include "professional/payroll/personnel_salary_panel_state.h"
#include "operators/root/personnel/root_personnel_detail_state.h"
#include "operators/root/workspace/root_dashboard_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "support/wait_budget.h"

#include <QQuickItem>
#include <QTest>

namespace sandbox_demo {

// admin@'s user id: the professional identity of staff number 7, whose
// salaries go to his own personal account.
inline const QString staffSevenId = QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007");

inline PersonnelSalaryPanelState *openStaffSevenSalary(SandboxScreens &screens)
{
    if (!screens.open<RootDashboardScreenState>(QStringLiteral("/root"))
        || !QTest::qWaitFor([] { return RootProvider::current() && RootProvider::current()->hasDashboard(); }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    if (!screens.open<RootPersonnelDetailState>(QStringLiteral("/root/personnel/7/") + staffSevenId)
        || !QTest::qWaitFor([&] {
               auto *detail = screens.shown<RootPersonnelDetailState>();
               return detail && detail->loaded();
           }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    QQuickItem *page = SandboxScreens::itemNamed(screens.window()->contentItem(), QStringLiteral("root-personnel-detail-screen"));
    if (!page)
        return nullptr;
    page->setProperty("currentTab", QStringLiteral("Salaire"));
    return screens.waitForShown<PersonnelSalaryPanelState>();
}

} // namespace sandbox_demo
