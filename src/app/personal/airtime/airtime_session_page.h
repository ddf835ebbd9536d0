#pragma once

// What the airtime pages share over their AirtimeCabineSession: the loading
// and busy flags, the failure and the notice line, whether the financial
// intents are there, and (for the pages that ask) the guarded confirmation
// dialog. A page creates its session with
// AirtimeCabineSession::forPage and keeps it in `session_`; every change
// of the session reaches QML through `changed`.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AirtimeCabineSession;

class AirtimeSessionPage : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool intentsPresent READ intentsPresent NOTIFY changed)

public:
    bool loading() const;
    bool busy() const;
    QString failure() const;
    QString notice() const;
    bool intentsPresent() const;

    Q_INVOKABLE void dismissNotice();

Q_SIGNALS:
    void changed();

protected:
    using QObject::QObject;

    AirtimeCabineSession *session_ = nullptr;
};

// An airtime page that asks its guarded confirmations in the session's
// dialog.
class AirtimeDialogPage : public AirtimeSessionPage
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QStringList dialogLines READ dialogLines NOTIFY changed)
    Q_PROPERTY(QString dialogConfirmLabel READ dialogConfirmLabel NOTIFY changed)

public:
    bool dialogOpen() const;
    bool dialogCurrent() const;
    QString dialogTitle() const;
    QStringList dialogLines() const;
    QString dialogConfirmLabel() const;

    Q_INVOKABLE void answerDialog(bool confirmed);

protected:
    using AirtimeSessionPage::AirtimeSessionPage;
};
