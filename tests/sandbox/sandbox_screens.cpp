/*
 * Runs the app inside the test process and drives its window against a live sandbox. start()
 * brings up the sandbox, then the relay in front of it, then the app pointed at the relay, and a
 * failure at one stage ends the start there. After that the helpers search the window's item tree
 * afresh at each call, because pages and dialogs come and go. Waiting helpers poll with qWaitFor,
 * which keeps the event loop turning, so the app goes on working meanwhile. Steps that can fail in
 * several ways return the reason as text, empty on success.
 */
#include "sandbox/sandbox_screens.h"
#include "support/screenshot_file.h"

#include <QJSValue>

#include "foundation/auth/pin_dialog_state.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/signin/login_screen_state.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "support/wait_budget.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// One list for the whole process, filled by the message handler and read through warnings().
// Nothing here empties it, so warnings from before a restart() still count after it.
QStringList &qmlWarnings()
{
    static QStringList seen;
    return seen;
}

// The handler that was in place before ours. It also tells start() that ours is already installed.
QtMessageHandler previousHandler = nullptr;

// Keeps messages above info level that mention a QML file or a qrc path. Each message, kept or
// not, is then passed on to the earlier handler, so the test log loses nothing.
void collectQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg
        && (message.contains(QLatin1String("qrc:/")) || message.contains(QLatin1String(".qml"))))
        qmlWarnings().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Appends the texts parent first, then children in childItems() order, which is tree order and not
// the position on the screen. A hidden or fully transparent item ends the descent, since its
// children cannot be seen either.
void collectTexts(const QQuickItem *item, QStringList &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // An item without a "text" property gives an invalid QVariant, and the type check drops it
    // along with any "text" that is not a string.
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        out.append(text.toString());
    for (const QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// Depth-first search for the first enabled item whose whole text equals the label, whatever its
// case. A match that fails the other conditions does not stop the search, which goes on into its
// children and siblings.
QQuickItem *findButton(QQuickItem *item, const QString &label)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    // The clicked() signal tells a button from the plain text item inside it, which can carry the
    // same label.
    if (item->property("text").toString().compare(label, Qt::CaseInsensitive) == 0
        && item->metaObject()->indexOfSignal("clicked()") >= 0 && item->isEnabled())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findButton(child, label))
            return found;
    }
    return nullptr;
}

// Walks the whole visible tree without stopping at a match, so with several objects of the type
// the last one met wins, such as the one on a page later in the child order.
void findShown(QQuickItem *item, const QMetaObject &type, QObject *&found)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // State objects are not visual items, so they are looked for among the QObject children, which
    // childItems() does not list.
    for (QObject *child : item->children()) {
        if (type.cast(child))
            found = child;
    }
    const QMetaObject *meta = item->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Properties of other types are skipped before reading, so their getters do not run.
        if (!(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        if (QObject *held = property.read(item).value<QObject *>(); held && type.cast(held))
            found = held;
    }
    for (QQuickItem *child : item->childItems())
        findShown(child, type, found);
}

} // namespace

SandboxScreens::SandboxScreens(QString name)
    : name_(std::move(name))
{
}

SandboxScreens::~SandboxScreens()
{
    stop();
}

const QStringList &SandboxScreens::warnings()
{
    return qmlWarnings();
}

bool SandboxScreens::start()
{
    // Installed once per process. A second installation would return our own handler as the
    // previous one, and it would then call itself without end.
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(collectQmlWarnings);
    // The sandbox's console lines go to the test log, as they are the best account of why it did
    // not come up.
    if (!sandbox_.start()) {
        qWarning().noquote() << sandbox_.lines().join(u'\n');
        return false;
    }
    // Every request of the app goes through the relay, which drops one
    // answer only when told.
    proxy_ = std::make_unique<DroppingProxy>(sandbox_.port());
    if (!proxy_->start())
        return false;

    return startApp();
}

