#pragma once

// The targeted vouchers page, for the issuer (`/targeted-vouchers`) or the
// partner merchant (`/merchant/targeted-vouchers`). The issuer chooses his
// organisation, the account to debit and the merchant, describes the kit
// and the beneficiaries ("quantité | article", "référence | nom complet"),
// reviews the service's quote and funds the batch as a money step (the
// shared review and PIN card, the organisation's balance checked against
// the total before the PIN, one outcome told with its receipt) sent as one
// financial intent, whose key is made with the quote and kept until the
// service names the batch. The merchant checks a code, takes the voucher
// in charge after checking the beneficiary's identity, confirms the kit
// handed over, or, as a manager, closes another staff member's claim. The
// page belongs to the user signed in: a change of user clears it.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/savings/savings_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class TargetedVouchersScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool merchantView READ merchantView WRITE setMerchantView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Issuer.
    Q_PROPERTY(QStringList organizations READ organizationNames NOTIFY changed)
    Q_PROPERTY(int organizationIndex READ organizationIndex NOTIFY changed)
    Q_PROPERTY(QStringList accounts READ accountNames NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex NOTIFY changed)
    Q_PROPERTY(QStringList merchants READ merchantNames NOTIFY changed)
    Q_PROPERTY(int merchantIndex READ merchantIndex NOTIFY changed)
    Q_PROPERTY(QString batchTitle READ batchTitle WRITE setBatchTitle NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex WRITE setCurrencyIndex NOTIFY changed)
    Q_PROPERTY(QString unitAmount READ unitAmount WRITE setUnitAmount NOTIFY changed)
    Q_PROPERTY(QString validity READ validity WRITE setValidity NOTIFY changed)
    Q_PROPERTY(QString items READ items WRITE setItems NOTIFY changed)
    Q_PROPERTY(QString beneficiaries READ beneficiaries WRITE setBeneficiaries NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QVariantList batches READ batchRows NOTIFY changed)
    Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY changed)
    Q_PROPERTY(QStringList quoteLines READ quoteLines NOTIFY changed)
    Q_PROPERTY(bool hasBatch READ hasBatch NOTIFY changed)
    Q_PROPERTY(QStringList batchLines READ batchLines NOTIFY changed)
    Q_PROPERTY(QVariantList vouchers READ voucherRows NOTIFY changed)
    Q_PROPERTY(bool canExpire READ canExpire NOTIFY changed)
    Q_PROPERTY(QString copiedText READ copiedText NOTIFY changed)
    // Merchant.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool identityChecked READ identityChecked WRITE setIdentityChecked NOTIFY changed)
    Q_PROPERTY(bool deliveredChecked READ deliveredChecked WRITE setDeliveredChecked NOTIFY changed)
    Q_PROPERTY(bool nothingChecked READ nothingChecked WRITE setNothingChecked NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QStringList previewLines READ previewLines NOTIFY changed)
    Q_PROPERTY(QString previewNotice READ previewNotice NOTIFY changed)
    Q_PROPERTY(bool canClaim READ canClaim NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool canRelease READ canRelease NOTIFY changed)
    Q_PROPERTY(QVariantList claims READ claimRows NOTIFY changed)
    // The told outcome of a batch funded, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString signedOutText = QStringLiteral("Reconnectez-vous pour continuer.");
    static inline const QString fallbackText =
        QStringLiteral("Résultat indisponible. Actualisez l’historique avant de créer un nouvel envoi.");
    static inline const QString noAnswerText = QStringLiteral("Réponse indisponible.");
    static inline const QString actionText = QStringLiteral("Action indisponible. Réessayez.");
    static inline const QString itemsText = QStringLiteral("Chaque article doit suivre le format « quantité | article ».");
    static inline const QString beneficiariesText =
        QStringLiteral("Chaque bénéficiaire doit suivre le format « référence | nom complet ».");
    static inline const QString recoveryText = QStringLiteral("Consultez la reprise des paiements.");
    static inline const QString pinSubtitle = QStringLiteral("Utilisez votre propre PIN de transaction.");
    static inline const QString noPartnershipText =
        QStringLiteral("Aucun partenariat de bons ciblés n’est habilité pour vos organisations.");
    static inline const QString staleVoucherText =
        QStringLiteral("Ce bon n’est plus dans l’état attendu. Vérifiez son code à nouveau.");
    static inline const QString reconciliationText =
        QStringLiteral("Certaines restitutions attendent un rapprochement du compte source.");

    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    using Clipboard = std::function<void(QString)>;

    explicit TargetedVouchersScreenState(QObject *parent = nullptr);
    TargetedVouchersScreenState(SavingsContext context, QObject *parent = nullptr);

    // A test's PIN: the batch's step asks it in place of the shared card
    // (its review taken as read, or answered by `setStepReview`).
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinScripted_ = true;
    }
    void setStepReview(decltype(MoneyStep::askReview) review) { stepReview_ = std::move(review); }
    void setClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    bool merchantView() const { return merchantView_; }
    void setMerchantView(bool on);
    QString title() const { return merchantView_ ? QStringLiteral("Remettre un kit") : QStringLiteral("Bons ciblés"); }
    bool signedIn() const { return actor_.has_value(); }
    bool busy() const { return busy_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    QString errorText() const { return error_.value_or(QString()); }

    QStringList organizationNames() const;
    int organizationIndex() const;
    QStringList accountNames() const;
    int accountIndex() const;
    QStringList merchantNames() const;
    int merchantIndex() const;
    const QString &batchTitle() const { return batchTitle_; }
    void setBatchTitle(const QString &text) { setText(batchTitle_, text); }
    int currencyIndex() const { return currency_ == u"USD" ? 1 : 0; }
    void setCurrencyIndex(int index);
    const QString &unitAmount() const { return unitAmount_; }
    void setUnitAmount(const QString &text) { setText(unitAmount_, text); }
    const QString &validity() const { return validity_; }
    void setValidity(const QString &text) { setText(validity_, text); }
    const QString &items() const { return items_; }
    void setItems(const QString &text) { setText(items_, text); }
    const QString &beneficiaries() const { return beneficiaries_; }
    void setBeneficiaries(const QString &text) { setText(beneficiaries_, text); }
    bool canPrepare() const { return !busy_ && accountId_ && merchantId_; }
    bool hasOrganizations() const { return !organizations_.isEmpty(); }
    QVariantList batchRows() const;
    bool hasQuote() const { return quote_.has_value(); }
    QStringList quoteLines() const;
    const std::optional<QString> &issueKey() const { return issueKey_; }
    bool hasBatch() const { return batch_.has_value(); }
    QStringList batchLines() const;
    QVariantList voucherRows() const;
    bool canExpire() const;
    QString copiedText() const { return copied_ ? QStringLiteral("Code copié. Transmettez-le uniquement au bénéficiaire.") : QString(); }

    const QString &code() const { return code_; }
    void setCode(const QString &text);
    const QString &reason() const { return reason_; }
    void setReason(const QString &text) { setText(reason_, text); }
    bool identityChecked() const { return identity_; }
    void setIdentityChecked(bool on) { setFlag(identity_, on); }
    bool deliveredChecked() const { return delivered_; }
    void setDeliveredChecked(bool on) { setFlag(delivered_, on); }
    bool nothingChecked() const { return nothing_; }
    void setNothingChecked(bool on) { setFlag(nothing_, on); }
    bool hasPreview() const { return preview_.has_value(); }
    QStringList previewLines() const;
    // "Résultat à vérifier" while the voucher shown waits for a new check
    // of its code after an action whose outcome was not confirmed.
    QString previewNotice() const;
    bool canClaim() const;
    bool canConfirm() const;
    bool canRelease() const;
    QVariantList claimRows() const;

    // "quantité | article" lines: each line trimmed, blank lines dropped,
    // exactly two non-empty parts around one "|"; else `message`.
    static QList<std::pair<QString, QString>> lines(const QString &text, const QString &message);
    // A voucher's status as people read it.
    static QString statusLabel(const OrderedJson &voucher);
    // The item a voucher's merchant actions act on.
    static QString voucherItem(const QString &voucherId);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectOrganization(int index);
    Q_INVOKABLE void selectAccount(int index);
    Q_INVOKABLE void selectMerchant(int index);
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void backToForm();
    Q_INVOKABLE void issue();
    Q_INVOKABLE void openBatch(int index);
    Q_INVOKABLE void closeBatch();
    Q_INVOKABLE void expireBatch();
    Q_INVOKABLE void copyCode(int index);
    Q_INVOKABLE void lookup();
    Q_INVOKABLE void claim();
    Q_INVOKABLE void confirmDelivery();
    Q_INVOKABLE void release();
    Q_INVOKABLE void openClaim(int index);

Q_SIGNALS:
    void changed();

private:
    enum class Act { reload, prepare, batch, expire, lookup, claim };
    std::optional<QString> signedInActor() const;
    void sessionChanged();
    void clear();
    bool sameSession(qint64 generation, const QString &actor) const;
    void setText(QString &field, const QString &text);
    void setFlag(bool &field, bool on);
    void start(Act act, int index = -1);
    QCoro::Task<void> run(Act act, int index);
    QCoro::Task<void> act(Act act, int index, QString actor, qint64 generation);
    // A read of the service at `path` (a GET, or a read step's POST with
    // its body): its whole answer, while the session is the same.
    QCoro::Task<OrderedJson> read(QString path, std::optional<OrderedJson> body, qint64 generation);
    // A read of this feature (a GET, a quote, a check of a code), and a
    // write through the write door on `item`; both give the answer's `data`.
    QCoro::Task<OrderedJson> request(QString path, std::optional<OrderedJson> body, qint64 generation);
    QCoro::Task<OrderedJson> write(QString path, OrderedJson body, QString item, qint64 generation);
    bool previewHeld() const;
    QCoro::Task<void> issueTask();
    // The batch's money step under the quote held and its key.
    MoneyStep issueStep(const OrderedJson &quote, const QString &key, std::function<bool()> still);
    // The organisation's record (its balances), read for the step.
    QCoro::Task<OrderedJson> organizationRecord(QString organizationId, qint64 generation);
    // The batch named by an issue shown, the quote and its key dropped.
    QCoro::Task<void> showIssued(QString batchId, qint64 generation);
    // The issue of `quoteId` refused for good: its key ends and the quote
    // held takes a new one.
    QCoro::Task<void> renewIssueKey(QString quoteId, qint64 generation);
    // The kit handed over (its value paid to the merchant) or the claim
    // closed (back to the issuer), as a money step.
    QCoro::Task<void> settleTask(bool delivered);
    // The step `make` builds for the session of the press, run through the
    // page's told outcome.
    QCoro::Task<void> runStep(std::function<MoneyStep(std::function<bool()> still)> make);
    MoneyStep settleStep(bool delivered, const OrderedJson &voucher, std::function<bool()> still);
    // The voucher shown, read again: by its code, else among the claims
    // (an empty object when it is no longer there).
    QCoro::Task<OrderedJson> voucherAgain(QString voucherId, QString voucherCode, qint64 generation);
    // A test's review and PIN in place of the shared card.
    void scripted(MoneyStep &step) const;
    QCoro::Task<std::optional<QString>> pin(QString title, qint64 generation, QString actor);
    QCoro::Task<void> merchantAction(QString word, OrderedJson body, QString pinTitle, QString actor, qint64 generation);
    void keepChoices();
    void chooseOrganization(int index);
    const OrderedJson *organization() const;

    SavingsContext context_;
    PinAsk pinAsk_;
    bool pinScripted_ = false;
    decltype(MoneyStep::askReview) stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    Clipboard clipboard_;
    bool merchantView_ = false;
    std::optional<QString> actor_;
    qint64 generation_ = 0;
    bool busy_ = false;
    std::optional<QString> error_;
    QList<OrderedJson> organizations_;
    QList<OrderedJson> batches_;
    QList<OrderedJson> claims_;
    std::optional<QString> organizationId_;
    std::optional<QString> accountId_;
    std::optional<QString> merchantId_;
    QString batchTitle_;
    QString currency_ = QStringLiteral("CDF");
    QString unitAmount_;
    QString validity_ = QStringLiteral("30");
    QString items_;
    QString beneficiaries_;
    std::optional<OrderedJson> quote_;
    std::optional<QString> issueKey_;
    QString issueQuoteId_;
    std::optional<OrderedJson> batch_;
    bool copied_ = false;
    QString code_;
    QString reason_;
    bool identity_ = false;
    bool delivered_ = false;
    bool nothing_ = false;
    std::optional<OrderedJson> preview_;
};
