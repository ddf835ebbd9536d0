// The main road as a user walks it, through the real app library and its
// screens, against the real sandbox program: the app starts offscreen with
// the real platform plug-ins (the keyring of the test's private session),
// signs in as the demo individual through the sign-in screen, shows the
// seeded balance on home, sends 10 USD to another demo user through the
// transfer screen with the PIN in the real PIN dialog, shows the receipt,
// lists the transfer in the history, and the receiver's balance rose by
// exactly that amount. Then a transfer whose answer is lost after the
// service carried it out: the screen never says it failed, and the
// service holds exactly one transfer. Each step leaves a screenshot under
// the build folder (screenshots/e2e-*.png), and any QML warning fails the
// test.

#include "auth/pin_dialog_state.h"
#include "contacts/beneficiaries_screen_state.h"
#include "security/account_security_screen_state.h"
#include "sandbox/dropping_proxy.h"
#include "sandbox/in_process_app.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"
#include "shell/app_router.h"
#include "signin/login_screen_state.h"
#include "transfers/transfer_screen_state.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using namespace sandbox_demo;

QStringList &qmlWarnings()
{
    static QStringList seen;
    return seen;
}

QtMessageHandler previousHandler = nullptr;

void collectQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg
        && (message.contains(QLatin1String("qrc:/")) || message.contains(QLatin1String(".qml"))))
        qmlWarnings().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// A text as the user reads it, with every kind of space removed, so that
// "1 250,00 $" (narrow or no-break spaces) compares as "1250,00$".
QString squeezed(QString text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{202F}\\x{2009}]"));
    return text.remove(spaces);
}

