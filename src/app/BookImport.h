// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct BookCommand;
class BookConsole;

// zelvano-book import: reads the file, plans the import against the book as it is,
// writes the plan to standard output (the file's kind, each entry to be written) and
// what is left out to standard error (each skipped number or contact with why, the
// groups that are not there), then writes it all in one transaction unless --dry-run.
// Returns kBookDone once the plan is written, also when some contacts were skipped; a
// gateway or city that is not there is a BookArgumentError, a file that cannot be read
// or a write that fails a ZelvanoError, and nothing is written.
int RunBookImport(const BookCommand& command, BookConsole& console);
