/*
 * Reads the legal dossier through RootLegalService, turns its JSON into cards for QML, and sends
 * the drafts, proposals and decisions made on it. An action checks the loaded row, builds a
 * PendingRequest from form fields and fixed values, and openForm asks QML to show the form.
 * formAccepted joins the typed values with the fixed ones, and send submits them, asking for the
 * PIN where the request needs it. Loads, forms and sends are bound to generation_, which
 * scopeChanged raises when the viewer changes, so results for an earlier viewer are dropped. A
 * recorded or unconfirmed request is followed by a fresh load.
 */
#include "root_legal_screen_state.h"

#include "client/outcomes/write_outcome.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service_base.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "operators/root/tiers/root_tier_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace RootLegalTreasury;

const QString RootLegalScreenState::sessionRequiredText = QStringLiteral("Une session Root active est requise.");
const QString RootLegalScreenState::unavailableText =
    QStringLiteral("Le résultat est indisponible. Actualisez avant de réessayer.");

namespace {

const QString sessionChangedText = QStringLiteral("La session Root a changé.");
const QString refreshFirstText = QStringLiteral("Actualisez avant de réessayer.");

QString fieldText(const OrderedJson &row, QStringView key)
{
    return RootLegalTreasury::text(row.value(key));
}

// An absent key becomes a default-constructed value, so a body built with this carries the key
// even if the row lacks it.
OrderedJson orNull(const OrderedJson &row, QStringView key)
{
    return row.contains(key) ? row.value(key) : OrderedJson();
}

} // namespace

RootLegalScreenState::RootLegalScreenState(QObject *parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    if (AuthProvider *auth = RootTierViewer::auth())
        connect(auth, &AuthProvider::changed, this, &RootLegalScreenState::scopeChanged);
    if (RootProvider *root = RootTierViewer::root())
        connect(root, &RootProvider::changed, this, &RootLegalScreenState::scopeChanged);
    // Without a client there is no service_; isCurrent then stays false, and nothing is read or
    // sent.
    if (HttpClient *client = RootTierViewer::client()) {
        connect(client, &HttpClient::sessionEpochChanged, this, &RootLegalScreenState::scopeChanged);
        service_ = std::make_unique<RootLegalService>(*client);
    }
    // Called once by hand to record the first scope and plan the first load. It has to come after
    // service_ is created, since it plans no load without one.
    scopeChanged();
}

RootLegalScreenState::~RootLegalScreenState()
{
    ++generation_;
}

bool RootLegalScreenState::allowed() const
{
    return RootTierViewer::allowed();
}

// The viewer's right and scope are read afresh at each call, so a change is noticed even before
// its signal has reached scopeChanged. Code that resumes after a wait passes the generation it
// captured before.
bool RootLegalScreenState::isCurrent(quint64 generation) const
{
    return generation == generation_ && service_ && RootTierViewer::allowed() && viewerScope_ == rootTierViewerScope();
}

// Three signals lead here and several may fire for the same change, so a call that finds the scope
// unchanged keeps the dossier and the open form.
void RootLegalScreenState::scopeChanged()
{
    const QString scope = rootTierViewerScope();
    // scopeKnown_ lets the first call through even if the scope equals the initial value of
    // viewerScope_.
    if (scopeKnown_ && viewerScope_ == scope)
        return;
    scopeKnown_ = true;
    viewerScope_ = scope;
    actorId_ = RootTierViewer::allowed() ? RootTierViewer::userId() : QString();
    // Outdates the loads, sends and forms of the former viewer, which compare the generation they
    // hold with this one.
    ++generation_;
    dossier_.reset();
    pending_.reset();
    loading_ = failed_ = sending_ = false;
    notice_.clear();
    Q_EMIT changed();
    Q_EMIT contentReplaced();
    if (!actorId_.isEmpty() && service_) {
        // The captured generation is compared when the timer fires, so two quick changes lead to
        // one load: the first timer finds a newer generation and does nothing.
        const quint64 generation = generation_;
        loading_ = true;
        QTimer::singleShot(0, this, [this, generation] {
            if (isCurrent(generation))
                refresh();
        });
    }
}

