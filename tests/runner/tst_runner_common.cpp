// The runners' platform-neutral pieces: the window's DPI scaling and the
// title-bar theme decisions.

#include "runner/common/system_theme.h"
#include "runner/common/window_geometry.h"

#include <QTest>

class TestRunnerCommon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaling_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
        QTest::newRow("125 %") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
        QTest::newRow("175 % truncates") << 168u << QRect(17, 17, 2240, 1260);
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
        QTest::newRow("windows dark") << true << 0 << 1;
        QTest::newRow("windows light") << true << 1 << 0;
        QTest::newRow("windows other value") << true << 2 << 0;
        QTest::newRow("windows unreadable") << true << -1 << -1;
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
        const std::optional<std::uint32_t> input =
            value < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
        const std::optional<bool> dark =
            windows ? darkTitleBarForAppsUseLightTheme(input) : darkTitleBarForColorScheme(input);
        QCOMPARE(dark.has_value() ? int(*dark) : -1, expected);
    }
};

QTEST_GUILESS_MAIN(TestRunnerCommon)
#include "tst_runner_common.moc"
