#pragma once

// The colours of identity completion: a fixed scale from red (an early
// profile) to green (a nearly complete one), the same in every theme, and
// its QML face for the completion bar.

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The colour of a completed fraction on the milestone scale, clamped to 0..1.
QColor milestoneColor(double fraction);

// The rounded percentage of a fraction with " %", as the bar reads it aloud.
QString completionPercentText(double fraction);

class ProfileProgress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The scale as {position, color} maps, for a gradient over the whole bar.
    Q_PROPERTY(QVariantList stops READ stops CONSTANT)

public:
    explicit ProfileProgress(QObject *parent = nullptr);

    static QVariantList stops();
    Q_INVOKABLE static QColor milestoneColor(double fraction) { return ::milestoneColor(fraction); }
    Q_INVOKABLE static QString percentText(double fraction) { return completionPercentText(fraction); }
};
