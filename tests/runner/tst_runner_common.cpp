// The runners' platform-neutral pieces: the window's DPI scaling, the
// title-bar theme decisions and the choice of the software renderer.

#include "runner/common/scene_graph_choice.h"
#include "runner/common/system_theme.h"
#include "runner/common/window_geometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Table-driven tests of plain functions: each data function lists inputs with the expected answer,
// and the test of the same name converts a row to the function's argument types and compares. No
// window, portal or graphics card is involved; device nodes are ordinary files in a temporary
// folder, and adapters and settings are passed in as values. Several answers have a third state,
// "not known", which the tables write as -1 or "unknown" and the tests turn into an empty
// optional.
class TestRunnerCommon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaling_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
        // Fractions are cut off, not rounded: 120 / 96 = 1.25, so 10 becomes 12.5 and then 12,
        // while 1280 becomes exactly 1600.
        QTest::newRow("125 %") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
        QTest::newRow("175 % truncates") << 168u << QRect(17, 17, 2240, 1260);
        // A DPI of 0 counts as a scale of 1, so the window keeps its size instead of shrinking to
        // nothing.
        QTest::newRow("unknown DPI") << 0u << QRect(10, 10, 1280, 720);
    }
    void scaling()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QRect, expected);
        const PixelRect rect = scaledWindowRect({10, 10}, {1280, 720}, scaleForDpi(dpi));
        QCOMPARE(QRect(rect.x, rect.y, rect.width, rect.height), expected);
    }

    void theme_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<int>("value"); // -1: the platform said nothing
        QTest::addColumn<int>("expected"); // -1: keep the default, 0 light, 1 dark
        // On this side the value answers "do apps use the light theme": 0 means dark, any other
        // number in the table light, and only a missing value leaves the default.
        QTest::newRow("windows dark") << true << 0 << 1;
        QTest::newRow("windows light") << true << 1 << 0;
        QTest::newRow("windows other value") << true << 2 << 0;
        QTest::newRow("windows unreadable") << true << -1 << -1;
        // The portal numbers differ: 1 is dark and 2 is light, while 0 and an unknown 7 express no
        // preference and keep the default.
        QTest::newRow("portal dark") << false << 1 << 1;
        QTest::newRow("portal light") << false << 2 << 0;
        QTest::newRow("portal no preference") << false << 0 << -1;
        QTest::newRow("portal unknown value") << false << 7 << -1;
        QTest::newRow("no portal") << false << -1 << -1;
    }
    void theme()
    {
        QFETCH(bool, windows);
        QFETCH(int, value);
        QFETCH(int, expected);
        // The -1 has to become an empty optional before the cast; as an unsigned number it would
        // be 4294967295, a value the platform had actually given.
        const std::optional<std::uint32_t> input =
            value < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
        const std::optional<bool> dark =
            windows ? darkTitleBarForAppsUseLightTheme(input) : darkTitleBarForColorScheme(input);
        QCOMPARE(dark.has_value() ? int(*dark) : -1, expected);
    }

    void sceneGraph_data()
    {
        QTest::addColumn<QStringList>("nodes"); // device nodes under the folder
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("software");
        const QStringList none;
        QTest::newRow("no dri folder") << none << none << true;
        QTest::newRow("empty dri folder") << QStringList{QStringLiteral("dri/")} << none << true;
        // A trailing slash makes a folder. A folder inside dri is not a device, so the answer
        // stays software.
        QTest::newRow("dri links only") << QStringList{QStringLiteral("dri/by-path/")} << none << true;
        QTest::newRow("render node") << QStringList{QStringLiteral("dri/renderD128")} << none << false;
        QTest::newRow("card node") << QStringList{QStringLiteral("dri/card0")} << none << false;
        QTest::newRow("nvidia") << QStringList{QStringLiteral("nvidiactl")} << none << false;
        // False here means "do not interfere": a backend already named in the environment stands,
        // even when it is the software one.
        QTest::newRow("backend chosen") << none << QStringList{QStringLiteral("QT_QUICK_BACKEND=software")} << false;
        QTest::newRow("empty backend is no choice") << none << QStringList{QStringLiteral("QT_QUICK_BACKEND=")} << true;
        QTest::newRow("rhi backend chosen") << none << QStringList{QStringLiteral("QSG_RHI_BACKEND=opengl")} << false;
        // The request for software OpenGL wins over a render node that is present; the value 0 in
        // the next row does not count as a request.
        QTest::newRow("software OpenGL asked")
            << QStringList{QStringLiteral("dri/renderD128")} << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1")} << true;
        QTest::newRow("software OpenGL off")
            << QStringList{QStringLiteral("dri/renderD128")} << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=0")} << false;
    }
    void sceneGraph()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, environment);
        QFETCH(bool, software);
        QTemporaryDir devices;
        QVERIFY(devices.isValid());
        for (const QString &node : nodes) {
            const QString path = devices.filePath(node);
            if (node.endsWith(u'/')) {
                QVERIFY(QDir().mkpath(path));
                continue;
            }
            // Creates the parent first, as open() makes no folders: dri/card0 needs dri, while
            // nvidiactl lies directly in the temporary folder.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SceneGraphEnvironment values;
        for (const QString &pair : environment) {
            // Splits at the first equals sign, so "QT_QUICK_BACKEND=" gives a value that is set
            // but empty. Any name other than the two tested below lands in softwareOpenGl, so a
            // new variable in the table needs its own branch.
            const QString name = pair.section(u'=', 0, 0);
            const std::string value = pair.section(u'=', 1).toStdString();
            if (name == u"QT_QUICK_BACKEND")
                values.quickBackend = value;
            else if (name == u"QSG_RHI_BACKEND")
                values.rhiBackend = value;
            else
                values.softwareOpenGl = value;
        }
        QCOMPARE(prefersSoftwareSceneGraph(devices.path().toStdString(), values), software);
    }

    // Windows: the adapters DXGI lists (vendor:device, "s" for the software
    // flag); "unknown" when they could not be listed.
    void sceneGraphAdapters_data()
    {
        QTest::addColumn<QStringList>("adapters");
        QTest::addColumn<QString>("backend"); // QT_QUICK_BACKEND
        QTest::addColumn<bool>("software");
        QTest::newRow("a real adapter and WARP")
            << QStringList{QStringLiteral("10de:2484"), QStringLiteral("1414:8c")} << QString() << false;
        // The software adapter decides only when it is alone; the row above has a real adapter
        // beside it. Vendor 1414 is not enough either, as 1414:8d shows.
        QTest::newRow("WARP alone") << QStringList{QStringLiteral("1414:8c")} << QString() << true;
        QTest::newRow("software flag alone") << QStringList{QStringLiteral("1af4:1050:s")} << QString() << true;
        QTest::newRow("Microsoft's other adapter") << QStringList{QStringLiteral("1414:8d")} << QString() << false;
        // An empty list is a known answer, no adapter at all, and means software. In the next row
        // the list itself is missing, and the default renderer is kept.
        QTest::newRow("no adapter") << QStringList{} << QString() << true;
        QTest::newRow("not listed") << QStringList{QStringLiteral("unknown")} << QString() << false;
        QTest::newRow("backend chosen") << QStringList{QStringLiteral("1414:8c")} << QStringLiteral("d3d11") << false;
    }
    void sceneGraphAdapters()
    {
        QFETCH(QStringList, adapters);
        QFETCH(QString, backend);
        QFETCH(bool, software);
        std::optional<std::vector<GraphicsAdapter>> listed;
        if (adapters != QStringList{QStringLiteral("unknown")}) {
            listed.emplace();
            for (const QString &text : adapters) {
                const QStringList parts = text.split(u':');
                // Both numbers are hexadecimal and a third part sets the flag: "1af4:1050:s" gives
                // 0x1af4, 0x1050 and true, "1414:8c" gives false.
                listed->push_back({parts.at(0).toUInt(nullptr, 16), parts.at(1).toUInt(nullptr, 16),
                                   parts.size() > 2});
            }
        }
        SceneGraphEnvironment environment;
        if (!backend.isEmpty())
            environment.quickBackend = backend.toStdString();
        QCOMPARE(prefersSoftwareSceneGraph(listed, environment), software);
    }
};

QTEST_GUILESS_MAIN(TestRunnerCommon)
#include "tst_runner_common.moc"