void RootLegalScreenState::refresh()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootLegalScreenState::load()
{
    if (!isCurrent(generation_))
        co_return;
    const quint64 generation = generation_;
    // Two loads can overlap within one generation, for instance when a refresh is asked for during
    // the first. The sequence lets only the newest one store its dossier.
    const quint64 sequence = ++loadSequence_;
    loading_ = true;
    failed_ = false;
    // The old dossier goes before the read starts. Until the new one is in, the cards are empty
    // and the actions return without opening a form.
    dossier_.reset();
    Q_EMIT changed();
    Q_EMIT contentReplaced();
    QPointer<RootLegalScreenState> self(this);
    std::optional<RootLegalDossier> read;
    try {
        QCoro::Task<RootLegalDossier> reading = service_->load(actorId_);
        read = co_await std::move(reading);
    } catch (...) {
        // A failure of whatever kind ends as an empty result, which sets failed_ below.
        read.reset();
    }
    // self must be tested first, as isCurrent would otherwise run on an object destroyed during
    // the wait.
    if (!self || !isCurrent(generation) || loadSequence_ != sequence)
        co_return;
    dossier_ = std::move(read);
    failed_ = !dossier_;
    // The service is told only of a dossier that was stored here; an outdated one has already
    // returned above.
    if (dossier_)
        service_->dossierRead();
    loading_ = false;
    Q_EMIT changed();
}

void RootLegalScreenState::copyMarkdown()
{
    if (!dossier_ || !isCurrent(generation_))
        return;
    // The text is copied because setting the clipboard emits signals, and a slot could replace the
    // dossier meanwhile. The generation is compared again afterwards for the same reason.
    const QString text = dossier_->markdown;
    const quint64 generation = generation_;
    const bool copied = putOnClipboard(text);
    if (isCurrent(generation))
        showNotice(copied ? QStringLiteral("Markdown copié.") : QStringLiteral("Le Markdown n’a pas pu être copié."));
}

bool RootLegalScreenState::putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    // setText reports no failure, so the text is read back; a clipboard that refused or altered it
    // gives false.
    return clipboard->text(QClipboard::Clipboard) == text;
}

// notice_ keeps the text for bindings, while noticeShown announces it even when the same text
// comes twice in a row.
void RootLegalScreenState::showNotice(const QString &text)
{
    notice_ = text;
    Q_EMIT changed();
    Q_EMIT noticeShown(text);
}

QVariantList RootLegalScreenState::reserves() const
{
    QVariantList list;
    if (!dossier_)
        return list;
    // Reference, holder and description are optional. An absent one adds no line, so the list of
    // lines may be empty.
    for (const RootLegalReserve &reserve : dossier_->accounts) {
        QStringList lines;
        if (reserve.reference)
            lines << QStringLiteral("Compte · ") + *reserve.reference;
        if (reserve.holder)
            lines << QStringLiteral("Titulaire · ") + *reserve.holder;
        if (reserve.description)
            lines << *reserve.description;
        list.append(QVariantMap{{QStringLiteral("key"), reserve.key},
                                {QStringLiteral("label"), reserve.label},
                                {QStringLiteral("reserved"), reserve.reserved},
                                {QStringLiteral("lines"), lines}});
    }
    return list;
}

// Only the JSON value true counts; without a dossier or without the key the treasury is treated as
// not installed, which closes the assignment, rule and pause proposals.
bool RootLegalScreenState::installed() const
{
    return dossier_ && dossier_->treasury.value(u"installed") == OrderedJson(true);
}

// The position in this list is the index that edit, submitOccurrence, settle and cancelOccurrence
// take. occurrenceCards keeps the same order, so neither may filter or sort alone.
QList<OrderedJson> RootLegalScreenState::occurrences() const
{
    return dossier_ ? legalRows(dossier_->treasury.value(u"occurrences")) : QList<OrderedJson>();
}

// The position in this list is the index decide takes, and approvalCards follows the same order.
QList<OrderedJson> RootLegalScreenState::approvals() const
{
    return dossier_ ? legalRows(dossier_->treasury.value(u"approvals")) : QList<OrderedJson>();
}

// Without a dossier this is an empty object, so callers can look up keys without testing for one
// first.
OrderedJson RootLegalScreenState::overview() const
{
    return dossier_ ? legalRecord(dossier_->treasury.value(u"overview")) : OrderedJson::object();
}

