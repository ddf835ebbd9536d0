#pragma once

// What the accounts sheet, the header switcher and the context banner show
// of the money accounts holder, and the sheet's actions: refresh, switch,
// and the opening of a personal money account. Every action catches at its
// edge; failures show as the holder's error text.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class MoneyAccountsProvider;

class MoneyAccountsSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *provider READ providerObject WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    // The application's holder by default.
    explicit MoneyAccountsSheetState(QObject *parent = nullptr);

    QObject *providerObject() const;
    void setProvider(QObject *provider);

    QVariantList rows() const;
    bool loading() const;
    QString errorText() const;
    QString introText() const;
    QString emptyText() const;
    bool canCreate() const;
    bool busy() const { return busy_; }

    // The account card's two lines.
    static QString numberLine(const QVariantMap &row);
    static QString balancesLine(const QVariantMap &row);

    Q_INVOKABLE void refresh();
    // A tap on a card: the active one closes the sheet, another switches.
    Q_INVOKABLE void choose(const QString &accountId);
    // The creation dialog opens: the holder's generation is noted.
    Q_INVOKABLE void beginCreation();
    Q_INVOKABLE bool canSubmitCreation(const QString &label, const QString &pin) const;
    Q_INVOKABLE QString filterPin(const QString &previous, const QString &proposed) const;
    // The dialog's "Créer" with a valid form.
    Q_INVOKABLE void submitCreation(const QString &label, const QString &pin);

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QCoro::Task<void> runSwitch(QString accountId);
    QCoro::Task<void> runCreation(QString label, QString pin);
    void setBusy(bool busy);

    QPointer<MoneyAccountsProvider> provider_;
    QMetaObject::Connection listening_;
    bool busy_ = false;
    std::optional<qint64> creationGeneration_;
    // Kept while an opening's outcome is unknown, so that a new attempt
    // reuses it.
    std::optional<QString> pendingKey_;
    std::optional<qint64> pendingKeyGeneration_;
};

// The thin strip above focused flows: the active account, or nothing.
class MoneyAccountContextBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *provider READ providerObject WRITE setProvider NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString numberText READ numberText NOTIFY changed)
    Q_PROPERTY(bool frozen READ frozen NOTIFY changed)

public:
    explicit MoneyAccountContextBannerState(QObject *parent = nullptr);

    QObject *providerObject() const;
    void setProvider(QObject *provider);
    bool shown() const;
    QString titleText() const;
    QString numberText() const;
    bool frozen() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<MoneyAccountsProvider> provider_;
    QMetaObject::Connection listening_;
};
