/*
 * Checks the cut on fixed strings, and bare names against getcwd, so none of the named files need
 * exist.
 */
#include "files/path_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quolvarn {
namespace {

TEST(FolderOf, WhatComesBeforeTheLastSlash) {
  // In "a//b" the last slash is at 2, so "a/" stays.
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/srv/board/LASTCALL.ASC", "/srv/board"},
               {"misc/LASTCALL.ASC", "misc"},
               {"DATA/", "DATA"},
               {"/laston.dat", "/"},
               {"a//b", "a/"}};
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(FolderOf, ABareNameStandsInTheWorkingFolder) {
  char working[4096];
  ASSERT_NE(getcwd(working, sizeof working), nullptr);
  EXPECT_EQ(FolderOf("QUOLVARN.CFG"), working);
  // An empty path has no slash either.
  EXPECT_EQ(FolderOf(""), working);
}

}  // namespace
}  // namespace quolvarn
