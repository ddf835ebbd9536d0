#pragma once

// The dialogs of the weekend pass page, one at a time: the choice of a
// Money account, an entitlement's QR with its countdown and the
// redemption scanner. A dialog belongs to the user
// it was opened for: while another user (or nobody) is signed in, or the
// session is locked, it shows only "La session a changé." with "Fermer",
// and what it would have given is never handed back.

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class WeekendPassDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(int kind READ kind NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(QStringList choices READ choices NOTIFY changed)
    Q_PROPERTY(int choice READ choice WRITE setChoice NOTIFY changed)
    Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY changed)
    // Why the last choice was refused (its step told it), shown beside the
    // button that sends it again.
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY changed)

public:
    enum Kind { None = 0, Account, Code, Scanner };
    Q_ENUM(Kind)
    static inline const QString sessionChangedText = QStringLiteral("La session a changé.");
    static inline const QString expiredText =
        QStringLiteral("QR expiré. Fermez cette fenêtre pour en générer un nouveau.");
    static inline const QString hintText = QStringLiteral("Scannez le QR d’une prestation de pass.");

    using Clock = std::function<QDateTime()>;

    explicit WeekendPassDialog(QObject *parent = nullptr);

    // `current` tells whether the user the dialog is for is the one signed
    // in; `watch` notifies when that may have changed.
    void setCurrentTest(std::function<bool()> current) { current_ = std::move(current); }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void watch(QObject *holder, const char *signal);

    // The chosen account id, or none. `refusal`: the choice opened again
    // after its step was refused, with why.
    QCoro::Task<std::optional<QString>> chooseAccount(QString title, QString message, QString confirmLabel,
                                                      QStringList labels, QStringList ids, int preselected,
                                                      QString refusal = QString());
    QCoro::Task<void> showCode(QString title, QString merchant, QString qrText, QDateTime expiresAt);
    // The first matching scanned text, or none when closed.
    QCoro::Task<std::optional<QString>> scan();

    int kind() const { return int(kind_); }
    bool isOpen() const { return kind_ != None; }
    bool isCurrent() const { return kind_ != None && current_ && current_(); }
    QString title() const;
    QString message() const { return isCurrent() ? message_ : QString(); }
    const QString &confirmLabel() const { return confirmLabel_; }
    QStringList choices() const { return isCurrent() ? labels_ : QStringList(); }
    int choice() const { return choice_; }
    void setChoice(int index);
    QString qrText() const { return isCurrent() && secondsLeft() > 0 ? qrText_ : QString(); }
    // The whole seconds to the QR's expiry, rounded toward zero.
    int secondsLeft() const;
    QString countdownText() const;
    bool hintShown() const { return hintShown_; }
    QString refusalText() const { return isCurrent() ? refusal_ : QString(); }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();
    // A capture of the scanner: its codes' texts in order.
    Q_INVOKABLE void detect(const QStringList &texts);
    // Re-reads the clock and the session.
    Q_INVOKABLE void rebuild() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void finished();

private:
    QCoro::Task<void> wait();
    void open(Kind kind, QString title, QString message);
    void finish(std::optional<QString> value);
    void tick();

    Kind kind_ = None;
    QString title_;
    QString message_;
    QString confirmLabel_;
    QString refusal_;
    QStringList labels_;
    QStringList ids_;
    int choice_ = 0;
    QString qrText_;
    QDateTime expiresAt_;
    bool hintShown_ = false;
    std::optional<QString> value_;
    std::function<bool()> current_;
    Clock clock_;
    QTimer timer_;
};