QVariantList RootLegalScreenState::occurrenceCards() const
{
    QVariantList cards;
    if (!dossier_)
        return cards;
    // Taken once, so that all cards are built against the same instant.
    const QDateTime now = clock_();
    for (const OrderedJson &row : occurrences())
        cards.append(occurrenceCard(row, dossier_->obligations, false, now));
    return cards;
}

QVariantList RootLegalScreenState::obligationCards() const
{
    QVariantList cards;
    if (!dossier_)
        return cards;
    // Cards follow the order of the obligations, whose position prepare and help take as their
    // index. prepare tests canPrepare again, so the flag on the card is not the only guard.
    for (const OrderedJson &obligation : dossier_->obligations) {
        const QString label = fieldText(obligation, u"label");
        cards.append(QVariantMap{{QStringLiteral("title"), label},
                                 {QStringLiteral("authority"), fieldText(obligation, u"authority")},
                                 {QStringLiteral("tooltip"), QStringLiteral("Calcul de ") + label},
                                 {QStringLiteral("canPrepare"), canPrepare(obligation, dossier_->treasury)}});
    }
    return cards;
}

QVariantList RootLegalScreenState::beneficiaryCards() const
{
    QVariantList cards;
    if (!dossier_)
        return cards;
    const OrderedJson view = overview();
    const QList<OrderedJson> rules = legalRows(view.value(u"rules"));
    const Choices sources = accountChoices(view.value(u"eligible_sources"));
    const bool reservesOffered = !legalRows(view.value(u"eligible_reserves")).isEmpty();
    for (const auto &[key, name] : beneficiaries(dossier_->obligations)) {
        const std::optional<OrderedJson> assignment = assignmentOf(dossier_->treasury, key);
        // The first line tells the assignment, the following ones the beneficiary's rules, one
        // line per rule.
        QStringList lines{assignment ? QStringLiteral("Compte interne · ") + fieldText(*assignment, u"account_reference")
                                     : QStringLiteral("Affectation à valider")};
        for (const OrderedJson &rule : rules) {
            if (fieldText(rule, u"beneficiary_key") != key)
                continue;
            // This text stays if the rule's source account is not among the eligible sources, so
            // the line does not show a bare id.
            QString source = QStringLiteral("Source à contrôler");
            for (const auto &choice : sources)
                if (choice.first == fieldText(rule, u"source_account_id"))
                    source = choice.second;
            lines << fieldText(rule, u"currency") + QStringLiteral(" · ") + source + QStringLiteral(" · ")
                    + fieldText(rule, u"status");
        }
        // An assignment can be proposed only while there is none, and a rule only once there is
        // one, so canAssign and canRule are never true together.
        cards.append(QVariantMap{{QStringLiteral("key"), key},
                                 {QStringLiteral("title"), name},
                                 {QStringLiteral("lines"), lines},
                                 {QStringLiteral("canAssign"), installed() && !assignment && reservesOffered},
                                 {QStringLiteral("canRule"), installed() && assignment && !sources.isEmpty()}});
    }
    return cards;
}

bool RootLegalScreenState::paused() const
{
    return legalRecord(overview().value(u"control")).value(u"is_paused") == OrderedJson(true);
}

QString RootLegalScreenState::processingLine() const
{
    // Whether execution is enabled is decided first: a pause is mentioned only if
    // execution_enabled is true. Without a dossier the line also reads as preparation mode.
    if (!dossier_ || dossier_->treasury.value(u"execution_enabled") != OrderedJson(true))
        return QStringLiteral("Mode préparation · exécution automatique désactivée");
    return paused() ? QStringLiteral("Traitement suspendu") : QStringLiteral("Traitement autorisé");
}

