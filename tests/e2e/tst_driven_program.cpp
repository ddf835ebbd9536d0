// The real program, driven as a person drives it: `zorvane` and
// `zorvane-sandbox` run as processes, the program on a private Xvfb display
// inside the test's private D-Bus and keyring session, and every step is
// real X input (xdotool: pointer moves, clicks, the wheel, typed keys) at
// the places the program's read-only inspection socket tells
// (ZORVANE_INSPECT_SOCKET). The walk: sign in, the home balance, 10 USD
// to Bintou with the PIN typed on the keyboard, the receipt, an exchange,
// a payment by the text of Bintou's QR code on the transfer page, staying
// unlocked while the user keeps moving, the lock after a quiet spell
// (ZORVANE_INACTIVITY_TIMEOUT_SECONDS shortens it in debug builds), and
// the unlock with typed digits. Every screen read is checked for English
// words; the program's console for QML warnings; its CPU once idle. The
// lock comes over the open accounts sheet, which goes first; Escape and a
// click on the lock page harm nothing; the unlock is back on the page.
//
// The program's service address is the one it was built with (a loopback
// address with the sandbox's base path). So that the port is free and no
// byte leaves the machine, the test runs in a network namespace of its
// own when the system allows one (only loopback there); otherwise on the
// machine's loopback, when the port is free.

#include "e2e/screen_faults.h"
#include "sandbox/sandbox_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include "support/wait_budget.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString amaniEmail = QStringLiteral("amani@demo.zorvane.cd");
const QString password = QStringLiteral("Demo2026!");
const QString pin = QStringLiteral("1234");
const QString bintouAccount = QStringLiteral("243000000000025");
const QString bintouQrText
    = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
// Short enough for a test, long enough that the walk's own pauses between
// two inputs never reach it: 40 s on a quiet machine (the run's factor of
// wait budgets 2), longer on a busy one, whose steps take longer. (At 25 s,
// a machine whose load grew after the factor was taken locked the program
// between two readings of the screen.)
const int inactivitySeconds = 40 * std::max(1, zorvane::testing::waitFactor() / 2);

bool privateNetwork = false;

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// A network of this process alone, its loopback up. Called first thing in
// main(), while the process has one thread.
bool enterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return false;
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

QString squeezed(QString text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{202F}\\x{2009}]"));
    return text.remove(spaces);
}

struct Item {
    QJsonObject json;
    QString objectName() const { return json.value(u"objectName").toString(); }
    QString text() const { return json.value(u"text").toString(); }
    QString label() const { return json.value(u"label").toString(); }
    QString placeholder() const { return json.value(u"placeholder").toString(); }
    bool enabled() const { return json.value(u"enabled").toBool(); }
    // Some of it lies in the part of the window a person sees.
    bool seen() const { return json.value(u"seen").toBool(); }
    bool is(const char *kind) const { return json.value(u"kinds").toArray().contains(QLatin1String(kind)); }
    QPointF center() const
    {
        return {json.value(u"x").toDouble() + json.value(u"width").toDouble() / 2,
                json.value(u"y").toDouble() + json.value(u"height").toDouble() / 2};
    }
};

struct Snapshot {
    QPoint origin;
    QSize size;
    QList<Item> items;
    bool valid = false;

