#pragma once

// "Règles des agences": one card per typed rule, each edited and saved on
// its own. A value is read strictly by the rule's type before anything is
// sent; a save the service holds for a second root is told as pending and
// leaves the card as typed, one applied at once reads the list again.

#include "client/json/ordered_json.h"
#include "root_network_notice.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootAgencyRulesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The cards by place, so that a card being edited is not made anew.
    Q_PROPERTY(int cardCount READ cardCount NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString snackText READ snackText NOTIFY changed)

public:
    static const QString listUnavailable;
    static const QString listFailed;
    static const QString pendingText;
    static const QString appliedText;
    static const QString incompleteRule;
    static constexpr int pendingSnackMs = 8000;
    static constexpr int appliedSnackMs = 4000;
    static constexpr int standardSnackMs = 4000;

    explicit RootAgencyRulesScreenState(QObject *parent = nullptr);
    ~RootAgencyRulesScreenState() override;

    bool loading() const { return loading_; }
    QString errorText() const { return error_; }
    QString countText() const { return QString::number(rules_.size()) + QStringLiteral(" règles · enregistrement individuel"); }
    QVariantList cards() const;
    int cardCount() const { return int(rules_.size()); }
    int revision() const { return revision_; }
    Q_INVOKABLE QVariantMap card(int index) const { return cards().value(index).toMap(); }
    QString snackText() const { return notice_.text(); }
    int snackDuration() const { return notice_.duration(); }

    Q_INVOKABLE void refresh();
    // What the card's field or switch holds now; clears its message. Kept
    // without a notification while there is no message to clear, so that
    // the field being typed in is left alone.
    Q_INVOKABLE void edit(const QString &cardKey, const QString &value);
    Q_INVOKABLE void save(const QString &cardKey);
    Q_INVOKABLE void dismissSnack();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSave(QString cardKey, OrderedJson rule, OrderedJson value);
    static QString keyOf(const OrderedJson &rule, int index);

    int revision_ = 0;
    bool loading_ = true;
    QString error_;
    QList<OrderedJson> rules_;
    QHash<QString, QString> values_;
    QHash<QString, QString> validation_;
    QSet<QString> saving_;
    RootNetworkNotice notice_{[this] { Q_EMIT changed(); }};
};
