#pragma once

// One question a screen asks and waits for: the confirmation of an admin
// change (title, subject, change line "current → new", consequence, the
// confirm button's label), a choice in a sheet or a text in a dialog. QML
// shows it while `open` and answers with accept() or dismiss(); any other
// way of closing it is a dismissal. A new question dismisses the one still
// open.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <coroutine>
#include <memory>
#include <optional>

class AdminPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par son écran")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(QString change READ change NOTIFY changed)
    Q_PROPERTY(QString consequence READ consequence NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // Why the text typed cannot be accepted, said at its field; the
    // question stays open.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    struct Question {
        QString title;
        QString subject;
        QString change;
        QString consequence;
        QString confirmLabel = QStringLiteral("Confirmer");
        // A text the answer needs: accepting it blank says this at the
        // field and keeps the question open.
        QString requiredText;
    };

    explicit AdminPrompt(QObject *parent = nullptr);
    ~AdminPrompt() override;

    bool isOpen() const { return open_; }
    QString title() const { return question_.title; }
    QString subject() const { return question_.subject; }
    QString change() const { return question_.change; }
    QString consequence() const { return question_.consequence; }
    QString confirmLabel() const { return question_.confirmLabel; }
    QString error() const { return error_; }

    // The accepted value, or none when dismissed.
    QCoro::Task<std::optional<QString>> ask(Question question);

    Q_INVOKABLE void accept(const QString &value = QString());
    Q_INVOKABLE void dismiss();
    // The text was edited: its error goes.
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void changed();
    void answered(bool accepted, const QString &value);

private:
    // The question waiting for its answer: resumed once, after the event
    // that answered it (a signal awaited through a queued connection could
    // be delivered twice when the sheet closed twice before the loop ran,
    // the second time into a finished coroutine).
    struct Pending {
        std::coroutine_handle<> handle;
        std::optional<QString> answer;
    };
    struct PendingAnswer {
        std::shared_ptr<Pending> pending;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pending->handle = handle; }
        void await_resume() const noexcept {}
    };

    void close(bool accepted, const QString &value);

    bool open_ = false;
    Question question_;
    QString error_;
    std::shared_ptr<Pending> pending_;
};

// The confirmation that precedes every admin change: true only when the
// administrator confirmed.
QCoro::Task<bool> confirmAdminChange(AdminPrompt *prompt, QString change, QString consequence, QString subject,
                                     QString title, QString confirmLabel = QStringLiteral("Confirmer"));
