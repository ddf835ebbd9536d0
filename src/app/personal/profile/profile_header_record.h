#pragma once

// What the profile header reads of a profile record: one map built from
// the snapshot, shared by the profile home and by the appearance editor's
// preview (which hands its own loaded record).

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ProfileSnapshot;

// The header's entries of a snapshot: display name, initials, tier label,
// e-mail, whether it has a name or a tier code, and the photo's user, path
// and descriptor.
QVariantMap profileHeaderEntries(const ProfileSnapshot &profile);

class ProfileHeaderRecord : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The profile record as the service gave it.
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY changed)
    Q_PROPERTY(QVariantMap model READ model NOTIFY changed)

public:
    explicit ProfileHeaderRecord(QObject *parent = nullptr);

    QVariantMap record() const { return record_; }
    void setRecord(const QVariantMap &record);
    QVariantMap model() const { return model_; }

Q_SIGNALS:
    void changed();

private:
    QVariantMap record_;
    QVariantMap model_;
};
