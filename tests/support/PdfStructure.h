#pragma once
// Checks a written PDF's structure directly. Poppler's tools (pdftotext,
// pdfinfo, pdffonts) rebuild a broken cross-reference table without a word
// on their output, so a test that only reads a PDF back with them passes a
// file whose offsets are wrong. Every test that writes a PDF checks it here:
//
//   EXPECT_TRUE(testing_support::pdfStructureIsSound(path));
//
// The file is sound when
//  - it starts with a PDF header and ends with %%EOF after startxref;
//  - startxref points at a classic cross-reference table (the writers of
//    this project write no cross-reference streams), whose entries are
//    20 bytes each, whose object 0 is free with generation 65535, whose
//    every in-use entry points exactly at "N G obj" of its own number and
//    generation, and whose trailer's /Size is one past the highest object
//    number (tables linked by /Prev are followed);
//  - `qpdf --check` finds nothing to report (exit status 0, no warnings);
//  - poppler reads every page of it (pdftotext) with nothing on its
//    standard error.
// On failure the message lists every problem found.
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

::testing::AssertionResult pdfStructureIsSound(const QString& path);

}  // namespace testing_support
