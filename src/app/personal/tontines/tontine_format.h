#pragma once

// The tontine texts the rows and chips show, for QML: status chip labels
// and colour roles (case-sensitive words), amounts without currency and
// file sizes.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class TontineFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TontineFormat(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString statusLabel(const QString &word) const;
    Q_INVOKABLE QString statusRole(const QString &word) const;
    Q_INVOKABLE QString money(const QVariant &value) const;
    Q_INVOKABLE QString fileSize(const QVariant &value) const;
    // A bid row's lines: "<member> - cycle <n>" and "<amount> - <status>".
    Q_INVOKABLE QString bidTitle(const QVariantMap &bid) const;
    Q_INVOKABLE QString bidLine(const QVariantMap &bid) const;
};
