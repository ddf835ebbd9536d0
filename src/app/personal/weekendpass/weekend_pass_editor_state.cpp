/*
 * Holds the form for creating a pass and carries it from an empty sheet to the service's answer.
 * run() resets the fields and sleeps until finish() emits finished; the setters change the form,
 * submit() checks it and sendBody() hands the built body to the page's callback. A partner search
 * runs beside this for the part in pickerPart_. Both requests remember generation_, which finish()
 * raises, so an answer arriving after the editor was closed or opened again is dropped. State
 * reaches the view through changed, which also refreshes partRows_.
 */
#include "personal/weekendpass/weekend_pass_editor_state.h"

#include "client/core/wallet_exception.h"
#include "foundation/shell/money_input.h"
#include "personal/typed_count.h"
#include "personal/weekendpass/weekend_pass_service.h"

#include <QDateTime>
#include <QPointer>

namespace {

// Part::category is an index into this list, so its order must match the categories offered by the
// view; the words themselves go into the body.
const QStringList categoryWords = {QStringLiteral("meal"), QStringLiteral("activity"), QStringLiteral("transport")};

// Shared by capacityError(), submit() and body(), so the error shown and the value sent follow one
// reading of the text.
std::optional<int> places(const QString &text)
{
    return typedCount<6>(text, 10000);
}

// Gives the error text when the field is blank and nothing when it holds, so a true result means
// failure.
std::optional<QString> required(const QString &text)
{
    return text.trimmed().isEmpty() ? std::optional<QString>(WeekendPassEditorState::requiredText) : std::nullopt;
}

} // namespace

WeekendPassEditorState::WeekendPassEditorState(QObject *parent)
    : QObject(parent)
{
    // The row model is refilled from parts() on each changed; a change to parts_ that doesn't emit
    // it leaves the sheet's rows stale.
    connect(this, &WeekendPassEditorState::changed, this, [this] { partRows_.setRows(parts()); });
}

void WeekendPassEditorState::watch(QObject *holder, const char *signal)
{
    if (holder)
        connect(holder, signal, this, SIGNAL(changed()));
}

QCoro::Task<std::optional<OrderedJson>> WeekendPassEditorState::run(WeekendPassService *service, QString actorId,
                                                                    Submit submit)
{
    // An editor still open ends first with no answer. This also raises generation_, so its pending
    // requests can't touch the new form.
    if (open_)
        finish(std::nullopt);
    service_ = service;
    actorId_ = actorId;
    submit_ = std::move(submit);
    title_.clear();
    city_.clear();
    capacity_.clear();
    currency_ = QStringLiteral("USD");
    // Starts at minParts, the count below which removePart() refuses to go.
    parts_ = {Part{}, Part{}};
    first_ = {};
    last_ = {};
    error_.reset();
    validated_ = false;
    sending_ = false;
    answer_.reset();
    pickerPart_ = -1;
    open_ = true;
    Q_EMIT changed();
    QPointer<WeekendPassEditorState> self(this);
    co_await qCoro(this, &WeekendPassEditorState::finished);
    // The editor may be gone when the coroutine resumes, so its members are read only after this
    // test.
    if (!self)
        co_return std::nullopt;
    std::optional<OrderedJson> answer = answer_;
    co_return answer;
}

void WeekendPassEditorState::setTitle(const QString &text)
{
    if (text == title_)
        return;
    // The comparison above uses the full text. A 125-character text is stored as 120 and so
    // differs from title_ each time, which emits changed and lets the field read back the
    // shortened title.
    title_ = text.left(120);
    Q_EMIT changed();
}

void WeekendPassEditorState::setCity(const QString &text)
{
    if (text == city_)
        return;
    city_ = text.left(100);
    Q_EMIT changed();
}

void WeekendPassEditorState::setCapacity(const QString &text)
{
    if (text == capacity_)
        return;
    capacity_ = text;
    Q_EMIT changed();
}

