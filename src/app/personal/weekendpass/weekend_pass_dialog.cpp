/*
 * Runs each dialog as a coroutine: an opener stores its data, open() sets kind_ and emits changed,
 * and the caller sleeps in wait() until finish() emits finished. The answer travels through
 * value_, which finish() fills before waking the caller. Opening over an open dialog first ends
 * that one without a value. The session test is asked again when an answer is given, so one given
 * after the user changed comes back empty.
 */
#include "personal/weekendpass/weekend_pass_dialog.h"

#include "personal/weekendpass/weekend_pass_service.h"

#include <QCoroSignal>

WeekendPassDialog::WeekendPassDialog(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &WeekendPassDialog::tick);
}

void WeekendPassDialog::watch(QObject *holder, const char *signal)
{
    // The string-based connect needs `signal` in its SIGNAL() form; changed() then makes bindings
    // ask isCurrent() again.
    if (holder)
        connect(holder, signal, this, SIGNAL(changed()));
}

QString WeekendPassDialog::title() const
{
    return isCurrent() ? title_ : sessionChangedText;
}

void WeekendPassDialog::setChoice(int index)
{
    if (index == choice_ || index < 0 || index >= ids_.size())
        return;
    choice_ = index;
    Q_EMIT changed();
}

int WeekendPassDialog::secondsLeft() const
{
    if (kind_ != Code || !expiresAt_.isValid())
        return 0;
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    const qint64 ms = now.msecsTo(expiresAt_);
    // The cap keeps the cast within int. 1999 ms gives 1 and 999 ms gives 0, so the QR counts as
    // expired during its last partial second.
    return ms <= 0 ? 0 : int(std::min<qint64>(ms / 1000, 1 << 30));
}

QString WeekendPassDialog::countdownText() const
{
    if (kind_ != Code || !isCurrent())
        return {};
    const int left = secondsLeft();
    return left > 0 ? QStringLiteral("QR valable encore %1 s").arg(left) : expiredText;
}

void WeekendPassDialog::open(Kind kind, QString title, QString message)
{
    if (kind_ != None)
        finish(std::nullopt);
    kind_ = kind;
    title_ = std::move(title);
    message_ = std::move(message);
    value_.reset();
    hintShown_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> WeekendPassDialog::wait()
{
    QPointer<WeekendPassDialog> self(this);
    co_await qCoro(this, &WeekendPassDialog::finished);
    Q_UNUSED(self)
}

QCoro::Task<std::optional<QString>> WeekendPassDialog::chooseAccount(QString title, QString message,
                                                                     QString confirmLabel, QStringList labels,
                                                                     QStringList ids, int preselected,
                                                                     QString refusal)
{
    labels_ = labels;
    ids_ = ids;
    // With three ids, a preselected 5 or -1 becomes 0.
    choice_ = preselected >= 0 && preselected < ids.size() ? preselected : 0;
    confirmLabel_ = confirmLabel;
    open(Account, title, message);
    if (!refusal.isEmpty()) {
        // Set after open(), which may finish an earlier dialog and so clear refusal_.
        refusal_ = refusal;
        Q_EMIT changed();
    }
    QPointer<WeekendPassDialog> self(this);
    co_await wait();
    if (!self)
        co_return std::nullopt;
    std::optional<QString> chosen = value_;
    co_return chosen;
}

QCoro::Task<void> WeekendPassDialog::showCode(QString title, QString merchant, QString qrText, QDateTime expiresAt)
{
    qrText_ = qrText;
    expiresAt_ = expiresAt;
    open(Code, title, merchant);
    // A code already expired opens without the timer and shows the expiry text at once.
    if (secondsLeft() > 0)
        timer_.start();
    co_await wait();
}

QCoro::Task<std::optional<QString>> WeekendPassDialog::scan()
{
    open(Scanner, QStringLiteral("Scanner une prestation"), QString());
    QPointer<WeekendPassDialog> self(this);
    co_await wait();
    if (!self)
        co_return std::nullopt;
    std::optional<QString> text = value_;
    co_return text;
}

void WeekendPassDialog::tick()
{
    if (kind_ != Code || secondsLeft() <= 0)
        timer_.stop();
    // Emitted even on the tick that stops the timer, so the view moves on to the expiry text.
    Q_EMIT changed();
}

void WeekendPassDialog::confirm()
{
    if (kind_ != Account)
        return;
    // With no accounts choice_ is 0 and ids_ is empty, so confirming ends the dialog without a
    // value.
    if (!isCurrent() || choice_ < 0 || choice_ >= ids_.size()) {
        finish(std::nullopt);
        return;
    }
    finish(ids_.at(choice_));
}

void WeekendPassDialog::close()
{
    if (kind_ != None)
        finish(std::nullopt);
}

void WeekendPassDialog::detect(const QStringList &texts)
{
    if (kind_ != Scanner || value_)
        return;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (WeekendPassRules::isEntitlementQr(trimmed)) {
            finish(isCurrent() ? std::optional<QString>(trimmed) : std::nullopt);
            return;
        }
    }
    if (!hintShown_) {
        hintShown_ = true;
        Q_EMIT changed();
    }
}

// Taken by value because confirm() passes an element of ids_, which is cleared here. The state is
// settled before the signals, since their receivers read it.
void WeekendPassDialog::finish(std::optional<QString> value)
{
    timer_.stop();
    value_ = std::move(value);
    kind_ = None;
    qrText_.clear();
    expiresAt_ = {};
    labels_.clear();
    ids_.clear();
    refusal_.clear();
    Q_EMIT changed();
    Q_EMIT finished();
}