void collectTexts(const QQuickItem *item, QStringList &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        out.append(text.toString());
    for (const QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

qint64 unitsOf(const QString &exact)
{
    // The sandbox's balances carry four decimals.
    const QStringList parts = exact.split(QLatin1Char('.'));
    if (parts.size() != 2 || parts[1].size() != 4)
        return -1;
    return parts[0].toLongLong() * 10000 + parts[1].toLongLong();
}

} // namespace

class TestSandboxScreens : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;
    std::unique_ptr<DroppingProxy> proxy_;
    InProcessApp app_;
    std::unique_ptr<QQuickWindow> &window_ = app_.window;
    int shot_ = 0;

    WalletApp *app() const { return app_.app(); }
    AppRouter *router() const { return app() ? app()->router() : nullptr; }
    QString location() const { return router() ? router()->location() : QString(); }

    // The state object of a screen the user sees now: a visible item's
    // child or the object one of its properties holds (screens keep their
    // state in a property); hidden pages of other branches keep theirs.
    template<typename T>
    T *shown() const
    {
        T *found = nullptr;
        findShown<T>(window_->contentItem(), found);
        return found;
    }

    template<typename T>
    static void findShown(QQuickItem *item, T *&found)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        for (QObject *child : item->children()) {
            if (auto *state = qobject_cast<T *>(child))
                found = state;
        }
        const QMetaObject *meta = item->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!(property.metaType().flags() & QMetaType::PointerToQObject))
                continue;
            if (auto *state = qobject_cast<T *>(property.read(item).value<QObject *>()))
                found = state;
        }
        for (QQuickItem *child : item->childItems())
            findShown(child, found);
    }

    QString screenText() const
    {
        QStringList texts;
        collectTexts(window_->contentItem(), texts);
        return texts.join(QLatin1Char('\n'));
    }

    bool showsText(const QString &expected) const { return squeezed(screenText()).contains(squeezed(expected)); }

    // Presses the visible button that shows `label` (as the user reads it).
    bool click(const QString &label)
    {
        QQuickItem *button = findButton(window_->contentItem(), label);
        if (!button)
            return false;
        return QMetaObject::invokeMethod(button, "clicked");
    }

    static QQuickItem *findButton(QQuickItem *item, const QString &label)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return nullptr;
        if (item->property("text").toString().compare(label, Qt::CaseInsensitive) == 0
            && item->metaObject()->indexOfSignal("clicked()") >= 0 && item->isEnabled())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findButton(child, label))
                return found;
        }
        return nullptr;
    }

    void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/e2e-%2-%3.png").arg(folder).arg(++shot_, 2, 10, QLatin1Char('0')).arg(name);
        QVERIFY2(window_->grabWindow().save(file), qPrintable(file));
    }

    // Answers the real PIN dialog, as the user types the four digits.
    bool typePin(const QString &digits)
    {
        PinDialogState *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = shown<PinDialogState>()) && dialog->shown(); }, 15000))
            return false;
        for (const QChar digit : digits)
            dialog->addDigit(QString(digit));
        return true;
    }

    // The transfer screen from home, filled in, reviewed and confirmed with
    // the PIN. Returns the screen's state once it stopped being busy.
    TransferScreenState *sendThroughTheScreen(const QString &amount, const QString &step)
    {
        router()->go(QStringLiteral("/transfer"));
        TransferScreenState *transfer = nullptr;
        if (!QTest::qWaitFor([&] { return (transfer = shown<TransferScreenState>()) != nullptr; }, 15000)) {
            qWarning() << "no transfer screen at" << location();
            return nullptr;
        }
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(amount);
        if (!QTest::qWaitFor([&] { return transfer->canSend(); }, 15000)) {
            qWarning() << "the transfer cannot be sent:" << transfer->amountError() << transfer->recipientError()
                       << transfer->feedbackTitle() << transfer->feedbackMessage();
            return nullptr;
        }
        screenshot(step + QStringLiteral("-filled"));
        transfer->submit();
        if (!QTest::qWaitFor([&] { return transfer->confirming(); }, 20000)) {
            qWarning() << "no review:" << transfer->feedbackTitle() << transfer->feedbackMessage();
            return nullptr;
        }
        screenshot(step + QStringLiteral("-review"));
        transfer->answerConfirmation(true);
        if (!typePin(pin)) {
            qWarning() << "no PIN dialog";
            return nullptr;
        }
        // A confirmed transfer goes home and shows its receipt there; any
        // other outcome stays on the transfer screen with its message.
        QPointer<TransferScreenState> watched(transfer);

        const bool settled = QTest::qWaitFor(
            [&] { return !watched || location() != u"/transfer" || (!watched->busy() && watched->hasFeedback()); },
            30000);
        if (!settled)
            qWarning() << "the transfer screen is still busy";
        return transfer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(collectQmlWarnings);
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
        // Every request of the app goes through the relay, which drops one
        // answer only when told.
        proxy_ = std::make_unique<DroppingProxy>(sandbox_.port());
        QVERIFY(proxy_->start());

        // The platform's plug-ins as the runner registers them.
        QCOMPARE(app_.start(proxy_->baseUrl(), QSize(420, 860), QStringLiteral(ZORVANE_DATA_FOLDER),
                            QStringLiteral("zorvane-e2e-")),
                 0);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(router());
        connect(router(), &AppRouter::locationChanged, this, [this] { qDebug() << "location" << location(); });
    }

    void cleanupTestCase()
    {
        app_.stop();
        qInstallMessageHandler(previousHandler);
    }

    void signInReachesHomeWithTheSeededBalance()
    {
        QVERIFY2(QTest::qWaitFor([&] { return location() == u"/login"; }, 30000), qPrintable(location()));
        LoginScreenState *login = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (login = shown<LoginScreenState>()) != nullptr; }, 15000));
        screenshot(QStringLiteral("login"));
        login->setEmail(amani.email);
        login->signIn(password);
        QVERIFY2(QTest::qWaitFor([&] { return location() == u"/dashboard"; }, 30000), qPrintable(location()));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("1 250,00")); }, 30000),
                 qPrintable(screenText()));
        screenshot(QStringLiteral("home"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    void tenDollarsReachTheReceiverWithAReceiptAndAHistoryRow()
    {
        SandboxClient receiver(sandbox_.baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const qint64 before = unitsOf(receiver.exactBalance(QStringLiteral("USD")));

        TransferScreenState *transfer = sendThroughTheScreen(QStringLiteral("10"), QStringLiteral("transfer"));
        QVERIFY(transfer);
        QVERIFY2(location() == u"/dashboard", qPrintable(location() + u' ' + screenText()));
        // Home says it is confirmed, with the service's reference, and
        // offers the receipt: the amount and the receiver.
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Transfert confirmé. Référence :")); }, 15000),
                 qPrintable(screenText()));
        screenshot(QStringLiteral("transfer-confirmed"));
        static const QRegularExpression announced(QStringLiteral("Référence : (UNI-\\d{8}-[0-9A-F]{6})"));
        const QRegularExpressionMatch reference = announced.match(screenText());
        QVERIFY2(reference.hasMatch(), qPrintable(screenText()));
        QVERIFY2(click(QStringLiteral("Reçu")), qPrintable(screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Montant · 10,00 USD")); }, 15000),
                 qPrintable(screenText()));
        QVERIFY2(showsText(QStringLiteral("Référence Zorvane · ") + reference.captured(1)), qPrintable(screenText()));
        screenshot(QStringLiteral("transfer-receipt"));
        QVERIFY(click(QStringLiteral("Fermer")));
        QCOMPARE(unitsOf(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));

        // The history lists it with the receiver and the amount.
        router()->go(QStringLiteral("/transactions"));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Bintou")) && showsText(QStringLiteral("10,00")); },
                                 30000),
                 qPrintable(location() + u'\n' + screenText()));
        QTest::qWait(600); // the rows fade in
        screenshot(QStringLiteral("history"));

        // Home shows the new balance.
        router()->go(QStringLiteral("/dashboard"));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("1 240,00")); }, 30000), qPrintable(screenText()));
        screenshot(QStringLiteral("home-after"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    void aLostAnswerIsNeverShownAsAFailureAndPaysOnce()
    {
        SandboxClient receiver(sandbox_.baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const qint64 before = unitsOf(receiver.exactBalance(QStringLiteral("USD")));

        proxy_->dropAnswerOnce("POST /zorvane/api/wallet/transfer HTTP");
        TransferScreenState *transfer = sendThroughTheScreen(QStringLiteral("10"), QStringLiteral("lost-answer"));
        QVERIFY(transfer);
        QCOMPARE(proxy_->dropped(), 1);
        screenshot(QStringLiteral("lost-answer-outcome"));
        // The service did carry it out: the screen either learnt so by the
        // operation's key, or says the outcome is being checked — never that
        // it failed.
        const QString said = transfer->feedbackTitle() + u'\n' + transfer->feedbackMessage();
        QVERIFY2(transfer->hasReceipt() || !(said.contains(QLatin1String("chec"), Qt::CaseInsensitive) || said.contains(QLatin1String("chou"), Qt::CaseInsensitive)), qPrintable(said));

        // Exactly one transfer reached the receiver, whatever the screen
        // does next.
        QCOMPARE(unitsOf(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));
        QTest::qWait(1500);
        QCOMPARE(unitsOf(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    // The contacts page lists the sandbox's contacts and its (empty)
    // requests without an error.
    void theContactsPageReadsItsLists()
    {
        router()->go(QStringLiteral("/beneficiaries"));
        BeneficiariesScreenState *contacts = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (contacts = shown<BeneficiariesScreenState>()) != nullptr; }, 15000),
                 qPrintable(location()));
        QVERIFY(QTest::qWaitFor([&] { return !contacts->contactsLoading() && !contacts->requestsLoading(); }, 15000));
        QVERIFY2(contacts->contactsError().isEmpty(), qPrintable(contacts->contactsError()));
        QVERIFY2(contacts->requestsError().isEmpty(), qPrintable(contacts->requestsError()));
        QTest::qWait(600); // the cards fade in
        screenshot(QStringLiteral("contacts"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    // The security page reads the second factor's status from the sandbox
    // as from the real service.
    void theSecurityPageReadsItsStatus()
    {
        router()->go(QStringLiteral("/settings/security"));
        AccountSecurityScreenState *security = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (security = shown<AccountSecurityScreenState>()) != nullptr; }, 15000),
                 qPrintable(location()));
        QVERIFY(QTest::qWaitFor([&] { return !security->loadingSecurity(); }, 15000));
        QVERIFY2(security->securityError().isEmpty(), qPrintable(security->securityError()));
        QVERIFY(!security->twoFactorOn());
        screenshot(QStringLiteral("security"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }
};

int main(int argc, char **argv)
{
    // A home of its own: the preferences and caches of this run only.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication application(argc, argv);
    TestSandboxScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sandbox_screens.moc"
