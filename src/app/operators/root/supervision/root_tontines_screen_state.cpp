/*
 * Feeds the tontine supervision page by turning JSON answers from RootProvider into the variant
 * lists and maps that its properties return. The invokable methods each start a coroutine that
 * reads or writes through the provider, stores the answer in a member and emits changed(), upon
 * which the getters rebuild their values from the stored JSON. After a wait, a coroutine checks
 * that the object still lives before it touches a member. An action on the detail sheet also
 * compares sheet_ with the number it started with, so that its late answer cannot alter a sheet
 * since closed or replaced. Outcomes for the user go out through notice().
 */
#include "root_tontines_screen_state.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "supervision_readers.h"
#include "client/outcomes/unsettled_items.h"

#include <QClipboard>
#include <QHash>
#include <QStringList>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace SupervisionReaders;

namespace {

// The answer of a root read, or none for any failure.
QCoro::Task<std::optional<OrderedJson>> answerOrNone(QCoro::Task<std::optional<OrderedJson>> reading)
{
    // The task is taken by value, so this coroutine's own frame keeps it alive during the wait. An
    // exception and an empty answer end the same way, which lets callers test a single optional
    // instead of catching.
    std::optional<OrderedJson> answer;
    try {
        answer = co_await std::move(reading);
    } catch (...) {
        answer.reset();
    }
    co_return answer;
}

// Maps a tontine status to the colour role of its chip. A word outside the four tested here, such
// as the "open" that cards() puts in for a missing status, gets "primary".
QString statusRole(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("success");
    if (status == u"paused")
        return QStringLiteral("warning");
    if (status == u"completed")
        return QStringLiteral("accent");
    if (status == u"cancelled")
        return QStringLiteral("danger");
    return QStringLiteral("primary");
}

// Turns a selector value into an optional request argument. Both the empty text and "all" mean no
// filter and become nullopt, so the word "all" does not reach the provider as if it were a status
// or a type.
std::optional<QString> given(const QString &filter)
{
    if (filter.isEmpty() || filter == u"all")
        return std::nullopt;
    return filter;
}

QVariantMap chip(const QString &label, const QString &role)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("role"), role}};
}

} // namespace

// The first load is queued on the event loop instead of run here, so filters assigned right after
// construction, in the same turn of the loop, are already in place when load() reads them. With
// this object as the timer's context, the call is dropped if the object is destroyed first.
RootTontinesScreenState::RootTontinesScreenState(QObject *parent)
    : QObject(parent)
{
    if (RootProvider *root = RootProvider::current())
        connect(root, &RootProvider::changed, this, &RootTontinesScreenState::changed);
    QTimer::singleShot(0, this, [this] { refresh(); });
}

RootTontinesScreenState::~RootTontinesScreenState()
{
    disposed_ = true;
}

// Reads the provider's current error text at each call and stores nothing here. Without a provider
// it is empty, and the notices then fall back to their fixed texts.
QString RootTontinesScreenState::holderError() const
{
    const RootProvider *root = RootProvider::current();
    return root ? root->errorText() : QString();
}

QString RootTontinesScreenState::money(const OrderedJson &value)
{
    // Anything that is not a JSON number goes through its text, where the decimal mark must be a
    // point: "12.5" is read as 12.5, while "12,5" or "abc" counts as 0 and shows as "0,00".
    double number = 0;
    if (value.isNumber()) {
        number = value.numberText().toDouble();
    } else {
        bool ok = false;
        number = value.scalarText().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            number = 0;
    }
    // The threshold is tested before rounding: 1234.5 shows as "1235" and 12.5 as "12,50", while
    // 99.999 stays on the two-decimal path and shows as "100,00". Negative amounts are below 100
    // too, so -250 shows as "-250,00".
    if (number >= 100)
        return QString::number(std::round(number), 'f', 0);
    // Shown to a French reader: a decimal comma.
    return QString::number(number, 'f', 2).replace(u'.', u',');
}