// Shared by start() and restart(), and needs proxy_ to exist already. A result of 0 from the app's
// start means success.
bool SandboxScreens::startApp()
{
    // The app as the program starts it, the keyring entries under a name
    // of this run only.
    if (app_.start(proxy_->baseUrl(), QSize(420, 860), QStringLiteral(ZORVANE_DATA_FOLDER),
                   QStringLiteral("zorvane-e2e-"))
        != 0)
        return false;
    // Later steps grab the window and send it input, so it must be exposed first, and the router
    // must exist for the connection below.
    if (!QTest::qWaitForWindowExposed(window_.get()) || !router())
        return false;
    // The window is the context object, so the connection ends with it and each new app start
    // makes its own.
    QObject::connect(router(), &AppRouter::locationChanged, window_.get(), [this] { qDebug() << "location" << location(); });
    return true;
}

// Ends the app alone; the sandbox and the relay are left as they are.
void SandboxScreens::stop()
{
    app_.stop();
}

// Returns false before a first start(). The relay is kept, so the new app gets the same base URL
// as the one before it.
bool SandboxScreens::restart()
{
    if (!proxy_)
        return false;
    app_.retire();
    return startApp();
}

WalletApp *SandboxScreens::app() const
{
    return app_.app();
}

AppRouter *SandboxScreens::router() const
{
    return app() ? app()->router() : nullptr;
}

// Empty while there is no router, so code that polls for a route simply sees no match yet.
QString SandboxScreens::location() const
{
    return router() ? router()->location() : QString();
}

void SandboxScreens::go(const QString &route)
{
    if (router())
        router()->go(route);
}

// Gives the header's templates a way to findShown(), which is private to this source file. Null
// when nothing visible holds the type.
QObject *SandboxScreens::findShownIn(QQuickItem *item, const QMetaObject &type)
{
    QObject *found = nullptr;
    findShown(item, type, found);
    return found;
}

// Works in stages: wait for the sign-in route, send the e-mail and password, supply a code if one
// is asked for, then wait for the home route. A failed stage returns false.
bool SandboxScreens::signIn(const sandbox_demo::Demo &who, const QString &home)
{
    if (!QTest::qWaitFor([&] { return location() == u"/login"; }, zorvane::testing::waitBudget(30000))) {
        qWarning() << "no sign-in screen at" << location();
        return false;
    }
    // The sign-in page goes away once the session opens, wherever it lands.
    QPointer<LoginScreenState> login = waitForShown<LoginScreenState>();
    // The pointer is a QPointer and turns null when the page is destroyed, which is why the wait
    // below tests it before asking about the second factor.
    if (!login)
        return false;
    screenshot(QStringLiteral("login"));
    login->setEmail(who.email);
    login->signIn(sandbox_demo::password);
    // A user with a second factor: the code the service wrote on its console.
    const bool answered = QTest::qWaitFor(
        [&] { return location() == home || !login || login->twoFactorRequired(); }, zorvane::testing::waitBudget(30000));
    // A timeout here is not judged yet: the wait for the home route further down decides whether
    // the sign-in worked.
    Q_UNUSED(answered)
    if (login && location() != home && login->twoFactorRequired()) {
        // Read only once the screen asks for the second factor, so that the last code printed for
        // this address belongs to this attempt.
        const std::optional<QString> code = sandbox().lastCode(who.email);
        if (!code) {
            qWarning() << "no second-factor code for" << who.email;
            return false;
        }
        login->setCode(*code);
        // The second call repeats the password, this time with the code set on the state object.
        login->signIn(sandbox_demo::password);
    }
    if (!QTest::qWaitFor([&] { return location() == home; }, zorvane::testing::waitBudget(30000))) {
        qWarning() << "no home after signing in, at" << location();
        return false;
    }
    return true;
}

// Depth-first, so a parent wins over a child of the same name. Opacity is not looked at: a
// transparent item that is still visible to Qt is found.
QQuickItem *SandboxScreens::itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Adds to `out` without clearing it first, in the same order as itemNamed() searches.
void SandboxScreens::collectNamed(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (!root)
        return;
    if (root->objectName() == name && root->isVisible())
        out.append(root);
    for (QQuickItem *child : root->childItems())
        collectNamed(child, name, out);
}


