#pragma once

// The state of the profile editor (/profile/edit?section=...): a draft in
// memory of the fields of the shown sections (or, for root, of the names,
// e-mail and phone), the difference to the profile as loaded, its checks
// and its save, the photo choice, the birth-date picker, the leave
// confirmation, and the pages it opens (phone change, root approvals).
// Everything runs under the profile session guard: an answer that comes
// back after a change of session or of section changes nothing.

#include "profile_session_state.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "client/auth/auth_service.h"
#include "profile_data_source.h"

class HttpClient;
class QTimer;

class ProfileEditScreenState : public ProfileSessionState
{
    Q_OBJECT
    QML_ELEMENT
    // The route's `section`, as given (checked by activeSection).
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    // Written by the router: the editor's route is the top-most one again.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool readingPhoto READ readingPhoto NOTIFY changed)
    Q_PROPERTY(bool rootProfile READ rootProfile NOTIFY changed)
    Q_PROPERTY(QString activeSection READ activeSection NOTIFY changed)
    Q_PROPERTY(bool showIdentity READ showIdentity NOTIFY changed)
    Q_PROPERTY(bool showContact READ showContact NOTIFY changed)
    Q_PROPERTY(bool showOrigins READ showOrigins NOTIFY changed)
    Q_PROPERTY(bool showActivity READ showActivity NOTIFY changed)
    Q_PROPERTY(bool showPhoto READ showPhoto NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    // The draft texts by key.
    Q_PROPERTY(QVariantMap draft READ draft NOTIFY draftChanged)
    // "homme", "femme" or empty.
    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY draftChanged)
    // The refusal of each field after the last save attempt, by key.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY draftChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)
    Q_PROPERTY(QString rootPendingText READ rootPendingText NOTIFY changed)
    // The sign-in data of the shown profile ("Non renseigné" when empty).
    Q_PROPERTY(QString signInEmail READ signInEmail NOTIFY changed)
    Q_PROPERTY(QString signInPhone READ signInPhone NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    // The shown profile's photo: its owner, path and thumbnail address.
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    Q_PROPERTY(QString photoPath READ photoPath NOTIFY changed)
    Q_PROPERTY(QString photoDescriptor READ photoDescriptor NOTIFY changed)
    // A photo whose address the data source cannot work out.
    Q_PROPERTY(bool photoAddressFailed READ photoAddressFailed NOTIFY changed)
    Q_PROPERTY(bool photoChosen READ photoChosen NOTIFY draftChanged)
    // The chosen photo's bytes as an address the image can draw.
    Q_PROPERTY(QUrl photoPreview READ photoPreview NOTIFY draftChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    explicit ProfileEditScreenState(QObject *parent = nullptr);
    ProfileEditScreenState(AuthProvider *auth, HttpClient &client, QObject *parent = nullptr);
    ~ProfileEditScreenState() override;

    QString section() const { return section_; }
    void setSection(const QString &section);
    bool current() const { return current_; }
    void setCurrent(bool current);
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    bool hasProfile() const { return shown_.has_value(); }
    bool saving() const { return saving_; }
    bool readingPhoto() const { return readingPhoto_; }
    bool rootProfile() const;
    QString activeSection() const;
    bool showIdentity() const { return showsSection(u"identity"); }
    bool showContact() const { return showsSection(u"contact"); }
    bool showOrigins() const { return showsSection(u"origins"); }
    bool showActivity() const { return showsSection(u"activity"); }
    bool showPhoto() const;
    QString title() const;
    QString intro() const;
    QVariantMap draft() const;
    QString gender() const { return gender_.value_or(QString()); }
    void setGender(const QString &gender);
    QVariantMap errors() const { return errors_; }
    bool dirty() const;
    bool canSave() const { return dirty() && !saving_ && !readingPhoto_; }
    QString saveLabel() const;
    QString saveError() const { return saveError_; }
    QString rootPendingText() const { return rootPendingText_; }
    QString signInEmail() const;
    QString signInPhone() const;
    QString initials() const;
    QString userId() const { return shownText("user_id"); }
    QString photoPath() const { return shownText("profile_photo_path"); }
    QString photoDescriptor() const { return shownText("profile_thumbnail_url"); }
    bool photoAddressFailed() const;
    bool photoChosen() const { return photo_.has_value(); }
    QUrl photoPreview() const;
    QString noticeText() const { return noticeText_; }
    bool exiting() const { return exiting_; }

    // The fields of one panel ("root", "identity", "contact", "origins",
    // "activity"): {key, label, limit, hint, capitals, letters, keyboard}.
    Q_INVOKABLE static QVariantList panelFields(const QString &panel);
    // What is sent: key and normalised value (nothing: cleared), in order.
    ProfileChanges changes() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void setText(const QString &key, const QString &text);
    Q_INVOKABLE void save();
    // Back, "Annuler" and the system back: leaves at once when nothing
    // changed, else asks for a confirmation.
    Q_INVOKABLE void requestExit();
    // "Quitter" in the confirmation.
    Q_INVOKABLE void confirmExit();
    Q_INVOKABLE void changePhone();
    Q_INVOKABLE void showRootApprovals();
    Q_INVOKABLE void pickBirthDate();
    Q_INVOKABLE void setBirthDate(int year, int month, int day);
    Q_INVOKABLE void clearBirthDate();
    Q_INVOKABLE void pickPhoto();
    // The file the picker gave, or nothing chosen.
    Q_INVOKABLE void choosePhoto(const QUrl &file);
    Q_INVOKABLE void cancelPhotoChoice();

    // The date the birth-date picker opens on, for a field text and today.
    static QDate birthDatePickerStart(const QString &text, const QDate &today);

Q_SIGNALS:
    void changed();
    void draftChanged();
    void sectionChanged();
    void currentChanged();
    void noticeChanged();
    void exitConfirmationRequested();
    void birthDatePickerRequested(const QDate &initial, const QDate &last);
    void photoPickerRequested();
    void openRequested(const QString &route);
    // Leave the editor: back when there is a page to go back to, else to
    // `fallback`; `saved` after a successful save of a person's profile.
    void closeRequested(const QString &fallback, bool saved);
    // A notice that outlives the editor.
    void savedNotice(const QString &text);

protected:
    void profileSessionChanged() override;

private:
    QString shownText(const char *key) const;
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runSave(int generation);
    // What a second read of the profile replaces: the whole draft (the
    // editor's load), or only the sign-in data shown (after a phone change).
    enum class Reread { Whole, SignInData };
    QCoro::Task<void> reread(int generation, Reread what);
    bool showsSection(QStringView word) const;
    QStringList allowedFields() const;
    // The text fields shown now, in their order.
    QStringList shownTextFields() const;
    bool validate(const ProfileChanges &changes);
    bool validatable(int generation) const;
    void restoreDraft(const QJsonObject &profile);
    void exit(bool saved);
    void open(const QString &route, const QString &purpose);
    void showNotice(const QString &text);

    HttpClient &client_;
    // Shared with the requests in flight, which keep it alive when the page
    // goes before its answer comes.
    std::shared_ptr<ApiProfileDataSource> source_;
    QString section_;
    bool sectionSet_ = false;
    bool reset_ = false;
    QHash<QString, QString> texts_;
    std::optional<QString> gender_;
    std::optional<ProfileUploadFile> photo_;
    QByteArray preview_;
    std::optional<QJsonObject> baseline_;
    std::optional<QJsonObject> shown_;
    QVariantMap errors_;
    QString saveError_;
    QString rootPendingText_;
    QString noticeText_;
    QTimer *noticeTimer_ = nullptr;
    // The page opened above the editor and why, until it closes.
    std::optional<QString> opened_;
    int openedGeneration_ = 0;
    int pickerGeneration_ = -1;
    int photoGeneration_ = -1;
    bool current_ = false;
    bool loading_ = true;
    bool failed_ = false;
    bool saving_ = false;
    bool readingPhoto_ = false;
    bool restoring_ = false;
    bool exiting_ = false;
};
