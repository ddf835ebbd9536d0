#pragma once

// Four eyes on the root control center: the page of sensitive approvals by
// tab, and the tile of one approval with its decision. A second root, other
// than the proposer, approves a review-ready change with his PIN; anyone
// root may reject with a note; a mobile-money proposal is only rejected.
// The root session epoch and the viewer scope are taken before the first
// wait and compared after every wait and inside the PIN check; a decision
// is told as done only when the service confirmed it.

#include "client/json/ordered_json.h"
#include "operators/root/workspace/root_data_screen_state.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;

class RootProvider;
class WalletService;

namespace SensitiveApprovals {

enum class Tab { pending, validated, rejected };

QStringList statusesOf(Tab tab);
QString labelOf(Tab tab);
QString emptyTextOf(Tab tab);
// The tab's approvals from one answer per status, in the statuses' order,
// only those whose status belongs to the tab; the validated ones newest
// decision first.
OrderedJson tabAnswer(Tab tab, const QList<OrderedJson> &answers);

bool isSuspendedMobileMoneyRecord(const QVariantMap &approval);
bool isReviewReady(const QVariantMap &approval);
QString titleOf(const QVariantMap &approval);
QString approvalIdOf(const QVariantMap &approval);
// What a proposal that moves money moves, read from its payload's
// `movement`: "Montant : …", "De : …", "À : …" and "Référence : …", each
// only when given; nothing for a proposal that moves no money.
QStringList movementLines(const QVariantMap &approval);
// The PIN dialog's subtitle: the title, ". ", what the decision does and,
// for money, what it moves.
QString approvalMessage(const QVariantMap &approval);
// What is said after a confirmed approval of this kind.
QString approvedNotice(const QVariantMap &approval);

// The fee-policy decision: sent only when complete, told as done only when
// the service answers the same approval with the expected final status.
QCoro::Task<void> decideFinancialAccountApproval(WalletService &service, QString action, QString approvalId,
                                                 QString expectedActor, QString notes, std::optional<QString> pin);

} // namespace SensitiveApprovals

// The three tabs of the pages that list what waits for a root decision
// and what was decided (to validate, validated, rejected).
class RootDecisionTabsState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    explicit RootDecisionTabsState(QObject *parent = nullptr);
    int tab() const { return int(tab_); }
    void setTab(int tab);
    SensitiveApprovals::Tab currentTab() const { return tab_; }
    QStringList tabLabels() const;
    QString sectionTitle() const { return SensitiveApprovals::labelOf(tab_); }
    QString emptyText() const { return SensitiveApprovals::emptyTextOf(tab_); }

Q_SIGNALS:
    void changed();

private:
    SensitiveApprovals::Tab tab_ = SensitiveApprovals::Tab::pending;
};

// The page's tabs; `attach` gives the data screen the loader of the tab.
class RootSensitiveApprovalsState : public RootDecisionTabsState
{
    Q_OBJECT
    QML_ELEMENT
    // The outcome of the last decision, told on the page under its tabs
    // (a notice over the list would hide the rows it is about); another
    // tab starts without it.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(int noticeTone READ noticeTone NOTIFY noticeChanged)

public:
    explicit RootSensitiveApprovalsState(QObject *parent = nullptr);
    Q_INVOKABLE void attach(RootDataScreenState *screen) const;
    QString notice() const { return notice_; }
    int noticeTone() const { return noticeTone_; }
    // A tile's decision, told by the page (an OperationFeedbackTone).
    Q_INVOKABLE void tell(const QString &text, int tone);

Q_SIGNALS:
    void noticeChanged();

private:
    QString notice_;
    int noticeTone_ = 0;
    int noticeTab_ = 0;
};

// One approval of the page and its decision.
class SensitiveApprovalTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap approval READ approval WRITE setApproval NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // A decision whose answer did not settle it: no other decision until
    // the list was read again.
    Q_PROPERTY(bool unsettled READ unsettled NOTIFY changed)
    Q_PROPERTY(bool companyFeePolicy READ companyFeePolicy NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The sentences under the change: what the second root must know.
    Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
    // What the change moves (amount, from whom, to whom, reference), shown
    // on the row itself, before any decision.
    Q_PROPERTY(QStringList movement READ movement NOTIFY changed)
    Q_PROPERTY(QString route READ route NOTIFY changed)
    // The identity documents another identified root may look at, each as
    // `key` and `label`, while an identity approval is pending.
    Q_PROPERTY(QVariantList documents READ documents NOTIFY changed)
    // The document shown: held in memory only while its preview is open.
    Q_PROPERTY(bool previewOpen READ previewOpen NOTIFY previewChanged)
    Q_PROPERTY(QString previewLabel READ previewLabel NOTIFY previewChanged)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY previewChanged)
    // Its height over its width (0 without a picture).
    Q_PROPERTY(qreal previewAspect READ previewAspect NOTIFY previewChanged)
    // "Session terminée." once the viewer changed, "Aperçu de la pièce
    // indisponible." when the bytes are not a picture, else empty.
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)

public:
    explicit SensitiveApprovalTileState(QObject *parent = nullptr);
    ~SensitiveApprovalTileState() override;

    QVariantMap approval() const { return approval_; }
    void setApproval(const QVariantMap &approval);
    QString title() const;
    QString dateText() const;
    bool pending() const;
    bool ownRequest() const;
    bool canApprove() const;
    bool busy() const { return busy_; }
    bool unsettled() const;
    bool companyFeePolicy() const;
    QString subtitle() const;
    QString statusText() const;
    QStringList notes() const;
    QStringList movement() const { return SensitiveApprovals::movementLines(approval_); }
    QString route() const;

    QVariantList documents() const;
    bool previewOpen() const { return previewOpen_; }
    QString previewLabel() const { return previewLabel_; }
    QImage previewImage() const;
    qreal previewAspect() const
    {
        const QImage image = previewImage();
        return image.isNull() ? 0.0 : qreal(image.height()) / image.width();
    }
    QString previewText() const;

    Q_INVOKABLE void viewDocument(const QString &key, const QString &label);
    // Closes the preview and forgets the picture.
    Q_INVOKABLE void closePreview();
    QCoro::Task<void> previewDocument(QString key, QString label);

    Q_INVOKABLE void approve();
    // Starts a rejection: the page asks the note (`noteRequested`), then
    // calls `reject` with it, or `cancelReject` when dismissed.
    Q_INVOKABLE void beginReject();
    Q_INVOKABLE void reject(const QString &note);
    Q_INVOKABLE void cancelReject();

    // Runs a decision to its end (tests await it).
    QCoro::Task<void> decide(QString action, std::optional<QString> note);

Q_SIGNALS:
    void changed();
    void noteRequested();
    void notice(const QString &text);
    // What a sent decision did, under the key its request was sent with.
    void decisionNotice(const QString &text, OperationFeedbackTone::Tone tone, const QString &key);
    // A confirmed decision: the page reloads its approvals.
    void decided();
    void previewChanged();

private:
    QString viewerScope() const;
    AuthProvider *auth() const;
    RootProvider *holder() const;
    HttpClient *client() const;
    // The approval as the client's guard of unsettled writes names it.
    static QString itemOf(const QString &approvalId);

    QVariantMap approval_;
    bool busy_ = false;
    bool rejecting_ = false;
    std::unique_ptr<WalletService> register_;
    qint64 rejectEpoch_ = -1;
    QString rejectScope_;
    bool previewOpen_ = false;
    QString previewLabel_;
    QString previewScope_;
    QImage previewImage_;
};
