#pragma once

// The side-by-side comparison of the identity document sent with a
// forgotten-PIN request and the card recorded at enrolment. Each document
// is fetched only when the operator asks for it and decoded to at most
// 3200 pixels on its longer side; both images are released when the dialog
// closes.

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AccountSecurityCasesScreenState;

class PinDocumentReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountSecurityCasesScreenState *screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(QImage submittedImage READ submittedImage NOTIFY changed)
    Q_PROPERTY(QImage enrolledImage READ enrolledImage NOTIFY changed)
    Q_PROPERTY(bool submittedLoading READ submittedLoading NOTIFY changed)
    Q_PROPERTY(bool enrolledLoading READ enrolledLoading NOTIFY changed)
    Q_PROPERTY(bool submittedFailed READ submittedFailed NOTIFY changed)
    Q_PROPERTY(bool enrolledFailed READ enrolledFailed NOTIFY changed)
    Q_PROPERTY(bool submittedShown READ submittedShown NOTIFY changed)
    Q_PROPERTY(bool enrolledShown READ enrolledShown NOTIFY changed)
    Q_PROPERTY(bool bothShown READ bothShown NOTIFY changed)

public:
    static constexpr int maxSide = 3200;

    explicit PinDocumentReviewState(QObject *parent = nullptr);
    ~PinDocumentReviewState() override;

    AccountSecurityCasesScreenState *screen() const;
    void setScreen(AccountSecurityCasesScreenState *screen);
    QImage submittedImage() const { return submitted_; }
    QImage enrolledImage() const { return enrolled_; }
    bool submittedLoading() const { return submittedLoading_; }
    bool enrolledLoading() const { return enrolledLoading_; }
    bool submittedFailed() const { return submittedFailed_; }
    bool enrolledFailed() const { return enrolledFailed_; }
    bool submittedShown() const { return !submitted_.isNull(); }
    bool enrolledShown() const { return !enrolled_.isNull(); }
    bool bothShown() const { return submittedShown() && enrolledShown(); }

    // "Afficher la pièce transmise" (true) / "Afficher la carte déjà
    // enregistrée" (false), and their "Réessayer".
    Q_INVOKABLE void read(bool submitted);
    QCoro::Task<> handleRead(bool submitted);

    // The first frame of an encoded image, its longer side cut to 3200
    // pixels (the other side in proportion); null when it is no image.
    static QImage decode(const QByteArray &bytes);

Q_SIGNALS:
    void changed();

private:
    QPointer<AccountSecurityCasesScreenState> screen_;
    QImage submitted_;
    QImage enrolled_;
    bool submittedLoading_ = false;
    bool enrolledLoading_ = false;
    bool submittedFailed_ = false;
    bool enrolledFailed_ = false;
};
