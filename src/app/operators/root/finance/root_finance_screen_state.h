#pragma once

// "Finance": the fee rules, exchange rates, limits and fees collected of
// the one finance read, in four tabs of cards, and the editor each add and
// edit button opens. The page sends nothing but the read; the editors save.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootFinanceScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // "" on the revenue tab, which has no add button.
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // The selected tab's cards: title, subtitle, icon, tone, chips
    // [{text, tone}], editable.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    explicit RootFinanceScreenState(QObject *parent = nullptr);
    ~RootFinanceScreenState() override;

    bool loading() const { return loading_; }
    int tab() const { return tab_; }
    void setTab(int tab);
    int count() const;
    QString countText() const;
    QString addLabel() const;
    QString errorText() const;
    QString emptyText() const;
    QVariantList cards() const;
    QString notice() const { return notice_; }

    const QList<OrderedJson> &feeRules() const { return feeRules_; }
    const QList<OrderedJson> &exchangeRates() const { return rates_; }
    const QList<OrderedJson> &limits() const { return limits_; }
    const QList<OrderedJson> &revenue() const { return revenue_; }

    Q_INVOKABLE void load();
    QCoro::Task<void> loadNow();
    // The editor of the tab ("fee", "rate" or "limit"), for a new row;
    // none on the revenue tab.
    Q_INVOKABLE QString addKind() const;
    // Hands the editor its row: `index` in the tab's rows, -1 for a new one.
    Q_INVOKABLE void bindEditor(QObject *editor, const QString &kind, int index) const;
    // An editor's save went through: its report, then a new read.
    Q_INVOKABLE void saved(const QString &message);

Q_SIGNALS:
    void changed();

private:
    QPointer<RootProvider> root_;
    QList<OrderedJson> feeRules_;
    QList<OrderedJson> rates_;
    QList<OrderedJson> limits_;
    QList<OrderedJson> revenue_;
    int tab_ = 0;
    bool loading_ = false;
    bool alive_ = true;
    quint64 generation_ = 0;
    QString notice_;
    QString ownError_;
};