QVariantList RootLegalScreenState::approvalCards() const
{
    QVariantList cards;
    const Choices bodies = dossier_ ? beneficiaries(dossier_->obligations) : Choices();
    const OrderedJson view = overview();
    // Collects the labels for accounts an approval may mention. The assigned accounts are added
    // because they need not appear in either eligible list.
    Choices accounts = accountChoices(view.value(u"eligible_reserves"));
    accounts += accountChoices(view.value(u"eligible_sources"));
    for (const OrderedJson &assignment : legalRows(view.value(u"assignments")))
        accounts.append({fieldText(assignment, u"account_id"), fieldText(assignment, u"account_reference")});
    for (const OrderedJson &approval : approvals()) {
        const QString title = approval.contains(u"summary") ? fieldText(approval, u"summary") : fieldText(approval, u"action");
        QStringList lines{shownStatus(fieldText(approval, u"status"))};
        lines << approvalLines(approval, bodies, accounts);
        // canDecide takes the acting user as well as the approval, so the same approval may be
        // open to one Root and closed to another.
        cards.append(QVariantMap{{QStringLiteral("title"), title},
                                 {QStringLiteral("lines"), lines},
                                 {QStringLiteral("canDecide"), canDecide(approval, actorId_)}});
    }
    return cards;
}

// Offers the beneficiaries that have an assignment, not all those named by the obligations.
QVariantList RootLegalScreenState::beneficiaryChoices() const
{
    QVariantList choices;
    for (const OrderedJson &assignment : legalRows(overview().value(u"assignments")))
        choices.append(QVariantMap{{QStringLiteral("value"), fieldText(assignment, u"beneficiary_key")},
                                   {QStringLiteral("label"), fieldText(assignment, u"beneficiary_name")}});
    return choices;
}

QVariantMap RootLegalScreenState::help(int obligationIndex) const
{
    // An index outside the list, or a missing dossier, gives an empty map without title or text.
    if (!dossier_ || obligationIndex < 0 || obligationIndex >= dossier_->obligations.size())
        return {};
    const OrderedJson &obligation = dossier_->obligations.at(obligationIndex);
    return {{QStringLiteral("title"), fieldText(obligation, u"label")},
            {QStringLiteral("markdown"), helpMarkdown(obligation)}};
}

// Without a well-formed id there is no path, and the callers then open no form. For the id
// "occ_12" and the step "submit" the result is "occurrences/occ_12/submit".
std::optional<QString> RootLegalScreenState::occurrencePath(const OrderedJson &row, const QString &step)
{
    // An id as the service writes them (letters, digits, "-" and "_", at
    // most 128), never a path of its own such as "../x".
    static const QRegularExpression wellFormed(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_-]{0,127}")));
    const QString id = fieldText(row, u"occurrence_id");
    if (!wellFormed.match(id).hasMatch())
        return std::nullopt;
    return QStringLiteral("occurrences/") + WalletServiceBase::segment(id) + u'/' + step;
}

void RootLegalScreenState::openForm(const QString &title, PendingRequest request)
{
    // No form opens while a request is being sent, since send would drop what the form returns.
    if (!isCurrent(generation_) || sending_)
        return;
    // Stamps the form with the viewer it was opened for; formAccepted refuses it once the
    // generation has moved on.
    request.generation = generation_;
    // The fields are converted before request is moved from. pending_ is then set before the
    // signal, because a slot may accept the form at once.
    const QVariantList fields = fieldsForQml(request.fields);
    pending_ = std::move(request);
    Q_EMIT formRequested(title, fields, viewerScope_);
}

void RootLegalScreenState::prepare(int obligationIndex)
{
    if (!dossier_ || obligationIndex < 0 || obligationIndex >= dossier_->obligations.size())
        return;
    const OrderedJson obligation = dossier_->obligations.at(obligationIndex);
    if (!canPrepare(obligation, dossier_->treasury))
        return;
    PendingRequest request;
    request.path = QStringLiteral("occurrences");
    request.notice = QStringLiteral("Brouillon enregistré.");
    request.pin = false;
    request.fields = draftFields(obligation, OrderedJson::object());
    // Sent as a fixed value and not as a form field, so the user cannot change which obligation
    // the draft belongs to.
    request.added.set(QStringLiteral("obligation_key"), obligation.value(u"key"));
    // A documentary obligation sends a fixed amount of 0 CDF. Fixed values are written after the
    // form's, so they would also replace a typed amount.
    if (fieldText(obligation, u"type") == u"documentary") {
        request.added.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("0")));
        request.added.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("CDF")));
    }
    openForm(fieldText(obligation, u"label"), std::move(request));
}