// False also when the field is null, has no window, or stands in no scrolling area.
bool SandboxScreens::wheelMovesPage(QQuickItem *field)
{
    QQuickItem *page = field ? field->parentItem() : nullptr;
    // Compared by class name, which also matches types derived from Flickable, such as ListView,
    // without needing Qt's private headers.
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    if (!page || !field->window())
        return false;
    auto *content = page->property("contentItem").value<QQuickItem *>();
    // Puts the field's top at half the page's height. With the field 900 px down the content and a
    // page 600 px high, contentY becomes 900 - 300 = 600.
    page->setProperty("contentY", field->mapToItem(content, QPointF()).y() - page->height() / 2);
    QTest::qWait(50);
    QQuickWindow *window = field->window();
    // Sends one wheel event at the field's centre through the window, so the field gets it before
    // the page does; a field that swallows the wheel leaves the page still. A step of 120 is one
    // notch, negative for down.
    const auto wheel = [&](int notch) {
        const QPointF at = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        QTest::qWait(100);
    };
    const qreal before = page->property("contentY").toReal();
    wheel(-120);
    // A page already at its end cannot move down, so the opposite direction is tried before
    // concluding that the wheel is blocked.
    if (page->property("contentY").toReal() == before)
        wheel(120);
    return page->property("contentY").toReal() != before;
}

void SandboxScreens::scrollThrough(QQuickItem *root)
{
    // Guarded pointers, because scrolling a list can destroy rows that hold scrolling areas of
    // their own. The areas are gathered before any scrolling, so ones built later are not visited.
    QList<QPointer<QQuickItem>> areas;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickFlickable"))
            areas.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    if (root)
        collect(root);
    for (const QPointer<QQuickItem> &area : std::as_const(areas)) {
        if (!area || area->height() <= 0)
            continue;
        const qreal start = area->property("contentY").toReal();
        // The end moves as the rows in view are built: read it at each step.
        const qreal origin = area->property("originY").toReal();
        // Moves one visible height at a time and finishes exactly at the end. With origin 0,
        // content 1500 and height 600, the end is 900 and the stops are 0, 600 and 900.
        for (qreal y = origin;; y += area->height()) {
            // Content shorter than the area would put the end above the origin; the maximum keeps
            // it at the origin, which makes a single step.
            const qreal end = std::max(origin, origin + area->property("contentHeight").toReal() - area->height());
            area->setProperty("contentY", std::min(y, end));
            QTest::qWait(20);
            // The area may have gone during the wait, so this test must come before the loop's
            // step reads its height again.
            if (!area || y >= end)
                break;
        }
        if (area) {
            area->setProperty("contentY", start);
            QTest::qWait(20);
        }
    }
}

// The QR text carries the id and the account number but no name, so the holder's identity is built
// separately, from JSON, and attached to the parsed payload.
ZorvaneQrPayload sandbox_demo::bintouQr()
{
    const QString raw = QStringLiteral("ZORVANE:USER:V3:") + bintou.id + u':' + bintou.accountNumber
        + QStringLiteral(":3");
    const std::optional<ZorvaneQrIdentity> holder = ZorvaneQrIdentity::fromJson(
        QJsonValue(QJsonObject{{"display_name", "Bintou Kalala"}, {"zorvane_account_number", bintou.accountNumber}}));
    return ZorvaneQrPayload::parse(raw)->withIdentity(*holder);
}

QString SandboxScreens::squeezed(QString text)
{
    // The no-break and thin spaces are listed by code point because \s does not cover all of them
    // without the Unicode option. The expression is static, so it is built once.
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{202F}\\x{2009}]"));
    return text.remove(spaces);
}

QString SandboxScreens::screenText() const
{
    QStringList texts;
    if (window_)
        collectTexts(window_->contentItem(), texts);
    return texts.join(QLatin1Char('\n'));
}

// Line breaks are squeezed out too, so neighbouring texts run together: a label "Montant" followed
// by an item "25,00 USD" matches "Montant 25,00 USD".
bool SandboxScreens::showsText(const QString &expected) const
{
    return squeezed(screenText()).contains(squeezed(expected));
}

// Counts occurrences inside longer texts as well, not just items whose whole text is `text`.
int SandboxScreens::timesShown(const QString &text) const
{
    return int(squeezed(screenText()).count(squeezed(text)));
}

bool SandboxScreens::waitForText(const QString &expected, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return showsText(expected); }, zorvane::testing::waitBudget(timeoutMs));
}

