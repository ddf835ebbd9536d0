#pragma once

// The loan proposal form of the debt page: the proposer's role, the
// currency, the other person (a contact, a scanned QR or, for a lender, a
// typed account number) verified by the service, the user's own personal
// money account, the amount, the rate when the service offers interest, the
// due day, the reason and automatic collection when offered. "Vérifier les
// conditions" checks the fields, has the service quote the terms, checks
// that they name the very person verified, shows them, and signs the
// proposal with the PIN. Every step runs as one action of the page, under
// the check that the session and the money account are still the same.

#include "client/json/ordered_json.h"
#include "personal/contacts/contact_picker_state.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/trust/debt_service.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DebtScreenState;

class DebtProposalForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Formulaire de la page Dette")

    Q_PROPERTY(bool lender READ lender NOTIFY changed)
    // Opened from a contact without a role: "Votre rôle" may be changed.
    Q_PROPERTY(bool roleChoosable READ roleChoosable NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

    // The other person: chosen (not verified yet), verified (the card), or
    // the contact the page was opened with.
    Q_PROPERTY(bool targetChosen READ targetChosen NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(QString counterpartyName READ counterpartyName NOTIFY changed)
    Q_PROPERTY(QString counterpartyAccount READ counterpartyAccount NOTIFY changed)
    Q_PROPERTY(QString contactLine READ contactLine NOTIFY changed)

    // The user's spendable personal money accounts ({value, text}) and the
    // index of the one in effect (-1: none).
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex NOTIFY changed)

    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText WRITE setRateText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY changed)
    Q_PROPERTY(bool interestEnabled READ interestEnabled NOTIFY changed)
    Q_PROPERTY(QString rateHelp READ rateHelp NOTIFY changed)
    Q_PROPERTY(bool automaticOffered READ automaticOffered NOTIFY changed)
    Q_PROPERTY(QString automaticText READ automaticText CONSTANT)

    // The due day: the button's text and the picker's bounds.
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)
    Q_PROPERTY(QDate pickerEarliest READ pickerEarliest NOTIFY changed)
    Q_PROPERTY(QDate pickerLatest READ pickerLatest NOTIFY changed)
    Q_PROPERTY(QDate pickerStart READ pickerStart NOTIFY changed)

    // The checks of the last press, under their fields.
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString rateError READ rateError NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)

    // "Compte de l’emprunteur": open, turned into "Session modifiée", and
    // its field's error.
    Q_PROPERTY(bool numberOpen READ numberOpen NOTIFY changed)
    Q_PROPERTY(bool numberStale READ numberStale NOTIFY changed)
    Q_PROPERTY(QString numberError READ numberError NOTIFY changed)
    // The contact picker of this choice and whether it is open.
    Q_PROPERTY(ZorvaneContactPickerState *contactPicker READ contactPicker NOTIFY changed)
    Q_PROPERTY(bool contactPickerOpen READ contactPickerOpen NOTIFY changed)
    // The scanner sheet is asked for by scanRequested; its texts.
    Q_PROPERTY(bool scanOpen READ scanOpen NOTIFY changed)
    Q_PROPERTY(QString scanTitle READ scanTitle NOTIFY changed)