void RootLegalScreenState::edit(int occurrenceIndex)
{
    const QList<OrderedJson> rows = occurrences();
    if (!dossier_ || occurrenceIndex < 0 || occurrenceIndex >= rows.size())
        return;
    const OrderedJson row = rows.at(occurrenceIndex);
    // The obligation supplies the label and the fields, so a row whose obligation is not in the
    // dossier cannot be edited. The status must be revisable as well.
    const std::optional<OrderedJson> obligation = obligationOf(dossier_->obligations, fieldText(row, u"obligation_key"));
    if (!obligation || !isRevisable(statusOf(row)))
        return;
    PendingRequest request;
    request.path = QStringLiteral("occurrences");
    request.notice = QStringLiteral("Brouillon enregistré.");
    request.pin = false;
    request.fields = draftFields(*obligation, row);
    request.added.set(QStringLiteral("obligation_key"), obligation->value(u"key"));
    if (fieldText(*obligation, u"type") == u"documentary") {
        request.added.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("0")));
        request.added.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("CDF")));
    }
    // A revision goes to the same path as a new draft; the keys of the existing row tell the two
    // apart.
    request.added.set(QStringLiteral("occurrence_id"), orNull(row, u"occurrence_id"));
    request.added.set(QStringLiteral("period_key"), orNull(row, u"period_key"));
    request.added.set(QStringLiteral("line_key"), orNull(row, u"line_key"));
    // Unlike the keys above, the parent is left out altogether if the row has none.
    if (row.contains(u"parent_occurrence_id"))
        request.added.set(QStringLiteral("parent_occurrence_id"), row.value(u"parent_occurrence_id"));
    openForm(fieldText(*obligation, u"label"), std::move(request));
}

void RootLegalScreenState::submitOccurrence(int occurrenceIndex)
{
    const QList<OrderedJson> rows = occurrences();
    // Only a draft can be submitted. The index is checked first, as rows.at needs a valid one.
    if (occurrenceIndex < 0 || occurrenceIndex >= rows.size() || statusOf(rows.at(occurrenceIndex)) != u"draft")
        return;
    const std::optional<QString> path = occurrencePath(rows.at(occurrenceIndex), QStringLiteral("submit"));
    if (!path)
        return;
    PendingRequest request;
    request.path = *path;
    request.notice = QStringLiteral("Échéance soumise à un autre Root.");
    request.fields = {Field{QStringLiteral("reason"), QStringLiteral("Motif et vérification de la pièce"), QString(),
                            std::nullopt, true}};
    openForm(QStringLiteral("Soumettre l’échéance"), std::move(request));
}

void RootLegalScreenState::settle(int occurrenceIndex)
{
    const QList<OrderedJson> rows = occurrences();
    if (occurrenceIndex < 0 || occurrenceIndex >= rows.size())
        return;
    const OrderedJson row = rows.at(occurrenceIndex);
    const std::optional<QString> path = occurrencePath(row, QStringLiteral("settlement"));
    if (!path)
        return;
    PendingRequest request;
    request.path = *path;
    request.notice = QStringLiteral("Justificatifs soumis à un autre Root.");
    request.fields = settlementFields(row);
    // Amount, currency and recipient are taken from the row and not from the form, so the
    // settlement is recorded for what the occurrence itself states.
    request.added.set(QStringLiteral("amount"), orNull(row, u"amount"));
    request.added.set(QStringLiteral("currency"), orNull(row, u"currency"));
    request.added.set(QStringLiteral("recipient_reference"), orNull(row, u"recipient_reference"));
    // A row without payment goes to the same path; here only the title differs, an attested filing
    // instead of a payment already made.
    openForm(noPayment(row) ? QStringLiteral("Attester le dépôt") : QStringLiteral("Consigner un règlement effectué"),
             std::move(request));
}