namespace {

// `text` must already be squeezed by the caller, since only the item's side is squeezed here. An
// item matches when it contains the text.
void collectShowing(QQuickItem *item, const QString &text, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QVariant shown = item->property("text");
    if (shown.typeId() == QMetaType::QString && SandboxScreens::squeezed(shown.toString()).contains(text))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectShowing(child, text, out);
}

// The nearest pair of `ones` and `others` and the vertical gap between
// them (0 when they touch); -1 when either list is empty.
std::pair<QQuickItem *, qreal> nearestOf(const QList<QQuickItem *> &ones, const QList<QQuickItem *> &others)
{
    QQuickItem *found = nullptr;
    qreal nearest = -1;
    for (QQuickItem *a : ones) {
        const QRectF at = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
        for (QQuickItem *b : others) {
            const QRectF bt = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
            // Only vertical distance counts. Spans 100 to 120 and 150 to 170 give 30, while items
            // side by side in one row overlap vertically and give 0.
            const qreal gap = std::max<qreal>({0, bt.top() - at.bottom(), at.top() - bt.bottom()});
            // A negative value means no pair was measured yet. The strict comparison keeps the
            // first pair on a tie.
            if (nearest < 0 || gap < nearest) {
                nearest = gap;
                found = a;
            }
        }
    }
    return {found, nearest};
}

} // namespace

qreal SandboxScreens::gapBetween(const QString &one, const QString &other) const
{
    if (!window_)
        return -1;
    QList<QQuickItem *> ones;
    QList<QQuickItem *> others;
    collectShowing(window_->contentItem(), squeezed(one), ones);
    collectShowing(window_->contentItem(), squeezed(other), others);
    return nearestOf(ones, others).second;
}

qreal SandboxScreens::pageFoot() const
{
    if (!window_)
        return 0;
    // Starts at the window's height and moves up to the highest part shown. In a window 860 high,
    // parts starting at 790 and 740 give 740.
    qreal foot = window_->height();
    for (const char *name : {"dashboard-profile-completion", "dashboard-kyc-progress", "anchored-navigation-dock"}) {
        const QQuickItem *part = itemNamed(window_->contentItem(), QString::fromLatin1(name));
        if (part && part->isVisible() && part->height() > 0)
            foot = std::min(foot, part->mapToScene(QPointF(0, 0)).y());
    }
    return foot;
}

QString SandboxScreens::outOfSight(const QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return QStringLiteral("not shown");
    const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // A dialog or a sheet is drawn above the shell's foot.
    bool inPopup = false;
    // Qt Quick places popup content under the window's overlay item, so an overlay among the
    // ancestors marks a dialog or a sheet.
    for (const QQuickItem *up = item; up && !inPopup; up = up->parentItem())
        inPopup = up->inherits("QQuickOverlay");
    const qreal foot = inPopup && window_ ? window_->height() : pageFoot();
    // Half a pixel of tolerance absorbs fractional layout positions. Only top and bottom are
    // checked; pastTheRightEdge() looks at the width.
    if (at.top() >= -0.5 && at.bottom() <= foot + 0.5)
        return QString();
    return QStringLiteral("it stands from %1 to %2, the page is seen from 0 to %3").arg(at.top()).arg(at.bottom()).arg(foot);
}

QString SandboxScreens::outOfSight(const QString &text) const
{
    QList<QQuickItem *> showing;
    if (window_)
        collectShowing(window_->contentItem(), squeezed(text), showing);
    if (showing.isEmpty())
        return QStringLiteral("not shown");
    QString where;
    // One occurrence seen whole is enough. If none is, the answer describes the last one examined.
    for (const QQuickItem *item : std::as_const(showing)) {
        where = outOfSight(item);
        if (where.isEmpty())
            return where;
    }
    return where;
}

// The named items go in as the first list because nearestOf() returns the item from that side.
QQuickItem *SandboxScreens::namedNear(const QString &name, const QString &text) const
{
    if (!window_)
        return nullptr;
    QList<QQuickItem *> items;
    QList<QQuickItem *> texts;
    collectNamed(window_->contentItem(), name, items);
    collectShowing(window_->contentItem(), squeezed(text), texts);
    return nearestOf(items, texts).first;
}