bool RootTontinesScreenState::isBase64(const QString &text)
{
    // Full groups of four characters, then at most one padded group. "QUJD" and "QUI=" pass; "QUI"
    // fails for its missing padding, as does text with line breaks or with the "-" and "_" of the
    // URL alphabet. The pattern alone would accept an empty text, hence the separate test below.
    static const QRegularExpression alphabet(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?")));
    return !text.isEmpty() && alphabet.match(text).hasMatch();
}

// Builds the choices from the types of the last load. Keys are listed in order of first appearance
// while the label map keeps the last label seen: a "X", b "Y", a "Z" gives "Tous", then a with
// "Z", then b with "Y".
QVariantList RootTontinesScreenState::typeOptions() const
{
    QVariantList options{QVariantMap{{QStringLiteral("value"), QStringLiteral("all")}, {QStringLiteral("text"), QStringLiteral("Tous")}}};
    QStringList keys;
    QHash<QString, QString> labels;
    for (const OrderedJson &type : types_) {
        const QString key = textOr(type, u"key", QString());
        // A type without a key could not be sent back as a filter, so it is not offered.
        if (key.isEmpty())
            continue;
        if (!labels.contains(key))
            keys.append(key);
        labels.insert(key, textOr(type, u"label", QString()));
    }
    for (const QString &key : keys)
        options.append(QVariantMap{{QStringLiteral("value"), key}, {QStringLiteral("text"), labels.value(key)}});
    return options;
}

// Changes only what is displayed. type_ keeps its value when the type is no longer offered, and
// load() goes on sending it, so the selector can show "all" while a type filter is still in force.
QString RootTontinesScreenState::typeShown() const
{
    for (const QVariant &option : typeOptions())
        if (option.toMap().value(QStringLiteral("value")).toString() == type_)
            return type_;
    return QStringLiteral("all");
}

// Counters are passed on as the service's own text, without arithmetic. A missing or null counter
// reads "0", which is also what all four show before the first answer.
QVariantList RootTontinesScreenState::stats() const
{
    auto stat = [this](const QString &label, QStringView key, const char *icon, const char *role) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), textOr(stats_, key, QStringLiteral("0"))},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("role"), QString::fromLatin1(role)}};
    };
    return {stat(QStringLiteral("Tontines"), u"total", "groups", "accent"),
            stat(QStringLiteral("Actives"), u"active", "play_circle", "success"),
            stat(QStringLiteral("Masquees"), u"hidden", "visibility_off", "warning"),
            stat(QStringLiteral("Bloquees"), u"blocked", "block", "danger")};
}

// Rebuilds the cards from the stored rows at each call. A row is not dropped for missing fields:
// it gets default texts instead, so a row without tontine_id still appears, with an empty id.
QVariantList RootTontinesScreenState::cards() const
{
    QVariantList list;
    for (const OrderedJson &row : tontines_) {
        const QString status = textOr(row, u"status", QStringLiteral("open"));
        const bool hidden = row.value(u"root_visibility").toString() == u"hidden";
        const QString control = row.value(u"root_status").toString();
        const QString currency = textOr(row, u"currency", QString());
        list.append(QVariantMap{
            {QStringLiteral("id"), textOr(row, u"tontine_id", QString())},
            {QStringLiteral("name"), textOr(row, u"name", QStringLiteral("Tontine"))},
            {QStringLiteral("typeLabel"), textOr(row, u"type_label", QStringLiteral("Tontine"))},
            {QStringLiteral("chips"),
             QVariantList{chip(status.toUpper(), statusRole(status)),
                          hidden ? chip(QStringLiteral("Masquée"), QStringLiteral("warning"))
                                 : chip(QStringLiteral("Visible"), QStringLiteral("success")),
                          control == u"blocked" ? chip(QStringLiteral("Bloquée"), QStringLiteral("danger"))
                                                : chip(control == u"watchlisted" ? QStringLiteral("Surveillée") : QStringLiteral("Normal"),
                                                       QStringLiteral("primary"))}},
            {QStringLiteral("members"), RootRecordRules::counted(textOr(row, u"member_count", QStringLiteral("0")), QStringLiteral("membre"), QStringLiteral("membres"))},
            {QStringLiteral("balance"), money(row.value(u"pool_balance")) + u' ' + currency + QStringLiteral(" en caisse")}});
    }
    return list;
}

