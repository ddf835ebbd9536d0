// The documents tab of the organization workspace: the documents and the
// checklist, the events, the upload and the actions on a document.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- documents

QVariantList OrganizationDetailScreenState::documentTypes()
{
    // addDocumentEntry() compares the chosen type with these values and sends "other" for one it
    // does not find, so a type added here is accepted there without further change.
    return {
        QVariantMap{{"value", "registration"}, {"text", "Enregistrement"}},
        QVariantMap{{"value", "commercial_register"}, {"text", "RCCM / registre commercial"}},
        QVariantMap{{"value", "tax"}, {"text", "Fiscal"}},
        QVariantMap{{"value", "license"}, {"text", "Licence"}},
        QVariantMap{{"value", "approval"}, {"text", "Agrement"}},
        QVariantMap{{"value", "school_approval"}, {"text", "Agrement scolaire"}},
        QVariantMap{{"value", "health_license"}, {"text", "Licence sanitaire"}},
        QVariantMap{{"value", "administrative_order"}, {"text", "Arrete / code administratif"}},
        QVariantMap{{"value", "asbl_status"}, {"text", "Statut ASBL / ONG"}},
        QVariantMap{{"value", "identity"}, {"text", "Identite responsable"}},
        QVariantMap{{"value", "logo"}, {"text", "Logo"}},
        QVariantMap{{"value", "other"}, {"text", "Autre"}},
    };
}

QVariantList OrganizationDetailScreenState::documentRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &document : holder_->organizationDocuments()) {
        out.append(QVariantMap{
            {"documentId", textOf(document, u"document_id")},
            {"title", orText(textOf(document, u"title"), QStringLiteral("Document"))},
            {"subtitle", documentTypeLabel(textOf(document, u"document_type")) + QStringLiteral(" - ")
                             + orText(textOf(document, u"reference_number"), QStringLiteral("sans reference"))},
            {"fileUrl", textOf(document, u"file_url")},
            {"statusRole", documentStatusRole(orText(textOf(document, u"status"), QStringLiteral("pending")))},
            {"rejection", textOf(document, u"rejection_reason")},
        });
    }
    return out;
}

QVariantList OrganizationDetailScreenState::checklistRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &item : holder_->requiredDocuments()) {
        const QString status = textOf(item, u"status");
        // These defaults stand for a required document not yet supplied. A status that is empty or
        // none of the three below keeps them, so an unknown word from the service reads as
        // "Manquant".
        QString text = QStringLiteral("Manquant"), role = QStringLiteral("secondary"),
                icon = QStringLiteral("radio_button_unchecked");
        if (status == u"verified") {
            text = QStringLiteral("Valide"), role = QStringLiteral("success"), icon = QStringLiteral("check_circle");
        } else if (status == u"pending") {
            text = QStringLiteral("En attente"), role = QStringLiteral("warning"), icon = QStringLiteral("pending");
        } else if (status == u"rejected") {
            text = QStringLiteral("Rejete"), role = QStringLiteral("danger"), icon = QStringLiteral("cancel");
        }
        out.append(QVariantMap{{"label", textOf(item, u"label")}, {"statusText", text}, {"statusRole", role},
                               {"icon", icon}, {"required", truthy(item, u"required", true)}});
    }
    return out;
}

QVariantMap OrganizationDetailScreenState::checklistPill() const
{
    // With no checklist the map is empty and holds neither text nor role.
    if (!holder_ || holder_->requiredDocuments().isEmpty())
        return {};
    const OrderedJson &summary = holder_->documentSummary();
    const qint64 total = integerOf(summary, u"required_total");
    const qint64 verified = integerOf(summary, u"required_verified");
    // The pill turns to success only when each required document is verified and there is at least
    // one. So 2 of 3 gives "2/3 requis" in warning, 3 of 3 gives success, and 0 of 0 stays in
    // warning because the total is below 1.
    return QVariantMap{{"text", QString::number(verified) + u'/' + QString::number(total) + QStringLiteral(" requis")},
                       {"role", verified < total || total < 1 ? QStringLiteral("warning") : QStringLiteral("success")}};
}

