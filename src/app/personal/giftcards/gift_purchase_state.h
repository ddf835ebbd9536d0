#pragma once

// The purchase of a gift, by an amount at a partner or by a product of a
// merchant's catalogue: the beneficiary checked by his 15-digit account for
// one currency (and, opened for a contact, matching that contact), one of
// the donor's personal Money accounts as the source, the terms, the quote
// reviewed, the PIN and one financial intent. The dialog is bound to the
// session, the money-accounts revision and the active account it opened
// under; the partner picker, to the signed-in user.

#include "personal/giftcards/gift_context.h"
#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class GiftCardService;

class GiftPartnerPickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    GiftPartnerPickerState(GiftContext context, const GiftCardService *service, QObject *parent);

    // The chosen partner or product, or none.
    QCoro::Task<std::optional<OrderedJson>> pick(QString actorId, std::optional<QString> userType, bool productMode);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QVariantList rows() const;
    const QList<OrderedJson> &records() const { return rows_; }
    bool loading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    QString errorText() const { return error_; }
    QString emptyText() const;

    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    QCoro::Task<> doLoad();

    GiftContext context_;
    const GiftCardService *service_;
    QString actorId_;
    std::optional<QString> userType_;
    bool productMode_ = false;
    QList<OrderedJson> rows_;
    int offset_ = 0;
    bool loading_ = false;
    bool hasMore_ = false;
    QString error_;
    std::optional<OrderedJson> chosen_;
    bool open_ = false;
    qint64 opening_ = 0;
};

class GiftPurchaseState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(bool productMode READ productMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString partnerLabel READ partnerLabel NOTIFY changed)
    Q_PROPERTY(QString productText READ productText NOTIFY changed)
    Q_PROPERTY(QString beneficiaryNumber READ beneficiaryNumber WRITE setBeneficiaryNumber NOTIFY changed)
    Q_PROPERTY(QString beneficiaryText READ beneficiaryText NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The funding's told outcome (a refusal keeps the form, its fields
    // kept; a success closes it, told on the gift's page).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    static inline const QString changedProductText =
        QStringLiteral("Les informations du cadeau ont changé. Choisissez à nouveau le produit.");

    GiftPurchaseState(GiftContext context, const GiftCardService *service, GiftPartnerPickerState *picker,
                      QObject *parent);
    ~GiftPurchaseState() override;

    // Opens the dialog; `contactNumber` pre-fills the beneficiary.
    void start(QString actorId, std::optional<QString> userType, QString contactNumber, bool productMode,
               qint64 generation);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    bool productMode() const { return productMode_; }
    QString title() const;
    QString partnerLabel() const;
    QString productText() const;
    QString beneficiaryNumber() const { return number_; }
    void setBeneficiaryNumber(const QString &number);
    QString beneficiaryText() const;
    bool checked() const { return checked_.has_value(); }
    QVariantList sources() const;
    int sourceIndex() const;
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString amountText() const { return amount_; }
    void setAmountText(const QString &amount);
    QString amountError() const;
    QString message() const { return message_; }
    void setMessage(const QString &message);
    QString termsText() const;
    bool termsAccepted() const { return terms_; }
    void setTermsAccepted(bool accepted);
    bool busy() const { return busy_ || outcome_->busy(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // The review and PIN of the funding (a test's; the shared dialogs when
    // empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    QString errorText() const { return error_; }
    bool canSubmit() const;

    Q_INVOKABLE void choosePartner();
    Q_INVOKABLE void chooseSource(int index);
    Q_INVOKABLE void previewBeneficiary();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

    QCoro::Task<> doChoosePartner();
    QCoro::Task<> doPreview();
    QCoro::Task<> doSubmit();

Q_SIGNALS:
    void changed();
    // A gift was funded.
    void purchased(const QString &giftId, qint64 generation);

private:
    QList<OrderedJson> personalAccounts() const;
    std::optional<QString> chosenSource() const;
    void fail(std::exception_ptr failure);
    // The review of the funding quote `quote`, into `step`.
    void review(MoneyStep &step, const OrderedJson &quote, bool productMode) const;

    GiftContext context_;
    const GiftCardService *service_;
    QPointer<GiftPartnerPickerState> picker_;
    QString actorId_;
    std::optional<QString> userType_;
    QString contact_;
    bool productMode_ = false;
    qint64 generation_ = 0;
    qint64 revision_ = 0;
    std::optional<QString> active_;
    std::optional<QString> source_;
    std::optional<OrderedJson> chosen_;
    std::optional<OrderedJson> checked_;
    QString number_;
    QString currency_ = QStringLiteral("USD");
    QString amount_;
    QString message_;
    bool terms_ = false;
    bool busy_ = false;
    bool open_ = false;
    QString error_;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
};