void RootTontinesScreenState::setLoading(bool on)
{
    loading_ = on;
    Q_EMIT changed();
}

// Starts load() without waiting for it. A QCoro task begins at once and its coroutine runs on
// after the task object is gone, so letting the local go out of scope does not cancel the read.
// The other invokable starters rely on the same behaviour.
void RootTontinesScreenState::refresh()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

// Reads the counters, types and rows under the current filters. The filters are taken when the
// request is built, so a change made during the wait has no effect until the next load.
QCoro::Task<void> RootTontinesScreenState::load()
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    setLoading(true);
    // Lives in the coroutine frame, not in the object, so it can still be read after the object
    // has been destroyed during the wait.
    QPointer<RootTontinesScreenState> self(this);
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> reading = root->listTontines(given(control_), given(visibility_), given(process_), given(type_));
        answer = co_await std::move(reading);
    } catch (...) {
        // A failed read is treated as an empty answer: the rows, types and counters of the
        // previous load are cleared rather than left on screen under filters they may not match.
        answer = OrderedJson::object();
    }
    // self has to be tested first, because disposed_ is a member and reading it through a
    // destroyed object would be undefined behaviour.
    if (!self || disposed_)
        co_return;
    tontines_ = objectRows(answer.value(u"tontines"));
    types_ = objectRows(answer.value(u"types"));
    stats_ = objectOf(answer.value(u"stats"));
    // Comes after the three assignments because its changed() is also the signal that announces
    // the new rows, types and counters.
    setLoading(false);
}

void RootTontinesScreenState::openDetail(const QString &tontineId)
{
    QCoro::Task<void> running = showDetail(tontineId);
    Q_UNUSED(running);
}

// Opens the sheet only once the answer is there; on failure the current sheet, if there is one,
// stays as it was. The id is a by-value parameter because a reference could dangle once the
// coroutine is suspended.
QCoro::Task<void> RootTontinesScreenState::showDetail(QString tontineId)
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    QPointer<RootTontinesScreenState> self(this);
    QCoro::Task<std::optional<OrderedJson>> reading = answerOrNone(root->tontineDetail(tontineId));
    const std::optional<OrderedJson> answer = co_await std::move(reading);
    if (!self || disposed_ || !answer)
        co_return;
    // An action still waiting on the sheet being replaced finds another number on return and
    // leaves without clearing detailBusy_. That is why the flag is reset here, along with the new
    // detail.
    ++sheet_;
    detail_ = objectOf(*answer);
    detailBusy_ = false;
    Q_EMIT changed();
}

void RootTontinesScreenState::closeDetail()
{
    // Makes an action in flight drop its answer, whose arrival would otherwise fill detail_ again
    // and reopen the sheet, since detailOpen() only asks whether detail_ holds a value.
    ++sheet_;
    detail_.reset();
    detailBusy_ = false;
    Q_EMIT changed();
}

// Taken from the loaded detail, not from the id that was asked for. A detail without an id gives
// an empty text, and canAct() then refuses actions.
QString RootTontinesScreenState::tontineId() const
{
    return detail_ ? textOr(objectOf(detail_->value(u"tontine")), u"tontine_id", QString()) : QString();
}

