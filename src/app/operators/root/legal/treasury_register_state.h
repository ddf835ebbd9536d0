#pragma once

// The treasury's register: pages of 50 occurrences read from the service
// with their filters (beneficiary, currency, state, period), of which the
// rows that carry an internal funding or a recorded settlement are shown as
// read-only occurrence cards, and the shown page copied to the clipboard as
// semicolon-separated text. Bound to the viewer scope of the screen that
// made it: an answer or a copy under another scope is dropped.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootLegalScreenState;

class TreasuryRegisterState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RootLegalScreenState *screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int offset READ offset NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    static constexpr int pageSize = 50;

    explicit TreasuryRegisterState(QObject *parent = nullptr);
    ~TreasuryRegisterState() override;

    RootLegalScreenState *screen() const { return screen_; }
    void setScreen(RootLegalScreenState *screen);
    bool reading() const { return reading_; }
    bool failed() const { return failed_; }
    int offset() const { return offset_; }
    QVariantList cards() const;
    bool empty() const { return !reading_ && !failed_ && shown().isEmpty(); }
    bool canPrevious() const { return !reading_ && offset_ != 0; }
    bool canNext() const { return !reading_ && !failed_ && rows_.size() >= pageSize; }
    bool canCopy() const { return !reading_ && !shown().isEmpty(); }
    QVariantMap filters() const;
    QString noticeText() const { return notice_; }
    QList<OrderedJson> shown() const;

    Q_INVOKABLE void setFilter(const QString &key, const QString &value);
    Q_INVOKABLE void page(int step);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void copy();

    QCoro::Task<void> read();

Q_SIGNALS:
    void changed();

private:
    void start();
    bool current() const;

    QPointer<RootLegalScreenState> screen_;
    QString scope_;
    QMap<QString, QString> filters_;
    int offset_ = 0;
    quint64 sequence_ = 0;
    bool reading_ = false;
    bool failed_ = false;
    QList<OrderedJson> rows_;
    QString notice_;
};
