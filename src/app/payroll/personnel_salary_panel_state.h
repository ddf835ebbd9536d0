#pragma once

// The payroll dossier of one staff member of the platform, for a root
// operator: the personal account linked to receive salaries, the salary
// history page by page, and the proposals that change them (link, unlink,
// a salary for a period, a cancellation), each sent with the operator's
// PIN and applied only once another root approved it.
//
// Everything belongs to one scope (operator, staff number, session
// generation), present only for a signed-in, unlocked root and a staff
// number from 1 to 1000; an answer of another scope changes nothing.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class AuthProvider;
class HttpClient;

class PersonnelSalaryPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int staffNumber READ staffNumber WRITE setStaffNumber NOTIFY changed)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool hasDossier READ hasDossier NOTIFY changed)
    Q_PROPERTY(QString proposalsText READ proposalsText NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(bool sourceConfigured READ sourceConfigured NOTIFY changed)
    Q_PROPERTY(bool hasBeneficiary READ hasBeneficiary NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName NOTIFY changed)
    Q_PROPERTY(QString beneficiaryNumber READ beneficiaryNumber NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(bool beneficiaryActive READ beneficiaryActive NOTIFY changed)
    Q_PROPERTY(bool linkActive READ linkActive NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // [{id, title, status, paidAt, reference, operation, approved}]
    Q_PROPERTY(QVariantList entries READ entryRows NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    struct Scope {
        QString actor;
        int staffNumber = 0;
        qint64 generation = 0;
        bool operator==(const Scope &) const = default;
    };

    static inline const QString unavailableText = QStringLiteral("Dossier de paie indisponible.");
    static inline const QString unconfirmedText = QStringLiteral("Le résultat ne peut pas être confirmé.");
    static inline const QString otherFailureText = QStringLiteral("La paie ne peut pas être actualisée pour le moment.");
    static inline const QString noPinText = QStringLiteral("Configurez votre PIN transactionnel dans Sécurité.");
    static inline const QString proposalUnclearText =
        QStringLiteral("La proposition doit être vérifiée dans Double validation.");

    explicit PersonnelSalaryPanelState(QObject *parent = nullptr);
    PersonnelSalaryPanelState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~PersonnelSalaryPanelState() override;

    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }

    int staffNumber() const { return staffNumber_; }
    void setStaffNumber(int number);
    bool hasScope() const { return scope_.has_value(); }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    QString notice() const { return notice_.value_or(QString()); }
    bool hasDossier() const { return dossier_.has_value(); }
    QString proposalsText() const;
    bool canPrepare() const;
    bool sourceConfigured() const;
    bool hasBeneficiary() const;
    QString beneficiaryName() const;
    QString beneficiaryNumber() const;
    QString linkText() const;
    bool beneficiaryActive() const;
    bool linkActive() const;
    bool canAct() const { return !busy_ && canPrepare(); }
    QVariantList entryRows() const;
    bool hasMore() const { return nextOffset_.has_value(); }

    // The checks of the input dialog: the error text, empty when valid.
    Q_INVOKABLE static QString accountError(const QString &text);
    Q_INVOKABLE static QString amountError(const QString &text);
    Q_INVOKABLE static QString periodError(const QString &start, const QString &end);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void proposeLink(const QString &accountNumber);
    Q_INVOKABLE void proposeUnlink();
    Q_INVOKABLE void proposeSalary(const QString &start, const QString &end, const QString &amount, const QString &currency);
    Q_INVOKABLE void proposeCancel(const QString &payrollId);

    // Display rules.
    static QString day(const QDate &date);
    static QString dateText(const QVariant &value);
    static QString kinshasa(const QVariant &value);
    static bool isUuid(const QVariant &value);

Q_SIGNALS:
    void changed();

private:
    void applyScope();
    bool current(const Scope &scope) const;
    std::optional<Scope> liveScope() const;
    void run(std::function<QCoro::Task<void>(Scope)> action);
    QCoro::Task<void> guarded(std::function<QCoro::Task<void>(Scope)> action, Scope scope);
    QCoro::Task<void> readPage(Scope scope, int offset);
    QCoro::Task<void> propose(Scope scope, QVariantMap fields, QString subtitle);
    static QString failureText(std::exception_ptr failure);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    PinAsk pinAsk_;
    int staffNumber_ = 0;
    std::optional<Scope> scope_;
    std::optional<QVariantMap> dossier_;
    QList<QVariantMap> entries_;
    std::optional<int> nextOffset_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<QString> notice_;
};
