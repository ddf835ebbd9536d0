#pragma once

// What every paged admin page shares: its list controller bound to the
// admin session, the background refresh of the rows shown, the
// confirmation of its changes, the short message at the bottom of the
// screen, and the keys captured before a wait.

#include "admin_page_controller.h"
#include "admin_prompt.h"
#include "admin_session_guard.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <initializer_list>
#include <utility>

#include <memory>
#include <optional>

class AdminProvider;
class AuthProvider;
class BackgroundPageRefresh;

class AdminListScreen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AdminPageController *list READ list CONSTANT)
    Q_PROPERTY(AdminPrompt *confirmation READ confirmation CONSTANT)
    Q_PROPERTY(QString snackText READ snackText NOTIFY changed)
    // The list's loading states as the pages show them: the spinner of a
    // first load, the progress of a later one, the empty state.
    Q_PROPERTY(bool spinnerShown READ spinnerShown NOTIFY changed)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)

public:
    // The admin holder and the signed-in session of the running app.
    static AdminProvider *appAdmin();
    static AuthProvider *appAuth();

    AdminListScreen(AdminProvider *admin, AuthProvider *auth, QObject *parent);
    ~AdminListScreen() override;

    AdminPageController *list() const { return list_; }
    bool spinnerShown() const;
    bool progressShown() const;
    bool emptyShown() const;
    AdminPrompt *confirmation() const { return confirmation_; }
    QString snackText() const { return snackText_; }

Q_SIGNALS:
    void changed();

protected:
    // What the background page refresh re-reads: the page's list, or a
    // page with several lists the one shown.
    virtual QCoro::Task<void> refreshShown();

    // The choices of a filter: {word, label} maps.
    static QVariantList wordOptions(std::initializer_list<std::pair<const char *, const char *>> options);
    // Whether `word` is one of the choices.
    static bool offers(const QVariantList &options, const QString &word);
    // The objects of the loaded answer's array `key` (a summary, ...).
    QList<OrderedJson> answerRows(QStringView key) const;
    // The loaded row whose `key` reads `value`.
    std::optional<OrderedJson> rowOf(const char *key, const QString &value) const;
    AdminViewerKey captureKeys() const;
    bool stillCurrent(const AdminViewerKey &key) const;
    void showSnack(const QString &text);

    QPointer<AdminProvider> admin_;
    QPointer<AuthProvider> auth_;

private:
    AdminPageController *list_ = nullptr;
    AdminPrompt *confirmation_ = nullptr;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    QString snackText_;
    QTimer snackTimer_;
};
