#pragma once

// The platform's fee income per currency and its fee grid, for the
// superadministrator and root only (any other role sees one sentence and
// nothing is read). A rule is edited in a dialog whose every field is an
// exact decimal text: the percentage is divided by 100 on the text, an
// unreadable field is refused before anything is sent, and a refused save
// keeps the dialog open with the service's message.

#include "admin_session_guard.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AdminProvider;
class AuthProvider;

// The open fee rule dialog: the typed texts, the mode and the switch.
class AdminFeeRuleEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par son écran")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString percentage READ percentage WRITE setPercentage NOTIFY changed)
    Q_PROPERTY(QString fixedAmount READ fixedAmount WRITE setFixedAmount NOTIFY changed)
    Q_PROPERTY(QString minFee READ minFee WRITE setMinFee NOTIFY changed)
    Q_PROPERTY(QString maxFee READ maxFee WRITE setMaxFee NOTIFY changed)
    Q_PROPERTY(QString zorvaneShare READ zorvaneShare WRITE setZorvaneShare NOTIFY changed)
    Q_PROPERTY(QString partnerShare READ partnerShare WRITE setPartnerShare NOTIFY changed)
    Q_PROPERTY(QString agencyShare READ agencyShare WRITE setAgencyShare NOTIFY changed)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY changed)

public:
    static inline const QString invalidNumberText = QStringLiteral("Saisissez un nombre valide.");

    explicit AdminFeeRuleEditor(QObject *parent = nullptr);

    bool isOpen() const { return open_; }
    bool isBusy() const { return busy_; }
    QString title() const { return title_; }
    QString errorText() const { return error_; }
    QVariantList modes() const;
    QString mode() const { return mode_; }
    // A word outside the three keeps the previous mode.
    void setMode(const QString &mode);
    QString percentage() const { return percentage_; }
    void setPercentage(const QString &text) { setText(percentage_, text); }
    QString fixedAmount() const { return fixedAmount_; }
    void setFixedAmount(const QString &text) { setText(fixedAmount_, text); }
    QString minFee() const { return minFee_; }
    void setMinFee(const QString &text) { setText(minFee_, text); }
    QString maxFee() const { return maxFee_; }
    void setMaxFee(const QString &text) { setText(maxFee_, text); }
    QString zorvaneShare() const { return zorvaneShare_; }
    void setZorvaneShare(const QString &text) { setText(zorvaneShare_, text); }
    QString partnerShare() const { return partnerShare_; }
    void setPartnerShare(const QString &text) { setText(partnerShare_, text); }
    QString agencyShare() const { return agencyShare_; }
    void setAgencyShare(const QString &text) { setText(agencyShare_, text); }
    bool isActive() const { return active_; }
    void setActive(bool active);

    // Fills the dialog from a rule of the grid and opens it.
    void openFor(const OrderedJson &rule, const QString &title);
    void close();
    void setBusy(bool busy);
    void setError(const QString &text);
    const OrderedJson &rule() const { return rule_; }

    // The update to send, or none (with the refusal in errorText) when a
    // field is not an exact unsigned decimal of at most four decimals.
    std::optional<OrderedJson> update();

Q_SIGNALS:
    void changed();

private:
    void setText(QString &field, const QString &text);

    bool open_ = false;
    bool busy_ = false;
    QString title_;
    QString error_;
    OrderedJson rule_ = OrderedJson::object();
    QString mode_ = QStringLiteral("percentage");
    QString percentage_;
    QString fixedAmount_;
    QString minFee_;
    QString maxFee_;
    QString zorvaneShare_;
    QString partnerShare_;
    QString agencyShare_;
    bool active_ = false;
};

class AdminBillingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // [{currency, text}]
    Q_PROPERTY(QVariantList revenue READ revenue NOTIFY changed)
    Q_PROPERTY(QString rulesCountText READ rulesCountText NOTIFY changed)
    // [{index, key, title, subtitle, active, modeLine, boundsLine, expanded}]
    Q_PROPERTY(QVariantList rules READ rules NOTIFY changed)
    Q_PROPERTY(AdminFeeRuleEditor *editor READ editor CONSTANT)
    // What became of the last change: held for a second root (the service's
    // text), or not confirmed; empty once carried out.
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeHeld READ noticeHeld NOTIFY changed)

public:
    static inline const QString reservedText = QStringLiteral("La facturation est réservée au superadministrateur.");
    static inline const QString uncheckedText =
        QStringLiteral("Résultat à vérifier : la grille est relue avant toute nouvelle modification.");

    explicit AdminBillingScreenState(QObject *parent = nullptr);
    AdminBillingScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminBillingScreenState() override;

    static QString operationLabel(const QString &word);
    static QString modeLabel(const QString &word);

    bool allowed() const;
    bool loading() const { return loading_; }
    QString errorText() const;
    QVariantList revenue() const;
    QString rulesCountText() const;
    QVariantList rules() const;
    AdminFeeRuleEditor *editor() const { return editor_; }
    const QString &noticeText() const { return notice_; }
    bool noticeHeld() const { return noticeHeld_; }

    QCoro::Task<void> loadSummary();
    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void edit(int index);
    QCoro::Task<void> saveEdit();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancelEdit();

Q_SIGNALS:
    void changed();

private:
    void sessionChanged();
    QString currencyOf(const OrderedJson &rule) const;

    QPointer<AdminProvider> admin_;
    QPointer<AuthProvider> auth_;
    AdminFeeRuleEditor *editor_ = nullptr;
    bool loading_ = false;
    QList<OrderedJson> rules_;
    QList<OrderedJson> revenue_;
    QSet<int> expanded_;
    std::optional<QString> localError_;
    qint64 seenGeneration_ = -1;
    quint64 loadGeneration_ = 0;
    AdminViewerKey editKey_;
    QString notice_;
    bool noticeHeld_ = false;
};
