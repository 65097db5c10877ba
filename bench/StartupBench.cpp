// Start-up to the shown window, one process per measurement:
//   startup_bench morvane IMAGE   the real program (its application object,
//                                 the ten probes over the test device layer
//                                 with IMAGE as drive 0, the summary)
//   startup_bench bare            a plain Qt dialog with the same 39 widgets
//                                 and fonts
// Each prints the milliseconds from main to the exposed window and the peak
// resident memory in KiB; startup-bench.sh runs both in turn and compares.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "CTestDeviceLayer.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/qt/QtWindowSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
// Set as the first statement of main and read in Report, so loading the program and its static
// initialisation are not counted.
Clock::time_point s_start;

// Waits for the window while events are processed, then prints one result line. On a timeout the
// line is still printed, with the waiting time in it, and only the message on stderr tells it
// apart.
void Report(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was never exposed\n");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s_start).count();
    // On Linux ru_maxrss is the peak of the whole process in KiB and never falls, so a second
    // measurement in the same process would inherit the first one's peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.2f %ld\n", ms, usage.ru_maxrss);
}

int RunMorvane(const char* image, int& argc, char** argv)
{
    QtWindowSystem system(argc, argv);
    AfxInitWindowSystem(system);
    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    AfxSetResourceHandle(&MorvaneResources());
    CKeldraApp app;
    // Queued before InitInstance because the handler can run only once events are being processed,
    // and by then it needs m_pMainWnd to be set. The reference captures hold since app lives until
    // this function returns.
    QTimer::singleShot(0, [&] {
        Report(ToWidget(app.m_pMainWnd->GetSafeHwnd()));
        // Sends what a click on Cancel would send, so the program closes itself without a user.
        app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    app.InitInstance();
    AfxTermWindowSystem();
    return 0;
}

// The same widgets at the same pixel places, made with plain Qt.
int RunBare()
{
    QFont dialogFont(QStringLiteral("IPAPGothic"));
    dialogFont.setPixelSize(11);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Morvane"));
    dialog.setFont(dialogFont);
    dialog.setFixedSize(565, 606);
    // Turns dialog units into pixels: 4 units across are 7 pixels and 8 units down are 12, and
    // adding half the divisor rounds to the nearest. The first combo box at 30, 7 lands at (210 +
    // 2) / 4 = 53 and (84 + 4) / 8 = 11.
    auto place = [](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry((x * 7 + 2) / 4, (y * 12 + 4) / 8, (cx * 7 + 2) / 4, (cy * 12 + 4) / 8);
    };
    auto* drives = new QComboBox(&dialog);
    place(drives, 30, 7, 73, 14);
    auto* address = new QComboBox(&dialog);
    address->setEditable(true);
    place(address, 30, 40, 61, 14);
    // Widgets created with the dialog as parent belong to it and are deleted with it, so none is
    // freed here.
    place(new QLineEdit(&dialog), 35, 65, 31, 14);
    place(new QPushButton(QString::fromUtf8("クラスタへ移動"), &dialog), 31, 82, 45, 14);
    for (int i = 0; i < 5; ++i)
        place(new QPushButton(QStringLiteral("Button"), &dialog), 145, 16 + 12 * i, 42, 12);
    place(new QCheckBox(QString::fromUtf8("FAT として表示"), &dialog), 131, 92, 63, 10);
    place(new QCheckBox(QString::fromUtf8("ディレクトリとして表示"), &dialog), 209, 92, 77, 10);
    auto* dump = new QPlainTextEdit(&dialog);
    dump->setReadOnly(true);
    QFont dumpFont(QStringLiteral("IPAGothic"));
    dumpFont.setPixelSize(11);
    dump->setFont(dumpFont);
    place(dump, 15, 105, 285, 275);
    place(new QPushButton(QStringLiteral("OK"), &dialog), 202, 381, 50, 16);
    place(new QPushButton(QString::fromUtf8("キャンセル"), &dialog), 266, 381, 50, 16);
    // These 23 labels and the 16 other widgets make up the 39 to be compared; keep that sum when
    // changing either. Empty texts still cost a widget.
    const char* labels[] = {"ドライブ", "アドレス", "BPB", "FAT1", "FAT2", "ROOT", "DATA", "FAT", "ROOT", "DISK",
                            "DATA", "", "", "", "", "ｸﾗｽﾀ", "", "", "クラスタ", "", "最後の空き", "", ""};
    int row = 0;
    for (const char* text : labels) {
        auto* label = new QLabel(QString::fromUtf8(text), &dialog);
        label->setWordWrap(true);
        place(label, 7 + 60 * (row % 5), 7 + 12 * (row / 5), 50, 8);
        ++row;
    }
    place(new QGroupBox(QString::fromUtf8("アドレス(HEX)"), &dialog), 113, 7, 76, 74);
    place(new QGroupBox(QString::fromUtf8("サイズ(DEC)"), &dialog), 207, 7, 96, 78);
    // show returns at once, unlike exec, and Report then processes the events that bring the
    // window up.
    dialog.show();
    Report(&dialog);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    s_start = Clock::now();
    // Has to come before QApplication, which picks its platform plugin on construction. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Checked after QApplication has removed the options it recognises from argc and argv, so Qt's
    // own options do not upset the counts.
    if (argc == 3 && std::strcmp(argv[1], "morvane") == 0)
        return RunMorvane(argv[2], argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0)
        return RunBare();
    std::fprintf(stderr, "usage: startup_bench morvane IMAGE | startup_bench bare\n");
    return 2;
}