public:
    explicit DebtProposalForm(DebtScreenState &screen);
    ~DebtProposalForm() override;

    static QString accountChangedText();
    static QString contactChangedText();

    // A fresh form for the page's inputs: the route's role (else a
    // borrower) and the contact it was opened with as the target.
    void reset();

    bool lender() const { return lender_; }
    bool roleChoosable() const;
    QString currency() const { return currency_; }
    bool busy() const;
    bool targetChosen() const { return target_.isObject(); }
    bool verified() const { return counterparty_.has_value(); }
    QString counterpartyName() const;
    QString counterpartyAccount() const;
    QString contactLine() const;
    QVariantList accounts() const;
    int accountIndex() const;
    // The account in effect: the user's choice while it is still offered,
    // else the active account when offered, else the only one offered.
    QString ownAccountId() const;
    QString amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString rateText() const { return rateText_; }
    void setRateText(const QString &text);
    QString noteText() const { return noteText_; }
    void setNoteText(const QString &text);
    bool automatic() const { return automatic_; }
    void setAutomatic(bool on);
    bool interestEnabled() const;
    QString rateHelp() const;
    bool automaticOffered() const;
    static QString automaticText();
    std::optional<QDate> dueDate() const { return due_; }
    QString dueText() const;
    bool pickerOpen() const { return pickerOpen_; }
    QDate pickerEarliest() const;
    QDate pickerLatest() const;
    QDate pickerStart() const;
    QString amountError() const { return amountError_; }
    QString rateError() const { return rateError_; }
    QString accountError() const { return accountError_; }
    bool canVerify() const;
    bool numberOpen() const { return numberOpen_; }
    bool numberStale() const;
    QString numberError() const { return numberError_; }
    ZorvaneContactPickerState *contactPicker() const { return picker_; }
    bool contactPickerOpen() const { return contactOpen_; }
    bool scanOpen() const { return scanOpen_; }
    QString scanTitle() const;
    // The target as it will be sent (contact_id, or counterparty_reference
    // and counterparty_source), null when none.
    const OrderedJson &target() const { return target_; }

    // "Votre rôle": true for "Je propose de prêter".
    Q_INVOKABLE void changeRole(bool lender);
    Q_INVOKABLE void changeCurrency(const QString &currency);
    Q_INVOKABLE void chooseAccount(const QString &accountId);
    Q_INVOKABLE void chooseContact();
    Q_INVOKABLE void scanCounterparty();
    Q_INVOKABLE void enterAccountNumber();
    // "Vérifier le compte": false with the field's error when the text is
    // no account number.
    Q_INVOKABLE bool submitNumber(const QString &text);
    // "Fermer" or a tap outside.
    Q_INVOKABLE void closeNumber();
    Q_INVOKABLE void closeContactPicker();
    Q_INVOKABLE void acceptScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void dismissScan();
    Q_INVOKABLE void openDuePicker();
    // An invalid day closes the picker without a choice.
    Q_INVOKABLE void pickDate(const QDate &day);
    // "Vérifier les conditions".
    Q_INVOKABLE void propose();

Q_SIGNALS:
    void changed();
    void scanRequested();
    void numberAnswered(QString number);
    void contactAnswered(QString contactId);
    void scanAnswered();

private:
    enum class Step { contact, scan, number, reverify, propose };
    void start(Step step, OrderedJson body);
    QCoro::Task<void> run(Step step, OrderedJson body);
    QCoro::Task<void> pickContact(std::function<bool()> check);
    QCoro::Task<void> scan(std::function<bool()> check);
    QCoro::Task<void> typeNumber(std::function<bool()> check);
    QCoro::Task<void> submit(OrderedJson body, std::function<bool()> check);
    // The verified person for `target` in the current currency, or nothing
    // once the action's check failed.
    QCoro::Task<std::optional<DebtCounterparty>> resolve(OrderedJson target, std::function<bool()> check);
    void clearTarget();
    QList<OrderedJson> spendable() const;
    void answered(const RentContact &contact);

    DebtScreenState &screen_;
    bool lender_ = false;
    QString currency_ = QStringLiteral("USD");
    QString chosenAccount_;
    OrderedJson target_;
    std::optional<DebtCounterparty> counterparty_;
    std::optional<QDate> due_;
    bool automatic_ = false;
    QString amountText_;
    QString rateText_;
    QString noteText_;
    QString amountError_;
    QString rateError_;
    QString accountError_;
    bool pickerOpen_ = false;
    bool numberOpen_ = false;
    QString numberError_;
    std::function<bool()> numberCheck_;
    bool contactOpen_ = false;
    QPointer<ZorvaneContactPickerState> picker_;
    bool scanOpen_ = false;
    std::optional<QString> scanned_;
    bool scannedTarget_ = false;
};