// Builds the whole sheet as one map from the stored detail, or an empty map when no sheet is open.
// Missing lists count as empty, so the four sections are present even without lines.
QVariantMap RootTontinesScreenState::detail() const
{
    if (!detail_)
        return {};
    const OrderedJson tontine = objectOf(detail_->value(u"tontine"));
    const QList<OrderedJson> members = objectRows(detail_->value(u"members"));
    const QList<OrderedJson> requests = objectRows(detail_->value(u"requests"));
    const QList<OrderedJson> attachments = objectRows(detail_->value(u"request_attachments"));
    const QList<OrderedJson> cycles = objectRows(detail_->value(u"cycles"));
    const bool hidden = tontine.value(u"root_visibility").toString() == u"hidden";
    const bool blocked = tontine.value(u"root_status").toString() == u"blocked";
    auto lines = [](const QList<OrderedJson> &rows, const std::function<QString(const OrderedJson &)> &line) {
        QStringList out;
        // A section shows at most the first eight rows, while the request, attachment and cycle
        // chips count whole lists: with 12 requests the chip says "Demandes 12" above eight lines.
        for (qsizetype i = 0; i < rows.size() && i < 8; ++i)
            out << line(rows.at(i));
        return out;
    };
    const QString dashSep = QStringLiteral(" - ");
    const QVariantList sections{
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Membres")},
                    {QStringLiteral("lines"), lines(members, [&](const OrderedJson &m) {
                         return textOr(m, u"display_name", QStringLiteral("Membre")) + dashSep + textOr(m, u"role", QStringLiteral("—"))
                             + dashSep + textOr(m, u"status", QStringLiteral("—"));
                     })}},
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Demandes internes")},
                    {QStringLiteral("lines"), lines(requests, [&](const OrderedJson &r) {
                         // Two fallbacks in turn: the readable label, then the raw request type,
                         // then a dash. They apply only to an absent or null member; an empty text
                         // is kept as it is.
                         const QString type = textOr(r, u"type_label", textOr(r, u"request_type", QStringLiteral("—")));
                         return type + dashSep + money(r.value(u"amount")) + u' ' + textOr(r, u"currency", QString()) + dashSep
                             + textOr(r, u"status", QStringLiteral("—"));
                     })}},
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Justificatifs demandes")},
                    {QStringLiteral("lines"), lines(attachments, [&](const OrderedJson &a) {
                         return textOr(a, u"original_name", QStringLiteral("Justificatif")) + dashSep
                             + textOr(a, u"request_title", QStringLiteral("Demande")) + dashSep
                             + textOr(a, u"uploader_name", QStringLiteral("Membre"));
                     })}},
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Cycles")},
                    {QStringLiteral("lines"), lines(cycles, [&](const OrderedJson &c) {
                         return QStringLiteral("Cycle ") + textOr(c, u"cycle_number", QStringLiteral("—")) + dashSep
                             + textOr(c, u"status", QStringLiteral("—")) + dashSep + money(c.value(u"collected_amount")) + u'/'
                             + money(c.value(u"expected_amount"));
                     })}}};
    // visibilityValue and blockValue are the states to ask for, not the current ones: a hidden
    // tontine carries "visible" with the label "Afficher". A watchlisted one is not blocked, so
    // its button offers "blocked".
    return {{QStringLiteral("title"), textOr(tontine, u"name", QStringLiteral("Tontine"))},
            {QStringLiteral("visibilityValue"), hidden ? QStringLiteral("visible") : QStringLiteral("hidden")},
            {QStringLiteral("visibilityLabel"), hidden ? QStringLiteral("Afficher") : QStringLiteral("Masquer")},
            {QStringLiteral("visibilityIcon"), hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off")},
            {QStringLiteral("blockValue"), blocked ? QStringLiteral("normal") : QStringLiteral("blocked")},
            {QStringLiteral("blockLabel"), blocked ? QStringLiteral("Debloquer") : QStringLiteral("Bloquer")},
            {QStringLiteral("chips"),
             QVariantList{chip(textOr(tontine, u"type_label", QStringLiteral("Type")), QStringLiteral("accent")),
                          chip(RootRecordRules::counted(textOr(tontine, u"member_count", QStringLiteral("0")), QStringLiteral("membre"),
                                                        QStringLiteral("membres")),
                               QStringLiteral("primary")),
                          chip(money(tontine.value(u"pool_balance")) + u' ' + textOr(tontine, u"currency", QString()), QStringLiteral("success")),
                          chip(QStringLiteral("Demandes ") + QString::number(requests.size()), QStringLiteral("warning")),
                          chip(QStringLiteral("Justificatifs ") + QString::number(attachments.size()), QStringLiteral("success")),
                          chip(QStringLiteral("Cycles ") + QString::number(cycles.size()), QStringLiteral("accent"))}},
            {QStringLiteral("sections"), sections}};
}

