// The page display of the real dialog against the bare sum of its parts.
//
// The dialog runs under its application object on Qt's offscreen platform
// over the test device layer; each step is a PageDown pressed in the dump,
// which goes through the accelerator filter to ShowPage (a sector read
// through the device layer, the page text, one SetWindowText), followed by
// the paint. The bare step is the same read, FormatPageText, one
// setPlainText on a plain QPlainTextEdit of the same font and size, and its
// paint. Both run in the same process, one after the other; the program
// prints the medians, the 99th percentiles and the ratio.
//
// With --image-file the card is read as an image file given on the command
// line, through the Linux device layer (O_DIRECT where the file system has
// it), by the dialog and by the bare step alike.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "DesktopPageDown.h"
#include "FatImages.h"
#include "ImageTools.h"
#include "app/CKeldraApp.h"
#include "app/MorvaneResources.h"
#include "app/ProgramDevices.h"
#include "disk/CFatDisk.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/qt/WindowRecord.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "render/PageText.h"
#include "ui/CKeldraDlg.h"
#include "ui/CStructureDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;
using Clock = std::chrono::steady_clock;

namespace {

imagetools::TempDir s_dir;
// A FAT16 card with real FAT and directory sectors at its start, grown
// sparsely to 2 TiB: the far pages take no room and read as zeros.
std::string s_card;
CWnd* s_dialog = nullptr;
// The drive both sides read: the test layer's drive 0, or the image file.
CString s_drive = "PHYSICALDRIVE0";
std::map<std::string, std::vector<double>> s_pageTimes;

void Record(benchmark::State& state, const std::string& name, std::vector<double>& times)
{
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty())
        return;
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    auto& all = s_pageTimes[name];
    all.insert(all.end(), times.begin(), times.end());
}

void Paint()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Types the start address, then steps with PageDown.
void DialogPages(benchmark::State& state, const std::string& name, const char* start)
{
    CWnd& dialog = *s_dialog;
    wd::TypeText(*dialog.GetDlgItem(IDC_ADDRESS), start);
    wd::PressKey(dialog, VK_RETURN);
    wd::Activate(dialog);
    wd::Focus(*dialog.GetDlgItem(IDC_DUMP));
    std::vector<double> times;
    QWidget* focus = QApplication::focusWidget();
    for (auto _ : state) {
        const auto begin = Clock::now();
        SendPageDown(focus);
        const auto mid = Clock::now();
        Paint();
        s_pageTimes[name + "-key"].push_back(std::chrono::duration<double>(mid - begin).count() * 1e6);
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e6);
    }
    // A step that did nothing would be cheap: make sure every one moved.
    CString shown;
    dialog.GetDlgItem(IDC_ADDRESS)->GetWindowText(shown);
    const long long expected = std::stoll(start, nullptr, 16) + static_cast<long long>(state.iterations()) * 512;
    if (std::stoll(std::string(shown.GetString()), nullptr, 16) != expected)
        state.SkipWithError("PageDown did not step through the disk");
    Record(state, name, times);
}

void BM_DialogPageDownCard(benchmark::State& state) { DialogPages(state, "dialog", "124800"); }

// The same pages with the structure window open beside the dialog: each
// page is decoded and its rows listed and painted too. Closed after, so
// that the next round's dialog runs without it.
void StructurePages(benchmark::State& state, const std::string& name, const char* start)
{
    CWnd& dialog = *s_dialog;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(ID_STRUCTURE, 1), 0);
    Paint();
    if (static_cast<CKeldraDlg&>(dialog).GetStructureWindow() == nullptr) {
        state.SkipWithError("the structure window did not open");
        return;
    }
    // The keys go to the main window, as the user's would.
    wd::Activate(dialog);
    DialogPages(state, name, start);
    if (CStructureDlg* window = static_cast<CKeldraDlg&>(dialog).GetStructureWindow())
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Paint();
}

void BM_StructurePageDownCard(benchmark::State& state) { StructurePages(state, "structure", "124800"); }
void BM_StructurePageDownAt0(benchmark::State& state) { StructurePages(state, "structure-at0", "0"); }

// The command by itself, then its paint, to show where a page's time goes.
void BM_CommandThenPaint(benchmark::State& state)
{
    CWnd& dialog = *s_dialog;
    wd::TypeText(*dialog.GetDlgItem(IDC_ADDRESS), "124800");
    wd::PressKey(dialog, VK_RETURN);
    for (auto _ : state) {
        const auto begin = Clock::now();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PAGE_DOWN, 1), 0);
        const auto mid = Clock::now();
        Paint();
        const auto end = Clock::now();
        s_pageTimes["cmd"].push_back(std::chrono::duration<double>(mid - begin).count() * 1e6);
        s_pageTimes["cmdpaint"].push_back(std::chrono::duration<double>(end - mid).count() * 1e6);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}
void BM_DialogPageDownSparseAt0(benchmark::State& state) { DialogPages(state, "at0", "0"); }
void BM_DialogPageDownSparseBeyond1TiB(benchmark::State& state) { DialogPages(state, "far", "10000000000"); }

