// The desktop's share of drawing the map window's picture: the squares of a
// grid of 88 by 32 cells (the picture of a card of any size in a window of
// some 700 by 250 pixels, some marked) painted by the toolkit on its
// offscreen platform. ClusterPictureBench measures what comes before it,
// the grid cut from the clusters' states.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <random>
#include <vector>

#include "platform/dialog/CPictureModel.h"
#include "platform/dialog/qt/PictureView.h"
#include "platform/dialog/qt/WindowRecord.h"

namespace {

void PaintPictureOf88By32Cells(benchmark::State& state)
{
    WindowRecords records;
    PictureView view(records, nullptr);
    view.resize(88 * PictureView::kCellPixels, 32 * PictureView::kCellPixels);
    CPictureModel model;
    std::vector<PictureCellStyle> styles;
    for (int i = 0; i < 9; ++i)
        styles.push_back({RGB(static_cast<std::uint8_t>(i * 28), 128, static_cast<std::uint8_t>(255 - i * 28)), 'a'});
    model.SetStyles(styles);
    std::mt19937 random(1);
    std::vector<std::uint8_t> values(88 * 32);
    std::vector<std::uint8_t> marks(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint8_t>(random() % 9);
        marks[i] = i % 50 == 0 ? kPictureMarkChain : 0;
    }
    model.SetCells(88, values, marks);
    view.Show(model, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(view.grab().width());
}
BENCHMARK(PaintPictureOf88By32Cells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