void RootTontinesScreenState::act(const QString &kind, const QString &value)
{
    QCoro::Task<void> running = apply(kind, value);
    Q_UNUSED(running);
}

// Sends one change and then reads the tontine again, so the sheet shows what the service holds
// rather than a guess made from the value sent. A refusal leaves the detail untouched and only
// raises a notice.
QCoro::Task<void> RootTontinesScreenState::apply(QString kind, QString value)
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root || !canAct())
        co_return;
    // The sheet number and the id are fixed before the first wait, since detail_ may belong to
    // another tontine by the time the answer comes.
    const qint64 sheet = sheet_;
    const QString id = tontineId();
    // From here canAct() is false, which disables the sheet's buttons and makes a second call
    // return at its first test until the flag is cleared.
    detailBusy_ = true;
    Q_EMIT changed();
    QPointer<RootTontinesScreenState> self(this);
    WriteOutcome outcome;
    if (kind == u"visibility") {
        // The value comes first and the id second here, whereas updateTontineStatus takes the id
        // first. When the arguments are plain texts, swapping them would compile unnoticed.
        QCoro::Task<WriteOutcome> sending = root->updateTontineVisibility(value, id);
        outcome = co_await std::move(sending);
    } else if (kind == u"control") {
        QCoro::Task<WriteOutcome> sending = root->updateTontineStatus(id, value, std::nullopt);
        outcome = co_await std::move(sending);
    } else {
        // Any kind other than "visibility" and "control" lands here and is sent as a process
        // status. The two optional arguments keep the changes apart: control in the second place,
        // process in the third.
        QCoro::Task<WriteOutcome> sending = root->updateTontineStatus(id, std::nullopt, value);
        outcome = co_await std::move(sending);
    }
    if (!self || disposed_ || sheet != sheet_)
        co_return;
    // Applied, held or perhaps applied: the tontine is read again (which
    // releases a change left to check).
    if (!outcome.isRefused()) {
        std::optional<OrderedJson> again;
        try {
            QCoro::Task<std::optional<OrderedJson>> reading = root->tontineDetail(id);
            again = co_await std::move(reading);
        } catch (...) {
            again.reset();
        }
        // The same test again, because the sheet can also be closed or replaced during this second
        // wait; assigning detail_ after a close would reopen it.
        if (!self || disposed_ || sheet != sheet_)
            co_return;
        // When the second read fails the earlier detail stays on screen, possibly showing the
        // state from before the change, and the buttons are released all the same.
        if (again)
            detail_ = objectOf(*again);
        detailBusy_ = false;
        Q_EMIT changed();
        // A change that was plainly applied gets no notice, as the refreshed sheet shows it. Only
        // a held or an unconfirmed one needs words.
        if (outcome.isHeld())
            Q_EMIT notice(outcome.text(), QStringLiteral("primary"));
        else if (outcome.isNotConfirmed())
            Q_EMIT notice(UnsettledItems::resultToVerify(), QStringLiteral("warning"));
        co_return;
    }
    detailBusy_ = false;
    Q_EMIT changed();
    // The provider's own error is preferred, and the fixed text serves only when it has none.
    const QString failure = holderError();
    Q_EMIT notice(failure.isEmpty() ? actionFailed : failure, QStringLiteral("danger"));
}

void RootTontinesScreenState::exportReport()
{
    QCoro::Task<void> running = readReport();
    Q_UNUSED(running);
}

