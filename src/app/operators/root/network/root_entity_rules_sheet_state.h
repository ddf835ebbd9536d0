#pragma once

// The creation rules of entities by tier, in the registry's sheet: one
// switch per rule allows or forbids creation; every other term is shown,
// not edited, and goes back unchanged when a rule is saved. The switch
// shows what the service stored, read again after every save.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootEntityRulesSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList rules READ rules NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static const QString saveFallback;

    explicit RootEntityRulesSheetState(QObject *parent = nullptr);
    ~RootEntityRulesSheetState() override;

    bool loading() const { return loading_; }
    QVariantList rules() const;
    QString message() const { return message_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setAllowed(int index, bool allowed);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> doLoad();
    QCoro::Task<void> doSave(OrderedJson rule);

    bool loading_ = true;
    QList<OrderedJson> rules_;
    QString message_;
};