// The checks build on each other: the field holds the message, the window shows it once, and that
// one line belongs to the field. A banner repeating the message raises the count to 2 and fails.
QString SandboxScreens::saidOnceAtField(const QString &field, const QString &text) const
{
    QQuickItem *box = window_ ? itemNamed(window_->contentItem(), field) : nullptr;
    if (!box)
        return QStringLiteral("no field ") + field;
    const QString shown = box->property("errorText").toString();
    if (squeezed(shown) != squeezed(text))
        return QStringLiteral("the field says \"") + shown + QStringLiteral("\"\n") + screenText();
    const qsizetype times = squeezed(screenText()).count(squeezed(text));
    if (times != 1)
        return QStringLiteral("said %1 times:\n").arg(times) + screenText();
    // Looks for the item that draws the message inside the field, as the property alone does not
    // prove that anything is displayed.
    QQuickItem *line = nullptr;
    for (QQuickItem *item : box->findChildren<QQuickItem *>())
        if (item->isVisible() && squeezed(item->property("text").toString()) == squeezed(text))
            line = item;
    if (!line)
        return QStringLiteral("not the field's own line");
    // Measured from the field's top to the line's top, so the line must start within the field's
    // own height, with 1 px to spare.
    const qreal below = line->mapToScene(QPointF()).y() - box->mapToScene(QPointF()).y();
    if (below < 0 || below > box->height() + 1)
        return QStringLiteral("%1 px under the field's top").arg(below);
    // In the window's view, not below the fold.
    const QRectF seen = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    if (seen.top() < 0 || seen.bottom() > window_->height())
        return QStringLiteral("out of view at %1 of %2").arg(seen.top()).arg(window_->height());
    return QString();
}

// Emits the button's clicked() signal directly, with no mouse event, so neither its position nor
// anything covering it matters. clickNamed() is the one that sends a real click.
bool SandboxScreens::click(const QString &label)
{
    QQuickItem *button = window_ ? findButton(window_->contentItem(), label) : nullptr;
    return button && QMetaObject::invokeMethod(button, "clicked");
}

bool SandboxScreens::clickNamed(const QString &objectName)
{
    QQuickItem *item = window_ ? itemNamed(window_->contentItem(), objectName) : nullptr;
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // A page just pushed slides in: the item is where the person sees it
    // once it has stayed in place for a few frames.
    const auto centreOf = [item] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };
    // The centre must stay unchanged for 150 ms, and each movement restarts the clock. If the item
    // never settles within the budget, the click goes to its last known place.
    QPointF centre = centreOf();
    QElapsedTimer still;
    still.start();
    (void)QTest::qWaitFor([&] {
        const QPointF now = centreOf();
        if (now != centre) {
            centre = now;
            still.restart();
        }
        return still.elapsed() >= 150;
    }, zorvane::testing::waitBudget(3000));
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::KeyboardModifiers(), centre.toPoint());
    return true;
}

// `find` is called again at each poll, because a page can rebuild its controls between two looks
// and an earlier pointer would then be stale.
QString SandboxScreens::pressWithKey(const std::function<QQuickItem *()> &find, Qt::Key key, const QString &what)
{
    QQuickItem *control = nullptr;
    if (!QTest::qWaitFor([&] {
            control = find();
            return control && control->isVisible() && control->isEnabled();
        }, zorvane::testing::waitBudget(15000)))
        return QStringLiteral("no \"") + what + QStringLiteral("\" shown and enabled");
    if (!QTest::qWaitFor([&] {
            control = find();
            if (!control || !control->isVisible() || !control->isEnabled())
                return false;
            // Asked again whenever the focus has been lost. The Tab reason makes controls treat it
            // as keyboard focus, as they would for a person tabbing to them.
            if (!control->hasActiveFocus())
                control->forceActiveFocus(Qt::TabFocusReason);
            return control->hasActiveFocus();
        }, zorvane::testing::waitBudget(5000))) {
        QQuickItem *focused = window_ ? window_->activeFocusItem() : nullptr;
        return QStringLiteral("\"") + what + QStringLiteral("\" never takes the keys (they stay on ")
            + (focused ? focused->objectName() + u' ' + QString::fromUtf8(focused->metaObject()->className()) : QStringLiteral("nothing"))
            + u')';
    }
    // The key is sent to the window, which hands it to the item with active focus; that is why the
    // focus had to be confirmed first.
    QTest::keyClick(window_.get(), key);
    return QString();
}

