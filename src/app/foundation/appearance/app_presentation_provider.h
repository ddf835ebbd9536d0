#pragma once

// The presentation held for the whole session: the public document in
// force, which every theme is built from, and root's document, which only
// the root appearance screens read and save. The public one is restored
// from the preferences, refreshed from the service and cached each time a
// new one is adopted; root's edits are saved against the document's
// revision and count only when the service answers a saved document of at
// least that revision that holds what was sent.
//
// Every answer is applied only while the generation it started under is
// still current; after disposal nothing changes any more.

#include "foundation/shell/holder_interfaces.h"
#include "theme/app_presentation.h"
#include "theme/lazy_preferences.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class PreferencesStore;

// What a root save ended in: ok with its text, or refused with the text to
// show (none when the save was refused or overtaken: nothing to show).
class PresentationSaveResult
{
public:
    static PresentationSaveResult saved();
    static PresentationSaveResult silent();
    static PresentationSaveResult failed(QString message);
    static PresentationSaveResult unconfirmed();
    static PresentationSaveResult fontsNotEmbedded();

    bool ok() const { return ok_; }
    const std::optional<QString> &message() const { return message_; }
    bool operator==(const PresentationSaveResult &) const = default;

private:
    PresentationSaveResult(bool ok, std::optional<QString> message);
    bool ok_ = false;
    std::optional<QString> message_;
};

class AppPresentationProvider : public QObject, public AppPresentationHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application object.")
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool rootLoading READ isRootLoading NOTIFY changed)
    Q_PROPERTY(bool hasRootStyle READ hasRootStyle NOTIFY changed)
    Q_PROPERTY(QString rootError READ rootErrorText NOTIFY changed)

public:
    using PreferencesOpener = LazyPreferences::Opener;
    // Answers whether the calling screen still serves the same root session.
    using CurrentCheck = std::function<bool()>;

    static QString cacheKey();
    static QString publicPath();
    static QString rootPath();

    AppPresentationProvider(HttpClient &client, PreferencesOpener preferences, QObject *parent = nullptr);
    ~AppPresentationProvider() override;

    const AppPresentation &presentation() const { return presentation_; }
    const std::optional<AppPresentation> &rootStyle() const { return rootStyle_; }
    int revision() const { return presentation_.revision(); }
    bool isRefreshing() const { return refreshing_; }
    bool isSaving() const { return saving_; }
    bool isRootLoading() const { return rootLoading_; }
    bool hasRootStyle() const { return rootStyle_.has_value(); }
    const std::optional<QString> &rootError() const { return rootError_; }
    QString rootErrorText() const { return rootError_.value_or(QString()); }
    bool isDisposed() const { return disposed_; }

    // Reads the cached presentation, once; never fails.
    void restore();
    // True when a new public document was adopted. Never throws.
    QCoro::Task<bool> refresh();
    // Reads root's document into rootStyle. Never throws.
    QCoro::Task<bool> refreshForRoot(CurrentCheck isCurrent);
    // Publish a new main appearance, schedule or audience fonts, based on
    // the root document of revision `expectedRevision`. Never throw.
    QCoro::Task<PresentationSaveResult> saveAppearance(AppAppearance appearance, int expectedRevision,
                                                       CurrentCheck isCurrent);
    QCoro::Task<PresentationSaveResult> saveSchedule(QList<AppearanceScheduleRule> rules, int expectedRevision,
                                                     CurrentCheck isCurrent);
    QCoro::Task<PresentationSaveResult> saveFonts(QMap<QString, QString> fonts, int expectedRevision,
                                                  CurrentCheck isCurrent);
    void dispose();

    // AppPresentationHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    void clearRootStyle() override;
    QString fontFor(AppAudience audience) const override;
    AppAppearance publishedAppearance() const override;
    QObject *startSync(AppLifecycle &lifecycle, QObject *owner) override;

Q_SIGNALS:
    void changed();

private:
    enum class SaveKind { Appearance, Schedule, Fonts };
    using Matcher = std::function<bool(const AppPresentation &answer)>;

    QCoro::Task<PresentationSaveResult> save(OrderedJson body, SaveKind kind, Matcher matches,
                                             CurrentCheck isCurrent, int expectedRevision);
    PreferencesStore *preferences();
    void cache(const AppPresentation &presentation);
    void notify();

    HttpClient &client_;
    LazyPreferences preferences_;
    AppPresentation presentation_;
    std::optional<AppPresentation> rootStyle_;
    bool rootLoading_ = false;
    std::optional<QString> rootError_;
    bool refreshing_ = false;
    bool saving_ = false;
    quint64 generation_ = 0;
    quint64 rootGeneration_ = 0;
    bool restoreStarted_ = false;
    bool disposed_ = false;
};

// The presentation document inside a service answer: the answer must not
// say "success": false nor carry an error; its "style" object, else the one
// of its "data" member (under the same two tests). Anything else throws an
// AppearanceFormatError without text.
AppPresentation presentationFromAnswer(const OrderedJson &answer);
