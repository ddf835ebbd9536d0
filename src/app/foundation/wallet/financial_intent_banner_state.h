#pragma once

// The follow-up banner's state: how many financial intents need attention
// (all kinds, or only the manual Mobile Money kinds) and the link to the
// payment follow-up screen. Finds the application's financial-intent holder
// itself; without one it shows nothing.

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FinancialIntentProvider;

class FinancialIntentBannerState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool mobileMoneyOnly READ mobileMoneyOnly WRITE setMobileMoneyOnly NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString route READ route NOTIFY changed)

public:
    explicit FinancialIntentBannerState(QObject *parent = nullptr);
    ~FinancialIntentBannerState() override;

    void classBegin() override {}
    void componentComplete() override;

    bool mobileMoneyOnly() const { return mobileMoneyOnly_; }
    void setMobileMoneyOnly(bool mobileMoneyOnly);
    // The holder followed; the application's when none is given.
    void setProvider(FinancialIntentProvider *provider);

    bool shown() const;
    int count() const;
    QString label() const;
    QString route() const;

    // Opens the follow-up screen on the current navigation stack.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void changed();

private:
    QPointer<FinancialIntentProvider> provider_;
    QMetaObject::Connection connection_;
    bool mobileMoneyOnly_ = false;
};
