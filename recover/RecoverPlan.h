#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilePlan.h"
#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"
#include "files/CWalkSource.h"

// Where the bytes of a file to be saved lie on the drive: rows of a walk,
// a chain from a cluster, a range. The types are in FilePlan.h.

// Plans a row of a walk (live or deleted, file or folder; a folder plans
// itself only: see PlanTree). The walk should be complete: a deleted exFAT
// file needs the allocation bitmap that the walk found. `candidate` chooses
// another of a cleared high word's candidates (kBestCandidate: the first of
// the ranking). False for a row that does not exist.
bool PlanRow(CFileWalk& walk, std::uint32_t row, CWalkSource& source, const VolumeFacts& facts, FilePlan& plan,
             std::size_t candidate = kBestCandidate);
// Plans `row` and, for a folder, every row below it (deleted ones only with
// `deleted`), depth first (each folder followed by what it holds, in walk
// order), so that a destination steps down and back up; targets keep the
// folder structure from `row`'s own name down (the root: its contents).
// False for a row that does not exist.
bool PlanTree(CFileWalk& walk, std::uint32_t row, bool deleted, CWalkSource& source, const VolumeFacts& facts,
              std::vector<FilePlan>& plans);
// The chain from `cluster` through FAT1, at most `size` bytes (0: the whole
// chain, whole clusters). Target "chain-<cluster in hex>.bin". False for a
// cluster outside the volume.
bool PlanChain(CWalkSource& source, const VolumeFacts& facts, std::uint32_t cluster, std::uint64_t size,
               FilePlan& plan);
// Bytes start to start + length - 1 of the drive. Target
// "range-<start>-<length>.bin" (hex). False for an empty or negative range.
bool PlanRange(std::int64_t start, std::int64_t length, FilePlan& plan);
