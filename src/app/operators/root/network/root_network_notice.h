#pragma once

// The page's short message: a text shown for a while, or until it is
// dismissed when it carries an action.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class RootNetworkNotice
{
public:
    explicit RootNetworkNotice(std::function<void()> changed)
        : changed_(std::move(changed))
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { dismiss(); });
    }

    const QString &text() const { return text_; }
    const QString &action() const { return action_; }
    int duration() const { return timer_.interval(); }

    // `ms` 0: stays until dismissed.
    void show(const QString &text, int ms, const QString &action = QString())
    {
        text_ = text;
        action_ = action;
        if (ms > 0)
            timer_.start(ms);
        else
            timer_.stop();
        changed_();
    }
    void dismiss()
    {
        timer_.stop();
        if (text_.isEmpty())
            return;
        text_.clear();
        action_.clear();
        changed_();
    }

private:
    std::function<void()> changed_;
    QString text_;
    QString action_;
    QTimer timer_;
};
