#pragma once

// The till closure page of both desks, on a short window: its date button
// pressed from the keyboard opens the date picker below the page's header
// and inside the window, never over the header.

#include "support/qml_harness.h"
#include "support/wait_budget.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Empty when the picker of `page` (objects named `<desk>-closure-date` and
// `<desk>-closure-date-picker`) opened in place; else what is wrong.
inline QString closurePickerMisplaced(QmlHarness &harness, QQuickItem *page, const QString &desk)
{
    constexpr int width = 720;
    constexpr int height = 520;
    if (!harness.render(width, height))
        return QStringLiteral("not rendered");
    QQuickItem *button = QmlHarness::findNamed(page, desk + QStringLiteral("-closure-date"));
    auto *picker = page->findChild<QObject *>(desk + QStringLiteral("-closure-date-picker"));
    if (!button || !picker)
        return QStringLiteral("no date button or picker");
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_Space);
    if (!QTest::qWaitFor([picker] { return picker->property("opened").toBool(); }, zorvane::testing::waitBudget(5000)) || !harness.render(width, height))
        return QStringLiteral("the picker did not open");
    const QRectF header = QmlHarness::sceneRect(QmlHarness::findNamed(page, QStringLiteral("sliver-header")));
    const QRectF title = QmlHarness::sceneRect(picker->property("header").value<QQuickItem *>());
    const QRectF card = QmlHarness::sceneRect(picker->property("background").value<QQuickItem *>());
    if (header.isEmpty() || title.isEmpty())
        return QStringLiteral("no header or no title");
    if (title.intersects(header) || card.top() < header.bottom() || card.bottom() > height)
        return QStringLiteral("header to %1, picker from %2 to %3").arg(header.bottom()).arg(card.top()).arg(card.bottom());
    return {};
}
