#pragma once

// The root operator's screen of the platform company's own accounts
// ("Comptes Enterprise"), five tabs over four reads: the revenue routes and
// the activation of the revenue accounts 21–50, the reserved slots, the
// account mandates, the partners' commission beneficiaries and the FX
// reserve. Every write is one confirmed action: the operator's PIN in the
// screen's form dialog, sent once for that operator, read as applied or as
// waiting for another root, then a reload. An FX movement leaves its
// record in the preferences before it is sent, so that a lost answer is
// resumed with the same body and key, never sent anew.
//
// Everything is tied to one scope (user, role, active account and its
// context version, session generation): an answer, a dialog or a sheet of
// another scope is dropped.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class BackgroundPageRefresh;
class EnterpriseRevenueService;
class HttpClient;
class MoneyAccountsHolder;
class PreferencesStore;

class EnterpriseRevenueScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Route parameters.
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)

    Q_PROPERTY(bool rootRole READ rootRole NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY changed)
    Q_PROPERTY(QString tabKey READ tabKey NOTIFY changed)
    Q_PROPERTY(QString scopeKey READ scopeKeyText NOTIFY changed)
    // The panels of the current tab: before the reserve search, and after it.
    // [{key, title, text, rows: [{start, end}], buttons: [{action, argument, text, icon, enabled, key}]}]
    Q_PROPERTY(QVariantList headPanels READ headPanels NOTIFY changed)
    Q_PROPERTY(QVariantList tailPanels READ tailPanels NOTIFY changed)
    Q_PROPERTY(QString reserveSearch READ reserveSearch WRITE setReserveSearch NOTIFY changed)
    Q_PROPERTY(QString reserveCountLine READ reserveCountLine NOTIFY changed)
    Q_PROPERTY(QString reserveMoreText READ reserveMoreText NOTIFY changed)

    // The notice at the bottom of the page; "Suivre" opens the four-eyes queue.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool noticeFollow READ noticeFollow NOTIFY changed)

    // The form dialog.
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY changed)
    Q_PROPERTY(QString formTitle READ formTitle NOTIFY changed)
    Q_PROPERTY(QString formDescription READ formDescription NOTIFY changed)
    Q_PROPERTY(QString formMainText READ formMainText NOTIFY changed)
    // [{key, label, choice, items: [{value, text}], pin, numeric, hint, maxLength, value, error, index}]
    Q_PROPERTY(QVariantList formFields READ formFields NOTIFY changed)
    Q_PROPERTY(int formSerial READ formSerial NOTIFY changed)

    // The activation dialog.
    Q_PROPERTY(bool activationOpen READ activationOpen NOTIFY changed)
    Q_PROPERTY(QString activationTitle READ activationTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap activationPreview READ activationPreview NOTIFY changed)
    Q_PROPERTY(QStringList activationBlockers READ activationBlockers NOTIFY changed)
    Q_PROPERTY(bool activationPending READ activationPending NOTIFY changed)
    Q_PROPERTY(bool activationCanPropose READ activationCanPropose NOTIFY changed)

    // The members sheet.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY changed)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY changed)
    // [{title, subtitle, removable, index}]
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY changed)

public:
    explicit EnterpriseRevenueScreenState(QObject *parent = nullptr);
    EnterpriseRevenueScreenState(AuthProvider *auth, MoneyAccountsHolder *accounts, HttpClient *client,
                                 PreferencesStore *preferences, QObject *parent = nullptr);
    ~EnterpriseRevenueScreenState() override;

    static constexpr int noticeMs = 4000;
    static constexpr int reservePage = 50;

    int initialTab() const { return initialTab_; }
    void setInitialTab(int tab);
    QString account() const { return account_.value_or(QString()); }
    void setAccount(const QString &account);

    bool rootRole() const;
    bool loading() const { return loading_; }
    bool refreshing() const { return refreshing_; }
    bool busy() const { return busy_; }
    bool loaded() const { return loaded_; }
    QString errorText() const { return errorText_.value_or(QString()); }
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int tab);
    QString tabKey() const;
    QString scopeKeyText() const { return scopeKey_.value_or(QString()); }
    int generation() const { return generation_; }

    QVariantList headPanels() const;
    QVariantList tailPanels() const;
    QString reserveSearch() const { return reserveSearch_; }
    void setReserveSearch(const QString &text);
    int visibleReserves() const { return visibleReserves_; }
    QString reserveCountLine() const;
    QString reserveMoreText() const;

    QString notice() const { return notice_; }
    bool noticeFollow() const { return noticeFollow_; }

    bool formOpen() const { return form_.has_value(); }
    QString formTitle() const;
    QString formDescription() const;
    QString formMainText() const;
    QVariantList formFields() const;
    int formSerial() const { return formSerial_; }

    bool activationOpen() const { return activationOpen_; }
    QString activationTitle() const;
    QVariantMap activationPreview() const { return preview_.value_or(QVariantMap()); }
    QStringList activationBlockers() const;
    bool activationPending() const;
    bool activationCanPropose() const;

    bool sheetOpen() const { return sheet_.has_value(); }
    QString sheetTitle() const;
    QVariantList sheetRows() const;

    // What the tabs read.
    const QVariantList &moneyAccounts() const { return moneyAccounts_; }
    QVariantList routes() const;
    bool circuitEnabled() const { return circuitEnabled_; }
    std::optional<QVariantMap> pendingFx() const { return pendingFx_; }
    std::optional<QVariantMap> preflight() const { return preflight_; }

    // The load; `silent` shows no notice on a failure.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> reload(bool silent);
    // The page read again after a write, then the screen out of busy.
    QCoro::Task<void> reloadAfterWrite();
    QCoro::Task<void> refreshPageInBackground();

    // A button of a panel.
    Q_INVOKABLE void trigger(const QString &action, const QString &argument);
    Q_INVOKABLE void showMoreReserves();

    Q_INVOKABLE void setFormValue(const QString &key, const QString &text);
    Q_INVOKABLE void acceptForm();
    Q_INVOKABLE void cancelForm();
    Q_INVOKABLE void closeActivation(bool propose);
    Q_INVOKABLE void sheetPropose();
    Q_INVOKABLE void sheetRevoke(int index);
    Q_INVOKABLE void closeSheet();
    Q_INVOKABLE void dismissNotice();

