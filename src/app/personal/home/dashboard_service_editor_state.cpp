/*
 * Edits an ordered list of chosen service ids against a fixed list of offered services, and builds
 * the rows QML shows for both. An edit that takes effect emits changed(), so bound rows and counts
 * are read again; a refused one emits nothing. Restoring the defaults sets the reset flag, and a
 * later move, removal or addition clears it.
 */
#include "dashboard_service_editor_state.h"

#include "home_priorities.h"

DashboardServiceEditorState::DashboardServiceEditorState(QList<ZorvaneServiceEntry> offered, QStringList selected,
                                                         QObject *parent)
    : QObject(parent)
    , offered_(std::move(offered))
    , selected_(std::move(selected))
{
}

int DashboardServiceEditorState::limit() const
{
    return HomePriorities::limit;
}

// The pointer aims into offered_, which no method changes, so it stays valid as long as the editor
// lives.
const ZorvaneServiceEntry *DashboardServiceEditorState::entry(const QString &id) const
{
    for (const ZorvaneServiceEntry &service : offered_) {
        if (service.id() == id)
            return &service;
    }
    return nullptr;
}

QVariantList DashboardServiceEditorState::selectedRows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < selected_.size(); ++i) {
        // A chosen id that is not offered still gets a row, labelled with the id itself, so it can
        // be moved or removed.
        const ZorvaneServiceEntry *service = entry(selected_.at(i));
        QVariantMap row = service ? service->toVariant() : QVariantMap{{QStringLiteral("id"), selected_.at(i)},
                                                                       {QStringLiteral("label"), selected_.at(i)}};
        row.insert(QStringLiteral("position"), int(i + 1));
        row.insert(QStringLiteral("first"), i == 0);
        row.insert(QStringLiteral("last"), i == selected_.size() - 1);
        rows.append(row);
    }
    return rows;
}

QVariantList DashboardServiceEditorState::otherRows() const
{
    QVariantList rows;
    for (const ZorvaneServiceEntry &service : offered_) {
        if (!selected_.contains(service.id()))
            rows.append(service.toVariant());
    }
    return rows;
}

QString DashboardServiceEditorState::countText() const
{
    return QStringLiteral("Services prioritaires (%1/%2)").arg(count()).arg(limit());
}

void DashboardServiceEditorState::move(const QString &id, int step)
{
    const qsizetype from = selected_.indexOf(id);
    // Only the sign of step counts, and 0 moves down. An unknown id gives from = -1 and, with step
    // 1, to = 0, so from needs its own check.
    const qsizetype to = from + (step < 0 ? -1 : 1);
    if (from < 0 || to < 0 || to >= selected_.size())
        return;
    selected_.move(from, to);
    reset_ = false;
    Q_EMIT changed();
}

void DashboardServiceEditorState::remove(const QString &id)
{
    if (!selected_.removeOne(id))
        return;
    reset_ = false;
    Q_EMIT changed();
}

void DashboardServiceEditorState::add(const QString &id)
{
    if (full() || selected_.contains(id) || !entry(id))
        return;
    selected_.append(id);
    reset_ = false;
    Q_EMIT changed();
}

void DashboardServiceEditorState::restoreDefaults()
{
    QStringList ids;
    for (const ZorvaneServiceEntry &service : HomePriorities::choose(offered_, std::nullopt))
        ids.append(service.id());
    selected_ = ids;
    // Set even when the defaults equal the previous order.
    reset_ = true;
    Q_EMIT changed();
}
