# The fuzz targets, one line each: morvane_fuzzer(<name> <source> <libraries>...)
# Included by fuzz/CMakeLists.txt, which builds each with libFuzzer, and by
# tests/fuzz/CMakeLists.txt, which replays each target's seeds in corpus/<name>
# on every build; morvane_fuzzdisk is the drive an input describes.
morvane_fuzzer(fuzz_probe ProbeFuzzer.cpp morvane_fuzzdisk)
morvane_fuzzer(fuzz_page_text PageTextFuzzer.cpp morvane_fuzzdisk morvane_render)
morvane_fuzzer(fuzz_location_label LocationLabelFuzzer.cpp morvane_fuzzdisk morvane_render)
morvane_fuzzer(fuzz_navigation NavigationFuzzer.cpp morvane_fuzzdisk morvane_render)
morvane_fuzzer(fuzz_address AddressFuzzer.cpp morvane_render)
morvane_fuzzer(fuzz_code_page CodePageFuzzer.cpp morvane_platform)
morvane_fuzzer(fuzz_search SearchFuzzer.cpp morvane_search morvane_testsupport)
morvane_fuzzer(fuzz_partition PartitionFuzzer.cpp morvane_partition morvane_testsupport)
morvane_fuzzer(fuzz_files FilesFuzzer.cpp morvane_fuzzdisk morvane_files)
morvane_fuzzer(fuzz_mapfile MapfileFuzzer.cpp morvane_mapfile)
morvane_fuzzer(fuzz_cluster_picture ClusterPictureFuzzer.cpp morvane_mapfile)
morvane_fuzzer(fuzz_inspect InspectFuzzer.cpp morvane_fuzzdisk morvane_inspect)
morvane_fuzzer(fuzz_recover RecoverFuzzer.cpp morvane_fuzzdisk morvane_recover)
morvane_fuzzer(fuzz_check CheckFuzzer.cpp morvane_fuzzdisk morvane_check)
