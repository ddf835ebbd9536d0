#pragma once

// What the control-center pages read out of their answers (the work
// queue's tasks, the sections of a rules or related map with their labels,
// lenient counts, the document records that link to a user's dossier), and
// the actions of their sections' rows: a support queue's actions, a cash
// closure's review, a missing document's reminder and an entity's internal
// note. A row acts only on the target its record names, asks its note first
// and is dropped once the root session changed; a refusal reloads nothing.

#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

namespace RootControlPages {

// The tasks of a work-queue answer, else the items of its groups in order.
QVariantList workQueueRecords(const QVariantMap &answer);
// The label of a rules or related key.
QString sectionLabel(const QString &key);
// One section per entry of a map of lists: `title` and `items`.
QVariantList mapSections(const QVariant &map);
// A user's identity-document records link to the user's dossier.
QVariantList documentRecords(const QVariant &records);
// A user id that may be linked to the user dossier.
bool isDocumentOwner(const QString &id);

} // namespace RootControlPages

class RootControlPageRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList workQueueRecords(const QVariantMap &answer) const
    {
        return RootControlPages::workQueueRecords(answer);
    }
    Q_INVOKABLE QVariantList mapSections(const QVariantMap &map) const { return RootControlPages::mapSections(map); }
    Q_INVOKABLE QVariantList documentRecords(const QVariant &records) const
    {
        return RootControlPages::documentRecords(records);
    }
    Q_INVOKABLE bool isDocumentOwner(const QString &id) const { return RootControlPages::isDocumentOwner(id); }
    // A count read leniently (0 when unreadable).
    Q_INVOKABLE qint64 count(const QVariant &value) const;
};

// The action menu of one row of a section, or the note of an entity.
class RootSectionActionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "support" (with `queueKey`), "closure", "document" or "note" (with
    // `entityType` and `entityId`).
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString queueKey READ queueKey WRITE setQueueKey NOTIFY changed)
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY changed)
    Q_PROPERTY(QString entityType READ entityType WRITE setEntityType NOTIFY changed)
    Q_PROPERTY(QString entityId READ entityId WRITE setEntityId NOTIFY changed)
    // The entries of the menu: `value`, `label`, `enabled` (none: no menu).
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)
    Q_PROPERTY(QString menuTooltip READ menuTooltip NOTIFY changed)
    // The row's route: its own, else the section's for this kind.
    Q_PROPERTY(QString route READ route NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit RootSectionActionState(QObject *parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString &kind);
    QString queueKey() const { return queueKey_; }
    void setQueueKey(const QString &key);
    QVariantMap record() const { return record_; }
    void setRecord(const QVariantMap &record);
    QString entityType() const { return entityType_; }
    void setEntityType(const QString &type);
    QString entityId() const { return entityId_; }
    void setEntityId(const QString &id);
    QVariantList actions() const;
    QString menuTooltip() const;
    QString route() const;
    bool busy() const { return busy_; }
    void setHolder(RootProvider *holder) { holder_ = holder; }

    // A menu entry: "dossier" opens the route; any other asks the note.
    Q_INVOKABLE void choose(const QString &action);
    Q_INVOKABLE void confirm(const QString &note);
    Q_INVOKABLE void cancel();

    // Sends one action with the note the dialog gave (none: dismissed).
    QCoro::Task<void> run(QString action, std::optional<QString> note);

Q_SIGNALS:
    void changed();
    void noteRequested(const QString &title);
    void openRoute(const QString &route);
    // The action was applied, held or may have been: the page reloads (a
    // reading of the section releases an action left to check).
    void done();
    // The outcome of an action not applied at once, keyed by its row: held
    // (information), left to check (a warning) or refused.
    void outcomeNotice(const QString &text, OperationFeedbackTone::Tone tone, const QString &key);

private:
    RootProvider *holder() const;
    bool allowed(const QString &action) const;

    QString kind_;
    QString queueKey_;
    QVariantMap record_;
    QString entityType_;
    QString entityId_;
    bool busy_ = false;
    QString pending_;
    qint64 pendingEpoch_ = -1;
    RootProvider *holder_ = nullptr;
};