QVariantList OrganizationDetailScreenState::eventRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    // At most the first twelve events are shown, in the order the holder keeps them; a shorter
    // list is taken whole.
    for (const OrderedJson &event : holder_->validationEvents().mid(0, 12))
        out.append(QVariantMap{
            {"title", eventLabel(textOf(event, u"event_type"))},
            {"note", textOf(event, u"note")},
            {"footer", orText(textOf(event, u"actor_email"), QStringLiteral("Systeme")) + QStringLiteral(" - ")
                           + Formatter::formatServiceTime(textOf(event, u"created_at"))},
        });
    return out;
}

// The answer holds either "error" alone, or "name" and "path" together. Callers test for "error"
// first.
QVariantMap OrganizationDetailScreenState::pickDocumentFile(const QUrl &file)
{
    // A URL without the file scheme is read as a plain path, so a bare "/home/a.pdf" is found as
    // well.
    const QFileInfo info(file.isLocalFile() ? file.toLocalFile() : file.toString());
    // isFile() is false for a missing path and for a folder, so both are refused with the same
    // words.
    if (!info.isFile())
        return {{"error", QStringLiteral("Fichier introuvable.")}};
    static const QStringList extensions = {"pdf", "jpg", "jpeg", "png", "webp"};
    // suffix() is the part after the last dot, compared in lower case: "Scan.PDF" passes, while
    // "scan.pdf.exe" counts as "exe" and is refused.
    if (!extensions.contains(info.suffix().toLower()))
        return {{"error", QStringLiteral("Choisissez un fichier PDF, JPG, PNG ou WEBP.")}};
    // The size is known before a byte is read.
    if (info.size() > maxDocumentBytes)
        return {{"error", tooLargeText}};
    return {{"name", info.fileName()}, {"path", info.absoluteFilePath()}};
}

void OrganizationDetailScreenState::addDocumentEntry(const QString &type, const QString &title,
                                                     const QString &reference, const QString &link,
                                                     const QString &notes, const QUrl &file)
{
    if (!holder_ || orgId_.isEmpty())
        return;
    QString path;
    // The file is optional, since a document may be given by its link alone. A chosen file goes
    // through pickDocumentFile() here too, and a refusal ends the entry before anything is sent.
    if (!file.isEmpty()) {
        const QVariantMap picked = pickDocumentFile(file);
        if (picked.contains(QStringLiteral("error"))) {
            Q_EMIT notice(picked.value(QStringLiteral("error")).toString(), true);
            return;
        }
        path = picked.value(QStringLiteral("path")).toString();
    }
    bool known = false;
    for (const QVariant &choice : documentTypes())
        known = known || choice.toMap().value(QStringLiteral("value")).toString() == type;
    QCoro::Task<void> task = documentTask(known ? type : QStringLiteral("other"), title.trimmed(), reference.trimmed(),
                                          link.trimmed(), notes.trimmed(), path);
    Q_UNUSED(task);
}