// Nothing is cancelled directly: this sends a proposal with the action "cancel" to the approvals,
// for a row that is still revisable.
void RootLegalScreenState::cancelOccurrence(int occurrenceIndex)
{
    const QList<OrderedJson> rows = occurrences();
    if (occurrenceIndex < 0 || occurrenceIndex >= rows.size() || !isRevisable(statusOf(rows.at(occurrenceIndex))))
        return;
    PendingRequest request;
    request.path = QStringLiteral("approvals");
    request.notice = QStringLiteral("Révocation soumise à un autre Root.");
    request.fields = {Field{QStringLiteral("reason"), QStringLiteral("Motif"), QString(), std::nullopt, true}};
    request.added.set(QStringLiteral("action"), OrderedJson(QStringLiteral("cancel")));
    request.added.set(QStringLiteral("occurrence_id"), orNull(rows.at(occurrenceIndex), u"occurrence_id"));
    openForm(QStringLiteral("Proposer une révocation"), std::move(request));
}

void RootLegalScreenState::proposeAssignment(const QString &beneficiaryKey)
{
    if (!dossier_ || !installed())
        return;
    const Choices reserves = accountChoices(overview().value(u"eligible_reserves"));
    // The account is a required choice, and without an eligible reserve there would be nothing to
    // choose, so no form opens.
    if (reserves.isEmpty())
        return;
    QString name;
    for (const auto &[key, shown] : beneficiaries(dossier_->obligations))
        if (key == beneficiaryKey)
            name = shown;
    PendingRequest request;
    request.path = QStringLiteral("approvals");
    request.notice = QStringLiteral("Affectation soumise à un autre Root.");
    request.fields = {Field{QStringLiteral("account_id"), QStringLiteral("Emplacement Zorvane"), QString(), reserves, true},
                      Field{QStringLiteral("reason"), QStringLiteral("Motif de l’affectation"), QString(), std::nullopt, true}};
    request.added.set(QStringLiteral("action"), OrderedJson(QStringLiteral("assign")));
    request.added.set(QStringLiteral("beneficiary_key"), OrderedJson(beneficiaryKey));
    request.added.set(QStringLiteral("beneficiary_name"), OrderedJson(name));
    openForm(QStringLiteral("Réserver un compte · ") + name, std::move(request));
}

void RootLegalScreenState::proposeRule(const QString &beneficiaryKey)
{
    if (!dossier_ || !installed())
        return;
    const Choices sources = accountChoices(overview().value(u"eligible_sources"));
    // As with the reserves, a required choice without options could not be filled in.
    if (sources.isEmpty())
        return;
    QString name;
    for (const auto &[key, shown] : beneficiaries(dossier_->obligations))
        if (key == beneficiaryKey)
            name = shown;
    const Choices currencies{{QStringLiteral("CDF"), QStringLiteral("CDF")}, {QStringLiteral("USD"), QStringLiteral("USD")}};
    PendingRequest request;
    request.path = QStringLiteral("approvals");
    request.notice = QStringLiteral("Règle soumise à un autre Root.");
    // Both amounts start at "0" and are required, so the service receives an explicit figure. A
    // cleared field stops the request in formAccepted and is not read as zero.
    request.fields = {Field{QStringLiteral("currency"), QStringLiteral("Devise"), QString(), currencies, true},
                      Field{QStringLiteral("source_account_id"), QStringLiteral("Compte recette"), QString(), sources, true},
                      Field{QStringLiteral("minimum_balance"), QStringLiteral("Seuil de trésorerie après transfert"),
                            QStringLiteral("0"), std::nullopt, true},
                      Field{QStringLiteral("protected_amount"), QStringLiteral("Autres montants à protéger"),
                            QStringLiteral("0"), std::nullopt, true},
                      Field{QStringLiteral("reason"), QStringLiteral("Motif de la règle"), QString(), std::nullopt, true}};
    request.added.set(QStringLiteral("action"), OrderedJson(QStringLiteral("rule")));
    request.added.set(QStringLiteral("beneficiary_key"), OrderedJson(beneficiaryKey));
    openForm(QStringLiteral("Choisir la source · ") + name, std::move(request));
}