bool SandboxScreens::typePin(const QString &digits)
{
    PinDialogState *dialog = nullptr;
    // The state object can exist while its dialog is closed, so finding it is not enough: the
    // dialog must also report itself shown.
    if (!QTest::qWaitFor([&] { return (dialog = shown<PinDialogState>()) && dialog->shown(); }, zorvane::testing::waitBudget(15000)))
        return false;
    // Digits go straight to the dialog's state, without key events. The result is not awaited, so
    // the caller waits for what the PIN should bring.
    for (const QChar digit : digits)
        dialog->addDigit(QString(digit));
    return true;
}

QString SandboxScreens::continueReview(const QStringList &expected)
{
    QObject *review = nullptr;
    bool pinFirst = false;
    // Searched by object name through the QObject tree, as a dialog need not be a visual item.
    // Several can exist at once, and only an opened one counts.
    const auto openReview = [this]() -> QObject * {
        if (!window_)
            return nullptr;
        const QList<QObject *> found = window_->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
        for (QObject *dialog : found)
            if (dialog->property("opened").toBool())
                return dialog;
        return nullptr;
    };
    (void)QTest::qWaitFor([&] {
        const PinDialogState *pinDialog = shown<PinDialogState>();
        // The PIN is looked at in the same pass as the review and judged first, so a PIN dialog
        // open together with the review still counts as too early.
        pinFirst = pinDialog && pinDialog->shown();
        review = openReview();
        return pinFirst || review;
    }, zorvane::testing::waitBudget(15000));
    if (pinFirst)
        return QStringLiteral("the PIN was asked before the review");
    if (!review)
        return QStringLiteral("no review was shown");
    QVariant rows = review->property("rows");
    // A list held in a QML var property can arrive wrapped in a QJSValue, and toList() needs the
    // plain variant inside.
    if (rows.canConvert<QJSValue>())
        rows = rows.value<QJSValue>().toVariant();
    QStringList lines;
    const QVariantList list = rows.toList();
    for (const QVariant &row : list) {
        const QVariantMap map = row.toMap();
        lines.append(map.value(QStringLiteral("label")).toString() + QStringLiteral(" : ")
                     + map.value(QStringLiteral("value")).toString());
    }
    for (const QString &text : expected) {
        bool found = false;
        // An expected text must lie within a single row, label included, so an amount under the
        // wrong label does not pass when the label is part of the text.
        for (const QString &line : lines)
            found = found || squeezed(line).contains(squeezed(text));
        if (!found)
            return QStringLiteral("the review lacks \"%1\" in: %2").arg(text, lines.join(QStringLiteral(" | ")));
    }
    screenshot(QStringLiteral("review"));
    if (!click(QStringLiteral("Continuer avec mon PIN")))
        return QStringLiteral("no \"Continuer avec mon PIN\" in the review");
    return QString();
}

QString SandboxScreens::reviewBeforePin(const QStringList &expected, const QString &confirm)
{
    bool pinFirst = false;
    QStringList missing;
    (void)QTest::qWaitFor([&] {
        const PinDialogState *pinDialog = shown<PinDialogState>();
        pinFirst = pinDialog && pinDialog->shown();
        const QString shownText = squeezed(screenText());
        // Rebuilt at each pass, so all the texts must show at the same moment, and after a timeout
        // the list holds what was missing at the last look.
        missing.clear();
        for (const QString &line : expected)
            if (!shownText.contains(squeezed(line)))
                missing << line;
        return pinFirst || missing.isEmpty();
    }, zorvane::testing::waitBudget(15000));
    if (pinFirst)
        return QStringLiteral("the PIN was asked before the review");
    if (!missing.isEmpty())
        return QStringLiteral("the review lacks \"%1\" in: %2").arg(missing.join(QStringLiteral("\", \"")), screenText());
    // The picture once the dialog has finished opening.
    QTest::qWait(300);
    screenshot(QStringLiteral("review"));
    // Pressed once the dialog has finished opening.
    if (!QTest::qWaitFor([&] { return click(confirm); }, zorvane::testing::waitBudget(5000)))
        return QStringLiteral("no \"%1\" to press after the review").arg(confirm);
    return QString();
}

