// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sample address book for the benchmarks: entries with names as people type them
// (Russian and Latin, first letters in either case), numbers and codes spread over
// the catalogue, always the same for the same count. Written in one transaction into
// the current user's hive.
void FillSampleAddressBook(int entries);