void WeekendPassEditorState::setCurrencyIndex(int index)
{
    // An index other than 1 means USD, the reverse of currencyIndex().
    const QString currency = index == 1 ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (currency == currency_ || sending_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QString WeekendPassEditorState::titleError() const
{
    // Field errors stay silent until the first submit() sets validated_, so an empty form doesn't
    // open full of them.
    return validated_ ? required(title_).value_or(QString()) : QString();
}

QString WeekendPassEditorState::cityError() const
{
    return validated_ ? required(city_).value_or(QString()) : QString();
}

QString WeekendPassEditorState::capacityError() const
{
    return validated_ && !places(capacity_) ? placesText : QString();
}

QVariantList WeekendPassEditorState::parts() const
{
    QVariantList out;
    for (const Part &part : parts_) {
        QVariantMap row;
        row.insert(QStringLiteral("category"), part.category);
        row.insert(QStringLiteral("title"), part.title);
        row.insert(QStringLiteral("amount"), part.amount);
        // The label carries the currency, so setCurrencyIndex() changes the part rows too.
        row.insert(QStringLiteral("amountLabel"), QStringLiteral("Part du marchand (") + currency_ + u')');
        row.insert(QStringLiteral("partner"), part.partner ? part.partner->value(u"business_name").scalarText()
                                                           : QStringLiteral("Choisir un marchand"));
        row.insert(QStringLiteral("titleError"), validated_ ? required(part.title).value_or(QString()) : QString());
        row.insert(QStringLiteral("amountError"), validated_ && !ticketPrice(part.amount) ? shareText : QString());
        out.append(row);
    }
    return out;
}

QString WeekendPassEditorState::periodText() const
{
    if (!first_.isValid() || !last_.isValid())
        return QStringLiteral("Choisir les dates");
    return first_.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" au ") + last_.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate WeekendPassEditorState::firstDay() const
{
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    // Kinshasa is one hour ahead of UTC all year, so adding 3600 seconds before taking the date
    // gives the local day. At 23:30 UTC on 10 May it is already 11 May there, and the first day
    // offered is 12 May.
    return now.toUTC().addSecs(3600).date().addDays(1);
}

// Gives a body only when it is complete: one part without a merchant or a readable share makes the
// whole result empty. Texts are trimmed here, not while typing, so the fields keep their spaces.
std::optional<OrderedJson> WeekendPassEditorState::body() const
{
    const std::optional<int> capacity = places(capacity_);
    if (required(title_) || required(city_) || !capacity || !first_.isValid() || !last_.isValid())
        return std::nullopt;
    OrderedJson components = OrderedJson::array();
    for (const Part &part : parts_) {
        const std::optional<QString> share = ticketPrice(part.amount);
        if (required(part.title) || !share || !part.partner)
            return std::nullopt;
        OrderedJson component = OrderedJson::object();
        component.set(QStringLiteral("title"), part.title.trimmed());
        component.set(QStringLiteral("category"), categoryWords.value(part.category, categoryWords.first()));
        // The price as ticketPrice() returns it, not the text typed.
        component.set(QStringLiteral("amount"), *share);
        component.set(QStringLiteral("merchant_id"), part.partner->value(u"merchant_id"));
        components.append(component);
    }
    OrderedJson out = OrderedJson::object();
    out.set(QStringLiteral("title"), title_.trimmed());
    out.set(QStringLiteral("city"), city_.trimmed());
    out.set(QStringLiteral("capacity"), OrderedJson::integer(*capacity));
    out.set(QStringLiteral("currency"), currency_);
    out.set(QStringLiteral("starts_at"), WeekendPassRules::midnight(first_));
    out.set(QStringLiteral("ends_at"), WeekendPassRules::midnight(last_, true));
    out.set(QStringLiteral("components"), components);
    return out;
}

void WeekendPassEditorState::addPart()
{
    if (sending_ || !canAdd())
        return;
    parts_.append(Part{});
    Q_EMIT changed();
}

void WeekendPassEditorState::removePart(int index)
{
    if (sending_ || !canRemove() || index < 0 || index >= parts_.size())
        return;
    parts_.removeAt(index);
    Q_EMIT changed();
}

void WeekendPassEditorState::setPartCategory(int index, int category)
{
    // The index is tested before at() reads the part. The category range keeps later lookups in
    // categoryWords within the list.
    if (index < 0 || index >= parts_.size() || category < 0 || category >= categoryWords.size()
        || parts_.at(index).category == category)
        return;
    parts_[index].category = category;
    Q_EMIT changed();
}

void WeekendPassEditorState::setPartTitle(int index, const QString &text)
{
    if (index < 0 || index >= parts_.size() || parts_.at(index).title == text)
        return;
    parts_[index].title = text.left(120);
    Q_EMIT changed();
}

void WeekendPassEditorState::setPartAmount(int index, const QString &text)
{
    if (index < 0 || index >= parts_.size() || parts_.at(index).amount == text)
        return;
    parts_[index].amount = text;
    Q_EMIT changed();
}

void WeekendPassEditorState::setPeriod(const QDate &first, const QDate &last)
{
    // Both days are accepted or refused together, so a refused pair leaves the earlier period in
    // place. One single day, with first equal to last, is allowed.
    if (sending_ || !first.isValid() || !last.isValid() || last < first || first < firstDay() || last > lastDay())
        return;
    first_ = first;
    last_ = last;
    Q_EMIT changed();
}

void WeekendPassEditorState::submit()
{
    if (sending_ || !open_)
        return;
    validated_ = true;
    // Checks only what has an error text beside its field. Missing dates or merchants have none,
    // so they show up below as an empty body() and are told through missingText.
    bool fieldsHold = !required(title_) && !required(city_) && places(capacity_);
    for (const Part &part : parts_)
        fieldsHold = fieldsHold && !required(part.title) && ticketPrice(part.amount);
    if (!fieldsHold) {
        Q_EMIT changed();
        return;
    }
    const std::optional<OrderedJson> sent = body();
    if (!sent) {
        error_ = missingText;
        Q_EMIT changed();
        return;
    }
    // A QCoro task starts at once and goes on after its Task object is dropped. sending_ is
    // therefore set before the first suspension, and a second submit() meanwhile returns early.
    QCoro::Task<void> sending = sendBody(*sent);
    Q_UNUSED(sending)
}

QCoro::Task<void> WeekendPassEditorState::sendBody(OrderedJson body)
{
    sending_ = true;
    error_.reset();
    Q_EMIT changed();
    QPointer<WeekendPassEditorState> self(this);
    const int generation = generation_;
    std::optional<OrderedJson> answer;
    std::optional<QString> failure;
    try {
        // Thrown inside the try, so a missing callback ends as an ordinary error in the open
        // editor.
        if (!submit_)
            throw WalletException(unavailableText);
        QCoro::Task<OrderedJson> submitting = submit_(body);
        answer = co_await std::move(submitting);
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (...) {
        failure = unavailableText;
    }
    // `self` comes first, because generation_ can't be read once the editor is destroyed. If
    // sending began at generation 3 and the editor was closed, generation_ is 4 and the late
    // result is ignored, even if a new form is open by then.
    if (!self || generation != generation_ || !open_)
        co_return;
    sending_ = false;
    if (answer) {
        finish(answer);
        co_return;
    }
    error_ = failure;
    Q_EMIT changed();
}

void WeekendPassEditorState::close()
{
    // While a request is under way for the current user, closing is refused so that its outcome
    // can still be shown. Once the session has changed closing is possible, and the answer is then
    // dropped.
    if (!open_ || (sending_ && isCurrent()))
        return;
    finish(std::nullopt);
}

void WeekendPassEditorState::finish(std::optional<OrderedJson> answer)
{
    // Raised before the signals, so requests still running are already outdated when receivers
    // react. answer_ must also be set before finished, since run() reads it on waking.
    ++generation_;
    answer_ = std::move(answer);
    open_ = false;
    sending_ = false;
    searching_ = false;
    pickerPart_ = -1;
    partners_.clear();
    Q_EMIT changed();
    Q_EMIT finished();
}

void WeekendPassEditorState::choosePartner(int index)
{
    if (sending_ || index < 0 || index >= parts_.size())
        return;
    pickerPart_ = index;
    query_.clear();
    partners_.clear();
    pickerMessage_.reset();
    searching_ = false;
    Q_EMIT changed();
}

void WeekendPassEditorState::setQuery(const QString &text)
{
    if (text == query_)
        return;
    query_ = text;
    Q_EMIT changed();
}

QVariantList WeekendPassEditorState::partnerValues() const
{
    // Rows keep the order of partners_, because pickPartner() uses the view's index on that list.
    QVariantList out;
    for (const OrderedJson &row : partners_) {
        out.append(QVariantMap{{QStringLiteral("name"), row.value(u"business_name").scalarText()},
                               {QStringLiteral("city"), row.value(u"city").scalarText()}});
    }
    return out;
}

void WeekendPassEditorState::search()
{
    if (searching_ || pickerPart_ < 0)
        return;
    const QString text = query_.trimmed();
    // Counted after trimming: " a " has one character and sends no request.
    if (text.size() < 2) {
        pickerMessage_ = shortSearchText;
        Q_EMIT changed();
        return;
    }
    QCoro::Task<void> searching = searchFor(text, actorId_, generation_);
    Q_UNUSED(searching)
}

QCoro::Task<void> WeekendPassEditorState::searchFor(QString text, QString actorId, int generation)
{
    searching_ = true;
    partners_.clear();
    pickerMessage_.reset();
    Q_EMIT changed();
    QPointer<WeekendPassEditorState> self(this);
    std::optional<OrderedJson> answer;
    QString failure;
    try {
        // Refused before the service is asked; the text reaches the user through the catch below
        // as pickerMessage_.
        if (!service_ || !isCurrent())
            throw WalletException(QStringLiteral("La session a changé."));
        QCoro::Task<OrderedJson> asking = service_->partners(actorId, text);
        answer = co_await std::move(asking);
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (...) {
        failure = unavailableText;
    }
    // An answer is also dropped when no picker is open at the time it arrives.
    if (!self || generation != generation_ || pickerPart_ < 0)
        co_return;
    searching_ = false;
    if (answer) {
        partners_ = WeekendPassRules::rows(answer->value(u"partners"));
        if (partners_.isEmpty())
            pickerMessage_ = noPartnerText;
    } else {
        pickerMessage_ = failure;
    }
    Q_EMIT changed();
}

void WeekendPassEditorState::pickPartner(int index)
{
    if (pickerPart_ < 0 || index < 0 || index >= partners_.size() || !isCurrent())
        return;
    // Copied before closePicker() empties partners_. The changed emitted there also shows the
    // merchant's name in the part's row.
    parts_[pickerPart_].partner = partners_.at(index);
    closePicker();
}

void WeekendPassEditorState::closePicker()
{
    if (pickerPart_ < 0)
        return;
    // A value below zero is what marks the picker as closed. query_ is left as it is, since
    // choosePartner() clears it on the next opening.
    pickerPart_ = -1;
    searching_ = false;
    partners_.clear();
    pickerMessage_.reset();
    Q_EMIT changed();
}