Q_SIGNALS:
    void changed();
    // A route to push on the page's navigation stack.
    void navigationRequested(const QString &path);

private:
    // A read for the page's `scope`: none when the page is gone, its scope
    // moved, or the read failed (then shown as a notice).
    QCoro::Task<std::optional<QVariantMap>> readInScope(QString scope, QCoro::Task<QVariantMap> reading);
    struct Field {
        QString key;
        QString label;
        std::optional<QVariantList> items;
        bool pin = false;
        bool numeric = false;
        bool required = false;
        QString hint;
        int maxLength = 0;
        int minLength = 0;
    };
    using FormResult = std::optional<QVariantMap>;
    using FormDone = std::function<void(FormResult)>;
    struct Form {
        QString title;
        QList<Field> fields;
        QString description;
        QVariantMap values;
        QVariantMap errors;
        QString scope;
        FormDone done;
    };
    struct Action {
        QString path;
        QVariantMap body;
        QString title;
        QString message;
        bool fx = false;
    };
    struct Sheet {
        QVariantMap account;
        QVariantList members;
        QString scope;
    };

    QString currentScope() const;
    QString actorNow() const;
    void applyScope();
    void showNotice(const QString &text, bool follow = false);
    void openForm(const QString &title, QList<Field> fields, const QString &description, FormDone done);
    void openPin(const QString &title, const QString &message, std::function<void(QString)> done);
    void perform(Action action);
    QCoro::Task<void> doPerform(Action action, QString pin, QString scope, QString actor);
    using ServiceRead = std::function<QCoro::Task<QVariantMap>(const EnterpriseRevenueService &)>;
    // A read of the service for the page's scope `scope`: its answer while
    // the page lives and keeps that scope; none otherwise, or when it failed
    // (the failure then shown as a notice while the scope holds).
    QCoro::Task<std::optional<QVariantMap>> scopedRead(QString scope, ServiceRead read);
    QCoro::Task<void> doPreflight();
    QCoro::Task<void> doPrepareActivation();
    QCoro::Task<void> doInspect(QVariantMap account);
    QCoro::Task<void> doMembers(QVariantMap account);
    QCoro::Task<void> doFindAgents(QVariantMap account, QVariantMap values, QString scope);
    void assignRoute(const QVariantMap &route);
    void publishRoute(const QVariantMap &route);
    void activateCircuit();
    void grant(const QVariantMap &account, const QString &scope);
    void requestRevoke(const QVariantMap &account, const QVariantMap &member, const QString &scope);
    void chooseCommission(bool bank, const QVariantMap &partner);
    void fund();
    void resumeFx();
    QVariantMap accountById(const QString &id) const;
    QVariantMap activationPanel() const;
    QVariantList recettesPanels() const;
    QVariantList mandatePanels() const;
    QVariantList partnerPanels() const;
    QVariantList treasuryPanels() const;

    QPointer<AuthProvider> auth_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<QObject> accountsObject_;
    QPointer<HttpClient> client_;
    PreferencesStore *preferences_ = nullptr;
    std::shared_ptr<EnterpriseRevenueService> service_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;

    int initialTab_ = 0;
    std::optional<QString> account_;
    std::optional<QString> scopeKey_;
    std::optional<QString> actorId_;
    std::optional<QString> errorText_;
    bool loading_ = true;
    bool refreshing_ = false;
    bool loaded_ = false;
    bool busy_ = false;
    int generation_ = 0;
    int tabIndex_ = 0;
    QString reserveSearch_;
    int visibleReserves_ = reservePage;
    bool circuitEnabled_ = false;
    QVariantList moneyAccounts_;
    QVariantList routes_;
    QStringList statementTargets_;
    QVariantList bankCommissions_;
    QVariantList agencyCommissions_;
    QVariantList commissionAccounts_;
    QVariantList fxPositions_;
    std::optional<QVariantMap> preflight_;
    std::optional<QVariantMap> pendingFx_;
    std::optional<QVariantMap> preview_;

    QString notice_;
    bool noticeFollow_ = false;
    QTimer noticeTimer_;

    std::optional<Form> form_;
    int formSerial_ = 0;
    bool activationOpen_ = false;
    QString activationScope_;
    std::optional<Sheet> sheet_;
};