// Strings are held by value because the task goes on after addDocumentEntry() has returned.
QCoro::Task<void> OrganizationDetailScreenState::documentTask(QString type, QString title, QString reference,
                                                              QString link, QString notes, QString filePath)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // Kept for the comparison after the wait, when orgId_ may already name another organisation.
    const QString id = orgId_;
    QByteArray bytes;
    QString name;
    if (!filePath.isEmpty()) {
        QFile file(filePath);
        // Read at most one byte past the limit: a file grown since its
        // choice is refused, never loaded whole.
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(maxDocumentBytes + 1);
        // The read stops at the limit plus one byte, so a longer result proves the file too big,
        // while a file of exactly the limit passes. Nothing has been awaited yet, so the signal
        // can be emitted without testing self.
        if (bytes.size() > maxDocumentBytes) {
            Q_EMIT notice(tooLargeText, true);
            co_return;
        }
        name = QFileInfo(filePath).fileName();
    }
    // The bytes read decide the way taken: with them the document goes to uploadDocument() under
    // its file name, otherwise addDocument() sends the link.
    const bool upload = !bytes.isEmpty();
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("document_type"), OrderedJson(type));
    // An uploaded file without a title takes its file name, such as "statuts.pdf". A link entry
    // keeps the title as typed, even empty.
    fields.set(QStringLiteral("title"), OrderedJson(upload && title.isEmpty() ? name : title));
    fields.set(QStringLiteral("reference_number"), OrderedJson(reference));
    // file_url is set only for a link; an upload carries its content instead, and a link typed
    // beside a chosen file is not sent.
    if (!upload)
        fields.set(QStringLiteral("file_url"), OrderedJson(link));
    fields.set(QStringLiteral("notes"), OrderedJson(notes));
    QCoro::Task<bool> change = upload ? holder->uploadDocument(id, fields, bytes, name) : holder->addDocument(id, fields);
    // The change is moved into eventsReadAfter(), and the value awaited from that wrapper is the
    // one told to the user. The original task must not be awaited a second time.
    QCoro::Task<bool> changing = eventsReadAfter(holder, id, std::move(change));
    const bool done = co_await std::move(changing);
    // A closed screen or another organisation hears nothing; the request itself has still been
    // made.
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(upload ? QStringLiteral("Document uploade") : QStringLiteral("Document ajoute"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Ajout impossible")), true);
}

void OrganizationDetailScreenState::documentAction(const QString &documentId, const QString &action,
                                                   const QString &reason)
{
    if (documentId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    // Only these three words are let through, because documentActionTask() sends the action as the
    // status of the document for whatever is not a deletion.
    if (action != u"delete" && action != u"verified" && action != u"rejected")
        return;
    // A rejection needs a reason that is more than spaces, as it is sent with the status and shown
    // in the "rejection" value of the row.
    if (action == u"rejected" && reason.trimmed().isEmpty())
        return;
    QCoro::Task<void> task = documentActionTask(documentId, action, reason.trimmed());
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::documentActionTask(QString documentId, QString action, QString reason)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    OrderedJson body = OrderedJson::object();
    // For an update the action word is itself the new status, "verified" or "rejected". A deletion
    // goes by the document id and leaves this body unused.
    body.set(QStringLiteral("status"), OrderedJson(action));
    if (action == u"rejected")
        body.set(QStringLiteral("rejection_reason"), OrderedJson(reason));
    // Exactly one of the two requests is created, so a deletion never also sends a status.
    QCoro::Task<bool> change =
        action == u"delete" ? holder->deleteDocument(id, documentId) : holder->updateDocument(id, documentId, body);
    QCoro::Task<bool> changing = eventsReadAfter(holder, id, std::move(change));
    const bool done = co_await std::move(changing);
    // As with an added document, the notice belongs to the organisation on which the action was
    // taken.
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(QStringLiteral("Document mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Action impossible")), true);
}

// Turns the address stored with a document into an absolute web URL. An empty result means that it
// cannot be opened, and openDocument() then does nothing.
QUrl OrganizationDetailScreenState::documentUrl(const QString &address, const QString &base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    // An address of another scheme (javascript:, file:) is not a path
    // under the service: it never opens.
    const QString ownScheme = QUrl(trimmed).scheme().toLower();
    // A relative path has no scheme and goes on to be joined to the base.
    if (!ownScheme.isEmpty() && ownScheme != u"http" && ownScheme != u"https")
        return {};
    QString full = trimmed;
    // Exactly one slash is supplied when the path lacks it: "files/a.pdf" becomes base +
    // "/files/a.pdf", and "/files/a.pdf" is appended as it is. An address already starting with
    // "http" ignores the base.
    if (!trimmed.startsWith(u"http"))
        full = base + (trimmed.startsWith(u'/') ? QString() : QStringLiteral("/")) + trimmed;
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The joined address is tested again as a whole, since the base takes part in it: a base
    // without a web scheme or a host gives no URL either.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

void OrganizationDetailScreenState::openDocument(const QString &address)
{
    // The base comes from the client of the running application when there is one, so relative
    // documents resolve against the service actually in use.
    const QString base = WalletApp::current() ? WalletApp::current()->client().baseUrl() : AppConstants::apiBaseUrl();
    const QUrl url = documentUrl(address, base);
    if (!url.isEmpty())
        Q_EMIT openExternally(url);
}