void RootLegalScreenState::decide(int approvalIndex, const QString &decision)
{
    const QList<OrderedJson> rows = approvals();
    // The decision comes from QML as free text; a word other than "approve" or "reject" is
    // ignored.
    if (approvalIndex < 0 || approvalIndex >= rows.size() || (decision != u"approve" && decision != u"reject"))
        return;
    const OrderedJson approval = rows.at(approvalIndex);
    if (!canDecide(approval, actorId_))
        return;
    // The pattern also matches the empty text. An id of "." or ".." would act as a step in the
    // path, and an empty one would give "approvals//decision".
    static const QRegularExpression dotsOnly(QRegularExpression::anchoredPattern(QStringLiteral("\\.*")));
    const QString id = fieldText(approval, u"approval_id");
    if (dotsOnly.match(id).hasMatch())
        return;
    PendingRequest request;
    request.path = QStringLiteral("approvals/") + WalletServiceBase::segment(id) + QStringLiteral("/decision");
    request.notice = QStringLiteral("Décision enregistrée.");
    request.fields = {Field{QStringLiteral("notes"), QStringLiteral("Motif de la décision"), QString(), std::nullopt, true}};
    request.added.set(QStringLiteral("decision"), OrderedJson(decision));
    // The hash goes back as it was read, so the decision names the content the Root had before him
    // and not just the approval's id.
    request.added.set(QStringLiteral("payload_hash"), approval.value(u"payload_hash"));
    openForm(decision == u"approve" ? QStringLiteral("Approuver") : QStringLiteral("Rejeter"), std::move(request));
}

// Suspending and resuming are both proposals; is_paused holds the wanted state, not the present
// one.
void RootLegalScreenState::proposePause(bool pause)
{
    if (!installed())
        return;
    PendingRequest request;
    request.path = QStringLiteral("approvals");
    request.notice = QStringLiteral("Changement soumis à un autre Root.");
    request.fields = {Field{QStringLiteral("reason"), QStringLiteral("Motif"), QString(), std::nullopt, true}};
    request.added.set(QStringLiteral("action"), OrderedJson(QStringLiteral("pause_global")));
    request.added.set(QStringLiteral("is_paused"), OrderedJson(pause));
    openForm(pause ? QStringLiteral("Proposer une suspension") : QStringLiteral("Proposer une reprise"), std::move(request));
}

// After this, a late formAccepted finds nothing pending and sends nothing.
void RootLegalScreenState::formDismissed()
{
    pending_.reset();
}

void RootLegalScreenState::formAccepted(const QVariantMap &values)
{
    if (!pending_)
        return;
    // The request is taken out before any check, so accepting the same form twice sends it once,
    // and a refused form has to be opened again.
    const PendingRequest request = std::move(*pending_);
    pending_.reset();
    if (!isCurrent(request.generation))
        return;
    // The form's values in the form's order, then the keys the action adds.
    OrderedJson body = OrderedJson::object();
    for (const Field &f : request.fields) {
        // Values are trimmed, so one made of spaces counts as blank. A blank optional field is
        // left out of the body, a blank required one ends the call.
        const QString value = values.value(f.key).toString().trimmed();
        if (values.contains(f.key) && !value.isEmpty())
            body.set(f.key, OrderedJson(value));
        else if (f.required)
            return; // the form refuses blank required fields; nothing is sent without them
    }
    // Written last, so a fixed value replaces a form value of the same key: a typed amount of "50"
    // gives way to a fixed "0".
    for (const OrderedJson::Member &member : request.added.members())
        body.set(member.first, member.second);
    QCoro::Task<void> running = send(request.path, std::move(body), request.notice, request.pin);
    Q_UNUSED(running);
}

// An empty result means that the caller keeps the notice it already has.
QString RootLegalScreenState::heldNotice(const QString &path, const WriteOutcome &outcome)
{
    // A proposal's own notice already says it waits for another Root; a
    // decision held for another one is told by the service's text.
    return outcome.isHeld() && path.endsWith(QStringLiteral("/decision")) ? outcome.text() : QString();
}

QString RootLegalScreenState::refusalText(const WriteOutcome &outcome)
{
    // A refusal without a text of the service's keeps the page's own, and
    // so does an answer that says it did not record the request (its
    // `error` is not passed on).
    return outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText()
            || outcome.refusalAnswer().isObject()
        ? QStringLiteral("La demande n’a pas été enregistrée.")
        : outcome.text();
}