QString SandboxScreens::pinAtOnce(const QStringList &restated)
{
    const PinDialogState *pin = nullptr;
    // Stays true once set, so a review that opens and closes again before the PIN appears is still
    // caught if a poll sees it.
    bool reviewed = false;
    (void)QTest::qWaitFor([&] {
        if (!window_)
            return false;
        for (QObject *dialog : window_->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
            reviewed = reviewed || dialog->property("opened").toBool();
        pin = shown<PinDialogState>();
        return reviewed || (pin && pin->shown());
    }, zorvane::testing::waitBudget(15000));
    if (reviewed)
        return QStringLiteral("a second review before the PIN, after a control that promised the PIN");
    if (!pin || !pin->shown())
        return QStringLiteral("no PIN after a control that promised it: ") + screenText();
    const QString subtitle = pin->property("subtitle").toString();
    for (const QString &part : restated)
        if (!squeezed(subtitle).contains(squeezed(part)))
            return QStringLiteral("the PIN card does not restate \"%1\": %2").arg(part, subtitle);
    screenshot(QStringLiteral("pin"));
    return QString();
}

// Pictures are numbered in the order taken, from 01, and the count goes on across a restart: the
// third one may be e2e-tontines-03-joined.png. A failed save marks the test as failed but returns
// only from this method.
void SandboxScreens::screenshot(const QString &step)
{
    const QString folder = qEnvironmentVariable("ZORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString file =
        QStringLiteral("%1/e2e-%2-%3-%4.png").arg(folder, name_).arg(++shot_, 2, 10, QLatin1Char('0')).arg(step);
    QVERIFY2(window_ && saveScreenshotFile(window_->grabWindow(), file), qPrintable(file));
}

QString SandboxScreens::pastTheRightEdge(const QString &pageName) const
{
    QStringList past;
    if (!window_)
        return QStringLiteral("no window");
    QQuickItem *start = pageName.isEmpty() ? window_->contentItem() : itemNamed(window_->contentItem(), pageName);
    if (!start)
        return QStringLiteral("no page ") + pageName;
    // One pixel of tolerance for rounding: in a window 420 wide, a right side counts as past the
    // edge beyond 421.
    const qreal right = window_->width() + 1;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        // A row that scrolls sideways shows the rest of itself on a swipe.
        if (item->inherits("QQuickFlickable") && item->property("contentWidth").toReal() > item->width() + 1)
            return;
        const QString text = item->property("text").toString();
        if (!text.isEmpty() && item->width() > 0) {
            const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // The item must start inside the window and end outside it. With a limit of 421, a
            // text from 300 to 430 is reported, while one from 430 to 500 is wholly outside and is
            // left out.
            if (shown.right() > right && shown.left() < right)
                past.append(QStringLiteral("%1 \"%2\" to %3 in a window %4 wide")
                                .arg(item->objectName(), text.left(60))
                                .arg(shown.right())
                                .arg(window_->width()));
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(start);
    // Nested items can repeat the same name, text and position, which would print the same line
    // twice.
    past.removeDuplicates();
    return past.join(u'\n');
}

// A plain one-colour image of 48 by 32 pixels, encoded in memory, so tests need no picture file on
// disk.
QByteArray bankExitTicketPng()
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(240, 236, 226));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Changes the environment of the whole process, so it must run before anything looks up its
// folders. The subfolders are only named here, not created.
void useOwnHome(const QString &folder)
{
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/cache")).toUtf8());
}

// The order matters: the home is set before QApplication exists, and the test object is made after
// it. On return they go in reverse, so the temporary home is removed last. The result of qExec
// becomes the exit code, 0 when all tests passed.
int sandboxScreensMain(int argc, char **argv, QObject *(*makeTest)())
{
    QTemporaryDir home;
    useOwnHome(home.path());
    QApplication application(argc, argv);
    const std::unique_ptr<QObject> test(makeTest());
    return QTest::qExec(test.get(), argc, argv);
}
