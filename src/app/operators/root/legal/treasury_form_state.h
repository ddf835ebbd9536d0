#pragma once

// The treasury's request form: one input per field, validated together on
// "Continuer" (a blank required field reads "Champ requis"), giving back the
// trimmed texts that are not blank and every choice made. A form opened
// under another viewer scope than the present one collects nothing.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class TreasuryFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList fields READ fields WRITE setFields NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope WRITE setViewerScope NOTIFY changed)
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    // Field key → "Champ requis", after a refused "Continuer".
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)

public:
    explicit TreasuryFormState(QObject *parent = nullptr);

    QVariantList fields() const { return fields_; }
    void setFields(const QVariantList &fields);
    QString viewerScope() const { return viewerScope_; }
    void setViewerScope(const QString &scope);
    bool stale() const { return stale_; }
    QVariantMap errors() const { return errors_; }

    // The typed inputs (key → text, or the chosen value, empty for none):
    // the values when every required one holds, else nothing (and errors).
    Q_INVOKABLE QVariantMap accept(const QVariantMap &typed);
    // The first index of a choice field: its initial value's, or -1.
    Q_INVOKABLE int initialIndex(int fieldIndex) const;

    static QString required(const QString &value);

Q_SIGNALS:
    void changed();

private:
    void recheck();

    QVariantList fields_;
    QString viewerScope_;
    bool stale_ = false;
    QVariantMap errors_;
};