// The arguments are taken by value because the coroutine goes on after formAccepted has returned
// and its own variables are gone.
QCoro::Task<void> RootLegalScreenState::send(QString path, OrderedJson body, QString notice, bool pin)
{
    const quint64 generation = generation_;
    if (!isCurrent(generation) || sending_)
        co_return;
    QPointer<RootLegalScreenState> self(this);
    const QString actor = actorId_;
    // Holds a QPointer beside the generation, so it can be called even after this object was
    // destroyed and then gives false.
    const auto current = [self, generation] { return self && self->isCurrent(generation); };
    sending_ = true;
    notice_.clear();
    Q_EMIT changed();
    // How the request ended: recorded, refused with a text, or unknown.
    enum class End { none, recorded, refused, unknown };
    End end = End::none;
    QString refusal;
    if (pin) {
        // Shared between this coroutine and the validator, which the dialog runs and may run again
        // after a refusal. It stays at none until a request is recorded or its result is unknown.
        auto outcome = std::make_shared<std::pair<End, QString>>(End::none, QString());
        RootLegalService *service = service_.get();
        PinValidator validator = [current, outcome, service, actor, path, body](QString typed) -> QCoro::Task<PinValidationResult> {
            // Checked for each PIN typed, since the session may change while the dialog is open.
            // It also shows that this object, which owns the service, still exists before the
            // plain pointer is used.
            if (!current())
                co_return PinValidationResult::refused(sessionChangedText);
            // The PIN goes into a copy, so the captured body stays without it and a second attempt
            // starts from the same request.
            OrderedJson sent = body;
            sent.set(QStringLiteral("pin"), OrderedJson(typed));
            typed.fill(u'0');
            QCoro::Task<WriteOutcome> sending = service->submit(actor, path, std::move(sent));
            const WriteOutcome written = co_await std::move(sending);
            // A held request is recorded too, as it only waits for another Root, so both cases end
            // alike.
            if (written.isApplied() || written.isHeld()) {
                outcome->first = End::recorded;
                outcome->second = heldNotice(path, written);
                co_return PinValidationResult::accepted(QString());
            }
            if (written.isNotConfirmed()) {
                // Closed at once: the same request is never typed in again
                // before the dossier was read anew.
                outcome->first = End::unknown;
                // Accepted only closes the dialog here; the real result is the End::unknown set
                // above.
                co_return PinValidationResult::accepted(QString());
            }
            // A refusal is shown in the dialog and leaves the shared outcome as it is, so closing
            // the dialog afterwards ends as none. End::refused is set only on the way without a
            // PIN.
            co_return PinValidationResult::refused(refusalText(written));
        };
        QCoro::Task<std::optional<PinValidationResult>> asking =
            showPinDialog(this, validator, QStringLiteral("Code PIN"), QStringLiteral("Confirmez la demande dans l’espace légal."));
        const std::optional<PinValidationResult> answered = co_await std::move(asking);
        // The dialog's own answer is not needed: the shared outcome tells what became of the
        // request, also when the dialog was closed without one.
        Q_UNUSED(answered);
        end = outcome->first;
        if (!outcome->second.isEmpty())
            notice = outcome->second;
    } else {
        QCoro::Task<WriteOutcome> sending = service_->submit(actor, path, body);
        const WriteOutcome written = co_await std::move(sending);
        if (written.isApplied() || written.isHeld()) {
            end = End::recorded;
            const QString held = heldNotice(path, written);
            if (!held.isEmpty())
                notice = held;
        } else if (written.isNotConfirmed()) {
            end = End::unknown;
        } else {
            end = End::refused;
            refusal = refusalText(written);
        }
    }
    if (!self)
        co_return;
    sending_ = false;
    Q_EMIT changed();
    // If the viewer changed during the wait, the outcome is not told to the new one, and
    // scopeChanged has already planned his load.
    if (!current())
        co_return;
    switch (end) {
    // The dialog was closed before a request was recorded or left unconfirmed, so there is nothing
    // to tell and the dossier stays as it is.
    case End::none:
        break;
    case End::recorded:
        // load leaves notice_ alone, so the text stays while the dossier is read again.
        showNotice(notice);
        refresh();
        break;
    // Nothing was recorded, so the dossier is not read again and the user keeps the page he acted
    // on.
    case End::refused:
        showNotice(refusal);
        break;
    // The request may or may not have been recorded. The fresh load shows the service's state
    // before the user can act on a row again.
    case End::unknown:
        showNotice(pin ? unavailableText : refreshFirstText);
        refresh();
        break;
    }
}