void BM_BarePageCard(benchmark::State& state)
{
    CFatDisk disk;
    disk.Probe(s_drive);
    DriveInfo info;
    disk.GetDriveInfo(info);
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(11);
    edit.setFont(font);
    const QWidget* dump = ToWidget(s_dialog->GetDlgItem(IDC_DUMP)->GetSafeHwnd());
    edit.resize(dump->size());
    edit.show();
    Paint();
    std::vector<std::uint8_t> sector(info.bytesPerSector);
    std::int64_t address = 0x124800;
    std::vector<double> times;
    for (auto _ : state) {
        const auto begin = Clock::now();
        address += info.bytesPerSector;
        disk.ReadSectorAt(address, sector.data());
        const CString page = FormatPageText(address, sector.data(), info.bytesPerSector, RowInterpretation::Plain);
        edit.setPlainText(QString::fromLatin1(page.GetString(), page.GetLength()));
        const auto mid = Clock::now();
        s_pageTimes["bare-set"].push_back(std::chrono::duration<double>(mid - begin).count() * 1e6);
        edit.viewport()->repaint();
        Paint();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e6);
    }
    Record(state, "bare", times);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

}  // namespace

int main(int argc, char** argv)
{
    if (!windowdriver::Start(argc, argv))
        return 1;
    bool overFile = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--image-file") {
            overFile = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    s_card = s_dir.File("card16.img");
    if (!fatimages::MakeCard16(s_card) || !imagetools::Run({"truncate", "-s", "2T", s_card})) {
        std::fprintf(stderr, "cannot make the images\n");
        return 1;
    }
    std::unique_ptr<CTestDeviceLayer> devices;
    if (overFile) {
        InstallProgramDevices();
        s_drive = "IMAGEFILE0";
    } else {
        devices = std::make_unique<CTestDeviceLayer>();
        devices->AddImage(0, s_card);
    }
    AfxSetResourceHandle(&MorvaneResources());

    // Three rounds, the dialog and the bare parts in turn, so that a busy
    // machine hurts both alike.
    const int pages = 1000;
    for (int round = 1; round <= 3; ++round) {
        const std::string suffix = "/round" + std::to_string(round);
        benchmark::RegisterBenchmark(("DialogPageDown/card" + suffix).c_str(), BM_DialogPageDownCard)
            ->UseManualTime()
            ->Iterations(pages);
        benchmark::RegisterBenchmark(("BarePage/card" + suffix).c_str(), BM_BarePageCard)->UseManualTime()->Iterations(pages);
        benchmark::RegisterBenchmark(("StructurePageDown/card" + suffix).c_str(), BM_StructurePageDownCard)
            ->UseManualTime()
            ->Iterations(pages);
        benchmark::RegisterBenchmark(("DialogPageDown/at-0" + suffix).c_str(), BM_DialogPageDownSparseAt0)
            ->UseManualTime()
            ->Iterations(pages);
        benchmark::RegisterBenchmark(("StructurePageDown/at-0" + suffix).c_str(), BM_StructurePageDownAt0)
            ->UseManualTime()
            ->Iterations(pages);
    }
    benchmark::RegisterBenchmark("CommandThenPaint", BM_CommandThenPaint)->UseManualTime()->Iterations(pages);
    benchmark::RegisterBenchmark("DialogPageDown/beyond-1TiB", BM_DialogPageDownSparseBeyond1TiB)
        ->UseManualTime()
        ->Iterations(pages);

    CKeldraApp app;
    if (overFile)
        app.SetImageFiles({s_card});
    wd::PostToLoop([&] {
        s_dialog = app.m_pMainWnd;
        wd::Activate(*s_dialog);
        benchmark::RunSpecifiedBenchmarks();
        wd::PressKey(*s_dialog, VK_ESCAPE);
    });
    app.InitInstance();

    const double dialog = Median(s_pageTimes["dialog"]);
    const double bare = Median(s_pageTimes["bare"]);
    const double at0 = Median(s_pageTimes["at0"]);
    const double far = Median(s_pageTimes["far"]);
    std::printf("\npage display over %s, medians over all rounds:\n", overFile ? "an image file" : "the test device layer");
    std::printf("  dialog PageDown  %8.1f us (p99 %.1f us)\n", dialog,
                Percentile99(s_pageTimes["dialog"]));
    std::printf("  dialog up to its paint %8.1f us, bare up to its paint %8.1f us\n", Median(s_pageTimes["dialog-key"]),
                Median(s_pageTimes["bare-set"]));
    std::printf("  page command alone %8.1f us, its paint %8.1f us\n", Median(s_pageTimes["cmd"]), Median(s_pageTimes["cmdpaint"]));
    std::printf("  bare sum         %8.1f us\n", bare);
    std::printf("  ratio dialog/bare %.3f (target <= 1.2)\n", bare > 0 ? dialog / bare : 0);
    std::printf("  pages from 0     %8.1f us, from 1 TiB %8.1f us, ratio %.3f\n", at0, far, at0 > 0 ? far / at0 : 0);
    const double structure = Median(s_pageTimes["structure"]);
    const double structureAt0 = Median(s_pageTimes["structure-at0"]);
    std::printf("  with the structure window open: card %8.1f us (p99 %.1f us), ratio to the dialog %.3f (target <= 1.2)\n",
                structure, Percentile99(s_pageTimes["structure"]), dialog > 0 ? structure / dialog : 0);
    std::printf("  with the structure window open: up to its paint %8.1f us\n", Median(s_pageTimes["structure-key"]));
    std::printf("  with the structure window open: from 0 %8.1f us (p99 %.1f us), ratio to the dialog %.3f (target <= 1.2)\n",
                structureAt0, Percentile99(s_pageTimes["structure-at0"]), at0 > 0 ? structureAt0 / at0 : 0);
    wd::Stop();
    return 0;
}