// Fetches the report and opens its sheet. An answer that is not an object still opens it, as an
// empty object: the file name then takes its default and no PDF is offered.
QCoro::Task<void> RootTontinesScreenState::readReport()
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    QPointer<RootTontinesScreenState> self(this);
    QCoro::Task<std::optional<OrderedJson>> reading = answerOrNone(root->exportTontinesReport());
    const std::optional<OrderedJson> answer = co_await std::move(reading);
    if (!self || disposed_)
        co_return;
    if (!answer) {
        const QString failure = holderError();
        Q_EMIT notice(failure.isEmpty() ? exportFailed : failure, QStringLiteral("danger"));
        co_return;
    }
    ++sheet_;
    report_ = objectOf(*answer);
    Q_EMIT changed();
}

void RootTontinesScreenState::closeReport()
{
    ++sheet_;
    report_.reset();
    Q_EMIT changed();
}

QString RootTontinesScreenState::reportFilename() const
{
    return report_ ? textOr(*report_, u"filename", QStringLiteral("root_tontines_report.csv")) : QString();
}

QString RootTontinesScreenState::reportCsv() const
{
    return report_ ? report_->value(u"csv").scalarText() : QString();
}

// Decides whether the copy is offered, and copyPdf() repeats the same test. It checks only the
// form of the text, not that it decodes to a PDF.
bool RootTontinesScreenState::reportHasPdf() const
{
    return report_ && isBase64(report_->value(u"pdf_base64").toString());
}

QString RootTontinesScreenState::reportPdfLabel() const
{
    const QString name = report_ ? textOr(*report_, u"pdf_filename", QString()) : QString();
    // The empty test covers a closed report, an absent or null name and an empty one, where textOr
    // alone would let an empty name through and show "()".
    return QStringLiteral("Copier le PDF (") + (name.isEmpty() ? QStringLiteral("rapport.pdf") : name) + u')';
}

void RootTontinesScreenState::copyPdf()
{
    // Passing this test also guarantees that report_ holds a value, which the dereference below
    // depends on.
    if (!reportHasPdf())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(report_->value(u"pdf_base64").toString());
    Q_EMIT notice(pdfCopied, QStringLiteral("success"));
}

void RootTontinesScreenState::runMaintenance()
{
    QCoro::Task<void> running = maintain();
    Q_UNUSED(running);
}

// Runs the maintenance, then reloads the list whether or not the run succeeded, and reports the
// result last, so the notice appears over refreshed rows. The nested load() takes over the loading
// flag and lowers it when its answer is in.
QCoro::Task<void> RootTontinesScreenState::maintain()
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    setLoading(true);
    QPointer<RootTontinesScreenState> self(this);
    QCoro::Task<std::optional<OrderedJson>> running = answerOrNone(root->runTontineMaintenance());
    const std::optional<OrderedJson> answer = co_await std::move(running);
    if (!self || disposed_)
        co_return;
    QCoro::Task<void> reading = load();
    co_await std::move(reading);
    // Needed again after load(), which returns quietly when the object has gone and does not tell
    // its caller why it ended.
    if (!self || disposed_)
        co_return;
    // Points into answer, a local of this coroutine that lives until its end, so the pointer stays
    // valid through the notice below.
    const OrderedJson *summary = answer ? answer->find(u"summary") : nullptr;
    if (!summary || !summary->isObject()) {
        Q_EMIT notice(maintenanceFailed, QStringLiteral("danger"));
        co_return;
    }
    // Counters missing from the summary read "0": with 3 reminders, 1 late mark and no closing
    // count the text is "Maintenance: 3 rappels, 1 retards, 0 clotures."
    Q_EMIT notice(QStringLiteral("Maintenance: ") + textOr(*summary, u"reminders_sent", QStringLiteral("0"))
                      + QStringLiteral(" rappels, ") + textOr(*summary, u"late_marked", QStringLiteral("0"))
                      + QStringLiteral(" retards, ") + textOr(*summary, u"tontines_closed", QStringLiteral("0"))
                      + QStringLiteral(" clotures."),
                  QStringLiteral("success"));
}
