#pragma once

// The creation of a household: its name, the owner's fixed personal Money
// account every later payment leaves from, its fixed currency and the
// confirmation of the household rules, sent as a financial intent after
// the review and the transaction PIN: a write that moves no money, told by
// the page's outcome (a refusal in the dialog, kept as typed). The dialog
// is bound to the session, the money-accounts revision and the active
// account it opened under.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/family/family_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>


class FamilyCreateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(bool rulesConfirmed READ rulesConfirmed WRITE setRulesConfirmed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString rulesText READ rulesText CONSTANT)

public:
    static inline const QString stepName = QStringLiteral("personal.household.create");

    // `outcome`: the page's.
    FamilyCreateState(FamilyContext context, MoneyStepOutcome *outcome, QObject *parent);
    ~FamilyCreateState() override;
    // The review and PIN (a test's; the shared dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    // Opens the dialog for `actorId` under the page's `generation`.
    void start(QString actorId, std::optional<QString> userType, qint64 generation);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QString name() const { return name_; }
    void setName(const QString &name);
    QVariantList sources() const;
    int sourceIndex() const;
    QString sourceAccountId() const;
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    bool rulesConfirmed() const { return rulesConfirmed_; }
    void setRulesConfirmed(bool confirmed);
    bool busy() const { return outcome_->busy(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool canSubmit() const;
    QString rulesText() const;

    Q_INVOKABLE void chooseSource(int index);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

    QCoro::Task<> doSubmit();

Q_SIGNALS:
    void changed();
    // The household was created.
    void created(const QString &familyId, qint64 generation);

private:
    QList<OrderedJson> personalAccounts() const;
    std::optional<QString> chosenSource() const;

    FamilyContext context_;
    MoneyStepOutcome *outcome_;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    QString actorId_;
    std::optional<QString> userType_;
    qint64 generation_ = 0;
    qint64 revision_ = 0;
    std::optional<QString> active_;
    std::optional<QString> source_;
    QString name_;
    QString currency_ = QStringLiteral("USD");
    bool rulesConfirmed_ = false;
    bool open_ = false;
};
