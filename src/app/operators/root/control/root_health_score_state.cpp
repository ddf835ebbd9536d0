/*
 * Derives what the score view shows from one stored record. Setting a different record emits one
 * signal, and each getter then computes its value anew, so nothing is cached. The title, the
 * accessible name and the bar's fraction come from the same parsed score.
 */
#include "root_health_score_state.h"

#include "operators/root/workspace/root_records.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

RootHealthScoreState::RootHealthScoreState(QObject *parent)
    : QObject(parent)
{
}

void RootHealthScoreState::setRecord(const QVariantMap &record)
{
    if (record == record_)
        return;
    record_ = record;
    Q_EMIT changed();
}

double RootHealthScoreState::score() const
{
    const QVariant value = record_.value(QStringLiteral("score"));
    // Numeric variants skip the text path; a NaN or infinite double counts as 0.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    bool ok = false;
    // The C locale reads "72.5" with a point whatever the system language.
    const double parsed = QLocale::c().toDouble(RootRecordRules::text(value), &ok);
    // The parse can succeed on "inf" or "nan", hence the second test.
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

int RootHealthScoreState::wholeScore() const
{
    // 72.5 gives 73 and 72.4 gives 72.
    return int(std::round(score()));
}

QString RootHealthScoreState::scoreTitle() const
{
    return QStringLiteral("Score : ") + QString::number(wholeScore()) + QStringLiteral("/100");
}

double RootHealthScoreState::fraction() const
{
    // A score of 130 fills the bar at 1.0, and -5 leaves it at 0.0.
    return std::clamp(score() / 100.0, 0.0, 1.0);
}

QString RootHealthScoreState::accessibleName() const
{
    return QStringLiteral("Score de santé ") + QString::number(wholeScore()) + QStringLiteral(" sur 100");
}

QString RootHealthScoreState::statusRole() const
{
    return RootRecordRules::statusRole(RootRecordRules::text(record_.value(QStringLiteral("status"))));
}

QVariantMap RootHealthScoreState::components() const
{
    return record_.value(QStringLiteral("components")).toMap();
}

QStringList RootHealthScoreState::signalLabels() const
{
    QStringList labels;
    for (const QVariant &entry : record_.value(QStringLiteral("signals")).toList()) {
        const QString text = RootRecordRules::text(entry);
        if (!text.isEmpty())
            labels << RootRecordRules::statusLabel(text);
    }
    return labels;
}