    QStringList texts() const
    {
        QStringList out;
        for (const Item &item : items) {
            if (!item.seen())
                continue;
            for (const QString &text : {item.text(), item.label(), item.placeholder()}) {
                if (!text.isEmpty())
                    out.append(text);
            }
        }
        return out;
    }
    bool shows(const QString &expected) const { return squeezed(texts().join(u'\n')).contains(squeezed(expected)); }
    std::optional<Item> named(const QString &name) const
    {
        for (const Item &item : items) {
            if (item.objectName() == name)
                return item;
        }
        return std::nullopt;
    }
    // The text input of the field labelled `label`: the first one inside it.
    std::optional<Item> field(const QString &label) const
    {
        std::optional<QRectF> area;
        for (const Item &item : items) {
            if (!area && item.label() == label) {
                if (item.is("QQuickTextInput"))
                    return item; // the field carries its own label
                area = QRectF(item.json.value(u"x").toDouble(), item.json.value(u"y").toDouble(),
                              item.json.value(u"width").toDouble(), item.json.value(u"height").toDouble());
                continue;
            }
            if (area && item.is("QQuickTextInput") && area->contains(item.center()))
                return item;
        }
        return std::nullopt;
    }
    // Where the shell's bottom chrome (the completion strip, its bar and the
    // navigation dock) begins: a press below it never reaches the page.
    double chromeTop() const
    {
        double top = size.height();
        for (const char *name : {"dashboard-profile-completion", "dashboard-kyc-progress", "anchored-navigation-dock"}) {
            if (const std::optional<Item> item = named(QLatin1String(name)); item && item->seen())
                top = std::min(top, item->json.value(u"y").toDouble());
        }
        return top - 4;
    }
    // The innermost item that shows `text` (as text, label or placeholder),
    // one in sight before one scrolled away.
    std::optional<Item> showing(const QString &text) const
    {
        std::optional<Item> found;
        for (const Item &item : items) {
            if ((item.text().compare(text, Qt::CaseInsensitive) == 0 || item.label() == text || item.placeholder() == text)
                && (!found || item.seen() || !found->seen()))
                found = item;
        }
        return found;
    }
};

} // namespace

class TestDrivenProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir home_;
    std::unique_ptr<QProcess> xvfb_;
    QString display_;
    SandboxProcess sandbox_;
    std::unique_ptr<QProcess> program_;
    QString programOutput_;
    QString socketPath_;
    QStringList englishSeen_;
    // The walk's clock from the program's start, and its last readings
    // (when each began and how long it took), told when a step fails.
    QElapsedTimer sinceStart_;
    QStringList readings_;

    static void endWithTheTest(QProcess &process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    static void stop(QProcess *process)
    {
        if (!process || process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        if (!process->waitForFinished(zorvane::testing::waitBudget(5000))) {
            process->kill();
            process->waitForFinished(zorvane::testing::waitBudget(5000));
        }
    }

    void readProgram()
    {
        if (program_)
            programOutput_ += QString::fromUtf8(program_->readAll());
    }

    // One X input through xdotool on the test's display.
    bool xdo(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(zorvane::testing::waitBudget(15000))) {
            tool.kill();
            tool.waitForFinished();
            return false;
        }
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    Snapshot snapshot()
    {
        Snapshot result;
        const qint64 began = sinceStart_.isValid() ? sinceStart_.elapsed() : 0;
        const auto noted = qScopeGuard([&] {
            if (!sinceStart_.isValid())
                return;
            readings_.append(QStringLiteral("%1 s (%2 ms, %3 items)")
                                 .arg(double(began) / 1000, 0, 'f', 3)
                                 .arg(sinceStart_.elapsed() - began)
                                 .arg(result.items.size()));
            if (readings_.size() > 12)
                readings_.removeFirst();
        });
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (!socket.waitForConnected(zorvane::testing::waitBudget(2000)))
            return result;
        socket.write("items\n");
        socket.flush();
        QByteArray line;
        QDeadlineTimer deadline(zorvane::testing::waitBudget(5000));
        while (!line.endsWith('\n') && !deadline.hasExpired()) {
            if (socket.waitForReadyRead(100))
                line += socket.readAll();
        }
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        const QJsonObject window = answer.value(u"window").toObject();
        result.origin = QPoint(window.value(u"x").toInt(), window.value(u"y").toInt());
        result.size = QSize(window.value(u"width").toInt(), window.value(u"height").toInt());
        for (const QJsonValue &value : answer.value(u"items").toArray())
            result.items.append(Item{value.toObject()});
        result.valid = !result.items.isEmpty();
        const QStringList english = screen_faults::englishAmong(result.texts());
        for (const QString &word : english) {
            if (!englishSeen_.contains(word))
                englishSeen_.append(word);
        }
        return result;
    }

    // Waits until the program shows what `ready` looks for; the last
    // snapshot read.
    Snapshot waitFor(const std::function<bool(const Snapshot &)> &ready, int ms = 20000)
    {
        Snapshot last;
        QElapsedTimer clock;
        clock.start();
        do {
            last = snapshot();
            if (last.valid && ready(last))
                return last;
            QTest::qWait(200);
            readProgram();
        } while (clock.elapsed() < zorvane::testing::waitBudget(ms));
        last.valid = false;
        return last;
    }

    Snapshot waitForText(const QString &text, int ms = 20000)
    {
        return waitFor([&](const Snapshot &s) { return s.shows(text); }, ms);
    }

    Snapshot waitForNamed(const QString &name, int ms = 20000)
    {
        return waitFor([&](const Snapshot &s) { return s.named(name) && s.named(name)->enabled(); }, ms);
    }

    static QString describe(const Snapshot &s)
    {
        return s.texts().mid(0, 60).join(QStringLiteral(" | "));
    }

    // Brings the item into the part of the window a pointer reaches
    // (above the bottom chrome) with the wheel, then clicks its middle once
    // it stays in place.
    bool click(const std::function<std::optional<Item>(const Snapshot &)> &find)
    {
        std::optional<double> lastY;
        std::optional<QPointF> stillAt;
        QElapsedTimer lost;
        lost.start();
        int unseen = 0;
        for (int turn = 0; turn < 20; ++turn) {
            const Snapshot s = snapshot();
            if (!s.valid) {
                // A reading lost on a busy machine: read again, within the
                // run's scaled budget rather than a count of turns.
                if (lost.elapsed() > zorvane::testing::waitBudget(15000))
                    return false;
                --turn;
                readProgram();
                continue;
            }
            const std::optional<Item> item = find(s);
            if (!item) {
                // Gone for a moment, as a person sees it flicker: a page
                // that leaves hands its notice on to the next one, which
                // draws it once placed. Looked for again over a few
                // readings (a busy machine's take longer), then taken as
                // gone for good (a dialog closing, a page that left).
                if (++unseen > 3 * zorvane::testing::waitFactor() || lost.elapsed() > zorvane::testing::waitBudget(15000))
                    return false;
                stillAt.reset();
                --turn;
                QTest::qWait(200);
                readProgram();
                continue;
            }
            unseen = 0;
            const QPointF at = item->center();
            const double bottom = s.chromeTop();
            // Scrolled out of sight, or under the navigation bar: the wheel,
            // until the page stops moving.
            const bool outside = !item->seen() || at.y() < 0 || at.y() > s.size.height();
            if ((outside || at.y() > bottom) && (!lastY || *lastY != at.y())) {
                lastY = at.y();
                const QPoint middle = s.origin + QPoint(s.size.width() / 2, s.size.height() / 2);
                xdo({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                     QStringLiteral("click"), at.y() > s.size.height() / 2 ? QStringLiteral("5") : QStringLiteral("4")});
                QTest::qWait(200);
                continue;
            }
            if (outside)
                return false;
            // Where a person presses it: the pointer goes onto it as soon
            // as it is seen (a notice holds while the pointer is over it),
            // and presses once it stays in place (a notice or a page
            // sliding in, a page scrolling to what took the keys, moves it
            // between the reading and the press).
            // (No --sync: xdotool then waits for a motion, which never
            // comes when the pointer is already where it is sent.)
            const QPoint global = s.origin + at.toPoint();
            if (!stillAt || *stillAt != at) {
                stillAt = at;
                xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
                QTest::qWait(150);
                continue;
            }
            return xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
        }
        return false;
    }

    bool clickNamed(const QString &name)
    {
        if (!waitForNamed(name, 15000).valid)
            return false;
        const bool done = click([&](const Snapshot &s) { return s.named(name); });
        QTest::qWait(300);
        return done;
    }

    bool clickShowing(const QString &text)
    {
        if (!waitFor([&](const Snapshot &s) { return s.showing(text).has_value(); }, 15000).valid)
            return false;
        const bool done = click([&](const Snapshot &s) { return s.showing(text); });
        QTest::qWait(300);
        return done;
    }

    bool clickField(const QString &label)
    {
        if (!waitFor([&](const Snapshot &s) { return s.field(label).has_value(); }, 15000).valid)
            return false;
        const bool done = click([&](const Snapshot &s) { return s.field(label); });
        QTest::qWait(300);
        return done;
    }

    bool type(const QString &text)
    {
        return xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }

    bool key(const QString &name) { return xdo({QStringLiteral("key"), name}); }

    // What the user reads about the program's state when a step fails.
    // (Told as a warning of its own: a failure's message is cut at a
    // thousand characters.)
    QByteArray failureText(const QString &step)
    {
        readProgram();
        // What the program's notices did last (ZORVANE's trace of them).
        QStringList notices;
        for (const QString &line : programOutput_.split(u'\n')) {
            if (line.contains(QLatin1String("zorvane.notices: ")))
                notices.append(line);
        }
        const QString shown = describe(snapshot());
        qWarning().noquote() << (step + QStringLiteral("\nshown: ") + shown + QStringLiteral("\nnotices (last):\n")
                                 + notices.mid(std::max(0, int(notices.size()) - 12)).join(u'\n')
                                 + QStringLiteral("\nreadings (last): ") + readings_.join(QStringLiteral(" | "))
                                 + QStringLiteral("\nprogram console (end): ") + programOutput_.right(1500));
        return (step + QStringLiteral(" (what the program showed and did: the warning above)")).toUtf8();
    }

    // Four digits on the keyboard into the PIN panel that a step opened.
    bool typePin()
    {
        if (!waitForNamed(QStringLiteral("pin-panel-card"), 20000).valid)
            return false;
        QTest::qWait(300);
        return type(pin);
    }

    // The shared review of a money step, read, then confirmed by its own
    // button: a press within a double click's time of the review showing
    // is taken for the end of the double click that opened it, and passes.
    bool confirmReview()
    {
        if (!waitForNamed(QStringLiteral("company-summary-confirm"), 20000).valid)
            return false;
        QTest::qWait(600);
        return clickNamed(QStringLiteral("company-summary-confirm"));
    }

    // From the home page: the transfer page, its recipient mode chosen.
    bool openTransfer()
    {
        if (!goHome() || !clickShowing(QStringLiteral("Transférer")))
            return false;
        return waitForNamed(QStringLiteral("transfer-send"), 20000).valid
            || waitForNamed(QStringLiteral("transfer-screen"), 5000).valid;
    }

    // The amount typed, the review confirmed, the PIN typed; true once the
    // program says the transfer is confirmed.
    bool sendAndConfirm(const QString &amount, const QString &step)
    {
        if (!clickNamed(QStringLiteral("transfer-amount")) || !type(amount)) {
            qWarning().noquote() << failureText(step + QStringLiteral("-no-amount"));
            return false;
        }
        if (!clickNamed(QStringLiteral("transfer-send"))) {
            qWarning().noquote() << failureText(step + QStringLiteral("-no-send"));
            return false;
        }
        if (!confirmReview()) {
            qWarning().noquote() << failureText(step + QStringLiteral("-no-review"));
            return false;
        }
        if (!typePin()) {
            qWarning().noquote() << failureText(step + QStringLiteral("-no-pin-panel"));
            return false;
        }
        return waitForText(QStringLiteral("Transfert confirmé"), 30000).valid;
    }

    // Back to home as a person finds it: Escape for what floats, the back
    // arrow of a focused page, then the navigation's home entry.
    bool goHome()
    {
        for (int turn = 0; turn < 4; ++turn) {
            key(QStringLiteral("Escape"));
            QTest::qWait(300);
            const Snapshot s = snapshot();
            if (s.shows(QStringLiteral("Vos services")))
                return true;
            if (s.named(QStringLiteral("header-back-button")))
                clickNamed(QStringLiteral("header-back-button"));
            else
                clickShowing(QStringLiteral("Accueil"));
            if (waitForText(QStringLiteral("Vos services"), 3000).valid)
                return true;
        }
        return false;
    }

    // The receipt dialog closed as a person does: Escape, and its
    // "Fermer" only while it still shows.
    void closeReceipt()
    {
        key(QStringLiteral("Escape"));
        if (!waitFor([](const Snapshot &s) { return !s.named(QStringLiteral("feedback-receipt-text")); }, 5000).valid)
            clickShowing(QStringLiteral("Fermer"));
    }

    bool locked() { return snapshot().named(QStringLiteral("security-screen")).has_value(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QVERIFY2(QStandardPaths::findExecutable(QStringLiteral("xdotool")).size() > 0,
                 "xdotool is missing (scripts/packages.txt lists it)");
        QVERIFY2(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).size() > 0, "Xvfb is missing");
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run under the test script's session (dbus-run-session -- scripts/with-keyring.sh)");

        // The address the program was built with decides the sandbox's port.
        QString built = QStringLiteral(ZORVANE_BUILT_API_BASE_URL).trimmed();
        if (built.isEmpty() || built == u"auto")
            built = QStringLiteral("http://127.0.0.1/zorvane/api");
        const QUrl base(built);
        if (base.scheme() != u"http" || (base.host() != u"127.0.0.1" && base.host() != u"localhost"))
            QSKIP("the program was built for another wallet service than a loopback sandbox");
        const int port = base.port(80);
        QString basePath = base.path();
        while (basePath.endsWith(u'/'))
            basePath.chop(1);
        if (!privateNetwork) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, quint16(port)))
                QSKIP("no private network here and the program's port is taken on this machine");
        }

        // The display: Xvfb picks a free number and tells it.
        xvfb_ = std::make_unique<QProcess>();
        endWithTheTest(*xvfb_);
        xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        QVERIFY(xvfb_->waitForStarted(zorvane::testing::waitBudget(5000)));
        QByteArray number;
        QDeadlineTimer deadline(zorvane::testing::waitBudget(15000));
        while (!number.contains('\n') && !deadline.hasExpired() && xvfb_->state() == QProcess::Running) {
            xvfb_->waitForReadyRead(100);
            number += xvfb_->readAllStandardOutput();
        }
        QVERIFY2(number.trimmed().toInt() > 0 || number.trimmed() == "0",
                 qPrintable(QStringLiteral("Xvfb gave no display: ") + QString::fromUtf8(xvfb_->readAllStandardError())));
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        // The sandbox on the program's port, its data in a folder of its own.
        QStringList sandboxArguments{QStringLiteral("--port"), QString::number(port)};
        if (basePath != u"/zorvane/api")
            sandboxArguments += {QStringLiteral("--base-path"), basePath};
        QVERIFY2(sandbox_.start(sandboxArguments), qPrintable(sandbox_.lines().join(u'\n')));
        QCOMPARE(int(sandbox_.port()), port);

        // The program, as scripts/run.sh starts it, with a home of its own.
        socketPath_ = home_.filePath(QStringLiteral("inspect.sock"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("ZORVANE_INSPECT_SOCKET"), socketPath_);
        environment.insert(QStringLiteral("ZORVANE_INACTIVITY_TIMEOUT_SECONDS"), QString::number(inactivitySeconds));
        // The notices' trace, told when a step fails.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorvane.notices.info=true"));
        // On the program's clock, comparable with the walk's readings.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                           QStringLiteral("[%{time process}] %{if-category}%{category}: %{endif}%{message}"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program_ = std::make_unique<QProcess>();
        endWithTheTest(*program_);
        program_->setProcessEnvironment(environment);
        program_->setProcessChannelMode(QProcess::MergedChannels);
        program_->start(QStringLiteral(ZORVANE_PROGRAM));
        sinceStart_.start();
        QVERIFY(program_->waitForStarted(zorvane::testing::waitBudget(10000)));

        const Snapshot first = waitFor([](const Snapshot &s) { return s.showing(QStringLiteral("Adresse e-mail")).has_value(); }, 60000);
        QVERIFY2(first.valid, failureText(QStringLiteral("no sign-in page")).constData());
        // The program's window takes the keyboard, as a window manager
        // would give it on a click.
        QVERIFY(xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("^Zorvane$"),
                     QStringLiteral("windowfocus"), QStringLiteral("--sync")}));
    }

    void cleanupTestCase()
    {
        readProgram();
        stop(program_.get());
        readProgram();
        sandbox_.stop();
        stop(xvfb_.get());
        QStringList faults;
        for (const QString &line : programOutput_.split(u'\n')) {
            if (screen_faults::isQmlFault(line) && !line.contains(QLatin1String("[ZORVANE] API Base URL")))
                faults.append(line);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("QML warnings of the program:\n") + faults.mid(0, 20).join(u'\n')));
        QVERIFY2(englishSeen_.isEmpty(), qPrintable(QStringLiteral("English shown: ") + englishSeen_.join(QStringLiteral(", "))));
    }

    void signInShowsTheHomeBalance()
    {
        QVERIFY(clickField(QStringLiteral("Adresse e-mail")));
        QVERIFY(type(amaniEmail));
        QVERIFY2(waitForText(amaniEmail, 5000).valid, failureText(QStringLiteral("typed e-mail")).constData());
        QVERIFY(clickField(QStringLiteral("Mot de passe")));
        QVERIFY(type(password));
        QVERIFY(key(QStringLiteral("Return")));
        const Snapshot home = waitForText(QStringLiteral("1 250,00"), 40000);
        QVERIFY2(home.valid, failureText(QStringLiteral("sign-in")).constData());
        QVERIFY2(home.shows(QStringLiteral("Vos services")), qPrintable(describe(home)));

        // Once home has settled, the program does not keep a core busy.
        QTest::qWait(1500);
        const double before = screen_faults::cpuSeconds(pid_t(program_->processId()));
        QTest::qWait(1000);
        const double used = screen_faults::cpuSeconds(pid_t(program_->processId())) - before;
        QVERIFY2(used < 0.5, qPrintable(QStringLiteral("%1 s of CPU in a quiet second on home").arg(used)));
    }

    void tenDollarsToBintouWithTheTypedPinShowTheReceipt()
    {
        QVERIFY2(openTransfer(), failureText(QStringLiteral("transfer-page")).constData());
        QVERIFY(clickNamed(QStringLiteral("transfer-entry-code")));
        QVERIFY(clickNamed(QStringLiteral("transfer-recipient")));
        QVERIFY(type(bintouAccount));
        QVERIFY2(sendAndConfirm(QStringLiteral("10"), QStringLiteral("transfer")),
                 failureText(QStringLiteral("transfer-confirmed")).constData());
        // The receipt opens from what the confirmation offers.
        QVERIFY2(clickShowing(QStringLiteral("Reçu")), failureText(QStringLiteral("receipt-offer")).constData());
        // The receipt dialog over home (the transfer page has left): its
        // text is the shared receipt of the confirmed operation.
        const Snapshot receipt = waitForNamed(QStringLiteral("feedback-receipt-text"), 20000);
        QVERIFY2(receipt.valid, failureText(QStringLiteral("receipt")).constData());
        const QString receiptText = receipt.named(QStringLiteral("feedback-receipt-text"))->text();
        QVERIFY2(receiptText.contains(QStringLiteral("Reçu Zorvane")) && receiptText.contains(QStringLiteral("Montant \u00B7 10,00 USD"))
                     && receiptText.contains(QStringLiteral("Référence Zorvane \u00B7 ")),
                 qPrintable(receiptText));
        // The page leaves as the receipt opens; on a loaded machine the
        // two frames may come apart, so it is given a moment to go.
        QVERIFY2(waitFor([](const Snapshot &s) { return !s.named(QStringLiteral("transfer-screen")); }, 10000).valid,
                 "the transfer page stays after its confirmation");
        closeReceipt();
        QVERIFY2(goHome() && waitForText(QStringLiteral("1 240,00"), 20000).valid,
                 failureText(QStringLiteral("home-after-transfer")).constData());
    }

    void anExchangeGoesThroughWithItsReceipt()
    {
        QVERIFY(goHome());
        QVERIFY(clickShowing(QStringLiteral("Change")));
        QVERIFY2(waitForNamed(QStringLiteral("exchange-screen"), 20000).valid, failureText(QStringLiteral("exchange-page")).constData());
        QVERIFY(clickNamed(QStringLiteral("exchange-amount")));
        QVERIFY(type(QStringLiteral("5")));
        QVERIFY(clickNamed(QStringLiteral("exchange-prepare")));
        QVERIFY2(clickNamed(QStringLiteral("exchange-confirm")), failureText(QStringLiteral("exchange-quote")).constData());
        QVERIFY2(confirmReview(), failureText(QStringLiteral("exchange-review")).constData());
        QVERIFY2(typePin(), failureText(QStringLiteral("exchange-pin")).constData());
        QVERIFY2(waitForNamed(QStringLiteral("exchange-receipt"), 30000).valid,
                 failureText(QStringLiteral("exchange-receipt")).constData());
    }

    void bintousQrTextPaysHer()
    {
        QVERIFY2(openTransfer(), failureText(QStringLiteral("qr-transfer-page")).constData());
        QVERIFY(clickNamed(QStringLiteral("transfer-entry-qr")));
        QVERIFY(clickNamed(QStringLiteral("transfer-paste-code")));
        QVERIFY(type(bintouQrText));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitForText(QStringLiteral("Bintou"), 20000).valid, failureText(QStringLiteral("qr-identity")).constData());
        QVERIFY2(sendAndConfirm(QStringLiteral("1"), QStringLiteral("qr-payment")),
                 failureText(QStringLiteral("qr-payment-confirmed")).constData());
        // Its own receipt is offered, not the exchange's before it.
        QVERIFY2(clickShowing(QStringLiteral("Reçu")), failureText(QStringLiteral("qr-receipt-offer")).constData());
        const Snapshot receipt = waitForNamed(QStringLiteral("feedback-receipt-text"), 20000);
        QVERIFY2(receipt.valid, failureText(QStringLiteral("qr-receipt")).constData());
        const QString receiptText = receipt.named(QStringLiteral("feedback-receipt-text"))->text();
        QVERIFY2(receiptText.contains(QStringLiteral("Montant \u00B7 1,00 USD")), qPrintable(receiptText));
        closeReceipt();
        goHome();
    }

    void activityKeepsItUnlockedAndAQuietSpellLocksIt()
    {
        QVERIFY(goHome());
        const Snapshot home = snapshot();
        const QPoint middle = home.origin + QPoint(home.size.width() / 2, home.size.height() / 2);
        // Pointer moves, wheel turns and a key every two seconds, for twice
        // the time of inactivity.
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        while (clock.elapsed() < 2 * inactivitySeconds * 1000) {
            ++step;
            xdo({QStringLiteral("mousemove"), QString::number(middle.x() + (step % 2) * 40), QString::number(middle.y())});
            if (step % 3 == 0)
                xdo({QStringLiteral("click"), step % 2 ? QStringLiteral("4") : QStringLiteral("5")});
            if (step % 4 == 0)
                key(QStringLiteral("shift"));
            QTest::qWait(2000);
            QVERIFY2(!locked(), failureText(QStringLiteral("locked-while-active")).constData());
        }
        // The accounts sheet open over the page, then nothing: the lock
        // comes, and the sheet (the account's number and balances) has gone
        // before the lock page shows.
        QVERIFY2(clickNamed(QStringLiteral("money-account-switcher")),
                 failureText(QStringLiteral("accounts-switcher")).constData());
        QVERIFY2(waitForNamed(QStringLiteral("money-accounts-close"), 20000).valid,
                 failureText(QStringLiteral("accounts-sheet")).constData());
        const Snapshot lock = waitForNamed(QStringLiteral("security-screen"), (inactivitySeconds + 20) * 1000);
        QVERIFY2(lock.valid, failureText(QStringLiteral("no-lock (does the program read ZORVANE_INACTIVITY_TIMEOUT_SECONDS?)")).constData());
        QVERIFY2(!lock.named(QStringLiteral("money-accounts-list")) && !lock.shows(QStringLiteral("Mes comptes Zorvane")),
                 failureText(QStringLiteral("accounts-sheet-over-the-lock")).constData());
    }

    void typedDigitsUnlock()
    {
        QVERIFY2(locked() || waitForNamed(QStringLiteral("security-screen"), 5000).valid,
                 failureText(QStringLiteral("not-locked")).constData());
        // Escape and a click on the lock page reach nothing of the session
        // (the sheet's closing once ran on destroyed pages and crashed).
        QVERIFY(key(QStringLiteral("Escape")));
        const Snapshot page = snapshot();
        // Where the sheet's close button was: the top right corner.
        const QPoint middle = page.origin + QPoint(page.size.width() - 24, 40);
        QVERIFY(xdo({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                     QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(700);
        QVERIFY2(program_->state() == QProcess::Running, failureText(QStringLiteral("escape-on-the-lock")).constData());
        QVERIFY2(locked() && !snapshot().shows(QStringLiteral("Mes comptes Zorvane")),
                 failureText(QStringLiteral("after-escape-on-the-lock")).constData());
        QTest::qWait(500);
        QVERIFY(type(pin));
        const Snapshot back = waitFor([&](const Snapshot &s) { return !s.named(QStringLiteral("security-screen")); }, 20000);
        QVERIFY2(back.valid, failureText(QStringLiteral("typed-unlock")).constData());
        QVERIFY2(waitForText(QStringLiteral("Vos services"), 20000).valid, failureText(QStringLiteral("after-unlock")).constData());
    }
};

int main(int argc, char **argv)
{
    privateNetwork = enterPrivateNetwork();
    QCoreApplication application(argc, argv);
    TestDrivenProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_driven_program.moc"
