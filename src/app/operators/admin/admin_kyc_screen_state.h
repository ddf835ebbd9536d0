#pragma once

// The administrators' queue of identity dossiers: a status filter always
// sent ("all" included), pages of dossiers with their identity data and
// document files, and the three decisions (review, rejection with a
// reason, approval), each confirmed first and one at a time per dossier.
// A change of admin session or viewer during a dialog or a request drops
// its result silently.

#include "admin_list_screen.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AdminProvider;
class AuthProvider;
class HttpClient;
class UrlLauncher;

class AdminKycScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPrompt *reasonDialog READ reasonDialog CONSTANT)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    // [{userId, key, title, subtitle, statusLabel, statusTone, chips: [text],
    //   documents: [{label, path}], busy, expanded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    // The document viewer: open while a scan is read or shown in the
    // program; a file it cannot show (a PDF) goes to the computer's viewer.
    Q_PROPERTY(bool documentOpen READ documentOpen NOTIFY documentChanged)
    Q_PROPERTY(bool documentLoading READ documentLoading NOTIFY documentChanged)
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY documentChanged)
    Q_PROPERTY(QImage documentImage READ documentImage NOTIFY documentChanged)

public:
    // Said at the reason's field when a rejection is asked without one.
    static inline const QString reasonRequiredText = QStringLiteral("Indiquez le motif du rejet.");

    explicit AdminKycScreenState(QObject *parent = nullptr);
    AdminKycScreenState(AdminProvider *admin, AuthProvider *auth, HttpClient *client, UrlLauncher *launcher,
                        QObject *parent = nullptr);
    ~AdminKycScreenState() override;

    AdminPrompt *reasonDialog() const { return reasonDialog_; }
    QString statusFilter() const { return statusFilter_; }
    QVariantList filters() const;
    QVariantList rows() const;
    bool emptyShown() const;
    bool isBusy(const QString &userId) const { return busy_.contains(userId); }

    QCoro::Task<void> loadDossiers();
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseFilter(const QString &word);
    Q_INVOKABLE void toggle(const QString &userId);
    QCoro::Task<void> updateStatus(QString userId, QString status);
    Q_INVOKABLE void decide(const QString &userId, const QString &status);
    // The absolute address of a stored file, as the service serves it.
    QString fileUrl(const QString &path) const;
    Q_INVOKABLE void openDocument(const QString &path, const QString &label = QString());
    Q_INVOKABLE void closeDocument();
    bool documentOpen() const { return documentOpen_; }
    bool documentLoading() const { return documentLoading_; }
    const QString &documentTitle() const { return documentTitle_; }
    const QImage &documentImage() const { return documentImage_; }
    // The largest scan read, in bytes.
    static constexpr qint64 maxDocumentBytes = qint64(15) * 1024 * 1024;

Q_SIGNALS:
    void documentChanged();

private:
    QCoro::Task<void> readDocument(QString path, quint64 generation);
    // The computer's own viewer, or the page says why nothing opens.
    void openElsewhere(const QString &path);

    HttpClient *client_ = nullptr;
    bool documentOpen_ = false;
    bool documentLoading_ = false;
    QString documentTitle_;
    QImage documentImage_;
    quint64 documentGeneration_ = 0;
    QPointer<UrlLauncher> launcher_;
    AdminPrompt *reasonDialog_ = nullptr;
    QString statusFilter_ = QStringLiteral("pending");
    QSet<QString> busy_;
    QSet<QString> expanded_;
};
