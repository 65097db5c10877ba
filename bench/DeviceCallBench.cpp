// The cost of handing a device call to the worker: one query through the
// worker against the same query made directly, and a whole sector read
// (open, read, close) and a probe, over the test device layer in memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "CTestDeviceLayer.h"
#include "disk/CFatDisk.h"
#include "platform/devices/DeviceWorker.h"

namespace {

void BM_DirectCall(benchmark::State& state)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20));
    const DeviceHandle handle = devices.Open("\\\\.\\PHYSICALDRIVE0");
    for (auto _ : state) {
        DiskGeometry geometry;
        benchmark::DoNotOptimize(devices.GetGeometry(handle, geometry));
        devices.ClearLog();
    }
    devices.Release(handle);
}
BENCHMARK(BM_DirectCall);

void BM_DispatchedCall(benchmark::State& state)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20));
    const DeviceHandle handle = devices.Open("\\\\.\\PHYSICALDRIVE0");
    for (auto _ : state) {
        DiskGeometry geometry;
        bool answered = CDeviceWorker::Run(handle, [&] { devices.GetGeometry(handle, geometry); });
        benchmark::DoNotOptimize(answered);
        devices.ClearLog();
    }
    devices.Release(handle);
}
BENCHMARK(BM_DispatchedCall)->UseRealTime();

// ReadSectorAt: three hand-offs (open, read, close) around seven layer calls.
void BM_ReadSectorAt(benchmark::State& state)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20));
    CFatDisk disk;
    disk.Probe("PHYSICALDRIVE0");
    std::vector<std::uint8_t> sector(512);
    for (auto _ : state) {
        benchmark::DoNotOptimize(disk.ReadSectorAt(4096, sector.data()));
        devices.ClearLog();
    }
}
BENCHMARK(BM_ReadSectorAt)->UseRealTime();

// A probe: seven hand-offs, against the same probe with the calls inline.
void BM_Probe(benchmark::State& state)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20));
    CFatDisk disk;
    for (auto _ : state) {
        benchmark::DoNotOptimize(disk.Probe("PHYSICALDRIVE0"));
        devices.ClearLog();
    }
}
BENCHMARK(BM_Probe)->UseRealTime();

void BM_ProbeInline(benchmark::State& state)
{
    CInlineDeviceCalls inlineCalls;
    BM_Probe(state);
}
BENCHMARK(BM_ProbeInline)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
