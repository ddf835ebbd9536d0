#pragma once

// The declaration of a shared expense: title, description, the total the
// creator advanced, its currency, his own money account that receives the
// repayments (fixed for the life of the expense), the people who share it
// (2 to 50, the creator first and never removed, the others identified by
// their 15-digit account in the expense's currency) and an equal or a
// custom split in exact cents. Any edit unticks the confirmation; the
// declaration is reviewed, confirmed with the transaction PIN and executed
// once as a financial intent. Bound for good to the session and money
// context of its opening: once they move, it only offers "Fermer".

#include "client/json/ordered_json.h"
#include "personal/expenses/sharemix_flow.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ShareMixService;

class ShareMixCreateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(ShareMixFlow *flow READ flow CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(bool custom READ custom WRITE setCustom NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY changed)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY changed)
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
    Q_PROPERTY(int peopleCount READ peopleCount NOTIFY changed)
    Q_PROPERTY(QString peopleHeading READ peopleHeading NOTIFY changed)
    Q_PROPERTY(bool canAddPeople READ canAddPeople NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString totalError READ totalError NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;

    static constexpr int maxPeople = 50;
    static inline const QString staleText = QStringLiteral("Rouvrez Sharemix depuis le compte actif.");
    static inline const QString referenceText = QStringLiteral("Indiquez le compte Zorvane du participant, à 15 chiffres.");
    static inline const QString mismatchText = QStringLiteral("Le compte identifié ne correspond pas au contact.");
    static inline const QString duplicateText = QStringLiteral("Ce compte figure déjà dans la répartition.");
    static inline const QString currencyChangedText =
        QStringLiteral("Devise modifiée : identifiez à nouveau les autres participants.");
    static inline const QString peopleText = QStringLiteral("Identifiez entre 2 et 50 personnes, vous compris.");
    static inline const QString equalText = QStringLiteral("Le total doit permettre au moins 0,01 par personne.");
    static inline const QString customText = QStringLiteral(
        "La somme exacte des parts doit correspondre au total ; chaque part doit être au moins 0,01.");
    static inline const QString destinationGoneText =
        QStringLiteral("Votre compte Money destinataire n’est plus disponible.");
    static inline const QString titleRequiredText = QStringLiteral("Indiquez un titre.");
    static inline const QString totalInvalidText = QStringLiteral("Montant positif, deux décimales maximum.");
    static inline const QString shareInvalidText = QStringLiteral("Part positive, deux décimales maximum.");

    ShareMixCreateState(ExpenseContext context, QObject *parent);
    ~ShareMixCreateState() override;

    void setService(ShareMixService *service) { service_ = service; }
    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }
    ShareMixFlow *flow() const { return flow_; }

    // Opens the form for `actorId`; the outcome of the declared expense
    // (it carries `expense_id`), or none when closed without one. With an
    // initial reference (a contact's account), that person is identified
    // once after the first frame.
    QCoro::Task<std::optional<OrderedJson>> ask(QString actorId, std::optional<QString> userType,
                                                QString initialReference);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString dialogTitle() const;
    QString title() const { return title_; }
    void setTitle(const QString &value);
    QString description() const { return description_; }
    void setDescription(const QString &value);
    QString total() const { return total_; }
    void setTotal(const QString &value);
    QString reference() const { return reference_; }
    void setReference(const QString &value);
    QString currency() const { return currency_; }
    void setCurrency(const QString &value);
    bool custom() const { return custom_; }
    void setCustom(bool value);
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool value);
    QVariantList destinations() const;
    int destinationIndex() const;
    QVariantList people() const;
    int peopleCount() const { return int(people_.size()); }
    QString peopleHeading() const;
    bool canAddPeople() const { return people_.size() < maxPeople; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_; }
    QString noticeText() const { return notice_; }
    QString titleError() const { return titleError_; }
    QString totalError() const { return totalError_; }
    bool canSubmit() const { return isCurrent() && !busy_ && confirmed_ && !destination_.isEmpty(); }

    // The shares, one per person in list order, or none.
    std::optional<QStringList> amounts() const;
    // The declaration as it would be sent.
    OrderedJson body(const QStringList &shares) const;
    QString reviewText(const QStringList &shares) const;

    Q_INVOKABLE void chooseDestination(const QString &accountId);
    Q_INVOKABLE void setShare(int index, const QString &value);
    Q_INVOKABLE void removePerson(int index);
    Q_INVOKABLE void addPerson();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    // The form is idle again, while `form` still shows the same opening.
    static void settle(QPointer<ShareMixCreateState> form, qint64 opening);
    struct Person {
        OrderedJson record;
        QString share;
        QString shareError;
    };

    QList<OrderedJson> personalAccounts() const;
    OrderedJson own(const OrderedJson &account) const;
    void ensureCreator();
    void edited();
    void finish(std::optional<OrderedJson> outcome);
    std::optional<ShareMixOperationContext> operationContext() const;
    QCoro::Task<> doAddPerson(QString digits);
    QCoro::Task<> doSubmit();
    QCoro::Task<std::optional<QString>> pin();

    ExpenseContext context_;
    ShareMixFlow *flow_ = nullptr;
    ShareMixService *service_ = nullptr;
    PinAsk pinAsk_;
    QString actorId_;
    std::optional<QString> userType_;
    qint64 revision_ = -1;
    QString active_;
    QString initialReference_;
    bool open_ = false;
    QString title_;
    QString description_;
    QString total_;
    QString reference_;
    QString currency_ = QStringLiteral("USD");
    bool custom_ = false;
    QString destination_;
    QList<Person> people_;
    bool busy_ = false;
    bool confirmed_ = false;
    QString error_;
    QString notice_;
    QString titleError_;
    QString totalError_;
    std::optional<OrderedJson> outcome_;
    qint64 opening_ = 0;
};
